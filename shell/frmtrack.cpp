/*
 * Lets a systems administrator turn event tracking on or off and choose, object by object, which
 * events are tracked. load_form checks the right and runs the dialog modally; the constructor
 * builds the controls and reads the objects, and choosing an object reads its events. Row numbers
 * tie each list to a vector of dictionary IDs, so a list and its vector must be filled and cleared
 * together. Event switches are written to the dictionary at once, whereas the master switch
 * changes the session first and is stored when the dialog finishes. One event filter handles
 * toggling and the spoken prompts.
 */
#include "shell/frmtrack.h"

#include "shell/Settings.h"
#include "shell/ShellState.h"
#include "shell/WindowSupport.h"
#include "shell/basspeak.h"
#include "shell/shareable.h"

#include "platform/dao/Recordset.h"
#include "resources/StringTable.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

namespace dao = platform::dao;

namespace {

// The mark doubles as data: lstObjects_Click appends it to enabled events, and toggleSelectedEvent
// searches for it to decide which way to flip the text. The leading blank is part of it, so
// cutting an entry at the mark leaves no blank behind.
const QString EnabledMark = QStringLiteral(" ") + QString::fromStdString(resources::loadStringOr(562, "(ENABLED)"));

// Gives an empty string when no entry is current, so objectPrompt can call it before it tests for
// a selection.
std::string entryText(const QListWidget& list)
{
    const QListWidgetItem* item = list.currentItem();
    return item == nullptr ? std::string() : item->text().toStdString();
}

} // namespace

// Members are initialised in the order the class declares them, so frameTrack must stay declared
// before the labels and lists that take it as parent. The Qt parent links own the widgets and
// delete them with the dialog.
frmtrack::frmtrack(QWidget* parent)
    : QDialog(parent)
    , chkEnableTrk(new QCheckBox(QStringLiteral("Enable tracking of Quillet events"), this))
    , frameTrack(new QGroupBox(QStringLiteral("Tracking Parameters"), this))
    , lblTrkInstruct(new QLabel(QStringLiteral("Select the object of interest, then select the events to track for "
                                               "that object.  Clicking on an event (or pressing the space bar) "
                                               "toggles the enabled status of the event."),
                                frameTrack))
    , lblObjects(new QLabel(QStringLiteral("Objects"), frameTrack))
    , lblEvents(new QLabel(QStringLiteral("Events"), frameTrack))
    , lstObjects(new QListWidget(frameTrack))
    , lstEvents(new QListWidget(frameTrack))
    , cmdClose(new QPushButton(QString::fromStdString(resources::loadStringOr(542, "Close")), this))
{
    setObjectName(QStringLiteral("frmtrack"));
    setWindowTitle(QStringLiteral("Quillet Tracking"));
    chkEnableTrk->setObjectName(QStringLiteral("chkEnableTrk"));
    frameTrack->setObjectName(QStringLiteral("frameTrack"));
    lblTrkInstruct->setObjectName(QStringLiteral("lblTrkInstruct"));
    lblObjects->setObjectName(QStringLiteral("lblObjects"));
    lblEvents->setObjectName(QStringLiteral("lblEvents"));
    lstObjects->setObjectName(QStringLiteral("lstObjects"));
    lstEvents->setObjectName(QStringLiteral("lstEvents"));
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    lblTrkInstruct->setWordWrap(true);

    auto* grid = new QGridLayout(frameTrack);
    grid->addWidget(lblTrkInstruct, 0, 0, 1, 2);
    grid->addWidget(lblObjects, 1, 0);
    grid->addWidget(lblEvents, 1, 1);
    grid->addWidget(lstObjects, 2, 0);
    grid->addWidget(lstEvents, 2, 1);
    grid->setColumnStretch(1, 2);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(chkEnableTrk);
    layout->addWidget(frameTrack, 1);
    layout->addLayout(bottom);
    resize(620, 400);

    // The events list is watched twice: focus and key events arrive at the list itself, but mouse
    // events go to its viewport.
    for (QWidget* control : std::initializer_list<QWidget*>{chkEnableTrk, lstObjects, lstEvents, lstEvents->viewport(),
                                                            cmdClose}) {
        control->installEventFilter(this);
    }
    // clicked, unlike toggled, is not emitted by setChecked, so setting the box in Form_Load does
    // not run the handler.
    connect(chkEnableTrk, &QCheckBox::clicked, this, &frmtrack::chkEnableTrk_Click);
    // currentRowChanged covers the arrow keys as well as the mouse, so the events follow the
    // selection either way.
    connect(lstObjects, &QListWidget::currentRowChanged, this, [this](int) { lstObjects_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, &frmtrack::cmdClose_Click);

    Form_Load();
}

void frmtrack::load_form()
{
    // Tested before the window is built, so a refused user causes no read of the dictionary.
    if (!shellState().MySession->isSystemsAdministrator()) {
        VelMsg("Only a systems administrator may change the tracking set-up.", vbCritical, "");
        return;
    }
    frmtrack window;
    CenterForm(window);
    window.exec();
}

void frmtrack::Form_Load()
{
    // The box and the enabled state are set ahead of the query, so they are right even if the
    // dictionary cannot be read.
    chkEnableTrk->setChecked(shellState().MySession->TrackingEnabled);
    enableParameters(chkEnableTrk->isChecked());
    try {
        dao::Recordset objects =
            shellState().DictionaryDb.OpenRecordset("SELECT * FROM tracked_objects ORDER BY ID", dao::dbOpenSnapshot);
        // Keeps lstObjects_Click from running, and speaking, while rows are still being added. The
        // blocker lifts itself at the end of the block, also when an exception leaves it.
        const QSignalBlocker quiet(lstObjects);
        for (; !objects.EOF_(); objects.MoveNext()) {
            lstObjects->addItem(QString::fromStdString(objects.Fields("Name").Value().toString()));
            // Same position as the row just added: row 0 belongs to objectIds_[0]. IDs are
            // narrowed to 16 bits.
            objectIds_.push_back(static_cast<std::int16_t>(objects.Fields("ID").Value().toInteger()));
        }
    } catch (const std::exception&) {
        // An unreadable dictionary leaves the list empty.
    }
}

void frmtrack::enableParameters(bool enabled)
{
    // Frame and contents get the same value, so no child stays disabled on its own account once
    // the frame is enabled again.
    for (QWidget* widget : std::initializer_list<QWidget*>{frameTrack, lblTrkInstruct, lblObjects, lblEvents,
                                                           lstObjects, lstEvents}) {
        widget->setEnabled(enabled);
    }
}

void frmtrack::chkEnableTrk_Click()
{
    const bool checked = chkEnableTrk->isChecked();
    enableParameters(checked);
    // Only the session changes here; done() writes the flag to storage.
    shellState().MySession->TrackingEnabled = checked;
    Speak_Entry_Item(2, checked ? "1" : "0", chkEnableTrk->text().toStdString());
}

void frmtrack::lstObjects_Click()
{
    // Both are emptied before the row is checked, so with no object selected neither old entries
    // nor old IDs remain.
    lstEvents->clear();
    eventIds_.clear();
    const int row = lstObjects->currentRow();
    // The row is -1 when nothing is selected. It can also lie past the vector if reading failed
    // between adding an entry and storing its ID.
    if (row >= 0 && row < static_cast<int>(objectIds_.size())) {
        try {
            dao::Recordset events = shellState().DictionaryDb.OpenRecordset(
                "SELECT * FROM events WHERE objectid = ? ORDER BY ID", dao::dbOpenSnapshot,
                {dao::Variant(objectIds_[static_cast<std::size_t>(row)])});
            for (; !events.EOF_(); events.MoveNext()) {
                QString entry = QString::fromStdString(trimBlanks(events.Fields("Name").Value().toString()) + " - " +
                                                       trimBlanks(events.Fields("Description").Value().toString()));
                // A null flag counts as not enabled. With the fallback mark, name "A1 " and
                // description "Open" give "A1 - Open (ENABLED)" when active is true, and "A1 -
                // Open" when it is false or null.
                const dao::Variant active = events.Fields("active").Value();
                if (!active.isNull() && active.toBool()) {
                    entry += EnabledMark;
                }
                lstEvents->addItem(entry);
                eventIds_.push_back(static_cast<std::int16_t>(events.Fields("ID").Value().toInteger()));
            }
        } catch (const std::exception&) {
            // The list shows what could be read.
        }
        // Selecting the first event lets the space bar act at once when the focus moves to the
        // list.
        if (lstEvents->count() > 0) {
            lstEvents->setCurrentRow(0);
        }
    }
    SpeakItem(objectPrompt());
}

void frmtrack::toggleSelectedEvent()
{
    const int row = lstEvents->currentRow();
    // Covers an empty list (row -1) and an entry whose ID was not stored.
    if (row < 0 || row >= static_cast<int>(eventIds_.size())) {
        return;
    }
    try {
        dao::Recordset event =
            shellState().DictionaryDb.OpenRecordset("SELECT * FROM events WHERE id = ? ORDER BY ID", dao::dbOpenDynaset,
                                                    {dao::Variant(eventIds_[static_cast<std::size_t>(row)])});
        // The event may have been deleted since the list was filled; the entry is then left as it
        // is.
        if (event.EOF_()) {
            return;
        }
        event.Edit();
        const dao::Variant active = event.Fields("active").Value();
        // Null is treated as off, as in the list, so the first toggle of an event with a null flag
        // stores true.
        event.Fields("active") = dao::Variant(!( !active.isNull() && active.toBool()));
        event.Update();
    } catch (const std::exception&) {
        // Not saved: the entry keeps showing what the dictionary holds.
        return;
    }
    // Reached only after Update has succeeded. The text is flipped in place, which keeps the
    // selection and avoids reading the list again: "A1 - Open" gains the mark, and "A1 - Open
    // (ENABLED)" is cut back to "A1 - Open".
    QListWidgetItem* item = lstEvents->item(row);
    QString text = item->text();
    const qsizetype mark = text.indexOf(EnabledMark);
    item->setText(mark < 0 ? text + EnabledMark : text.left(mark));
}

void frmtrack::cmdClose_Click()
{
    // On a visible dialog close() leads through reject() to done(), so this button also stores the
    // flag.
    close();
}

void frmtrack::done(int result)
{
    set_system_flag("TRACKING;", shellState().MySession->TrackingEnabled);
    QDialog::done(result);
}

std::string frmtrack::objectPrompt() const
{
    if (lstObjects->count() == 0) {
        return "No objects to select";
    }
    std::string prompt = "Scroll up or down to select an object to modify events to track.";
    const std::string entry = entryText(*lstObjects);
    // The list can hold entries without a current one, since Form_Load selects none.
    prompt += lstObjects->currentItem() == nullptr ? " No objects selected." : " Selected object: " + entry + " ";
    return prompt;
}

std::string frmtrack::eventPrompt() const
{
    if (lstEvents->count() == 0) {
        return "No events to select";
    }
    std::string prompt = "Scroll up or down to select an event or press space bar to toggle event to be enabled or "
                         "disabled for tracking.";
    if (lstEvents->currentItem() == nullptr) {
        return prompt + " No event selected.";
    }
    const std::string entry = entryText(*lstEvents);
    // An enabled entry already carries its status in its text, so only the other case needs a word
    // added: "A1 - Open" is spoken as "A1 - Open (DISABLED)".
    return prompt + " Selected event: " + entry +
           (entry.find("ENABLED") == std::string::npos ? " (DISABLED)" : " ");
}

bool frmtrack::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        if (watched == lstObjects) {
            SpeakItem(objectPrompt());
        } else if (watched == lstEvents) {
            SpeakItem(eventPrompt());
        } else if (watched == chkEnableTrk) {
            Speak_Entry_Item(2, chkEnableTrk->isChecked() ? "1" : "0", chkEnableTrk->text().toStdString());
        } else if (watched == cmdClose) {
            SpeakItem(cmdClose->text().remove(u'&').toStdString());
        }
        break;
    case QEvent::KeyRelease: {
        // Asked before the list handling, so a key it claims neither toggles an event nor repeats
        // the prompt.
        if (speechHelpKey(*event)) {
            return true;
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        if (watched == lstEvents) {
            // Holding the bar down can produce repeated releases; ignoring them gives one toggle
            // for one press.
            if (key->key() == Qt::Key_Space && !key->isAutoRepeat()) {
                toggleSelectedEvent();
            }
            // Spoken for other keys too. By the time of the release an arrow key has already moved
            // the selection, so the prompt names the new entry.
            SpeakItem(eventPrompt());
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        if (watched == lstEvents->viewport()) {
            // The press has already selected the entry under the mouse.
            toggleSelectedEvent();
            SpeakItem(eventPrompt());
        }
        break;
    default:
        break;
    }
    // Passing the event on lets the controls keep their normal handling of focus, keys and clicks.
    return QDialog::eventFilter(watched, event);
}

} // namespace shell
