/*
 * Builds and drives the window that follows a print job. The constructor lays out neutral texts
 * and five step rows, prepareForForm fits them to one form, and markStep then moves the arrow and
 * the done picture from row to row. The shared print state holds the current window:
 * progressWindow hands it out or makes a new one, and unloadProgressWindow lets it go. Both
 * buttons record a cancel request, and a window that was closed marks itself unloaded so that it
 * isn't used again.
 */
#include "reporting/tarvoprint/frmprintprogress.h"

#include "reporting/tarvoprint/PrintState.h"
#include "reporting/tarvoprint/ReaderLaunch.h"

#include "shell/shareable.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace printing {

namespace {

// The parent owns the label through Qt, so callers keep plain pointers and delete nothing.
QLabel* label(QWidget* parent, const char* name, const QString& text)
{
    auto* created = new QLabel(text, parent);
    created->setObjectName(QString::fromLatin1(name));
    return created;
}

// Read-only and outside the focus chain, so Tab goes to the buttons alone. A width of 0 leaves the
// size to the layout.
QLineEdit* displayBox(QWidget* parent, const char* name, int width)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    if (width > 0) {
        box->setFixedWidth(width);
    }
    return box;
}

// Starts hidden, so a step shows no picture until markStep gives it one.
QLabel* picture(QWidget* parent, const char* name, QStyle::StandardPixmap which)
{
    auto* created = new QLabel(parent);
    created->setObjectName(QString::fromLatin1(name));
    created->setPixmap(parent->style()->standardIcon(which).pixmap(16, 16));
    created->setFixedSize(18, 18);
    created->hide();
    return created;
}

} // namespace

frmprintprogress::frmprintprogress()
    : QWidget(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("frmprintprogress"));
    // The window has no parent to own it, so closing it must also free it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Tarvo Form Printing Progress"));

    auto* layout = new QVBoxLayout(this);
    auto* itemLine = new QHBoxLayout;
    lblPrnStat1 = label(this, "lblPrnStat1", QStringLiteral("Printing Item"));
    txtPrnStat1 = displayBox(this, "txtPrnStat1", 50);
    lblPrnStat2 = label(this, "lblPrnStat2", QStringLiteral("of"));
    txtPrnStat2 = displayBox(this, "txtPrnStat2", 50);
    itemLine->addWidget(lblPrnStat1);
    itemLine->addWidget(txtPrnStat1);
    itemLine->addWidget(lblPrnStat2);
    itemLine->addWidget(txtPrnStat2);
    itemLine->addStretch();
    layout->addLayout(itemLine);

    auto* ids = new QGridLayout;
    lblPrnID1 = label(this, "lblPrnID1", QStringLiteral("ID 1"));
    txtPrnID1 = displayBox(this, "txtPrnID1", 0);
    lblPrnID2 = label(this, "lblPrnID2", QStringLiteral("ID 2"));
    txtPrnID2 = displayBox(this, "txtPrnID2", 0);
    lblPrnID3 = label(this, "lblPrnID3", QStringLiteral("ID 3"));
    txtPrnID3 = displayBox(this, "txtPrnID3", 0);
    ids->addWidget(lblPrnID1, 0, 0);
    ids->addWidget(txtPrnID1, 0, 1);
    ids->addWidget(lblPrnID2, 1, 0);
    ids->addWidget(txtPrnID2, 1, 1);
    ids->addWidget(lblPrnID3, 2, 0);
    ids->addWidget(txtPrnID3, 2, 1);
    layout->addLayout(ids);

    // The spelling varies in letter case from name to name. Object names are matched exactly, so a
    // search by name must use these spellings.
    const char* captionNames[] = {"lblPrnProg1", "lblPrnProg2", "lblPrnProg3", "lblprnprog4", "lblPrnProg5"};
    const char* runningNames[] = {"imgprnprog1a", "imgprnprog2a", "imgprnprog3a", "imgprnprog4a", "imgprnprog5a"};
    const char* doneNames[] = {"imgprnprog1", "imgPrnProg2", "imgprnprog3", "imgprnprog4", "imgprnprog5"};
    auto* steps = new QGridLayout;
    // Index i is step i + 1: row 0 reads "Step 1" and answers to markStep(1, ...).
    for (std::size_t i = 0; i < stepCaptions.size(); ++i) {
        runningPictures[i] = picture(this, runningNames[i], QStyle::SP_ArrowRight);
        donePictures[i] = picture(this, doneNames[i], QStyle::SP_DialogApplyButton);
        stepCaptions[i] = label(this, captionNames[i], QStringLiteral("Step %1").arg(i + 1));
        const int row = static_cast<int>(i);
        steps->addWidget(runningPictures[i], row, 0);
        steps->addWidget(donePictures[i], row, 1);
        steps->addWidget(stepCaptions[i], row, 2);
    }
    steps->setColumnStretch(2, 1);
    layout->addLayout(steps);

    Command1 = new QPushButton(QStringLiteral("Print Next Assessment in File (when current done printing)"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    cmdCancel = new QPushButton(QStringLiteral("Cancel and Return to QUILLET"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    layout->addWidget(Command1);
    layout->addWidget(cmdCancel);
    connect(Command1, &QPushButton::clicked, this, &frmprintprogress::Command1_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmprintprogress::cmdCancel_Click);
    setTabOrder(Command1, cmdCancel);

    // Ties the window to the layout's size, so it shrinks when prepareForForm hides rows.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Sets both pictures on each call, so a step never shows the arrow and the done picture together;
// None hides both. Step 4, for example, works on index 3.
void frmprintprogress::markStep(int step, StepMark mark)
{
    // A number outside 1 to 5 would index past the arrays, so it is ignored.
    if (step < 1 || step > 5) {
        return;
    }
    const auto i = static_cast<std::size_t>(step - 1);
    runningPictures[i]->setVisible(mark == StepMark::Running);
    donePictures[i]->setVisible(mark == StepMark::Done);
}

void frmprintprogress::clearDoneMarks()
{
    for (std::size_t i = 0; i < 4; ++i) {
        donePictures[i]->hide();
    }
}

void frmprintprogress::prepareForForm(bool waitForReaderToFinish)
{
    setWindowTitle(QStringLiteral("Tarvo Form Printing Progress"));
    lblPrnStat1->setText(QStringLiteral("Printing Assessment"));
    lblPrnID1->setText(QStringLiteral("Patient:"));
    lblPrnID2->setText(QStringLiteral("Assessment Type:"));
    stepCaptions[0]->setText(QStringLiteral("Retrieving Assessment Data"));
    stepCaptions[1]->setText(QStringLiteral("Creating Data Overlay"));
    stepCaptions[2]->setText(QStringLiteral("Launching Acrobat Reader"));
    stepCaptions[3]->setText(QStringLiteral("Waiting For Acrobat To Finish"));
    // Set both ways, because the same window can serve several forms and an earlier one may have
    // hidden this caption.
    stepCaptions[3]->setVisible(waitForReaderToFinish);
    // A form has four steps at most, so the fifth row goes completely, pictures included. The
    // pictures of steps 1 to 4 keep their marks here; clearDoneMarks hides the done ones.
    stepCaptions[4]->hide();
    runningPictures[4]->hide();
    donePictures[4]->hide();
    lblPrnID3->hide();
    txtPrnID3->hide();
}

// Unlike cmdCancel, this also closes the window, which sets unloaded_ through closeEvent.
void frmprintprogress::Command1_Click()
{
    requestCancel();
    close();
}

void frmprintprogress::cmdCancel_Click()
{
    requestCancel();
}

// Doesn't pass through closeEvent, so it sets the flag itself. deleteLater leaves the object alive
// until control is back in the event loop, so a handler of this window that is still running can
// finish.
void frmprintprogress::unload()
{
    unloaded_ = true;
    hide();
    deleteLater();
}

// Deletion after a close comes later, through the event loop; the flag tells progressWindow in the
// meantime not to reuse this window.
void frmprintprogress::closeEvent(QCloseEvent* event)
{
    unloaded_ = true;
    QWidget::closeEvent(event);
}

// The cancel request is cleared only together with a new window, so a request made in the current
// one stays in force across calls. Keep the reference no longer than the window is open.
frmprintprogress& progressWindow()
{
    PrintState& state = printState();
    if (!state.progress || state.progress->unloaded()) {
        state.progress = new frmprintprogress;
        state.cancelRequest = false;
        shell::CenterForm(*state.progress);
    }
    return *state.progress;
}

void unloadProgressWindow()
{
    PrintState& state = printState();
    if (state.progress) {
        state.progress->unload();
    }
    // Without this the next progressWindow call would look at a window that is about to be
    // deleted.
    state.progress = nullptr;
}

} // namespace printing
