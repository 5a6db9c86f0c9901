// Tried as a new user would: a patient's assessment added, Enter Data through the real data-entry
// engine and window, data entry stopped, the status seen in the grid, and exit with a ZIP backup.

#include "MainWindowFixture.h"

#include "dataentry/korla_dataentry.h"
#include "management/AssessmentStatus.h"
#include "dataentry/share_dataentry.h"
#include "dataentry/dasmain.h"
#include "shell/Neighbours.h"
#include "shell/Settings.h"

#include "platform/zip/Zip.h"

#include <QCoreApplication>

#include <filesystem>

namespace managementtest {
namespace {

// Unlike the tests that record calls to the engine, this one registers the real classes, so
// adding, data entry, status and backup run together on the same files.
class AssessmentLifeUserPathTest : public MainWindowFixture {
protected:
    AssessmentLifeUserPathTest()
    {
        shell::ShellState& state = shell::shellState();
        // The shell creates the engine and the lookups by name from this registry, so both must be
        // in it before the engine is loaded.
        dataentry::registerEngineClasses(*state.Classes);
        lookup::registerLookupClasses(*state.Classes);
        state.MySession->datastorepath = storeFolder();
        completeFacility();
        addUser(UserId, "pass1", "S;");
        // After the engine's release date.
        clock.setNow(QDateTime(QDate(2024, 5, 2), QTime(9, 0)));
    }
    // The data-entry state outlives the test, so its window is released here. This destructor runs
    // before the fixture's own, while what the fixture set up still exists.
    ~AssessmentLifeUserPathTest() override { dataentry::dataEntryState().window.reset(); }
};

TEST_F(AssessmentLifeUserPathTest, AddEnterDataStopSeeTheStatusAndExitWithAZipBackup)
{
    const std::string backup = folder() + "backup/";
    std::filesystem::create_directories(backup);
    writeIni("[KESH]\nBACKUPPATH=" + backup + "\nCOMPRESSION=ZIP\n");
    // The file was written after the fixture had started, so the setting is read here for the ZIP
    // choice to take effect.
    shell::get_parameter_from_ini(0, "COMPRESSION");
    ASSERT_TRUE(shell::loadDataEntryEngine(shell::read_text_file(appFolder() + "dictionary.xml")));
    addPatient("1", "AMES");
    cases& main = openWindow();
    clickCell(*patients(), 1, 1);
    button("cmdAddCase")->click();
    // The first assessment of a patient without any gets number 1, padded to five digits.
    ASSERT_EQ(column(*assessments(), cases::AsmtKey), std::vector<std::string>{"1-00001"});

    button("cmdOpenCase")->click();
    // The engine creates this window when Enter Data is pressed, so the reference can be taken
    // only after the click.
    auto& engineWindow = *dataentry::dataEntryState().window;
    ASSERT_TRUE(engineWindow.isVisible());
    EXPECT_FALSE(main.isVisible()) << "the main window is hidden during data entry";
    EXPECT_EQ(value("SELECT isinuse FROM KESH WHERE QID = '1-00001'"), "*");
    // Opening the case changes the status from New, code 2, to In Use, code 0, and sets the
    // separate in-use mark.
    EXPECT_EQ(value("SELECT ACTIONRS FROM KESH WHERE QID = '1-00001'"), "0");

    // Data entry stopped: the window leaves the case and shows the main window again.
    engineWindow.close();
    // The return to the main window is delivered through the event queue. Without handling the
    // queue here, the checks below would look too early.
    QCoreApplication::sendPostedEvents(&main);
    QCoreApplication::processEvents();
    EXPECT_TRUE(main.isVisible());
    EXPECT_FALSE(main.DataEntryPending);
    EXPECT_EQ(value("SELECT isinuse FROM KESH WHERE QID = '1-00001'"), "<null>");
    const std::string status = value("SELECT ACTIONRS FROM KESH WHERE QID = '1-00001'");
    // The expected text is worked out from the status actually stored, so the test checks that
    // grid and table agree without fixing which status the engine leaves. The helper's text for
    // Null is turned into an empty code first.
    EXPECT_EQ(assessments()->text(1, cases::AsmtStatus).toStdString(),
              std::string(management::statusGridText(status == "<null>" ? "" : status)));
    EXPECT_EQ(value("SELECT VERSIONI FROM KESH WHERE QID = '1-00001'"), "KESH17");

    tool(cases::ExitProgram)->click();
    EXPECT_TRUE(shell::shellState().ProgramEnded);
    // The backup is complete as soon as the click returns. The archive is part of it, and the
    // entries are compared in their order in the file.
    EXPECT_EQ(platform::zip::entryNames(backup + "KESHMDB.ZIP"),
              (std::vector<std::string>{"KESH.MDB", "KESHTRACK.MDB", "EXPORT.MDB", "KESHARCH.MDB"}));
}

} // namespace
} // namespace managementtest
