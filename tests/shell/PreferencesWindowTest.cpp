/*
 * Drives the preferences window through simulated clicks and key strokes, then compares what it
 * stored with what was entered. Settings end up in several places that must agree: KESH.INI, the
 * system tag, the session in the shared shell state, and the data-store path in FILES.MDB. A test
 * queues its message-box answers and window steps first, opens the window, and reads the stores
 * after it has closed. The order in which the window stores its settings matters, because a bad
 * entry or a changed data store stops the sequence part way.
 */
#include "AdminWindowSupport.h"

#include "shell/Settings.h"
#include "shell/TARVOgeneral.h"
#include "shell/basspeak.h"
#include "shell/frmoptions.h"

#include "platform/ui/FileDialog.h"
#include "platform/win/Profile.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>

namespace shell::test {
namespace {

namespace dao = platform::dao;
using platform::ui::Answer;

// Gives each test real folders, a reader file and a small KESH.INI, plus helpers that work on the
// controls by name. The helpers act through the window as a user would, while ini() and
// registeredDataStore() read the stores directly and so do not depend on what the window shows.
class PreferencesWindowTest : public AdminWindowTest {
protected:
    PreferencesWindowTest()
    {
        // Folders that the bad-entry cases name, such as noreports or nostore, must stay out of
        // this list, because those cases need a folder that is missing.
        for (const char* name : {"reports", "exports", "imports", "prints", "backup", "reader", "newstore"}) {
            QDir().mkpath(QString::fromStdString(folder() + name));
        }
        writeFile(reader(), "#!/bin/sh\n");
        writeIni("[KESH]\nTHISLOC=Front\nPHONE=555-0100\nACROPATH=\nCOMPRESSION=NONE\nSAPI=NO\n");
        copyInstallationFlags(readSystemTag(), *shellState().MySession);
    }

    std::string reader() const { return folder() + "reader/" + PdfReaderProgramName; }

    // The default "<missing>" separates a key that was never written from one that was stored
    // empty, which reads as "". The tests on the order of storing depend on that difference.
    std::string ini(const char* key) const
    {
        return platform::win::getPrivateProfileString("KESH", key, "<missing>", iniFolder() + "KESH.INI");
    }

    // Reads the path from the registry database rather than from the session. A Null comes back as
    // "<null>" because a cleared folder is stored as Null, while an empty string is a different
    // state that another test sets up on purpose.
    std::string registeredDataStore() const
    {
        auto registry = dao::OpenDatabase(appFolder() + "FILES.MDB");
        auto row = registry.OpenRecordset("SELECT datastorpath FROM sampreas WHERE studyname = 'KESH'",
                                          dao::dbOpenSnapshot);
        const dao::Variant value = row.Fields("datastorpath").Value();
        row.Close();
        registry.Close();
        return value.isNull() ? "<null>" : value.toString();
    }

    // The preferences as the main window opens them, with the test's steps run on the window.
    void preferences(std::function<void(QDialog&)> steps)
    {
        // The steps have to be registered before the window opens, since the tests read the stored
        // results as soon as load_form() returns. The steps must also close the window themselves,
        // by OK, Cancel or Escape.
        whenShown(std::move(steps));
        frmoptions::load_form();
    }

    // Types the text instead of calling setText(), because QLineEdit sends textEdited() only for
    // user input and the focus handling should run too. An empty text leaves the field cleared by
    // the Delete key.
    static void replaceText(QDialog& window, const char* name, const QString& text)
    {
        auto* edit = control<QLineEdit>(window, name);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }

    // Clicks the button; a check box or an option on its box, where a click counts.
    static void click(QDialog& window, const char* name)
    {
        auto* button = control<QAbstractButton>(window, name);
        // QTest clicks the centre of a widget when it gets a null point. That suits a push button,
        // but in a wide check box or radio button the centre can lie beyond the label, where a
        // click does nothing; 8 pixels from the left at half height hits the box.
        const bool choice = qobject_cast<QCheckBox*>(button) != nullptr || qobject_cast<QRadioButton*>(button) != nullptr;
        QTest::mouseClick(button, Qt::LeftButton, {}, choice ? QPoint(8, button->height() / 2) : QPoint());
    }

    static void chooseTab(QDialog& window, int tab) { control<QTabBar>(window, "vaTabPro1")->setCurrentIndex(tab); }

    // Of the three cmdOptions buttons, 0 stores and closes, 1 cancels and 2 stores while the
    // window stays open. The last one is enabled only while a change is waiting to be stored, so
    // its state serves as the sign of a pending change.
    static bool applyPending(const QDialog& window) { return control<QPushButton>(window, "cmdOptions(2)")->isEnabled(); }

    static QString text(const QDialog& window, const char* name) { return control<QLineEdit>(window, name)->text(); }

    static bool checked(const QDialog& window, const char* name)
    {
        return control<QAbstractButton>(window, name)->isChecked();
    }

    // Ending the program leaves every event loop; the next window needs them again.
    static void resumeAfterProgramEnd()
    {
        // The zero timer ends this exec() as soon as it has begun. Running one main loop from
        // start to finish clears the quit state that would otherwise make later event loops return
        // at once.
        QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
        QCoreApplication::exec();
    }

    // The list of shown texts grows over the whole test, so a loop over cases notes its size first
    // and gets just the messages of the current case here.
    std::vector<std::string> messagesSince(std::size_t before) const
    {
        const std::vector<std::string> texts = shownTexts();
        return {texts.begin() + static_cast<std::ptrdiff_t>(before), texts.end()};
    }
};

TEST_F(PreferencesWindowTest, OpeningShowsTheStoredSettingsOnTheFirstTab)
{
    // The location is in lower case here and expected as FRONT in the window, so the upper-casing
    // happens on loading and not only on storing.
    writeIni("[KESH]\nTHISLOC=front\nPHONE=555-0100\nACROPATH=" + reader() + "\nREPORTPATH=" + folder() +
             "reports/\nCOMPRESSION=EXE\nSAPI=NO\n");
    preferences([this](QDialog& window) {
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Quillet Preferences"));
        EXPECT_EQ(control<QTabBar>(window, "vaTabPro1")->currentIndex(), 0);
        EXPECT_TRUE(control<QWidget>(window, "frameopt(0)")->isVisible());
        // The eight frames share one place in the window, and only the frame of the current tab
        // may be visible.
        for (int tab = 1; tab < 8; ++tab) {
            EXPECT_FALSE(control<QWidget>(window, QStringLiteral("frameopt(%1)").arg(tab).toLatin1().constData())
                             ->isVisible());
        }
        EXPECT_FALSE(applyPending(window));
        EXPECT_EQ(text(window, "txtlocation"), QStringLiteral("FRONT"));
        EXPECT_EQ(text(window, "fpPhone"), QStringLiteral("555-0100"));
        EXPECT_EQ(text(window, "txtAdobeFile").toStdString(), reader());
        EXPECT_EQ(text(window, "txtReportPath").toStdString(), folder() + "reports/");
        EXPECT_EQ(text(window, "txttarvomdb").toStdString(), storeFolder());
        EXPECT_EQ(text(window, "fpArcSize"), QStringLiteral("1000"));
        EXPECT_FALSE(control<QWidget>(window, "fpArcSize")->isEnabled());
        // The three compression options stand for the values of COMPRESSION by index: 0 is NONE, 1
        // is ZIP and 2 is EXE.
        EXPECT_TRUE(checked(window, "optCompress(2)"));
        // No backup folder: no compression to choose.
        EXPECT_FALSE(control<QWidget>(window, "FrameCompression")->isEnabled());
        EXPECT_TRUE(checked(window, "Option1(0)"));
        EXPECT_FALSE(checked(window, "cbnocolortabs"));
        EXPECT_FALSE(checked(window, "CBWarn"));
        // Without a voice the speech box is not offered.
        EXPECT_TRUE(control<QWidget>(window, "chkspeak")->isHidden());
        EXPECT_TRUE(control<QWidget>(window, "cmdOptions(2)")->isHidden());

        chooseTab(window, 6);
        EXPECT_EQ(qobject_cast<frmoptions*>(&window)->CurrentTab, 6);
        EXPECT_TRUE(control<QWidget>(window, "frameopt(6)")->isVisible());
        EXPECT_FALSE(control<QWidget>(window, "frameopt(0)")->isVisible());
        // Opening and Cancel close at once.
        click(window, "cmdOptions(1)");
    });
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(PreferencesWindowTest, WithoutASettingsFileOpeningSaysPrintingIsDisabled)
{
    // The whole file has to go. With a KESH.INI that merely lacks ACROPATH, or holds it empty, the
    // window opens without this message, and other tests rely on that.
    QFile::remove(QString::fromStdString(iniFolder() + "KESH.INI"));
    expectMessages(1);
    preferences([](QDialog& window) {
        EXPECT_EQ(text(window, "txtAdobeFile"), QString());
        click(window, "cmdOptions(1)");
    });
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"Printing is currently disabled (the location of the Acrobat "
                                                     "Reader must be specified by the Systems Administrator)."});
}

TEST_F(PreferencesWindowTest, OkStoresEveryStoreAndTheNextOpeningShowsIt)
{
    preferences([this](QDialog& window) {
        const struct {
            int tab;
            const char* box;
        } choices[] = {{0, "cbnocolortabs"}, {1, "CBWarn"},    {2, "cbnoopeninuse"},
                       {3, "cbsilent"},      {5, "cbarcsize"}, {4, "Option1(1)"}};
        // The tab is chosen before the click because a control on a hidden frame cannot be clicked
        // with the mouse.
        for (const auto& choice : choices) {
            chooseTab(window, choice.tab);
            click(window, choice.box);
        }
        EXPECT_TRUE(applyPending(window));
        chooseTab(window, 5);
        EXPECT_TRUE(control<QWidget>(window, "fpArcSize")->isEnabled());
        replaceText(window, "fpArcSize", QStringLiteral("250"));
        replaceText(window, "txtlocation", QStringLiteral("ward9"));
        // Seven digits are typed without a dash, yet 555-1234 is expected in the file and at the
        // next opening, so the window supplies the dash.
        replaceText(window, "fpPhone", QStringLiteral("5551234"));
        chooseTab(window, 3);
        replaceText(window, "txtAdobeFile", QString::fromStdString(reader()));
        chooseTab(window, 6);
        EXPECT_FALSE(control<QWidget>(window, "FrameCompression")->isEnabled());
        // The backup path must come before the click on optCompress(1), because the compression
        // options stay disabled while the path is blank. Typing alone enables them; the field need
        // not be left first.
        replaceText(window, "TxtBackupPath", QString::fromStdString(folder() + "backup"));
        EXPECT_TRUE(control<QWidget>(window, "FrameCompression")->isEnabled());
        click(window, "optCompress(1)");
        chooseTab(window, 7);
        replaceText(window, "txtReportPath", QString::fromStdString(folder() + "reports"));
        replaceText(window, "txtExportPath", QString::fromStdString(folder() + "exports"));
        // This is the one path typed with its trailing slash. The others get theirs when stored:
        // "exports" becomes "exports/", while "imports/" must not end up with two.
        replaceText(window, "txtImportPath", QString::fromStdString(folder() + "imports/"));
        replaceText(window, "txtPrintPath", QString::fromStdString(folder() + "prints"));
        click(window, "cmdOptions(0)");
        EXPECT_FALSE(window.isVisible());
    });
    EXPECT_TRUE(boxes.shown().empty());

    const struct {
        const char* key;
        std::string value;
    } settings[] = {{"ACROPATH", reader()},
                    {"REPORTPATH", folder() + "reports/"},
                    {"EXPORTPATH", folder() + "exports/"},
                    {"BACKUPPATH", folder() + "backup/"},
                    {"COMPRESSION", "ZIP"},
                    {"IMPORTPATH", folder() + "imports/"},
                    {"PRINTPATH", folder() + "prints/"},
                    {"THISLOC", "WARD9"},
                    {"PHONE", "555-1234"},
                    {"SAPI", "NO"}};
    for (const auto& setting : settings) {
        EXPECT_EQ(ini(setting.key), setting.value) << setting.key;
    }
    const std::string tag = readSystemTag();
    // The first six tokens belong to the six boxes clicked above, and KESHARCSIZE carries the
    // typed size as 250. TRACKING; belongs to none of these steps and must be in the tag as well.
    for (const char* token : {"NOCOLORTABS;", "DISPWARN;", "NOINUSE;", "SILENT;", "ARCWARN;", "CHECKONPICKONE;",
                              "KESHARCSIZE:250;", "TRACKING;"}) {
        EXPECT_NE(tag.find(token), std::string::npos) << token << " in " << tag;
    }
    EXPECT_EQ(tag.find("NEXTASMT;"), std::string::npos) << tag;
    const clsSession& session = *shellState().MySession;
    // The session has to follow the store without a restart. Two flags change their sense on the
    // way: NOCOLORTABS; turns ShowColorTabs off and NOINUSE; turns UserOpenInUseAssessment off,
    // while the other boxes switch their flag on.
    EXPECT_FALSE(session.ShowColorTabs);
    EXPECT_TRUE(session.DisplayAssessmentWarnings);
    EXPECT_FALSE(session.UserOpenInUseAssessment);
    EXPECT_TRUE(session.PrintSilent);
    EXPECT_TRUE(session.WarnIfArchiveSizeExceeded);
    EXPECT_EQ(session.ArchiveSize, 250);
    EXPECT_TRUE(session.CompressMDB);
    EXPECT_EQ(session.LocationName, "WARD9");
    EXPECT_TRUE(shellState().PickOneCheckBoxes);
    EXPECT_EQ(registeredDataStore(), storeFolder());
    EXPECT_FALSE(shellState().ProgramEnded);

    // The next opening reads the installation flags from the tag as start-up does.
    copyInstallationFlags(readSystemTag(), *shellState().MySession);
    preferences([this](QDialog& window) {
        for (const char* box : {"cbnocolortabs", "CBWarn", "cbnoopeninuse", "cbsilent", "cbarcsize", "Option1(1)",
                                "optCompress(1)"}) {
            EXPECT_TRUE(checked(window, box)) << box;
        }
        EXPECT_EQ(text(window, "fpArcSize"), QStringLiteral("250"));
        EXPECT_EQ(text(window, "txtReportPath").toStdString(), folder() + "reports/");
        EXPECT_EQ(text(window, "TxtBackupPath").toStdString(), folder() + "backup/");
        EXPECT_EQ(text(window, "txtlocation"), QStringLiteral("WARD9"));
        EXPECT_EQ(text(window, "fpPhone"), QStringLiteral("555-1234"));
        EXPECT_TRUE(control<QWidget>(window, "FrameCompression")->isEnabled());
        EXPECT_FALSE(applyPending(window));
        click(window, "cmdOptions(1)");
    });
}

TEST_F(PreferencesWindowTest, TheFirstBadEntryStopsTheStoreOnItsTab)
{
    // This file exists, so only the check of its name can refuse it. The next case is the reverse:
    // ACRORD16.EXE passes as a reader name but is not on disk, which gives the other message.
    writeFile(folder() + "reader/notreader.exe", "");
    // The settings are stored in this order; a stop leaves the later ones unwritten.
    const struct {
        // lastStored is the key written just before the stop and firstUnstored the one that must
        // not have been reached. For a missing export folder, REPORTPATH reads "" because it was
        // written empty, while EXPORTPATH still reads "<missing>". The reader cases have no
        // lastStored, since ACROPATH is the first key. In the data-store case THISLOC was Front
        // and reads FRONT, which proves that it was rewritten.
        const char* what;
        const char* field;
        std::string value;
        int tab;
        std::string message;
        const char* lastStored;
        std::string lastValue;
        const char* firstUnstored;
    } cases[] = {
        {"a reader that is not a reader program", "txtAdobeFile", folder() + "reader/notreader.exe", 3,
         "The Adobe Acrobat Reader file name entered is not a valid Adobe Acrobat Reader file name.", nullptr, "",
         "ACROPATH"},
        {"a reader program that is not there", "txtAdobeFile", folder() + "reader/ACRORD16.EXE", 3,
         "The Adobe Acrobat Reader file path/name entered does not exist.", nullptr, "", "ACROPATH"},
        {"a missing report folder", "txtReportPath", folder() + "noreports", 7,
         "The directory name entered for the report location does not exist.", "ACROPATH", "", "REPORTPATH"},
        {"a missing export folder", "txtExportPath", folder() + "noexports", 7,
         "The directory name entered for the export location does not exist.", "REPORTPATH", "", "EXPORTPATH"},
        {"the application folder in other letters as backup", "TxtBackupPath", toUpperAscii(appFolder()), 6,
         "The path for the backup location cannot be the same as the application path.", "EXPORTPATH", "",
         "BACKUPPATH"},
        {"a missing backup folder", "TxtBackupPath", folder() + "nobackup", 6,
         "The directory name entered for the backup location does not exist.", "EXPORTPATH", "", "BACKUPPATH"},
        {"a missing import folder", "txtImportPath", folder() + "noimports", 7,
         "The directory name entered for the import location does not exist.", "BACKUPPATH", "", "IMPORTPATH"},
        {"a missing print folder", "txtPrintPath", folder() + "noprints", 7,
         "The directory name entered for the print (from file) location does not exist.", "IMPORTPATH", "",
         "PRINTPATH"},
        {"a missing data-store folder", "txttarvomdb", folder() + "nostore", 7,
         "The directory name entered for the kesh.mdb does not exist.", "THISLOC", "FRONT", "SAPI"},
    };
    // The backup case with the upper-cased application folder expects the message about the same
    // path, not the one about a missing folder, even where file names are case-sensitive. The
    // comparison therefore has to come before the check that the folder exists.
    for (const auto& c : cases) {
        // Each case starts from a file without the path keys and SAPI, so a key found later was
        // written by this case. PHONE and COMPRESSION are present from the start and therefore
        // cannot serve as firstUnstored.
        writeIni("[KESH]\nTHISLOC=Front\nPHONE=555-0100\nCOMPRESSION=NONE\n");
        // The case before has left this flag set, because flags are stored even when a check
        // fails. Without clearing it in both the tag and the session, the click on CBWarn would
        // switch the warning off in every second case.
        set_system_flag("DISPWARN;", false);
        shellState().MySession->DisplayAssessmentWarnings = false;
        const std::size_t before = shownTexts().size();
        // The answers are used in this order: Ok for the message about the bad entry, Yes for the
        // question that Cancel asks.
        boxes.answer(Answer::Ok).answer(Answer::Yes);
        preferences([&c](QDialog& window) {
            chooseTab(window, 1);
            click(window, "CBWarn");
            chooseTab(window, c.tab);
            replaceText(window, c.field, QString::fromStdString(c.value));
            // Leaves the tab with the bad entry before OK is clicked, so that the window itself
            // has to go back to that tab and put the focus into the field.
            chooseTab(window, 0);
            click(window, "cmdOptions(0)");
            EXPECT_TRUE(window.isVisible()) << c.what;
            EXPECT_EQ(control<QTabBar>(window, "vaTabPro1")->currentIndex(), c.tab) << c.what;
            EXPECT_TRUE(control<QWidget>(window, QStringLiteral("frameopt(%1)").arg(c.tab).toLatin1().constData())
                            ->isVisible())
                << c.what;
            EXPECT_FALSE(control<QWidget>(window, "frameopt(0)")->isVisible()) << c.what;
            EXPECT_EQ(window.focusWidget(), window.findChild<QWidget*>(QString::fromLatin1(c.field))) << c.what;
            // A refused store leaves the changes pending, so Cancel asks here, and the queued Yes
            // closes the window.
            click(window, "cmdOptions(1)");
        });
        EXPECT_EQ(messagesSince(before), (std::vector<std::string>{c.message, "Cancel (and lose any changes) ? "}))
            << c.what;
        // The flags are stored before any check.
        EXPECT_NE(readSystemTag().find("DISPWARN;"), std::string::npos) << c.what;
        if (c.lastStored != nullptr) {
            EXPECT_EQ(ini(c.lastStored), c.lastValue) << c.what;
        }
        EXPECT_EQ(ini(c.firstUnstored), "<missing>") << c.what;
        EXPECT_EQ(registeredDataStore(), storeFolder()) << c.what;
    }
    EXPECT_FALSE(shellState().ProgramEnded);
}

TEST_F(PreferencesWindowTest, TheClassicReaderNamesInAnyLetterCaseAreAccepted)
{
    writeFile(folder() + "reader/acrord32.exe", "");
    preferences([this](QDialog& window) {
        chooseTab(window, 3);
        replaceText(window, "txtAdobeFile", QString::fromStdString(folder() + "reader/acrord32.exe"));
        click(window, "cmdOptions(0)");
    });
    // The name is recognized in any letter case but stored as it was typed, which matters where
    // file names are case-sensitive.
    EXPECT_EQ(ini("ACROPATH"), folder() + "reader/acrord32.exe");
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(PreferencesWindowTest, CancelAsksOnlyAfterAChangeAndDropsIt)
{
    // No belongs to the Cancel button and keeps the window open; Yes belongs to the Escape key,
    // which must ask the same question and then close.
    boxes.answer(Answer::No).answer(Answer::Yes);
    preferences([](QDialog& window) {
        chooseTab(window, 5);
        replaceText(window, "txtlocation", QStringLiteral("LOST"));
        click(window, "cmdOptions(1)");
        EXPECT_TRUE(window.isVisible());
        QTest::keyClick(&window, Qt::Key_Escape);
        EXPECT_FALSE(window.isVisible());
    });
    EXPECT_EQ(shownTexts(), (std::vector<std::string>{"Cancel (and lose any changes) ? ", "Cancel (and lose any changes) ? "}));
    EXPECT_EQ(boxes.shown()[0].title, "Warning");
    // Front, not FRONT: a store would have written the name in upper case, so this also shows that
    // the file was left alone.
    EXPECT_EQ(ini("THISLOC"), "Front");
    // Both answers are used up by now. Nothing is changed in this window, so Cancel has nothing to
    // ask.
    preferences([](QDialog& window) {
        EXPECT_EQ(text(window, "txtlocation"), QStringLiteral("FRONT"));
        click(window, "cmdOptions(1)");
    });
}

TEST_F(PreferencesWindowTest, ApplyStoresAndKeepsTheWindowOpen)
{
    preferences([this](QDialog& window) {
        chooseTab(window, 6);
        replaceText(window, "TxtBackupPath", QString::fromStdString(folder() + "backup"));
        click(window, "optCompress(2)");
        ASSERT_TRUE(applyPending(window));
        // The button is hidden when the window opens, so it is clicked through its own method
        // instead of by a mouse event on the screen position.
        control<QPushButton>(window, "cmdOptions(2)")->click();
        EXPECT_TRUE(window.isVisible());
        EXPECT_FALSE(applyPending(window));
        // Read while the window is still open, so the value can only come from Apply and not from
        // the OK further down.
        EXPECT_EQ(ini("COMPRESSION"), "EXE");

        // A blank backup folder disables the choice; the choice is still stored.
        replaceText(window, "TxtBackupPath", QString());
        EXPECT_FALSE(control<QWidget>(window, "optCompress(2)")->isEnabled());
        click(window, "cmdOptions(0)");
    });
    // An empty value rather than "<missing>": clearing the field writes the key without a path, it
    // does not leave the key out.
    EXPECT_EQ(ini("BACKUPPATH"), "");
    EXPECT_EQ(ini("COMPRESSION"), "EXE");
    EXPECT_TRUE(shellState().MySession->BackupToEXE);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(PreferencesWindowTest, ANewDataStoreFolderLogsOffAndEndsTheProgram)
{
    // A new folder is registered with a trailing slash added, while a cleared one is registered as
    // Null and not as an empty string.
    const struct {
        const char* what;
        std::string typed;
        std::string registered;
    } cases[] = {
        {"another folder", folder() + "newstore", folder() + "newstore/"},
        {"a cleared folder", "", "<null>"},
    };
    for (const auto& c : cases) {
        // The case before has ended the program and closed its databases, so each round builds the
        // shell state again: paths and databases first, since logging on needs the employee data.
        closeDatabases();
        resetShellState();
        ShellState& state = shellState();
        state.AppPath = appFolder();
        state.MySession->datastorepath = storeFolder();
        state.DictionaryDb = dao::OpenDatabase(appFolder() + "KESHDICT.MDB");
        state.DataDb = dao::OpenDatabase(storeFolder() + "KESH.MDB");
        logOn(AdminId, "S;");
        ASSERT_TRUE(update_employee(AdminId, true));
        // Makes sure that the user is marked as logged on beforehand; otherwise the blank expected
        // after the window has closed would not prove a log-off.
        ASSERT_EQ(userColumn(AdminId, "ison"), "*");

        const std::size_t before = shownTexts().size();
        expectMessages(1);
        preferences([&c](QDialog& window) {
            chooseTab(window, 7);
            replaceText(window, "txttarvomdb", QString::fromStdString(c.typed));
            click(window, "cmdOptions(0)");
            EXPECT_FALSE(window.isVisible()) << c.what;
        });
        EXPECT_EQ(messagesSince(before),
                  std::vector<std::string>{
                      "Program will end because the location of the databases has changed.  Restart QUILLET to continue."})
            << c.what;
        EXPECT_EQ(registeredDataStore(), c.registered) << c.what;
        EXPECT_EQ(userColumn(AdminId, "ison"), " ") << c.what;
        EXPECT_TRUE(state.ProgramEnded) << c.what;
        EXPECT_FALSE(state.DataDb.isOpen()) << c.what;
        EXPECT_FALSE(state.DictionaryDb.isOpen()) << c.what;
        // Speech is the step after the data store: the program ended before it.
        EXPECT_EQ(ini("SAPI"), "NO") << c.what;
        // Has to be the last step of the round, because the window of the next case, or of the
        // next test, could not run its event loop otherwise.
        resumeAfterProgramEnd();
    }
}

TEST_F(PreferencesWindowTest, TheSameDataStoreFolderDoesNotEndTheProgram)
{
    shellState().MySession->datastorepath = appFolder();
    // The registered path is empty while the session uses the application folder. If the store
    // wrote the row, it would hold a folder or Null afterwards, so the "" expected at the end
    // shows that the row was not touched.
    registerDataStore("");
    preferences([this](QDialog& window) {
        chooseTab(window, 7);
        EXPECT_EQ(text(window, "txttarvomdb").toStdString(), appFolder());
        // Cuts the trailing slash off, so the typed text differs from the session's path although
        // it names the same folder. The two must be compared after the slash has been added.
        replaceText(window, "txttarvomdb", QString::fromStdString(appFolder().substr(0, appFolder().size() - 1)));
        click(window, "cmdOptions(0)");
    });
    EXPECT_FALSE(shellState().ProgramEnded);
    EXPECT_EQ(registeredDataStore(), "");
}

TEST_F(PreferencesWindowTest, BrowseButtonsPutTheChosenFolderIntoTheirFields)
{
    preferences([this](QDialog& window) {
        chooseTab(window, 7);
        // The picker opens inside the click on the browse button, so its steps must be registered
        // before that click.
        whenShown([this](QDialog& picker) {
            EXPECT_EQ(picker.objectName(), QStringLiteral("Select_Dir"));
            // An empty field starts in the application folder.
            EXPECT_EQ(control<QLineEdit>(picker, "Text1")->text().toStdString() + "/", appFolder());
            replaceText(picker, "Text1", QString::fromStdString(folder() + "exports"));
            QTest::mouseClick(control<QPushButton>(picker, "cmdOK"), Qt::LeftButton);
        });
        click(window, "cmdSelectExportDir");
        EXPECT_EQ(text(window, "txtExportPath").toStdString(), folder() + "exports/");

        click(window, "cmdOptions(0)");
    });
    EXPECT_EQ(ini("EXPORTPATH"), folder() + "exports/");
}

TEST_F(PreferencesWindowTest, TheReaderBrowseButtonPicksAProgramFromTheStoredPathOrTheApplicationFolder)
{
    // The folder and file name are what the file dialog should start with. A stored reader gives
    // both, but once its folder is gone the dialog falls back to the application folder and no
    // longer suggests the old name.
    const struct {
        const char* what;
        std::string stored;
        std::string folder;
        std::string fileName;
    } cases[] = {
        {"no reader stored", "", appFolder(), ""},
        {"a stored reader", reader(), folder() + "reader/", PdfReaderProgramName},
        {"a stored reader whose folder is gone", folder() + "gone/" + PdfReaderProgramName, appFolder(), ""},
    };
    for (const auto& c : cases) {
        writeIni("[KESH]\nACROPATH=" + c.stored + "\nCOMPRESSION=NONE\nSAPI=NO\n");
        platform::ui::FileDialogResponder files;
        // One answer for each of the two clicks: the first picks the reader, the second cancels.
        files.choose(reader()).cancel();
        preferences([&](QDialog& window) {
            chooseTab(window, 3);
            click(window, "cmdSelectAdobeDir");
            EXPECT_EQ(text(window, "txtAdobeFile").toStdString(), reader()) << c.what;
            // Cancel leaves the field as it is.
            click(window, "cmdSelectAdobeDir");
            EXPECT_EQ(text(window, "txtAdobeFile").toStdString(), reader()) << c.what;
            click(window, "cmdOptions(0)");
        });
        ASSERT_EQ(files.shown().size(), 2u) << c.what;
        // Only the first request depends on the stored path; by the second click the field already
        // holds the reader that was picked.
        const platform::ui::OpenFileRequest& asked = files.shown()[0];
        EXPECT_EQ(asked.folder, c.folder) << c.what;
        EXPECT_EQ(asked.fileName, c.fileName) << c.what;
        EXPECT_TRUE(asked.programsOnly) << c.what;
        EXPECT_TRUE(asked.nameFilters.empty()) << c.what << ": no \"*.exe\" filter";
        EXPECT_EQ(ini("ACROPATH"), reader()) << c.what;
    }
    // This covers the case with the vanished folder too: a stored reader that no longer exists
    // brings no message on opening, and the new choice simply replaces it.
    EXPECT_EQ(shownTexts(), std::vector<std::string>());
}

TEST_F(PreferencesWindowTest, InSpeechModeTheWindowIsArrangedAndSpeaks)
{
    writeIni("[KESH]\nTHISLOC=Front\nCOMPRESSION=NONE\nSAPI=YES\nBACKUPPATH=" + folder() + "backup/\n");
    // Speech needs both a voice and SAPI=YES. The test on opening shows that the speech box stays
    // hidden when there is no voice.
    shellState().SpeechVoice = platform::speech::createVoice();
    // Set in the state because speech mode hides the two Option1 buttons. The store must then keep
    // the loaded choice, which the end of the test checks in the system tag.
    shellState().PickOneCheckBoxes = true;
    preferences([this](QDialog& window) {
        EXPECT_TRUE(checked(window, "chkspeak"));
        EXPECT_FALSE(control<QWidget>(window, "chkspeak")->isHidden());
        EXPECT_FALSE(control<QWidget>(window, "txtsapioption")->isHidden());
        for (const char* hidden : {"Option1(0)", "Option1(1)", "cmdSelectAdobeDir", "cmdSelectBackupPath",
                                   "cmdSelectKESHMDBDir", "cmdSelectReportDir", "cmdSelectExportDir",
                                   "cmdSelectImportDir", "cmdSelectPrintDir"}) {
            EXPECT_TRUE(control<QWidget>(window, hidden)->isHidden()) << hidden;
        }
        voices.clear();
        chooseTab(window, 1);
        EXPECT_EQ(voices.spokenTexts(),
                  std::vector<std::string>{"tab error check, scroll right or left to select another tab"});

        const struct {
            int tab;
            const char* control;
            std::string spoken;
        } prompts[] = {
            {1, "CBWarn",
             "Select Warning Messages, Show warning messages when error-checking assessments, QUILLET can display "
             "warning messages as part of the error checking process. These messages indicate whether assessments are "
             "in violation of the timing requirements as defined in the TARVO Specifications.  The messages do not "
             "prevent completion or submission of assessments - they are for informational purposes only.  NOTE:  "
             "Warning messages are always displayed when error checking from the Export screen. unchecked"},
            {5, "txtlocation",
             "Enter Location Name: for This Installation, By specifying a location name and phone number for this "
             "installation of QUILLET, employees who log in can be associated with this location.  The User List menu "
             "option from the QUILLET Management screen displays this information..  value is FRONT"},
            {5, "cbarcsize",
             "Select Archive Size, Warn if an archive database contains 1000 or more assessments., QUILLET can check "
             "the number of assessments in an archive database prior to performing an archive operation. unchecked"},
            {7, "txtReportPath", "Enter the default file paths for the following QUILLET functions (optional):, Reports:. "},
            {6, "optCompress(0)", "Select Compression, No compression checked"},
        };
        for (const auto& p : prompts) {
            chooseTab(window, p.tab);
            // Changing the tab speaks as well, so the recording is cleared between that and the
            // focus change; what remains is the prompt of the control alone.
            voices.clear();
            control<QWidget>(window, p.control)->setFocus();
            EXPECT_EQ(voices.spokenTexts(), std::vector<std::string>{p.spoken}) << p.control;
        }

        // The speech box works at once and is no pending change.
        chooseTab(window, 5);
        // The box gets the focus before the recording is cleared. Otherwise the click would also
        // move the focus, and the prompt for that would be recorded along with the new state.
        control<QWidget>(window, "chkspeak")->setFocus();
        voices.clear();
        click(window, "chkspeak");
        EXPECT_EQ(shellState().SpeechEnabled, 0);
        EXPECT_EQ(voices.spokenTexts(),
                  std::vector<std::string>{"Visually Impaired: Turn on speaking feature is unchecked. press space bar to check"});
        EXPECT_FALSE(control<QWidget>(window, "Option1(1)")->isHidden());
        EXPECT_FALSE(applyPending(window));
        // Turns speech on again, so that OK stores SAPI as YES and not the state left by the first
        // click.
        click(window, "chkspeak");
        click(window, "cmdOptions(0)");
    });
    EXPECT_EQ(ini("SAPI"), "YES");
    // The pick-one choice that was loaded is stored.
    EXPECT_NE(readSystemTag().find("CHECKONPICKONE;"), std::string::npos);
    EXPECT_TRUE(shellState().PickOneCheckBoxes);
}

TEST_F(PreferencesWindowTest, OnlySystemsAdministratorsSeeThePreferences)
{
    logOn("NURSE", "D;");
    expectMessages(1);
    // Called directly and not through preferences(), because no window opens for this user and
    // registered steps would never run.
    frmoptions::load_form();
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"Only a systems administrator may change the preferences."});
}

} // namespace
} // namespace shell::test
