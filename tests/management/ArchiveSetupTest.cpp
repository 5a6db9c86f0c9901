// The archive set-up window: its captions and list, a new definition with its checks, making one
// active (the empty archive file made), deleting, cancelling, and Archive Setup from the menu.

#include "MainWindowFixture.h"

#include "management/ArcInfo.h"

#include <QLabel>

#include <filesystem>

namespace managementtest {
namespace {

using management::ArcInfo;

// Three definitions cover the cases the window tells apart: KESHARCH is active, OLDARC carries the
// read-only tag and SPARE is neither. They are inserted in that order, so their grid rows 1 to 3
// match their ids, which the tests on deleting rely on.
class ArchiveSetupTest : public MainWindowFixture {
protected:
    ArchiveSetupTest()
    {
        store().Execute("INSERT INTO ARCHIVES (ArcName, arcpath, Description, isactive, tag) VALUES ('KESHARCH', ?, "
                        "'First', '*', NULL), ('OLDARC', ?, 'Old', NULL, 'READONLY;'), ('SPARE', ?, NULL, NULL, NULL)",
                        {dao::Variant(storeFolder()), dao::Variant(storeFolder()), dao::Variant(storeFolder())});
        shell::shellState().MySession->ArchivePath = storeFolder();
        shell::shellState().MySession->ArchiveDB = "KESHARCH";
    }

    // Real key presses go through the box's own filtering of characters, unlike setText, so this
    // is the way to test what a user can type.
    static void typeInto(ArcInfo& window, const char* box, const std::string& keys)
    {
        auto* target = control<QLineEdit>(window, box);
        target->setFocus();
        QTest::keyClicks(target, QString::fromStdString(keys));
    }
    // The buttons are an array addressed by index: 0 Delete, 1 New, 2 Save, 3 Cancel. Message
    // boxes open during the click, so their answers must be queued beforehand.
    static void press(ArcInfo& window, int index)
    {
        control<QPushButton>(window, ("cmdArcInfo(" + std::to_string(index) + ")").c_str())->click();
    }
    // Row 0 holds the headings, so the first definition is row 1.
    static void selectRow(ArcInfo& window, int row)
    {
        Grid* grid = control<Grid>(window, "arcSpread");
        clickCell(*grid, row, 1);
    }
};

TEST_F(ArchiveSetupTest, TheWindowShowsItsCaptionsAndListsTheDefinitions)
{
    ArcInfo window;
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Archive Information"));
    EXPECT_EQ(control<QLabel>(window, "lblSelArchive")->text(), QStringLiteral("Select an archive database:"));
    EXPECT_EQ(control<QGroupBox>(window, "frameArchiveInfo")->title(), QStringLiteral("Enter Archive Information"));
    EXPECT_EQ(control<QLabel>(window, "lblDescription")->text(), QStringLiteral("Description:"));
    EXPECT_EQ(control<QLabel>(window, "lblMDB")->text(), QStringLiteral(".MDB"));
    EXPECT_EQ(control<QCheckBox>(window, "chkMakeActive")->text(),
              QStringLiteral("Make this database the active archive database."));
    // The order of these captions gives the index numbers used by press their meaning.
    const std::vector<std::string> captions = {"Delete", "New", "Save", "Cancel"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(control<QPushButton>(window, ("cmdArcInfo(" + std::to_string(i) + ")").c_str())->text().toStdString(),
                  captions[static_cast<std::size_t>(i)]);
    }
    Grid* grid = control<Grid>(window, "arcSpread");
    EXPECT_EQ(column(*grid, 1), (std::vector<std::string>{"KESHARCH", "OLDARC", "SPARE"}));
    // Column 2 shows the active mark and column 6 the tag. Null in the table appears as an empty
    // cell.
    EXPECT_EQ(column(*grid, 2), (std::vector<std::string>{"*", "", ""}));
    EXPECT_EQ(column(*grid, 6), (std::vector<std::string>{"", "READONLY;", ""}));
    EXPECT_EQ(grid->text(0, 5).toStdString(), "Archive");
    // With no definition selected there is nothing to edit, so the entry frame starts disabled.
    EXPECT_FALSE(control<QGroupBox>(window, "frameArchiveInfo")->isEnabled());
    window.grab().save(QStringLiteral("ArcInfo.png"));
}

TEST_F(ArchiveSetupTest, ANewNameTakesOnlyLettersDigitsAndUnderscoreAndNoNameInUse)
{
    ArcInfo window;
    window.show();
    press(window, 1);
    // NEWSK stands for a definition that has no row in the table yet.
    EXPECT_EQ(window.selectedId(), "NEWSK");
    // The apostrophe, the space and the hyphen are dropped as they are typed, and the other
    // characters stay in order: abc_1.
    typeInto(window, "txtArcDBName", "a'b c-_1");
    EXPECT_EQ(control<QLineEdit>(window, "txtArcDBName")->text(), QStringLiteral("abc_1"));

    // Each entry fails for one reason. Lower-case kesh and mixed-case Export are still taken as
    // reserved names, and spare collides with SPARE, so case does not count. NEW1 is a free name
    // and fails on the empty path alone.
    const struct {
        const char* name;
        const char* folder;
        std::string shown;
    } refusals[] = {
        {"kesh", "/x", "The archive name cannot be the same as another Quorrin database."},
        {"Export", "/x", "The archive name cannot be the same as another Quorrin database."},
        {"spare", "/x", "The archive name is already in use. (spare)"},
        {"NEW1", "", "Please enter a path to the archive databases."},
    };
    for (const auto& refusal : refusals) {
        // setText replaces what the previous round left, where typing would have added to it.
        control<QLineEdit>(window, "txtArcDBName")->setText(QString::fromLatin1(refusal.name));
        control<QLineEdit>(window, "txtArcPath")->setText(QString::fromLatin1(refusal.folder));
        boxes.answer(Answer::Ok);
        press(window, 2);
        // Messages pile up over the rounds, so only the last one belongs to this entry.
        EXPECT_EQ(shownTexts().back(), refusal.shown);
        // A refused save leaves the new definition open for correction, which is also what lets
        // the next round press Save again.
        EXPECT_EQ(window.selectedId(), "NEWSK");
    }
    EXPECT_EQ(value("SELECT COUNT(*) FROM ARCHIVES"), "3");
}

TEST_F(ArchiveSetupTest, MakingANewDefinitionActiveMakesItsEmptyFileAndClearsThePreviousActiveOne)
{
    // The local variable hides the fixture's function of the same name, so this-> is needed to
    // call it.
    const std::string folder = this->folder() + "archives";
    std::filesystem::create_directories(folder);
    ArcInfo window;
    window.show();
    press(window, 1);
    typeInto(window, "txtArcDBName", "ARC2");
    typeInto(window, "txtArcPath", folder);
    typeInto(window, "txtDescription", "Second");
    control<QCheckBox>(window, "chkMakeActive")->setChecked(true);
    // The answers are used in order: Yes for the question about saving, then Ok for the notice
    // that the file was made.
    boxes.answer(Answer::Yes).answer(Answer::Ok);
    press(window, 2);
    EXPECT_EQ(shownTexts(), (std::vector<std::string>{"Save the new archive currently displayed?",
                                                      "The new archive database has been created."}));
    // The result must be exactly one name: KESHARCH has to lose its mark when ARC2 gets it.
    EXPECT_EQ(values(store(), "SELECT ArcName FROM ARCHIVES WHERE isactive = '*'"), std::vector<std::string>{"ARC2"});
    EXPECT_EQ(value("SELECT Description FROM ARCHIVES WHERE ArcName = 'ARC2'"), "Second");
    // The folder was typed without a closing slash and is kept with one, since file names are
    // appended to it directly.
    EXPECT_EQ(shell::shellState().MySession->ArchivePath, folder + "/");
    EXPECT_EQ(shell::shellState().MySession->ArchiveDB, "ARC2");
    ASSERT_TRUE(std::filesystem::exists(folder + "/ARC2.MDB"));
    dao::Database made = dao::OpenDatabase(folder + "/ARC2.MDB");
    // The new file has as many tables as the store, so it is a usable database and not just an
    // empty file.
    EXPECT_EQ(made.TableDefs().size(), store().TableDefs().size());
    made.Close();
    EXPECT_EQ(column(*control<Grid>(window, "arcSpread"), 1),
              (std::vector<std::string>{"KESHARCH", "OLDARC", "SPARE", "ARC2"}));
}

TEST_F(ArchiveSetupTest, OnlyAnUnusedDefinitionCanBeDeletedAndItsFileStays)
{
    store().Execute("UPDATE PATIENTS SET arc_id = NULL");
    addPatient("1", "AMES");
    // A patient now points to archive 2, which makes OLDARC a definition in use.
    store().Execute("UPDATE PATIENTS SET arc_id = 2");
    // The tag is cleared so that OLDARC is refused for its patient and not for being read-only.
    store().Execute("UPDATE ARCHIVES SET tag = NULL WHERE ArcName = 'OLDARC'");
    ArcInfo window;
    window.show();
    boxes.answer(Answer::Ok);
    // Nothing has been selected in the fresh window, so Delete has no target.
    press(window, 0);
    EXPECT_EQ(shownTexts().back(), "Please select an archive to delete.");

    const std::pair<int, std::string> refused[] = {
        {1, "The currently active archive database cannot be deleted."},
        {2, "The archive database contains archived patient assessments and cannot be deleted."},
    };
    for (const auto& [row, message] : refused) {
        selectRow(window, row);
        boxes.answer(Answer::Ok);
        press(window, 0);
        EXPECT_EQ(shownTexts().back(), message);
    }
    // SPARE is neither active nor in use, so the tag is the one thing left to stop its deletion.
    store().Execute("UPDATE ARCHIVES SET tag = 'READONLY;' WHERE ArcName = 'SPARE'");
    window.close();
    // A new window is opened after the change in the table, so that it lists the definitions with
    // their present tags.
    ArcInfo again;
    again.show();
    selectRow(again, 3);
    boxes.answer(Answer::Ok);
    press(again, 0);
    EXPECT_EQ(shownTexts().back(), "The archive database is read-only and cannot be deleted.");

    store().Execute("UPDATE ARCHIVES SET tag = NULL");
    ArcInfo third;
    third.show();
    selectRow(third, 3);
    boxes.answer(Answer::Yes);
    press(third, 0);
    // The text is compared as it is shown, with the definition's id, 3, in brackets. It is also
    // the last message, so nothing more is said after the deletion.
    EXPECT_EQ(shownTexts().back(), "Are you sure you want to delete the archive database?( 3)?");
    EXPECT_EQ(values(store(), "SELECT ArcName FROM ARCHIVES ORDER BY arc_id"),
              (std::vector<std::string>{"KESHARCH", "OLDARC"}));
    EXPECT_TRUE(std::filesystem::exists(storeFolder() + "KESHARCH.MDB"));
}

TEST_F(ArchiveSetupTest, CancelDropsAHalfEnteredDefinitionButNotTheOnlyActiveArchive)
{
    {
        ArcInfo window;
        window.show();
        press(window, 1);
        typeInto(window, "txtArcDBName", "HALF");
        // Cancel drops the typed name without asking and closes the window. KESHARCH is still
        // active, so nothing stands in the way.
        press(window, 3);
        EXPECT_EQ(window.result(), QDialog::Accepted);
        EXPECT_TRUE(shownTexts().empty());
    }
    ArcInfo window;
    window.show();
    selectRow(window, 1);
    // Saving without an active archive is allowed, as the count of 0 below shows. The rule is
    // enforced on leaving the window instead.
    control<QCheckBox>(window, "chkMakeActive")->setChecked(false);
    boxes.answer(Answer::Yes);
    press(window, 2);
    EXPECT_EQ(shownTexts().back(), "Save changes to the archive currently displayed?");
    EXPECT_EQ(value("SELECT COUNT(*) FROM ARCHIVES WHERE isactive = '*'"), "0");
    boxes.answer(Answer::Ok);
    // Cancel is refused now, and the window stays open until some archive is active again.
    press(window, 3);
    EXPECT_EQ(shownTexts().back(), "An archive database must be made active.");
    EXPECT_TRUE(window.isVisible());
}

TEST_F(ArchiveSetupTest, ArchiveSetupFromTheAdministrationMenuOpensTheWindowAndReopensTheArchive)
{
    openWindow();
    // The action must be registered before the menu is triggered, because the dialog keeps control
    // until it is closed. Cancel can close it here since KESHARCH is active.
    whenShown([](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), QStringLiteral("ArcInfo"));
        control<QPushButton>(dialog, "cmdArcInfo(3)")->click();
    });
    menuItem("mnuarchive2")->trigger();
    EXPECT_TRUE(shownTexts().empty());
    // After the dialog has closed, the archive must be open on the file that the session names,
    // ready for archiving.
    EXPECT_TRUE(shell::shellState().ArchiveDb.isOpen());
    EXPECT_EQ(shell::shellState().ArchiveDb.Name(), storeFolder() + "KESHARCH.MDB");
}

} // namespace
} // namespace managementtest
