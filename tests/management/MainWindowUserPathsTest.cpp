// What a user does from the main window, each from its own menu item or button, through the real
// windows down to the stored rows.

#include "MainWindowFixture.h"

#include <QRadioButton>

namespace managementtest {
namespace {

// Here whole tasks run through the real dialogs, and the results are checked in the stored rows as
// well as on the main window. A dialog opened by a click or a menu item keeps that call from
// returning until it is closed, so the handler that fills it in is registered with whenShown
// beforehand, along with the answers to any message boxes. The checks that follow the click then
// see the finished work. The lookup classes are registered once for each test, before its window
// opens.
class MainWindowUserPathsTest : public MainWindowFixture {
protected:
    // The fixture's base is constructed first, so the shell's class registry must be set by then;
    // it is dereferenced here.
    MainWindowUserPathsTest() { lookup::registerLookupClasses(*shell::shellState().Classes); }

    // Keys are added to what the box already holds, since setting the focus this way selects
    // nothing: " west" typed behind AGENCY gives AGENCY WEST.
    static void typeInto(QWidget& window, const char* box, const char* keys)
    {
        QWidget* target = control<QWidget>(window, box);
        target->setFocus();
        QTest::keyClicks(target, QString::fromLatin1(keys));
    }
};

// Another NOLAN is stored already, so selecting the new patient by name could hit the wrong row.
// The checks therefore compare the id.
TEST_F(MainWindowUserPathsTest, AddPatientStoresThePatientTypedAndSelectsIt)
{
    addPatient("1", "NOLAN");
    completeFacility();
    openWindow();
    boxes.answer(Answer::Yes);
    whenShown([](QDialog& window) {
        EXPECT_EQ(window.objectName(), QStringLiteral("PatientInfo"));
        // Typed in lower case to show that the dialog raises letters before they are stored: the
        // last character is expected back as A.
        typeInto(window, "kesh2", "123456789a");
        typeInto(window, "kesh4", "ann");
        typeInto(window, "kesh5a", "nolan");
        typeInto(window, "kesh6", "05171950");
        typeInto(window, "kesh7", "219099999");
        QTest::mouseClick(control<QRadioButton>(window, "kesh8(2)"), Qt::LeftButton);
        QTest::mouseClick(control<QCheckBox>(window, "kesh9(1)"), Qt::LeftButton);
        control<QPushButton>(window, "cmdButton(3)")->click();
    });
    button("cmdAddPatient")->click();

    EXPECT_EQ(shownTexts(), std::vector<std::string>{"Save new patient currently displayed?"});
    // The program gives out the id, so the row is found by a number typed in the dialog. The value
    // "<no row>" stands for an empty result and must stop the test before the id is used further.
    const std::string id = value("SELECT vel_patid FROM PATIENTS WHERE kesh7 = '219099999'");
    ASSERT_NE(id, "<no row>");
    EXPECT_EQ(value("SELECT kesh5a FROM PATIENTS WHERE vel_patid = ?", {id}), "NOLAN");
    EXPECT_EQ(value("SELECT kesh2 FROM PATIENTS WHERE vel_patid = ?", {id}), "123456789A");
    // Listed by its name among the other NOLAN, and selected.
    EXPECT_EQ(column(*patients(), 1), (std::vector<std::string>{"NOLAN", "NOLAN"}));
    EXPECT_EQ(shell::shellState().SelectedPatientId, id);
    EXPECT_EQ(patients()->text(patients()->activeRow(), cases::PatientId).toStdString(), id);
    EXPECT_EQ(find<QGroupBox>("FrameCase")->title(),
              QStringLiteral("Select/Add/Correct an Assessment For Patient=NOLAN"));
}

// The new key comes from the patient's counter: last_asmt_id 6 gives 7-00007, and the counter
// moves on to 7. Counter and stored assessment are seeded to agree.
TEST_F(MainWindowUserPathsTest, AddAssessmentStoresANewAssessmentOfTheSelectedPatientAndSelectsIt)
{
    completeFacility();
    addPatient("7", "AMES", "ANN", "3W", dao::Variant("0"), "123456789");
    store().Execute("UPDATE PATIENTS SET last_asmt_id = 6 WHERE vel_patid = '7'");
    addAssessment("7-00006", "3");
    openWindow();
    clickCell(*patients(), 1, 1);
    button("cmdAddCase")->click();

    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(value("SELECT ACTIONRS FROM KESH WHERE QID = '7-00007'"), "2");
    // The patient's name and the facility's name are copied into the assessment's own row.
    EXPECT_EQ(value("SELECT kesh5a FROM KESH WHERE QID = '7-00007'"), "AMES");
    EXPECT_EQ(value("SELECT kesh1a FROM KESH WHERE QID = '7-00007'"), "Quillet Rehabilitation Center");
    EXPECT_EQ(value("SELECT last_asmt_id FROM PATIENTS WHERE vel_patid = '7'"), "7");
    EXPECT_EQ(events("Assessment"), std::vector<std::string>{"13"});
    EXPECT_EQ(column(*assessments(), cases::AsmtKey), (std::vector<std::string>{"7-00007", "7-00006"}));
    EXPECT_EQ(assessments()->activeRow(), 1);
    EXPECT_EQ(find<QLineEdit>("gocase")->text(), QStringLiteral("7-00007"));
    EXPECT_EQ(assessments()->text(1, cases::AsmtStatus), QStringLiteral("New"));
    // Adding selects the new assessment but leaves none as the current one in the shell.
    EXPECT_EQ(shell::shellState().CurrentAssessmentId, "");
}

TEST_F(MainWindowUserPathsTest, FacilityMaintenanceSavesTheEditedFacility)
{
    completeFacility();
    openWindow();
    boxes.answer(Answer::Yes);
    whenShown([](QDialog& window) {
        // The leading blank separates the new word from the name already in the box.
        typeInto(window, "agt_name", " west");
        control<QPushButton>(window, "cmdSaveCancel(1)")->click();
    });
    menuItem("mnufacility")->trigger();
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"Save changes to the facility currently displayed?"});
    EXPECT_EQ(value("SELECT agt_name FROM FACILITY WHERE curfacil = '*'"), "AGENCY WEST");
    EXPECT_EQ(events("Facility"), std::vector<std::string>{"5"});
}

// The name is carried out of the handler and compared after the menu call. If the box never
// appeared, the string would still be empty and the comparison would fail.
TEST_F(MainWindowUserPathsTest, AboutShowsTheAboutBoxForTheUserLoggedOn)
{
    logOn("NURSE", "D;");
    openWindow();
    QString user;
    whenShown([&user](QDialog& box) {
        EXPECT_EQ(box.objectName(), QStringLiteral("frmSplash"));
        user = control<QLineEdit>(box, "whoami")->text();
        QTest::mouseClick(control<QPushButton>(box, "cmdSplash"), Qt::LeftButton);
    });
    menuItem("mnuabout")->trigger();
    EXPECT_EQ(user, QStringLiteral("NURSE"));
}

// Hiding changes the stored action from 6 to 4. The row stays in the grid with its new status
// although hidden assessments are not asked for.
TEST_F(MainWindowUserPathsTest, HideFromTheOptionsMenuHidesTheSelectedAssessment)
{
    addPatient("1", "AMES");
    addAssessment("1-00001", "6");
    openWindow();
    clickCell(*patients(), 1, 1);
    boxes.answer(Answer::Yes);
    menuItem("mnuhide")->trigger();
    EXPECT_EQ(value("SELECT ACTIONRS FROM KESH WHERE QID = '1-00001'"), "4");
    EXPECT_EQ(assessments()->text(1, cases::AsmtStatus), QStringLiteral("Hidden"));
}

} // namespace
} // namespace managementtest
