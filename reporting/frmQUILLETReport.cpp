/*
 * Lets the user pick which screens go into the report and hands the choice back to the caller. Two
 * lists run in step: List1 shows titles and the hidden List2 holds the matching screen names, so a
 * row number means the same screen in both. loadform fills them and blocks in exec; OK_Click
 * gathers the choice into members, which loadform then copies out. Key and mouse releases pass
 * through eventFilter to list_clear, which keeps the "All Screens" row and the single screens from
 * being selected together.
 */
#include "reporting/frmQUILLETReport.h"

#include "shell/shareable.h"

#include "platform/dao/dao.h"
#include "platform/ui/ControlArray.h"
#include "platform/ui/Twips.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace reporting {

namespace dao = platform::dao;
namespace ui = platform::ui;

namespace {

constexpr const char* AllScreens = "All Screens";

// A null field reads as an empty string, so an unset parentscreen counts as having no parent.
std::string text(dao::Recordset& records, const char* name)
{
    const dao::Variant value = records.Fields(name).Value();
    return value.isNull() ? std::string() : value.toString();
}

} // namespace

frmQUILLETReport::frmQUILLETReport(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , Cancel(new QPushButton(QStringLiteral("&Cancel"), this))
    , OK(new QPushButton(QStringLiteral("&OK"), this))
    , List1(new QListWidget(this))
    , List2(new QListWidget(this))
    , chkoptions{new QCheckBox(QStringLiteral("Include Facility Data"), this),
                 new QCheckBox(QStringLiteral("Include Patient Data"), this),
                 new QCheckBox(QStringLiteral("Include System Variables"), this)}
{
    setObjectName(QStringLiteral("frmQUILLETReport"));
    setWindowTitle(QStringLiteral("Select Report Options"));
    auto* label = new QLabel(QStringLiteral("Include Screens:"), this);
    label->setObjectName(QStringLiteral("Label1"));
    Cancel->setObjectName(QStringLiteral("Cancel"));
    OK->setObjectName(QStringLiteral("OK"));
    List1->setObjectName(QStringLiteral("List1"));
    List2->setObjectName(QStringLiteral("List2"));
    List1->setSelectionMode(QAbstractItemView::MultiSelection);
    ui::setTwipsGeometry(*Cancel, {2790, 1980, 1320, 375});
    ui::setTwipsGeometry(*OK, {1380, 1980, 1320, 375});
    ui::setTwipsGeometry(*label, {180, 90, 2535, 255});
    ui::setTwipsGeometry(*List1, {450, 450, 3555, 1425});
    ui::setTwipsGeometry(*List2, {1860, 570, 1035, 645});
    const double tops[3] = {2700, 3060, 3390};
    for (int index = 0; index < 3; ++index) {
        ui::nameMember(*chkoptions[index], QStringLiteral("chkoptions"), index);
        ui::setTwipsGeometry(*chkoptions[index], {180, tops[index], 3795, 285});
        chkoptions[index]->hide();
    }
    List2->hide();
    resize(ui::toPixels(4380), ui::toPixels(2460));
    setTabOrder(Cancel, OK);
    setTabOrder(OK, List1);
    connect(OK, &QPushButton::clicked, this, &frmQUILLETReport::OK_Click);
    connect(Cancel, &QPushButton::clicked, this, &frmQUILLETReport::Cancel_Click);
    // Key events reach the list itself while mouse events reach its viewport, so the filter has to
    // sit on both.
    List1->installEventFilter(this);
    List1->viewport()->installEventFilter(this);
}

frmQUILLETReport::~frmQUILLETReport() = default;

// After a cancel only CancelChosen is written; screenarray and the flags keep the caller's values.
// After OK a flag that came in true stays true, because the choices are OR-ed onto it.
void frmQUILLETReport::loadform(const std::string& screensetname, const std::string& facilitytitle,
                                const std::string& dictionaryPath, bool& CancelChosen,
                                std::vector<std::string>& screenarray, bool& report_facility, bool& report_patient,
                                bool& report_system, const std::string& libraryFolder)
{
    // Set before exec so that closing the window by its title bar or with Escape counts as a
    // cancel; OK_Click is what clears it.
    cancel_ = true;
    libraryFolder_ = libraryFolder;
    List1->clear();
    List2->clear();
    List1->addItem(QString::fromLatin1(AllScreens));
    List2->addItem(QStringLiteral("ALL"));
    chkoptions[0]->setText(QString::fromStdString("Include " + facilitytitle + " Data"));

    dao::Database dictionary = dao::OpenDatabase(dictionaryPath, false, true);
    struct Screen {
        std::string name;
        std::string title;
        std::string parent;
    };
    std::vector<Screen> screens;
    dao::Recordset rows = dictionary.OpenRecordset("SELECT * FROM SCREENS WHERE screensetname = ? ORDER BY \"order\"",
                                                   dao::dbOpenSnapshot, {dao::Variant(screensetname)});
    while (!rows.EOF_()) {
        screens.push_back({text(rows, "ScreenName"), text(rows, "FieldTitle"), shell::trimBlanks(text(rows, "parentscreen"))});
        rows.MoveNext();
    }
    // Rows and database are closed before the modal wait, so the dictionary is not held open while
    // the user decides.
    rows.Close();
    dictionary.Close();
    // Grouping is judged from the next row alone, so the query's order matters. With parents "",
    // "G", "" the first row is taken as a group and left out, and the other two are listed. Adding
    // to both lists in the same branch keeps their rows in step.
    for (std::size_t index = 0; index < screens.size(); ++index) {
        // A screen that groups sub-screens is not listed; its sub-screens are.
        const bool groups = screens[index].parent.empty() && index + 1 < screens.size() &&
                            !screens[index + 1].parent.empty();
        if (!groups) {
            List2->addItem(QString::fromStdString(screens[index].name));
            List1->addItem(QString::fromStdString(screens[index].title));
        }
    }
    // Row 0 starts out selected, so pressing OK at once gives "ALL".
    List1->setCurrentRow(0);
    List1->item(0)->setSelected(true);
    shell::CenterForm(*this);
    exec();

    CancelChosen = cancel_;
    if (!cancel_) {
        screenarray = chosen_;
        report_facility = report_facility || includes_[0];
        report_patient = report_patient || includes_[1];
        report_system = report_system || includes_[2];
    }
}

void frmQUILLETReport::list_clear()
{
    QListWidgetItem* current = List1->currentItem();
    if (current == nullptr) {
        return;
    }
    if (current->text() == QString::fromLatin1(AllScreens)) {
        // Starts at 1 so that the "All Screens" row keeps its own state while the single screens
        // are cleared.
        for (int row = 1; row < List1->count(); ++row) {
            List1->item(row)->setSelected(false);
        }
    } else {
        List1->item(0)->setSelected(false);
    }
}

void frmQUILLETReport::OK_Click()
{
    // Emptied first because the window object may be run again. Selected rows 1 and 3 of List1
    // yield the names at rows 1 and 3 of List2; with nothing selected the list gets "NONE", so it
    // is not empty after OK.
    chosen_.clear();
    for (int row = 0; row < List1->count(); ++row) {
        if (List1->item(row)->isSelected()) {
            chosen_.push_back(List2->item(row)->text().toStdString());
        }
    }
    if (chosen_.empty()) {
        chosen_.push_back("NONE");
    }
    for (int index = 0; index < 3; ++index) {
        if (chkoptions[index]->isChecked()) {
            includes_[index] = true;
        }
    }
    cancel_ = false;
    accept();
}

void frmQUILLETReport::Cancel_Click()
{
    reject();
}

bool frmQUILLETReport::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == List1 || watched == List1->viewport()) &&
        (event->type() == QEvent::KeyRelease || event->type() == QEvent::MouseButtonRelease)) {
        // The selection already changed on the press, so by the release list_clear sees the new
        // state. The base filter's answer is returned, which leaves the list to handle the event
        // as usual.
        const bool handled = QDialog::eventFilter(watched, event);
        list_clear();
        return handled;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace reporting
