// The patient window on a data-build store, offscreen: adding, view-only adding, editing for each
// assessment kind, the birth-date repair and a date that is no date, a refused duplicate that keeps
// the edits, an archived patient, the Delete right, and pasted text through the key filters. Then
// the search grid on 1,200 patients with hidden and archived ones: the first row, the sort,
// "Browse Next 1000" through a run of equal names, a view switch after a failed check and Ctrl+R.

#include "LookupStoreFixture.h"

#include "lookup/PatientInfo.h"
#include "lookup/TARVOpatient.h"

#include "equations/FOPOSTPROC.h"
#include "shell/AdminWindowSupport.h"
#include "shell/ShellState.h"

#include "platform/speech/VoiceRecorder.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MaskedEdit.h"
#include "platform/ui/Responder.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QHeaderView>
#include <QTest>

#include <set>

using lookup::PatientInfo;
using lookuptest::Event;
using platform::ui::Answer;
using platform::ui::Responder;
using platform::ui::ShownBox;
using shell::test::control;
namespace dao = platform::dao;

namespace {

// "Warning" is the box title. texts() joins title and text with a colon and a space, so this
// constant compares directly with one of its entries.
constexpr const char* SaveNew = "Warning: Save new patient currently displayed?";
constexpr const char* SaveChanges = "Warning: Save changes to patient currently displayed?";

// Shared base of the window tests and the search grid tests. It holds what both need: the store
// rows, the window, the lookup of controls by name, typing, and the reading of scripted message
// boxes. The usual order in a test is to insert patients, open a window, call one of its setUp
// methods, show it, then act on it and compare controls, context and store.
class PatientWindowFixture : public lookuptest::LookupStoreFixture {
protected:
    PatientWindowFixture()
    {
        // The last check of the paste test expects this character in the Medicare box after a
        // question mark is typed.
        context().gl_UTDChar = "-";
        context().ccpdictpath = appFolder() + "KESHDICT.MDB";
        // Tests run with the right to delete and to flip the archived mark. A test about missing
        // rights overwrites the tag before it opens its window.
        session->UserTag = "S;";
    }

    // A stored patient as another program or an earlier save left it.
    void insertPatient(int id, const std::string& last, const std::string& first, bool hidden = false,
                       const char* archived = "0", const std::string& unit = "")
    {
        // Gender, birth date and race are the same for every inserted patient, so two rows with
        // equal names count as the same person. The numbers follow from the id: id 7 gets SSN
        // 100000007, shown as 100-00-0007, and Medicare number 200000007. An empty unit is stored
        // as null, not as an empty string.
        store.Execute("INSERT INTO PATIENTS (vel_patid, kesh5a, kesh4, kesh8, kesh6, kesh9, kesh7, kesh2, Unit, deleted, "
                      "archived) VALUES (?, ?, ?, '2', '05/17/1950', '010000', ?, ?, ?, ?, ?)",
                      {dao::Variant(std::to_string(id)), dao::Variant(last), dao::Variant(first),
                       dao::Variant(std::to_string(100'000'000 + id)), dao::Variant(std::to_string(200'000'000 + id)),
                       unit.empty() ? dao::null : dao::Variant(unit), dao::Variant(hidden), dao::Variant(archived)});
    }

    std::unique_ptr<PatientInfo> openWindow()
    {
        auto window = std::make_unique<PatientInfo>();
        return window;
    }
    static void show(PatientInfo& window)
    {
        // Offscreen, no window system activates the window, so it is made active by hand. Qt gives
        // keyboard focus within the active window, and the tab, typing and speech checks depend on
        // that focus.
        window.show();
        QApplication::setActiveWindow(&window);
    }

    static QLineEdit* box(const PatientInfo& window, const char* name) { return control<QLineEdit>(window, name); }
    static QPushButton* button(const PatientInfo& window, int index)
    {
        return control<QPushButton>(window, ("cmdButton(" + std::to_string(index) + ")").c_str());
    }
    static platform::ui::Grid* grid(const PatientInfo& window) { return control<platform::ui::Grid>(window, "Grid1"); }

    static void typeInto(QWidget* target, const QString& keys)
    {
        // Keys are sent one by one, so the filters and masks of the box see them as they would see
        // a user's typing. Nothing is cleared first: a caller that replaces text has to select or
        // clear it before the call.
        target->setFocus();
        QTest::keyClicks(target, keys);
    }

    // A complete, valid patient typed into the boxes.
    static void typePatient(PatientInfo& window, const QString& last, const QString& dob = QStringLiteral("05171950"))
    {
        // The lower-case letter is deliberate: the adding test expects 123456789A in the store. In
        // the same way gender button 2 is stored as "2", and the tick in race box 1, counted from
        // 0, as "010000".
        typeInto(box(window, "kesh2"), QStringLiteral("123456789a"));
        typeInto(box(window, "kesh4"), QStringLiteral("ann"));
        typeInto(box(window, "kesh5a"), last);
        typeInto(box(window, "kesh6"), dob);
        typeInto(box(window, "kesh7"), QStringLiteral("219099999"));
        QTest::mouseClick(control<QRadioButton>(window, "kesh8(2)"), Qt::LeftButton);
        QTest::mouseClick(control<QCheckBox>(window, "kesh9(1)"), Qt::LeftButton);
    }

    static std::vector<std::string> texts(const Responder& responder)
    {
        // The boxes are kept in the order they were shown, so one comparison checks the wording,
        // the number and the order of the messages.
        std::vector<std::string> shown;
        for (const ShownBox& shownBox : responder.shown()) {
            shown.push_back(shownBox.title + ": " + shownBox.text);
        }
        return shown;
    }

    // Answers the warnings window by its return button and keeps what it listed.
    struct Warnings {
        QString caption;
        QString returnCaption;
        // Starts as true so that a test expecting the button to be hidden fails if the window
        // never opened. The empty list of lines works the same way for tests that expect warnings.
        bool continueVisible = true;
        std::vector<std::string> lines;
    };
    static void whenWarningsShown(Warnings& seen)
    {
        // Register this before the click that opens the warnings, because the answer is given from
        // inside that click. The callback keeps a reference to the caller's struct, which must
        // therefore outlive the click.
        shell::test::whenShown([&seen](QDialog& shown) {
            auto* warnings = dynamic_cast<equations::FOPOSTPROC*>(&shown);
            ASSERT_NE(warnings, nullptr);
            seen.caption = warnings->windowTitle();
            seen.returnCaption = warnings->MhCommand1().text();
            seen.continueVisible = warnings->MhCommand3().isVisibleTo(warnings);
            // Everything is copied out before the return button is pressed, so the test does not
            // read from the window after it has been answered.
            seen.lines = warnings->lines();
            warnings->MhCommand1().click();
        });
    }

    int patientCount()
    {
        // Counts every stored row, hidden and archived ones too, so it shows whether a row was
        // really added or removed and not just what the grid lists.
        dao::Recordset rows = store.OpenRecordset("SELECT COUNT(*) AS n FROM PATIENTS", dao::dbOpenSnapshot);
        return static_cast<int>(rows.Fields("n").Value().toInteger());
    }
};

class PatientWindowTest : public PatientWindowFixture {};

TEST_F(PatientWindowTest, AddingAsksAndSavesOnYesUnderTheGivenIdAndStaysOpenOnNo)
{
    // No has to come first: both passes share one store, and the refused save must leave 0
    // patients before the accepted one makes it 1.
    for (const Answer answer : {Answer::No, Answer::Yes}) {
        auto window = openWindow();
        window->setUpAdding("CLERK");
        show(*window);
        EXPECT_FALSE(control<QGroupBox>(*window, "CaseSel")->isVisible());
        EXPECT_TRUE(control<QGroupBox>(*window, "fraAdd")->isVisible());
        EXPECT_FALSE(button(*window, PatientInfo::NewButton)->isVisible());
        EXPECT_FALSE(button(*window, PatientInfo::DeleteButton)->isVisible());
        EXPECT_FALSE(control<QCheckBox>(*window, "chkPatDel")->isVisible());
        EXPECT_EQ(window->helpContextId(), 158);
        typePatient(*window, QStringLiteral("o'brien"));

        Responder responder;
        responder.answer(answer);
        button(*window, PatientInfo::SaveButton)->click();
        EXPECT_EQ(texts(responder), std::vector<std::string>{SaveNew});
        if (answer == Answer::No) {
            EXPECT_TRUE(window->isVisible());
            EXPECT_EQ(patientCount(), 0);
            // After No the typed patient is still in the boxes, already filtered: the apostrophe
            // is dropped and the letters are capitals.
            EXPECT_EQ(box(*window, "kesh5a")->text(), QStringLiteral("OBRIEN"));
        } else {
            EXPECT_FALSE(window->isVisible());
            EXPECT_EQ(patientCount(), 1);
            EXPECT_EQ(context().CurrentPatientLastName, "OBRIEN");
            // The test gives no id itself. The save leaves the new one in the context, and the row
            // is looked up under it.
            const std::string id = context().CurrentPatientId;
            EXPECT_EQ(column("PATIENTS", "kesh5a", "vel_patid = ?", {id}), "OBRIEN");
            EXPECT_EQ(column("PATIENTS", "kesh2", "vel_patid = ?", {id}), "123456789A");
            EXPECT_EQ(column("PATIENTS", "kesh7", "vel_patid = ?", {id}), "219099999");
            EXPECT_EQ(column("PATIENTS", "kesh9", "vel_patid = ?", {id}), "010000");
            EXPECT_EQ(column("PATIENTS", "kesh8", "vel_patid = ?", {id}), "2");
        }
    }
}

TEST_F(PatientWindowTest, TabGoesThroughTheBoxesInTheOrderOfTheWindow)
{
    auto window = openWindow();
    window->setUpAdding("CLERK");
    show(*window);
    // The order is by object name. kesh8(2) is not a stop of its own: from kesh8(1) Tab goes on to
    // kesh9(0). A control added to the window or moved in it needs its place here too.
    const char* order[] = {"kesh2",      "kesh3",     "kesh4",     "keshMI",    "kesh5a",    "keshSuffix",
                           "kesh5b",     "kesh6",     "kesh7",     "kesh8(1)",  "kesh9(0)",  "kesh9(1)",
                           "kesh9(2)",   "kesh9(3)",  "kesh9(4)",  "kesh9(5)",  "OptKESH10(0)", "txtKESH11",
                           "Unit",       "FACDOCCD",  "cmdButton(3)", "cmdButton(1)"};
    control<QWidget>(*window, order[0])->setFocus();
    for (std::size_t n = 1; n < std::size(order); ++n) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Stops at the first wrong control, since each further Tab starts from where the last one
        // landed and would only repeat the failure.
        ASSERT_EQ(QApplication::focusWidget()->objectName().toStdString(), order[n]);
    }
}

TEST_F(PatientWindowTest, AViewOnlyAddOffersOnlyCancel)
{
    session->ViewOnly = true;
    auto window = openWindow();
    window->setUpAdding("CLERK");
    show(*window);
    EXPECT_FALSE(button(*window, PatientInfo::SaveButton)->isEnabled());
    for (const char* name : {"kesh2", "kesh3", "kesh4", "keshMI", "kesh5a", "keshSuffix", "kesh5b", "txtKESH11",
                             "Unit", "FACDOCCD", "kesh6", "kesh7"}) {
        EXPECT_FALSE(control<QWidget>(*window, name)->isEnabled()) << name;
    }
    Responder responder;
    // A click on a disabled button does nothing in Qt, so the handler is called directly. This
    // shows that it refuses by itself and does not rely on the button being disabled.
    window->cmdButton_Click(PatientInfo::SaveButton);
    EXPECT_TRUE(responder.shown().empty());
    EXPECT_TRUE(window->isVisible());
    button(*window, PatientInfo::CancelButton)->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(patientCount(), 0);
}

TEST_F(PatientWindowTest, EditingForEachAssessmentKind)
{
    insertPatient(7, "SMITH", "ANN");
    // setUpEditing is given no patient id. The number before the dash in the current case is the
    // id of the patient inserted above.
    context().currentcase = "7-0001";
    // One row for each kind, with what may be changed: for "O" names and Medicare number, for "M"
    // the Medicare number but not the names, for "I" neither, and then saving is off as well. The
    // patient's data is shown in all three cases.
    const struct {
        const char* kind;
        bool save;
        bool medicare;
        bool names;
    } cases[] = {{"O", true, true, true}, {"M", true, true, false}, {"I", false, false, false}};
    for (const auto& c : cases) {
        auto window = openWindow();
        window->setUpEditing(false, "CLERK", c.kind);
        show(*window);
        EXPECT_EQ(window->helpContextId(), 89);
        EXPECT_TRUE(control<QGroupBox>(*window, "fraChanges")->isVisible());
        EXPECT_EQ(box(*window, "kesh5a")->text(), QStringLiteral("SMITH")) << c.kind;
        EXPECT_EQ(control<QLineEdit>(*window, "kesh7")->text(), QStringLiteral("100-00-0007")) << c.kind;
        EXPECT_TRUE(control<QRadioButton>(*window, "kesh8(2)")->isChecked());
        EXPECT_TRUE(control<QCheckBox>(*window, "kesh9(1)")->isChecked());
        EXPECT_EQ(button(*window, PatientInfo::SaveButton)->isEnabled(), c.save) << c.kind;
        EXPECT_EQ(box(*window, "kesh2")->isEnabled(), c.medicare) << c.kind;
        for (const char* name : {"kesh4", "kesh5a", "kesh6", "kesh7", "kesh8(1)", "kesh8(2)"}) {
            EXPECT_EQ(control<QWidget>(*window, name)->isEnabled(), c.names) << c.kind << " " << name;
        }
    }
}

TEST_F(PatientWindowTest, ABirthDateOfOneDigitPlacesIsRepairedAndAnImpossibleOneIsListedNotStored)
{
    {
        // The first window and its responder end with this block, before the second window opens.
        // The patient saved here is the one that the count of 1 further down refers to.
        auto window = openWindow();
        window->setUpAdding("CLERK");
        show(*window);
        // The blanks fill the second place of month and day in the mask. The save pads them with
        // zeros, so "1 /5 /1950" is stored as 01/05/1950.
        typePatient(*window, QStringLiteral("SMITH"), QStringLiteral("1 /5 /1950"));
        Responder responder;
        responder.answer(Answer::Yes);
        button(*window, PatientInfo::SaveButton)->click();
        EXPECT_EQ(column("PATIENTS", "kesh6", "vel_patid = ?", {context().CurrentPatientId}), "01/05/1950");
    }
    auto window = openWindow();
    window->setUpAdding("CLERK");
    show(*window);
    // The mask accepts any digits, so month 13 and day 40 can be typed. The date is caught at the
    // save, which lists it in the warnings window.
    typePatient(*window, QStringLiteral("JONES"), QStringLiteral("13402999"));
    EXPECT_EQ(control<QLineEdit>(*window, "kesh6")->text(), QStringLiteral("13/40/2999"));
    Warnings seen;
    whenWarningsShown(seen);
    // No answer is scripted. The empty list checked below shows that a failed check ends the save
    // before the question whether to save is asked.
    Responder responder;
    button(*window, PatientInfo::SaveButton)->click();
    EXPECT_EQ(seen.caption, QStringLiteral("Patient Validation Errors and Warnings"));
    EXPECT_EQ(seen.returnCaption, QStringLiteral("Return to patient Info"));
    EXPECT_FALSE(seen.continueVisible);
    EXPECT_FALSE(seen.lines.empty());
    EXPECT_TRUE(responder.shown().empty());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(patientCount(), 1);
    EXPECT_EQ(control<QLineEdit>(*window, "kesh6")->text(), QStringLiteral("13/40/2999"));
}

TEST_F(PatientWindowTest, AChangeThatMakesADuplicateIsRefusedAndKeepsTheEdits)
{
    insertPatient(1, "ADAMS", "ANN");
    insertPatient(2, "BAKER", "ANN");
    auto window = openWindow();
    window->setUpMaintenance("CLERK");
    show(*window);
    // The grid is ordered by last name, so row 2 is BAKER. Setting the active cell does not stand
    // for a click here; the handler is called after it to load the patient.
    grid(*window)->setActiveCell(2, 1);
    window->Grid1_Click(2, 1);
    ASSERT_EQ(context().CurrentPatientId, "2");
    QLineEdit* last = box(*window, "kesh5a");
    // Without the selection the new name would be added to BAKER instead of replacing it.
    last->selectAll();
    typeInto(last, QStringLiteral("adams"));
    // The stored BAKER keeps its own SSN and Medicare number; the identity test is on names,
    // birth date, gender and race.
    EXPECT_TRUE(window->dataChanged());
    Responder responder;
    responder.answer(Answer::Ok);
    button(*window, PatientInfo::SaveButton)->click();
    EXPECT_EQ(texts(responder),
              std::vector<std::string>{"Warning: The modified Patient already exists, so the changes cannot be made."});
    // The refusal leaves two different states side by side: the box keeps the edit ADAMS, while
    // the store still has BAKER under id 2.
    EXPECT_EQ(last->text(), QStringLiteral("ADAMS"));
    EXPECT_EQ(context().CurrentPatientId, "2");
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(column("PATIENTS", "kesh5a", "vel_patid = ?", {"2"}), "BAKER");
}

TEST_F(PatientWindowTest, AnArchivedPatientCannotBeSavedOrDeletedAndCancelDoesNotAsk)
{
    insertPatient(3, "ARCHER", "ANN", false, "1");
    auto window = openWindow();
    window->setUpMaintenance("CLERK");
    show(*window);
    // The header is not counted, so 0 means that no patient is listed. The archived one appears
    // after chkArc is ticked.
    EXPECT_EQ(grid(*window)->rowCount(), 0);
    QTest::mouseClick(control<QCheckBox>(*window, "chkArc"), Qt::LeftButton);
    ASSERT_EQ(grid(*window)->rowCount(), 1);
    grid(*window)->setActiveCell(1, 1);
    window->Grid1_Click(1, 1);
    EXPECT_TRUE(window->showsArchived());
    EXPECT_FALSE(box(*window, "kesh5a")->isEnabled());
    Responder responder;
    // Answers are used up in order, one for the save attempt and one for the delete attempt.
    responder.answer(Answer::Ok).answer(Answer::Ok);
    button(*window, PatientInfo::SaveButton)->click();
    button(*window, PatientInfo::DeleteButton)->click();
    EXPECT_EQ(texts(responder), (std::vector<std::string>{"Warning: There is nothing to save for an archived Patient.",
                                                          "Warning: An archived Patient cannot be deleted."}));
    button(*window, PatientInfo::CancelButton)->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(patientCount(), 1);
}

TEST_F(PatientWindowTest, DeleteIsForSystemsAdministratorsOnly)
{
    insertPatient(4, "DOE", "ANN");
    session->UserTag = "A;";
    auto window = openWindow();
    window->setUpMaintenance("CLERK");
    show(*window);
    EXPECT_EQ(context().CurrentPatientId, "4");
    EXPECT_FALSE(button(*window, PatientInfo::DeleteButton)->isVisible());
    Responder responder;
    // The button is hidden, so the handler is called directly to show that it checks the right
    // itself. No question is asked and the row stays.
    window->cmdButton_Click(PatientInfo::DeleteButton);
    EXPECT_TRUE(responder.shown().empty());
    EXPECT_EQ(patientCount(), 1);
}

TEST_F(PatientWindowTest, HidingNeedsHiddenPatientsShown)
{
    insertPatient(5, "HIDE", "ANN");
    auto window = openWindow();
    window->setUpMaintenance("CLERK");
    show(*window);
    Responder responder;
    responder.answer(Answer::Ok);
    auto* hidden = control<QCheckBox>(*window, "chkPatDel");
    // The click ticks the box before the window can object, so the window has to take the tick
    // back, and doing so must not count as an edit.
    hidden->click();
    EXPECT_EQ(texts(responder), std::vector<std::string>{
                                    "Warning: The Patient cannot be hidden unless 'View Hidden Patients Also' is checked."});
    EXPECT_FALSE(hidden->isChecked());
    EXPECT_FALSE(window->dataChanged());
}

TEST_F(PatientWindowTest, PastedTextObeysTheKeyFilters)
{
    auto window = openWindow();
    window->setUpAdding("CLERK");
    show(*window);
    // Each row gives a box, the clipboard text and what remains of it. For the last name "o'brien,
    // jr" loses apostrophe and comma, keeps the blank and becomes OBRIEN JR. The first name keeps
    // its hyphen while the Medicare number loses it, and the middle initial keeps one letter.
    const struct {
        const char* name;
        const char* pasted;
        const char* shown;
    } cases[] = {
        {"kesh5a", "o'brien, jr", "OBRIEN JR"},
        {"kesh4", "mary-ann", "MARY-ANN"},
        {"kesh2", "ab-12 3/c", "AB123C"},
        {"kesh3", "+12-3", "+123"},
        {"keshMI", "qz", "Q"},
        {"FACDOCCD", "d-1 2", "D12"},
        {"kesh5b", "abc", "ABC"},
    };
    for (const auto& c : cases) {
        QLineEdit* target = box(*window, c.name);
        target->clear();
        target->setFocus();
        QApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
        QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(target->text().toStdString(), c.shown) << c.name;
    }
    auto* ssn = control<platform::ui::MaskedEdit>(*window, "kesh7");
    ssn->setFocus();
    // One letter spoils the whole paste: the mask stays blank and does not take the leading 12.
    QApplication::clipboard()->setText(QStringLiteral("12a"));
    QTest::keyClick(ssn, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(ssn->text(), QStringLiteral("   -  -    "));
    // Shift and "/" in an insurance number box: the number cannot be determined.
    QLineEdit* medicare = box(*window, "kesh2");
    medicare->setFocus();
    // The box still holds AB123C from the table above, so the single character expected next shows
    // that it replaces the whole text and is not added to it.
    QTest::keyClick(medicare, Qt::Key_Question, Qt::ShiftModifier, '?');
    EXPECT_EQ(medicare->text(), QStringLiteral("-"));
}

// The search grid over 1,200 patients: 1,100 of one last name, a hidden and an archived one
// before every other name, some hidden and archived among the rest.
class PatientSearchGridTest : public PatientWindowFixture {
protected:
    PatientSearchGridTest()
    {
        // One transaction for all 1,200 rows avoids a commit for each insert.
        store.BeginTrans();
        insertPatient(1, "AARON", "HIDDEN", true);
        insertPatient(2, "ABBOT", "ARCHIVED", false, "1");
        // Ids 3 to 1102 make 1,100 equal names, more than one page of 1000. Even ids are in unit
        // EAST, odd ones in WEST.
        for (int id = 3; id <= 1102; ++id) {
            insertPatient(id, "EQUAL", "F" + std::to_string(id % 50), false, "0", id % 2 == 0 ? "EAST" : "WEST");
        }
        // Ids 1103 to 1200 become LATER000 to LATER097. Of these 98, ten ids end in 0 and are
        // hidden, and nine end in 1 and are archived, which leaves 79 in the normal view.
        for (int id = 1103; id <= 1200; ++id) {
            char last[32];
            std::snprintf(last, sizeof last, "LATER%03d", id - 1103);
            insertPatient(id, last, "F" + std::to_string(id % 7), id % 10 == 0, id % 10 == 1 ? "1" : "0");
        }
        store.CommitTrans();
    }

    static std::vector<std::string> columnOf(const platform::ui::Grid& shown, int column)
    {
        std::vector<std::string> cells;
        // Row 0 holds the headers, so the patients start at row 1.
        for (int row = 1; row <= shown.rowCount(); ++row) {
            cells.push_back(shown.text(row, column).toStdString());
        }
        return cells;
    }
};

TEST_F(PatientSearchGridTest, TheFirstRowShownIsTheFirstPatientNeitherHiddenNorArchived)
{
    auto window = openWindow();
    window->setUpMaintenance("CLERK");
    show(*window);
    platform::ui::Grid& shown = *grid(*window);
    EXPECT_EQ(shown.columnCount(), 9);
    // Column 6 carries the patient id used by the program and has no header. Column 9, "Patient
    // ID", is a different, visible column.
    EXPECT_TRUE(shown.isColumnHidden(6));
    const char* headers[] = {"Last Name", "First Name", "MI", "SSN", "Unit", "", "Medicare ID", "Medicaid ID",
                             "Patient ID"};
    for (int column = 1; column <= 9; ++column) {
        EXPECT_EQ(shown.text(0, column).toStdString(), headers[column - 1]);
    }
    EXPECT_NEAR(shown.columnWidthInCharacters(1), 16.37, 0.5);
    // 1000 rows read from the start: the hidden and archived ones are left out.
    EXPECT_EQ(shown.rowCount(), 998);
    // The page covers ids 1 to 1000. Ids 1 and 2 drop out as hidden and archived, so 998 rows
    // remain and the first is id 3.
    EXPECT_EQ(shown.text(1, 1), QStringLiteral("EQUAL"));
    EXPECT_EQ(shown.text(1, 6), QStringLiteral("3"));
    EXPECT_EQ(shown.text(1, 4), QStringLiteral("100-00-0003"));
    // No row has been clicked: opening for maintenance already selects the first listed patient
    // and loads the boxes.
    EXPECT_EQ(context().CurrentPatientId, "3");
    EXPECT_EQ(context().CurrentPatientLastName, "EQUAL");
    EXPECT_EQ(box(*window, "kesh2")->text(), QStringLiteral("200000003"));
    EXPECT_TRUE(box(*window, "kesh2")->isEnabled());

    // The unit filter keeps that unit's patients, letter case aside.
    typeInto(box(*window, "txtUnit"), QStringLiteral("east"));
    window->cmdSearch_Click(1);
    const std::vector<std::string> units = columnOf(shown, 5);
    // Comparing sets also fails on an empty list, so the filter must have found somebody.
    EXPECT_EQ(std::set<std::string>(units.begin(), units.end()), std::set<std::string>{"EAST"});
}

TEST_F(PatientSearchGridTest, AHeaderClickSortsByItsColumnAndASecondReverses)
{
    auto window = openWindow();
    window->setUpMaintenance("CLERK");
    show(*window);
    platform::ui::Grid& shown = *grid(*window);
    typeInto(box(*window, "txtSearch"), QStringLiteral("later"));
    window->cmdSearch_Click(0);
    // Equal neighbours pass in both directions, which matters for the first names, since they
    // repeat from F0 to F6.
    const auto sortedBy = [&](int column, bool ascending) {
        std::vector<std::string> cells = columnOf(shown, column);
        return std::is_sorted(cells.begin(), cells.end(),
                              [ascending](const std::string& a, const std::string& b) { return ascending ? a < b : b < a; });
    };
    ASSERT_GT(shown.rowCount(), 50);
    // A real mouse click five pixels inside the header section, so the path from the header to the
    // sort is tested too. The later sorts call the handler with row 0, which stands for the
    // header.
    QTest::mouseClick(shown.horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(shown.horizontalHeader()->sectionViewportPosition(2) + 5, 5));
    EXPECT_EQ(window->sortColumn(), 2);
    EXPECT_TRUE(window->sortAscending());
    EXPECT_TRUE(sortedBy(2, true));
    window->Grid1_Click(0, 2);
    EXPECT_FALSE(window->sortAscending());
    EXPECT_TRUE(sortedBy(2, false));
    // The search already lists by last name ascending, and the first click on that column is
    // expected to turn it round, even after sorting by another column.
    window->Grid1_Click(0, 1);
    EXPECT_TRUE(sortedBy(1, false));
    // The hidden id travels with its row.
    for (int row = 1; row <= shown.rowCount(); ++row) {
        // Reverses the rule by which the rows were made: id 1105 must stand beside LATER002. A
        // sort that moved cells without their hidden id would load the wrong patient on a click.
        const int id = std::stoi(shown.text(row, 6).toStdString());
        char last[32];
        std::snprintf(last, sizeof last, "LATER%03d", id - 1103);
        ASSERT_EQ(shown.text(row, 1).toStdString(), last);
    }
}

TEST_F(PatientSearchGridTest, BrowseNextGoesThroughARunOfEqualNamesToTheNextNameWithNoRowTwice)
{
    auto window = openWindow();
    window->setUpMaintenance("CLERK");
    show(*window);
    platform::ui::Grid& shown = *grid(*window);
    typeInto(box(*window, "txtSearch"), QStringLiteral("EQUAL"));
    window->cmdSearch_Click(0);
    ASSERT_EQ(shown.rowCount(), 1000);
    // The first page holds ids 3 to 1002. The run of equal names goes on past it, so the last name
    // alone cannot tell where the next page starts.
    std::vector<std::string> ids = columnOf(shown, 6);
    auto* browse = control<QPushButton>(*window, "cmdSearch100");
    browse->click();
    // Unlike opening the window, browsing selects no patient.
    EXPECT_EQ(context().CurrentPatientId, "");
    const std::vector<std::string> second = columnOf(shown, 6);
    ids.insert(ids.end(), second.begin(), second.end());
    // The set drops repeats, so equal sizes mean that no id is on both pages or twice on one.
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size());
    EXPECT_EQ(shown.text(1, 1), QStringLiteral("EQUAL"));
    // The second page takes up at id 1003. The 100 names left run to id 1102 in row 100, and row
    // 101 is the next name.
    EXPECT_EQ(shown.text(1, 6), QStringLiteral("1003"));
    EXPECT_EQ(shown.text(100, 6), QStringLiteral("1102"));
    EXPECT_EQ(shown.text(101, 1), QStringLiteral("LATER000"));
    int equal = 0;
    for (const std::string& last : columnOf(shown, 1)) {
        equal += last == "EQUAL" ? 1 : 0;
    }
    EXPECT_EQ(equal, 100);
    // The second page reached the end of the patients, so browsing again gives an empty grid.
    browse->click();
    EXPECT_EQ(shown.rowCount(), 0);
}

TEST_F(PatientSearchGridTest, AViewSwitchIsUntickedAgainWhenTheSaveCheckFails)
{
    auto window = openWindow();
    window->setUpMaintenance("CLERK");
    show(*window);
    QLineEdit* first = box(*window, "kesh4");
    first->selectAll();
    // An empty first name makes the check before the view switch fail.
    QTest::keyClick(first, Qt::Key_Backspace);
    ASSERT_TRUE(window->dataChanged());
    Warnings seen;
    whenWarningsShown(seen);
    auto* hiddenToo = control<QCheckBox>(*window, "chkDel");
    QTest::mouseClick(hiddenToo, Qt::LeftButton);
    EXPECT_FALSE(seen.lines.empty());
    // The tick is taken back so that the box agrees with the list, which still has the 998 rows of
    // the old view. The emptied first name and the current patient stay for correction.
    EXPECT_FALSE(hiddenToo->isChecked());
    EXPECT_EQ(first->text(), QString());
    EXPECT_EQ(context().CurrentPatientId, "3");
    EXPECT_EQ(grid(*window)->rowCount(), 998);
}

TEST_F(PatientSearchGridTest, CtrlRFlipsTheArchivedMarkOnlyForASystemsAdministratorAfterAsking)
{
    // The user without the right has to come first: the second pass archives patient 3, after
    // which a new window would no longer open on it.
    for (const bool administrator : {false, true}) {
        session->UserTag = administrator ? "S;" : "";
        auto window = openWindow();
        window->setUpMaintenance("CLERK");
        show(*window);
        ASSERT_EQ(context().CurrentPatientId, "3");
        Responder responder;
        if (administrator) {
            responder.answer(Answer::Yes);
        }
        platform::ui::Grid& shown = *grid(*window);
        shown.setFocus();
        QTest::keyClick(&shown, Qt::Key_R, Qt::ControlModifier);
        if (!administrator) {
            EXPECT_TRUE(responder.shown().empty());
            EXPECT_EQ(column("PATIENTS", "archived", "vel_patid = ?", {"3"}), "0");
            continue;
        }
        EXPECT_EQ(texts(responder),
                  std::vector<std::string>{"Warning: Change the archived mark of the currently displayed Patient?"});
        EXPECT_EQ(column("PATIENTS", "archived", "vel_patid = ?", {"3"}), "1");
        // The newest event names the patient, the user passed to setUpMaintenance and the last
        // name.
        EXPECT_EQ(events("Patient", "vel_patid").back(), (Event{"3", 3, "CLERK", "EQUAL"}));
        // The archived patient leaves the normal view at once, so the next id moves up to row 1.
        EXPECT_EQ(shown.text(1, 6), QStringLiteral("4"));
    }
}

TEST_F(PatientSearchGridTest, ASearchSaysHowManyPatientsItListsAndTheBoxesSpeakTheirLabels)
{
    platform::speech::VoiceRecorder voice;
    // Speech is a setting of the whole shell, not of this window, so it is set back to 0 at the
    // end for the tests that follow.
    shell::shellState().SpeechEnabled = -1;
    auto window = openWindow();
    window->setUpMaintenance("CLERK");
    show(*window);
    QLineEdit* search = box(*window, "txtSearch");
    // Opening the window may speak too. The recorder is emptied before each step so that a
    // comparison sees that step alone.
    voice.clear();
    search->setFocus();
    EXPECT_EQ(voice.spokenTexts(), std::vector<std::string>{"Enter pattern to search for Last Name by: value is not entered"});
    typeInto(search, QStringLiteral("later0"));
    voice.clear();
    window->cmdSearch_Click(0);
    // "later0" matches all 98 LATER names, and without the ten hidden and nine archived ones 79
    // are left.
    EXPECT_EQ(voice.spokenTexts(), std::vector<std::string>{"79 patients are currently displayed"});
    search->clear();
    typeInto(search, QStringLiteral("ZZZ"));
    voice.clear();
    window->cmdSearch_Click(0);
    EXPECT_EQ(voice.spokenTexts(), std::vector<std::string>{"No patients are currently displayed"});
    EXPECT_FALSE(box(*window, "kesh2")->isEnabled());
    EXPECT_EQ(context().CurrentPatientId, "");
    EXPECT_EQ(window->Selected_Patient_Text(false),
              " Scroll up or down to select a patient.  No patient currently selected.");

    // The spoken texts are compared exactly, double blanks included. For kesh4 and keshMI no
    // "value is not entered" follows.
    const struct {
        const char* control;
        const char* spoken;
    } cases[] = {
        {"kesh2", "Enter  patient information, 2. Medicare number (or comparable railroad insurance number), required,  "
                  "value is not entered"},
        {"kesh4", "Enter Patient Name, (4. First), required, "},
        {"keshMI", "Enter Patient Name, middle initial "},
        {"kesh6", "Enter 6. Birth Date, required,  value is not entered"},
        {"FACDOCCD", "Enter Document I D Code (Facility Use)  value is not entered"},
        {"cmdSearch100", "Browse Next 1000 patients"},
        {"cmdButton(0)", "add New"},
    };
    // The search without a result has disabled the boxes, and a disabled control cannot take the
    // focus that makes it speak.
    window->Enable_Screen(true);
    for (const auto& c : cases) {
        // Focus first goes to another button, so that the next call is a real change of focus.
        // What that button says is cleared before the control under test speaks.
        control<QWidget>(*window, "cmdButton(3)")->setFocus();
        voice.clear();
        control<QWidget>(*window, c.control)->setFocus();
        EXPECT_EQ(voice.spokenTexts(), std::vector<std::string>{c.spoken}) << c.control;
    }
    shell::shellState().SpeechEnabled = 0;
}

} // namespace
