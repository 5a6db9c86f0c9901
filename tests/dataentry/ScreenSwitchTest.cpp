/*
 * Drives the data entry window through its tab strips as a user would and checks which screen
 * opens, what is refused and what is stored. A test prepares the case in the store, starts the
 * window, and then picks tabs by key or mouse; the window leaves the old screen, with its
 * warnings, before it opens the new one. Changes made in the store behind an open window are seen
 * only after its recordsets are queried again. Answers to boxes and modal windows must be arranged
 * before the pick that brings them up.
 */
#include "WindowFixture.h"

#include "dataentry/ScreenTabs.h"

#include "dictionary/ModuleVariable.h"

#include "tests/support/CompleteAssessment.h"
#include "tests/support/ModalWindow.h"

#include "platform/clock/FixedClock.h"
#include "platform/ui/Twips.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace dataentry;
using namespace dataentrytest;
using platform::ui::Answer;
namespace ui = platform::ui;

namespace {

const std::string qid = "000002-00001";

// A file that cannot be opened reads as an empty string, so a missing golden file shows up as a
// difference and not as an error of its own.
std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class ScreenSwitch : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        useCase(qid);
    }

    // Releases the key on the strip with the tab active, as the user picks a tab.
    void pick(ui::TabStrip& strip, int tab, Qt::Key key = Qt::Key_Space)
    {
        // Making a tab active opens nothing yet; the key click that follows does. That leaves the
        // strip briefly ahead of the screen shown, a state several tests use.
        strip.setActive(tab);
        QTest::keyClick(&strip, key);
    }

    // The screen shown and its fields: name, edit type, read-only and enabled.
    std::string screenDump()
    {
        // This text is compared literally with the golden file, so a change to its format, or to
        // the order of the fields, needs a new golden file.
        std::ostringstream out;
        out << "screen " << window().pubCurrScreen << " (tab " << window().tabScreens().active();
        if (window().SubTabsShown()) {
            out << ", sub-tab " << window().tabsubtabs().active();
        }
        out << ")\n";
        for (const auto& field : fields()) {
            out << "  " << field->fieldname() << " " << field->edittype() << (field->readonly ? " read-only" : "")
                << (field->Enabled() ? "" : " disabled") << "\n";
        }
        return out.str();
    }

    // Opens every tab and sub-tab of the set in order; the dump of every screen shown.
    std::string visitAll(const std::string& shots = {})
    {
        std::string dump;
        ui::TabStrip& tabs = window().tabScreens();
        for (int tab = 0; tab < tabs.count(); ++tab) {
            pick(tabs, tab);
            // Asked only after the pick, because picking the tab decides whether the second strip
            // is shown. A tab without sub-tabs yields a single screen.
            if (!window().SubTabsShown()) {
                dump += screenDump();
                // Pictures are taken only when a name is given, and each is named after that
                // prefix and its screen.
                if (!shots.empty()) {
                    screenshot(window(), shots + "-" + window().pubCurrScreen);
                }
                continue;
            }
            // The first sub-tab is picked here even if opening the main tab has already shown its
            // screen, so every sub-tab goes through the same steps.
            for (int sub = 0; sub < window().tabsubtabs().count(); ++sub) {
                pick(window().tabsubtabs(), sub);
                dump += screenDump();
                if (!shots.empty()) {
                    screenshot(window(), shots + "-" + window().pubCurrScreen);
                }
            }
        }
        return dump;
    }
};

TEST_F(ScreenSwitch, EveryTabAndSubTabOpensItsScreen)
{
    // The discharge screens are refused without an admission date, and the visit has to reach them
    // too.
    fill(qid, {{"KESH12", "03/01/2005"}});
    std::string dump;
    for (const char* set : {"KESHORIG", "KESHCORR"}) {
        start(qid, set);
        // This answer goes on past the warnings of each screen that is left, so it must stay in
        // scope for the whole visit.
        WarningsAnswer goOn(false);
        dump += std::string("screen set ") + set + "\n" + visitAll(set);
        window().close();
    }
    const std::string goldenFile = QUILLET_DATAENTRY_GOLDEN "/kesh-screens.txt";
    // The dump is written beside the golden file so the two can be compared, and the expectation
    // below still fails. The golden file itself is not touched.
    if (dump != readFile(goldenFile)) {
        std::ofstream(goldenFile + ".actual") << dump;
    }
    EXPECT_EQ(dump, readFile(goldenFile));
}

TEST_F(ScreenSwitch, AScreenThatWillNotBeLeftKeepsItsTabs)
{
    dasmain& w = start(qid);
    pick(w.tabScreens(), 1);
    ASSERT_EQ(w.pubCurrScreen, "admit");
    {
        // Answering true goes back to the screen, answering false leaves it. The same move is
        // tried with both, so the answer alone makes the difference.
        WarningsAnswer back(true);
        pick(w.tabScreens(), 2);
        ASSERT_EQ(back.lines.size(), 1u) << "the admission's empty mandatory items are listed";
        EXPECT_FALSE(back.lines[0].empty());
    }
    // The pick had already moved the strip to tab 2, so the window has to set it back to 1 when
    // the screen is kept.
    EXPECT_EQ(w.tabScreens().active(), 1) << "the tab of the screen shown is active again";
    EXPECT_EQ(w.pubCurrScreen, "admit");
    EXPECT_TRUE(w.ScreenLoaded());
    {
        WarningsAnswer goOn(false);
        pick(w.tabScreens(), 2);
    }
    EXPECT_EQ(w.pubCurrScreen, "medical");
    // The window now remembers the new tab as the one to return to, and -1 stands for no sub-tab.
    EXPECT_EQ(w.LastTabIndex(), 2);
    EXPECT_EQ(w.LastSubTabIndex(), -1);
}

TEST_F(ScreenSwitch, OnlySpaceReturnAndTheArrowsOpenATab)
{
    dasmain& w = start(qid);
    // With this off, a screen is left without the warnings about its items, so the test needs no
    // answer for them.
    w.pub_postprocessscreen = false;
    // The strip stands on tab 3 while ident is still shown, so a key that wrongly opened a tab
    // would be noticed at once.
    w.tabScreens().setActive(3);
    QTest::keyClick(&w.tabScreens(), Qt::Key_A);
    EXPECT_EQ(w.pubCurrScreen, "ident");
    QTest::keyClick(&w.tabScreens(), Qt::Key_F1);
    EXPECT_EQ(w.pubCurrScreen, "ident") << "F1 without speech opens nothing";
    QTest::keyClick(&w.tabScreens(), Qt::Key_Return);
    EXPECT_EQ(w.pubCurrScreen, "needs");
    // The arrow first moves the strip from tab 3 to tab 4 and then opens what is active there.
    QTest::keyClick(&w.tabScreens(), Qt::Key_Right);
    EXPECT_EQ(w.pubCurrScreen, "funcmod");
    w.tabScreens().setActive(0);
    QTest::keyClick(&w.tabScreens(), Qt::Key_Left);
    EXPECT_EQ(w.pubCurrScreen, "ident") << "the left arrow on the first tab reopens it";
    QTest::mouseClick(&w.tabScreens(), Qt::LeftButton, {}, w.tabScreens().tabRect(1).center());
    EXPECT_EQ(w.pubCurrScreen, "admit");
}

TEST_F(ScreenSwitch, AMainTabWithSubTabsOpensItsFirstSubTabWhenTheModuleAsks)
{
    dasmain& w = start(qid);
    w.pub_postprocessscreen = false;
    pick(w.tabScreens(), 5);
    EXPECT_TRUE(w.SubTabsShown());
    EXPECT_EQ(w.tabsubtabs().count(), 3);
    EXPECT_EQ(w.tabsubtabs().tabText(1), "Discharge");
    // Picking the main tab was enough to open this screen; no sub-tab has been touched yet.
    EXPECT_EQ(w.pubCurrScreen, "fimadm");
    EXPECT_EQ(w.gfcGetCurrentForm(), "fimadm");

    // Changed on the options of the running session, so it applies from the next pick. Going to
    // tab 4 in between hides the sub-tabs, which makes their return a result of the second pick.
    dataEntryState().goptions->openfirstsubtab = false;
    pick(w.tabScreens(), 4);
    EXPECT_FALSE(w.SubTabsShown());
    pick(w.tabScreens(), 5);
    EXPECT_TRUE(w.SubTabsShown());
    EXPECT_FALSE(w.ScreenLoaded()) << "no screen until a sub-tab is chosen";
    pick(w.tabsubtabs(), 2);
    EXPECT_EQ(w.pubCurrScreen, "fimgoal");
    EXPECT_EQ(w.LastSubTabIndex(), 2);
    // The name is looked up with its "tab" prefix in either case, and an unknown name gives an
    // empty string.
    EXPECT_EQ(w.GetScreenName("TABfimgoal"), "Goals");
    EXPECT_EQ(w.GetScreenName("tabfimgoal"), "Goals");
    EXPECT_EQ(w.GetScreenName("nosuch"), "");
}

TEST_F(ScreenSwitch, TheDischargeIsRefusedWithoutTheAdmissionDate)
{
    dasmain& w = start(qid);
    w.pub_postprocessscreen = false;
    pick(w.tabScreens(), 2);
    ASSERT_EQ(w.pubCurrScreen, "medical");
    // The box comes up inside the pick, which does not return before it is answered, so the answer
    // is queued first.
    boxes.answer(Answer::Ok);
    pick(w.tabScreens(), 6);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text,
              "Cannot load this screen because: \r\n(Enter the admission date (item 12) before the discharge items.)");
    // The refusal comes after the medical screen was left, so the window does not fall back to it.
    EXPECT_FALSE(w.ScreenLoaded()) << "the window is left without a screen";
    EXPECT_FALSE(w.SubTabsShown());

    fill(qid, {{"KESH12", "03/01/2005"}});
    // The date was written to the store directly, and the check reads the session's recordsets, so
    // without this line the discharge would be refused again.
    Requery_Case_Recordsets();
    pick(w.tabScreens(), 6);
    EXPECT_EQ(w.pubCurrScreen, "disch");
    EXPECT_TRUE(w.ScreenLoaded());
}

TEST_F(ScreenSwitch, CancellingTheScreenPickerLeavesNoDataEntry)
{
    fill(qid, {{"KESH12", "03/01/2005"}});
    {
        platform::dao::Database db = platform::dao::OpenDatabase(folder + "KESHDICT.MDB");
        // The tag turns the sub-tab at index 1 from a fixed screen into one that asks which screen
        // to open. It is set before the window starts.
        db.Execute("UPDATE SCREENS SET tag = 'PICK' WHERE screensetname = 'KESHORIG' AND screenname = 'fimdisc'");
    }
    dasmain& w = start(qid);
    w.pub_postprocessscreen = false;
    pick(w.tabScreens(), 5);
    boxes.answer(Answer::Ok);
    // The picker is modal and holds up the pick below, so the click on it has to be arranged
    // beforehand. The answer queued just above is for the message that follows the cancel.
    testsupport::whenShown([](QWidget& picker) { picker.findChild<QPushButton*>("cmdCancel")->click(); });
    pick(w.tabsubtabs(), 1);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "No data entry required on this tab.");
    EXPECT_FALSE(w.ScreenLoaded());

    std::vector<std::string> offered;
    // Runs while the second pick is still waiting, and so can fill the list in this function by
    // reference.
    testsupport::whenShown([&](QWidget& picker) {
        auto* list = picker.findChild<QListWidget*>("lstScreens");
        for (int row = 0; row < list->count(); ++row) {
            offered.push_back(list->item(row)->text().toStdString());
        }
        list->setCurrentRow(12); // Discharge of the original assessment, after the three header screens
        picker.findChild<QPushButton*>("cmdOK")->click();
    });
    pick(w.tabsubtabs(), 1);
    EXPECT_EQ(offered.size(), 26u) << "every screen of the module's screen sets";
    EXPECT_EQ(w.pubCurrScreen, "disch");
    // The choice is written back to the session's tabs. The main tab counts from 0 here, but the
    // sub-tab picked at index 1 is entry 2, so the names under a tab count from 1.
    EXPECT_EQ(dataEntryState().ScreenTabs[5].SubTabScreenNames[2], "disch");
    EXPECT_TRUE(w.ScreenLoaded());
}

TEST_F(ScreenSwitch, AViewOnlyCaseIsReadOnlyButItsStatusWhenAllowed)
{
    // The first flag opens the case for viewing, the second leaves its status open to change.
    dasmain& w = start(qid, "KESHORIG", true, true);
    w.pub_postprocessscreen = false;
    pick(w.tabScreens(), 1);
    for (const auto& field : fields()) {
        EXPECT_TRUE(field->readonly) << field->fieldname();
    }
    // Opens the case-status screen, which is reached by this call and not by a tab.
    w.DES_FormVar_Open(0, "", true);
    EXPECT_EQ(w.gfcGetCurrentForm(), "casehead");
    EXPECT_TRUE(w.cmdExit().isVisibleTo(&w));
    EXPECT_TRUE(w.lblCaseStatus().isVisibleTo(&w));
    const auto status = fields();
    // Without this the loop below would pass on a screen that has no fields at all.
    ASSERT_FALSE(status.empty());
    for (const auto& field : status) {
        EXPECT_FALSE(field->readonly) << field->fieldname() << " on the case-status screen";
    }
    screenshot(w, "window-casehead");
    w.close();

    // The same case without the exception, where even the case-status screen must be read-only.
    start(qid, "KESHORIG", true, false);
    window().DES_FormVar_Open(0, "", true);
    for (const auto& field : fields()) {
        EXPECT_TRUE(field->readonly) << field->fieldname() << " without the case-status exception";
    }
}

TEST_F(ScreenSwitch, VisitingEveryScreenChangesNoStoredValue)
{
    // A complete assessment gives the screens values to load and show, so a screen that changed
    // one while opening or closing would be caught.
    std::map<std::string, std::string> values = testsupport::completeAssessmentColumns();
    // No pressure ulcer at discharge counts nothing.
    values.erase("KESH52FD");
    fill(qid, values);
    // No time passes, so that leaving the case writes the same times again.
    platform::clock::FixedClock clock(QDateTime(QDate(2005, 3, 21), QTime(10, 0)));
    // The first round lets opening, visiting and closing write whatever they write once, such as
    // the times of the case. The snapshot is taken after it, so the second round has to leave
    // everything exactly as it was.
    start(qid);
    {
        WarningsAnswer goOn(false);
        visitAll();
    }
    window().close();
    const std::string before = snapshot();
    start(qid);
    {
        WarningsAnswer goOn(false);
        visitAll();
        // Returning to the first tab leaves the last screen as well, while the answer to its
        // warnings is still in scope.
        pick(window().tabScreens(), 0);
    }
    window().close();
    EXPECT_EQ(snapshot(), before);
}

} // namespace

namespace {

TEST_F(ScreenSwitch, DerivedValuesOfTheScreenShownAreRefreshed)
{
    {
        platform::dao::Database db = platform::dao::OpenDatabase(folder + "KESHDICT.MDB");
        // The equations are empty, so nothing is calculated here. The rows only mark which fields
        // count as derived, and on which screen: KESH13 and KESH14 on admit, KESH15 on medical.
        for (const char* field : {"KESH13", "KESH14"}) {
            db.Execute("INSERT INTO EQUATIONS (EquationId, fieldname, eventtype, \"order\", screenname, equation) "
                       "VALUES (?, ?, 'DERIVEIF', 1, 'admit', '')",
                       {std::string("D") + field, field});
        }
        db.Execute("INSERT INTO EQUATIONS (EquationId, fieldname, eventtype, \"order\", screenname, equation) "
                   "VALUES ('DK15', 'KESH15', 'DERIVEIF', 1, 'medical', '')");
    }
    fill(qid, {{"KESH12", "03/01/2005"}});
    dasmain& w = start(qid);
    w.pub_postprocessscreen = false;
    pick(w.tabScreens(), 1);
    // Stands in for a derivation that has changed the store while admit is shown with the old,
    // empty values.
    fill(qid, {{"KESH13", "03/04/2005"}, {"KESH14", "2"}, {"KESH15", "01"}});
    Requery_Case_Recordsets();
    const std::string before = storedValue(store(), "KESH13", qid);
    // The names come as a list with a semicolon after each. TODAY is no field of the screen and is
    // passed over, and the names behind it are still handled.
    w.RefreshDerived("KESH13;TODAY;KESH14;KESH15;", "admit", "KESH12");
    EXPECT_EQ(field("KESH13")->storedValue(), "03/04/2005");
    // Both the field object and its text box are checked, since a refresh of one alone would leave
    // the screen and the session apart.
    EXPECT_EQ(w.controls().MaskBox[field("KESH13")->nFirstIndex].text(), "03/04/2005");
    EXPECT_EQ(field("KESH14")->storedValue(), "2");
    // The store holds 01 for this item, so an empty field shows that its rule, belonging to
    // medical, was not applied on admit.
    EXPECT_EQ(field("KESH15")->storedValue(), "") << "no derive rule on the screen shown";
    EXPECT_EQ(storedValue(store(), "KESH13", qid), before) << "showing a derived value writes nothing new";

    // A Null stored value shows as empty, and the names after it are still refreshed.
    {
        platform::dao::Database db = platform::dao::OpenDatabase(store());
        db.Execute("UPDATE KESH SET KESH13 = NULL, KESH14 = '1' WHERE QID = ?", {qid});
    }
    Requery_Case_Recordsets();
    w.RefreshDerived("KESH13;KESH14;", "admit", "KESH12");
    EXPECT_EQ(field("KESH13")->storedValue(), "");
    EXPECT_EQ(field("KESH14")->storedValue(), "1");
    // An empty list has nothing to refresh; the test passes if the call simply returns.
    w.RefreshDerived("", "admit", "KESH12");
}

TEST_F(ScreenSwitch, EnablingFollowsTheRulesButKeepsLoadingFieldsAndTheRefusedStatus)
{
    dasmain& w = start(qid);
    w.pub_postprocessscreen = false;
    pick(w.tabScreens(), 1);
    auto& s = dataEntryState();
    const auto variable = [&](const std::string& name) {
        return s.fields_collection->Item(name).objectAs<dictionary::ModuleVariable>();
    };
    // Both items start disabled because the case has no answers that open them, so being enabled
    // later can only come from the lines that follow.
    ASSERT_FALSE(field("KESH17")->Enabled());
    // The rules are not run in this test. Their outcome is written into the variables by hand, and
    // EnableObjects carries it over to the screen.
    variable("KESH17")->Enabled = "Y";
    // Status 3 marks the field as still loading, so its "Y" must be ignored while the one for
    // KESH17 takes effect.
    field("KESH19")->Status = 3;
    variable("KESH19")->Enabled = "Y";
    w.EnableObjects();
    EXPECT_TRUE(field("KESH17")->Enabled());
    EXPECT_TRUE(w.controls().Combo1[field("KESH17")->nListBoxIndex].isEnabled());
    EXPECT_FALSE(field("KESH19")->Enabled()) << "a field still loading keeps its state";

    w.DES_FormVar_Open(0, "", true);
    const auto status = field("ACTIONRS");
    ASSERT_TRUE(status->Enabled());
    // Refuses the third choice by hand, as happens for a case that is not complete. Disabling and
    // enabling the whole item afterwards must bring back the first choice but not this one.
    w.controls().Radio[status->nFirstIndex + 2].setEnabled(false);
    variable("ACTIONRS")->Enabled = "N";
    w.EnableObjects();
    variable("ACTIONRS")->Enabled = "Y";
    w.EnableObjects();
    EXPECT_TRUE(w.controls().Radio[status->nFirstIndex].isEnabled());
    EXPECT_FALSE(w.controls().Radio[status->nFirstIndex + 2].isEnabled())
        << "the choice that needs a complete case stays refused";
}

} // namespace

namespace {

// An outside module EXT beside KESH: its registry row, a dictionary copied from KESH's with one
// screen set of one screen, and a data store whose module table is EXT.
void addOutsideModule(const std::string& folder)
{
    namespace dao = platform::dao;
    // Both files are copies of KESH's, so everything below renames or removes what still belongs
    // to KESH. This has to be done before the window starts.
    std::filesystem::copy_file(folder + "KESHDICT.MDB", folder + "EXTDICT.MDB");
    std::filesystem::copy_file(folder + "KESH.MDB", folder + "EXT.MDB");
    {
        dao::Database registry = dao::OpenDatabase(folder + "FILES.MDB");
        registry.Execute("INSERT INTO sampreas (studyname, description, dictionpath) VALUES ('EXT', 'Outside', "
                         "'EXTDICT.MDB')");
    }
    {
        dao::Database dictionary = dao::OpenDatabase(folder + "EXTDICT.MDB");
        dictionary.Execute("UPDATE SYSTEM SET modulename = 'EXT'");
        dictionary.Execute("DELETE FROM SCREENSETS WHERE screensetname <> 'KESHORIG'");
        // Gives every remaining row the same name, which works because the line before has left
        // only the rows of KESHORIG.
        dictionary.Execute("UPDATE SCREENSETS SET modulename = 'EXT', screensetname = 'EXTSET'");
        dictionary.Execute("DELETE FROM SCREENS WHERE screensetname <> 'KESHORIG' OR screenname <> 'needs'");
        dictionary.Execute("UPDATE SCREENS SET screensetname = 'EXTSET'");
        // SQL counts characters from 1, so substr from 5 drops the four letters of KESH: KESHS1
        // becomes EXTS1.
        dictionary.Execute("UPDATE MASTER SET pcfile = 'EXT' || substr(pcfile, 5) WHERE pcfile LIKE 'KESH%'");
    }
    {
        dao::Database data = dao::OpenDatabase(folder + "EXT.MDB");
        for (const dao::TableDef& table : data.TableDefs()) {
            // Finding the prefix at position 0 means the name starts with KESH. Here counting
            // starts at 0, so substr(4) drops the same four letters as the SQL above, and the
            // tables match the names in the dictionary.
            if (table.name.rfind("KESH", 0) == 0) {
                data.Execute("ALTER TABLE " + dao::quoteName(table.name) + " RENAME TO " +
                             dao::quoteName("EXT" + table.name.substr(4)));
            }
        }
    }
    {
        dao::Database host = dao::OpenDatabase(folder + "KESHDICT.MDB");
        // The tab is added to KESH's own screen set, and its tag names the module to open. Order
        // 12 puts it behind the other tabs.
        host.Execute("INSERT INTO SCREENS (screensetname, \"order\", screenname, title, FieldTitle, tag) VALUES "
                     "('KESHORIG', 12, 'extscr', 'Outside', 'Outside', 'EXTERNAL:EXT;')");
    }
}

// Counts the rows of one case, so a case created twice would show as 2 where storedValue could not
// tell.
std::size_t rowsOf(const std::string& store, const std::string& table, const std::string& qid)
{
    platform::dao::Database db = platform::dao::OpenDatabase(store, false, true);
    platform::dao::Recordset rows = db.OpenRecordset("SELECT QID FROM " + platform::dao::quoteName(table) +
                                                         " WHERE QID = ?",
                                                     platform::dao::dbOpenSnapshot, {qid});
    std::size_t count = 0;
    for (; !rows.EOF_(); rows.MoveNext()) {
        ++count;
    }
    return count;
}

TEST_F(ScreenSwitch, AnOutsideModulesTabCreatesSavesAndReopensItsCase)
{
    addOutsideModule(folder);
    dasmain& w = start(qid);
    w.pub_postprocessscreen = false;
    ASSERT_EQ(w.tabScreens().count(), 9);
    EXPECT_EQ(w.tabScreens().tabText(8), "Outside");
    pick(w.tabScreens(), 8);
    // KESH has a screen of this name too, at tab 3, so the screen name does not show which module
    // is active. The module id on the next line does.
    ASSERT_EQ(w.pubCurrScreen, "needs");
    EXPECT_EQ(dataEntryState().goptions->module_id, "EXT");
    EXPECT_EQ(rowsOf(folder + "EXT.MDB", "EXT", qid), 1u) << "the outside case is created";
    EXPECT_EQ(storedValue(folder + "EXT.MDB", "isinuse", qid, "EXT"), "*");
    // While the outside tab is open, the session's variables are those of the outside case.
    // Setting the value stores it at once, with no screen change needed.
    const auto comatose = dataEntryState().colVariables->Item("KESH25").objectAs<dictionary::clsSuperObject>();
    comatose->setData("1");
    EXPECT_EQ(storedValue(folder + "EXT.MDB", "KESH25", qid, "EXT"), "1") << "saved into the outside case";
    EXPECT_EQ(storedValue(store(), "KESH25", qid), "<null>") << "not into the assessment";

    // Going back to a tab of KESH leaves the outside case, which clears its mark, and restores the
    // session's own options.
    pick(w.tabScreens(), 3);
    EXPECT_EQ(w.pubCurrScreen, "needs");
    EXPECT_EQ(dataEntryState().goptions->module_id, "KESH") << "the session's module is back";
    EXPECT_EQ(storedValue(folder + "EXT.MDB", "isinuse", qid, "EXT"), "<null>") << "the outside case was left";

    pick(w.tabScreens(), 8);
    EXPECT_EQ(rowsOf(folder + "EXT.MDB", "EXT", qid), 1u) << "reopened, not created again";
    // The variable is fetched anew, since the collection now belongs to the reopened case, and it
    // shows the 1 that was saved before.
    EXPECT_EQ(dataEntryState().colVariables->Item("KESH25").objectAs<dictionary::clsSuperObject>()->storedValue(), "1");
}

} // namespace
