/*
 * Checks how screen tabs are built from a dictionary, coloured by the state of their screens and
 * filled from outside modules, and how screen objects and view recordsets are loaded.
 * Build_Screen_Tabs writes the session's tab table and a TabStrip; Color_Screen_Tabs then works
 * from both, so a build has to come first. The table belongs to the session state, and later
 * builds in a test reuse it. Scripted checks answer the questions about screens, and small
 * dictionaries written by the tests set up the bounds.
 */
#include "SessionFixture.h"

#include "../dictionary/DictionaryFixture.h"
#include "../dictionary/TestDatabases.h"

#include "dataentry/ScreenTabs.h"

#include "dictionary/clsScreens.h"

#include "platform/ui/Responder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

using namespace dataentry;
using namespace dataentrytest;
namespace dao = platform::dao;
using platform::automation::Collection;
using platform::automation::Variant;

namespace {

// Screens holding data, screens without warnings; every question is recorded.
class ScriptedScreenChecks : public ScreenChecks {
public:
    // Both sets are matched by exact spelling, and screens are asked about in lower case, so an
    // upper-case name put in here would not match.
    std::set<std::string> withData;
    std::set<std::string> filled;
    std::vector<std::string> asked;

    std::string Check_If_Screen_Empty(const std::string& screen) override
    {
        asked.push_back("empty " + screen);
        // The answer is text: "-1" says the screen is empty and "0" that it holds data, so a
        // screen missing from withData counts as empty.
        return withData.count(screen) ? "0" : "-1";
    }
    void Run_Equation_Enable_Disable(const std::string& screen) override { asked.push_back("enable " + screen); }
    std::int32_t Post_Process_Screen(const std::string& screen) override
    {
        asked.push_back("post " + screen);
        // 0 lets the tab take colourFilled; a screen not listed in filled answers 2.
        return filled.count(screen) ? 0 : 2;
    }
};

std::string colour(std::int32_t value)
{
    std::ostringstream out;
    out << std::hex << std::uppercase << static_cast<std::uint32_t>(value);
    return out.str();
}

std::string dumpStrip(const TabStrip& strip)
{
    std::ostringstream out;
    out << "strip height " << strip.height << " picture " << strip.pictureHeight << " active " << strip.active << "\n";
    for (std::size_t i = 0; i < strip.tabs.size(); ++i) {
        out << "  tab " << i << " \"" << strip.tabs[i].caption << "\" back " << colour(strip.tabs[i].backColour)
            << " text " << colour(strip.tabs[i].textColour) << "\n";
    }
    return out.str();
}

std::string dumpTable(const ScreenTabTable& table)
{
    std::ostringstream out;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const TabRecord& r = table[i];
        if (r.TabScreenName.empty()) {
            continue;
        }
        out << "  [" << i << "] " << r.TabScreenName << " module " << r.TabModuleId << " spec \"" << r.TabSpec
            << "\" whole " << r.TabWholeScreenset << " set \"" << r.TabScreensetName << "\"\n";
        for (int slot = 1; slot <= maxSubTabs; ++slot) {
            if (!r.SubTabScreenNames[slot].empty()) {
                out << "    (" << slot << ") " << r.SubTabScreenNames[slot] << " \"" << r.SubTabTitles[slot]
                    << "\" module " << r.SubTabModuleIds[slot] << " spec \"" << r.SubTabSpecs[slot] << "\"\n";
            }
        }
    }
    return out.str();
}

// The sub-tab strip of a main tab as the window makes it from the table.
TabStrip subTabStrip(const TabRecord& record)
{
    // Empty slots are passed over, so strip position i belongs to slot i + 1 only while the slots
    // are filled without gaps.
    TabStrip strip;
    for (int slot = 1; slot <= maxSubTabs; ++slot) {
        if (!record.SubTabScreenNames[slot].empty()) {
            strip.tabs.push_back({record.SubTabTitles[slot], 0, 0});
        }
    }
    return strip;
}

class ScreenTabsOfKesh : public SessionFixture {};

} // namespace

TEST_F(ScreenTabsOfKesh, TheTabTablesOfTheScreenSetsMatchTheirDump)
{
    auto& s = dataEntryState();
    s.goptions->TabsFilledColor = true;
    ScriptedScreenChecks checks;
    // The two lists give three kinds of screen: ident and fimadm hold data and are filled, admit,
    // fim and corrinfo hold data but are not filled, and the rest are empty.
    checks.withData = {"ident", "admit", "fim", "fimadm", "corrinfo"};
    checks.filled = {"ident", "fimadm"};
    std::ostringstream dump;
    // The strip is new for each set but the table is the same one, so rows left over from a larger
    // set would show up in the next dump.
    for (const char* set : {"HEADKESH", "KESHORIG", "KESHCORR"}) {
        TabStrip strip;
        Build_Screen_Tabs(set, *s.goptions, s.ScreenTabs, "000001-00001", "0", *s.fields_collection, folder, strip);
        dump << "screen set " << set << "\n" << dumpTable(s.ScreenTabs);
        // false and -1 select the main strip; the sub-tab call below passes true and the index of
        // the parent tab. The empty string sets no filter.
        Color_Screen_Tabs(strip, false, -1, "", "KESH", "KESH", *s.goptions, s.ScreenTabs, &checks);
        dump << dumpStrip(strip);
        for (int tab = 0; tab < maxMainTabs; ++tab) {
            if (s.ScreenTabs[static_cast<std::size_t>(tab)].SubTabScreenNames[1].empty()) {
                continue;
            }
            TabStrip sub = subTabStrip(s.ScreenTabs[static_cast<std::size_t>(tab)]);
            sub.active = 1;
            Color_Screen_Tabs(sub, true, tab, "", "KESH", "KESH", *s.goptions, s.ScreenTabs, &checks);
            dump << "sub-tabs of [" << tab << "] " << dumpStrip(sub);
        }
    }
    const std::string golden = dictionarytest::readFile(QUILLET_DATAENTRY_GOLDEN_FILE);
    // On a mismatch the whole dump is left beside the golden file for comparison; the expectation
    // below still fails the test.
    if (dump.str() != golden) {
        std::ofstream(std::string(QUILLET_DATAENTRY_GOLDEN_FILE) + ".actual") << dump.str();
    }
    EXPECT_EQ(dump.str(), golden);
}

TEST_F(ScreenTabsOfKesh, ColouringFollowsTheOptionsAndTheFilter)
{
    auto& s = dataEntryState();
    TabStrip strip;
    Build_Screen_Tabs("KESHORIG", *s.goptions, s.ScreenTabs, "000001-00001", "0", *s.fields_collection, folder, strip);
    ASSERT_EQ(strip.tabs.size(), 8u);
    EXPECT_EQ(strip.height, 525);
    ScriptedScreenChecks checks;
    checks.withData = {"ident", "admit"};
    checks.filled = {"admit"};
    {
        SCOPED_TRACE("filter: only that tab is asked about, and no enable rules run");
        s.goptions->TabsFilledColor = true;
        s.goptions->NoColorTabs = true;
        Color_Screen_Tabs(strip, false, -1, "ADMIT", "KESH", "KESH", *s.goptions, s.ScreenTabs, &checks);
        // The record is compared in order: emptiness is asked before post-processing, and an
        // "enable" entry would mean the rules had run. The filter is given in upper case yet has
        // to match admit.
        EXPECT_EQ(checks.asked, (std::vector<std::string>{"empty admit", "post admit"}));
        EXPECT_EQ(strip.tabs[1].backColour, colourFilled);
        EXPECT_EQ(strip.tabs[0].backColour, 0);
    }
    {
        SCOPED_TRACE("another module's screen is open: plain colours only");
        checks.asked.clear();
        s.goptions->NoColorTabs = false;
        strip.active = 2;
        Color_Screen_Tabs(strip, false, -1, "", "OTH", "KESH", *s.goptions, s.ScreenTabs, &checks);
        EXPECT_TRUE(checks.asked.empty());
        EXPECT_EQ(strip.tabs[2].backColour, s.goptions->ColorActiveTab);
        EXPECT_EQ(strip.tabs[2].textColour, s.goptions->ColorActiveTabText);
        // This tab was colourFilled after the first block, so plain colouring also has to
        // overwrite what an earlier call left.
        EXPECT_EQ(strip.tabs[1].backColour, s.goptions->ColorDefaultTab);
    }
    {
        SCOPED_TRACE("a sub-tab index outside the table colours nothing");
        // Row indexes run from 0 to maxMainTabs - 1, so maxMainTabs is the first one outside. The
        // copy leaves the strip unchanged for comparison.
        TabStrip other = strip;
        Color_Screen_Tabs(other, true, maxMainTabs, "", "KESH", "KESH", *s.goptions, s.ScreenTabs, &checks);
        EXPECT_EQ(other.tabs[0].backColour, strip.tabs[0].backColour);
    }
}

namespace {

// A dictionary made for one test, with the session's options pointing at it.
class SmallScreenSet : public SessionFixture {
protected:
    // Has to run before the code under test, which finds the small dictionary through the
    // session's options.
    void build(const std::function<void(dictionarytest::DictionaryFixture&)>& fill)
    {
        path = folder + "SMALLDICT.MDB";
        {
            // The inner block destroys the fixture before the options name the file, so the tested
            // code does not open it while the fixture is still alive.
            dictionarytest::DictionaryFixture dict(path);
            fill(dict);
        }
        auto& o = *dataEntryState().goptions;
        o.conn_dict = path;
        o.path_diction = path;
    }
    std::string path;
};

} // namespace

TEST_F(SmallScreenSet, StripHeightSubTabMarkAndTableBounds)
{
    build([](dictionarytest::DictionaryFixture& d) {
        d.screenSet("FIVE", 1);
        for (int i = 1; i <= 5; ++i) {
            d.screen("FIVE", "S" + std::to_string(i), i);
        }
        d.screen("FIVE", "SUBA", 6, "S5");
        d.screen("FIVE", "SUBB", 7, "S5");
        // MANY goes past both bounds: M1 has twelve sub-screens at positions 2 to 13, and M2 to
        // M13 follow at 14 to 25, which makes thirteen main screens.
        d.screenSet("MANY", 2);
        d.screen("MANY", "M1", 1);
        for (int i = 1; i <= 12; ++i) {
            d.screen("MANY", "SUB" + std::to_string(i), 1 + i, "M1");
        }
        for (int i = 2; i <= 13; ++i) {
            d.screen("MANY", "M" + std::to_string(i), 12 + i);
        }
    });
    auto& s = dataEntryState();
    TabStrip strip;
    Build_Screen_Tabs("FIVE", *s.goptions, s.ScreenTabs, "q", "0", *s.fields_collection, folder, strip);
    ASSERT_EQ(strip.tabs.size(), 5u);
    EXPECT_EQ(strip.height, 310);
    EXPECT_EQ(strip.pictureHeight, 270);
    // The arrow is added to the title of a main tab that has sub-tabs; S4 has none and keeps its
    // plain title.
    EXPECT_EQ(strip.tabs[4].caption, "Title of S5 --->");
    EXPECT_EQ(strip.tabs[3].caption, "Title of S4");
    EXPECT_EQ(s.ScreenTabs[4].SubTabScreenNames[2], "subb");
    EXPECT_EQ(s.ScreenTabs[4].SubTabTitles[2], "Title of SUBB");
    // A sub-tab whose tag is a keyword list names no module of its own.
    EXPECT_EQ(s.ScreenTabs[4].SubTabModuleIds[1], "");
    EXPECT_EQ(s.ScreenTabs[3].TabSpec, "S4;");
    EXPECT_EQ(s.ScreenTabs[3].TabModuleId, "KESH");

    Build_Screen_Tabs("MANY", *s.goptions, s.ScreenTabs, "q", "0", *s.fields_collection, folder, strip);
    // Eleven main tabs and ten sub-tabs fit; the rest is not added.
    ASSERT_EQ(strip.tabs.size(), 11u);
    EXPECT_EQ(s.ScreenTabs[10].TabScreenName, "m11");
    EXPECT_EQ(s.ScreenTabs[10].SubTabScreenNames[1], "");
    EXPECT_EQ(s.ScreenTabs[0].SubTabScreenNames[10], "sub10");
    EXPECT_EQ(strip.height, 525);

    // Row 0 still holds m1 from MANY here, so the empty name afterwards shows that an unknown set
    // clears the old rows as well as the strip.
    Build_Screen_Tabs("NONE", *s.goptions, s.ScreenTabs, "q", "0", *s.fields_collection, folder, strip);
    EXPECT_TRUE(strip.tabs.empty());
    EXPECT_EQ(s.ScreenTabs[0].TabScreenName, "");
}

TEST_F(SmallScreenSet, ScreenObjectsWithTheirDisableRulesAndParents)
{
    build([](dictionarytest::DictionaryFixture& d) {
        d.screenSet("SET", 1);
        d.screen("SET", "ALPHA", 1);
        d.screen("SET", "BETA", 2);
        // The parent is given in lower case while the screen is BETA, so the link has to be found
        // regardless of case.
        d.screen("SET", "BETASUB", 3, "beta");
        d.screen("SET", "GAMMA", 4);
        // alpha, beta, gamma and x5 to x13 make twelve main screens. betasub does not count
        // towards that limit, so thirteen objects are expected and x14 and x15 are left out.
        for (int i = 5; i <= 15; ++i) {
            d.screen("SET", "X" + std::to_string(i), i);
        }
        d.equation("1", "ALPHA", "SCRDISABLE");
        // BETA has a SCRDISABLE rule like ALPHA and GAMMA, yet is expected without the disables
        // mark. It differs from them by its AENABLE rule and its sub-screen.
        d.equation("2", "BETA", "SCRDISABLE");
        d.equation("3", "BETA", "AENABLE");
        d.equation("4", "GAMMA", "SCRDISABLE");
    });
    {
        dao::Database db = dao::OpenDatabase(path);
        db.Execute("UPDATE SCREENS SET tag = ? WHERE screenname = ?", {"EXTERNAL:ABC;", "GAMMA"});
    }
    dao::Database dict = dao::OpenDatabase(path, false, true);
    dao::Recordset equations = dict.OpenRecordset("EQUATIONS", dao::dbOpenTable);
    Collection screens;
    // The loader has to empty the collection it is given; otherwise this item would still be there
    // when the list is read.
    screens.Add(Variant("stale"));
    Load_Screen_Objects("SET", *dataEntryState().goptions, screens, equations);
    std::vector<std::string> seen;
    for (const Variant& item : screens) {
        const auto screen = item.objectAs<dictionary::clsScreens>();
        seen.push_back(screen->screenname + (screen->screenhasdisables ? " disables" : "") +
                       (screen->screenisparent ? " parent" : ""));
    }
    // Reading stops after the twelfth main screen.
    EXPECT_EQ(seen, (std::vector<std::string>{"alpha disables", "beta parent", "betasub", "gamma disables",
                                              "x5", "x6", "x7", "x8", "x9", "x10", "x11", "x12", "x13"}));
    // Items are keyed by lower-case screen name. External keeps the whole tag with its semicolon,
    // whereas the TabSpec of an external tab is expected without it.
    EXPECT_EQ(screens.Item("gamma").objectAs<dictionary::clsScreens>()->External, "EXTERNAL:ABC;");
    EXPECT_FALSE(screens.Item("beta").objectAs<dictionary::clsScreens>()->FilledOut);
}

TEST_F(SmallScreenSet, ViewRecordsetsByKind)
{
    build([](dictionarytest::DictionaryFixture& d) {
        d.screenSet("SET", 1);
        d.screen("SET", "ONE", 1);
        d.view("ONE", {"F1"});
        d.view("ONE", {"F2", 7});
        d.gridColumn("F2", {"G1"});
    });
    dao::Database dict = dao::OpenDatabase(path, false, true);
    struct Case {
        const char* kind;
        const char* key;
        long rows;
    };
    // The apostrophe in the last key would end a quoted SQL literal early; the recordset must
    // still open, with no rows.
    for (const Case& c : {Case{"VIEWFIELDS", "ONE", 2}, Case{"SCREENSETSSCREENS", "SET", 1},
                          Case{"MULTVIEWFIELDS", "F2", 1}, Case{"VIEWFIELDS", "O'NE", 0}}) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.key);
        dao::Recordset rows;
        EXPECT_EQ(Open_View_Recordset(c.kind, dao::dbOpenSnapshot, dict, rows, {c.key}), 0);
        ASSERT_TRUE(rows.isOpen());
        EXPECT_EQ(rows.RecordCount(), c.rows);
    }
    dao::Recordset none;
    // An unknown kind returns 0 just as a known one does, so a caller has to look at isOpen() to
    // learn whether there is anything to read.
    EXPECT_EQ(Open_View_Recordset("UNKNOWN", dao::dbOpenSnapshot, dict, none, {"ONE"}), 0);
    EXPECT_FALSE(none.isOpen());

    Collection items;
    items.Add(Variant(1), "a");
    items.Add(Variant(2), "b");
    Clear_Collection(items);
    EXPECT_EQ(items.Count(), 0);
    EXPECT_FALSE(items.Exists("a"));
}

TEST_F(SmallScreenSet, ExternalTabsTakeTheScreensOfTheirModule)
{
    // Four outside modules, each with its own dictionary beside the application.
    struct Outside {
        const char* module;
        std::vector<std::pair<std::string, std::string>> screens; // screen set, screen
    };
    // The modules cover four outcomes: a single screen takes over the tab, three become its
    // sub-tabs, and two screens in different sets or seven in one set leave the tab marked as a
    // whole screen set.
    const Outside modules[] = {
        {"ONE", {{"ONESET", "SOLO"}}},
        {"THR", {{"THRSET", "T1"}, {"THRSET", "T2"}, {"THRSET", "T3"}}},
        {"TWO", {{"TWOA", "A1"}, {"TWOB", "B1"}}},
        {"SEV", {{"SEVSET", "V1"}, {"SEVSET", "V2"}, {"SEVSET", "V3"}, {"SEVSET", "V4"}, {"SEVSET", "V5"},
                 {"SEVSET", "V6"}, {"SEVSET", "V7"}}},
    };
    {
        dao::Database registry = dao::OpenDatabase(folder + "FILES.MDB");
        for (const Outside& m : modules) {
            const std::string dict = std::string(m.module) + "DICT.MDB";
            // The registry row leads from the module's name to a bare file name; the dictionary
            // itself lies in folder, which Build_Screen_Tabs is given.
            dictionarytest::insertRow(registry, "sampreas", {{"studyname", m.module}, {"dictionpath", dict}});
            dictionarytest::DictionaryFixture d(folder + dict);
            // The head set's screen must not count towards the module's screens: ONE has HEADSCR
            // and SOLO, and its tab is expected to become solo.
            d.screenSet(std::string("HEAD") + m.module, 0, true, m.module);
            d.screen(std::string("HEAD") + m.module, "HEADSCR", 1);
            int setOrder = 0;
            std::string lastSet;
            int order = 0;
            // A set is written whenever the name changes, so the screens of one set must be listed
            // together. The screen order runs on across sets: A1 gets 1 and B1 gets 2.
            for (const auto& [set, screen] : m.screens) {
                if (set != lastSet) {
                    d.screenSet(set, ++setOrder, false, m.module);
                    lastSet = set;
                }
                d.screen(set, screen, ++order);
            }
        }
    }
    build([](dictionarytest::DictionaryFixture& d) {
        d.screenSet("HOST", 1);
        d.screen("HOST", "X1", 1);
        d.screen("HOST", "X2", 2);
        d.screen("HOST", "X3", 3);
        d.screen("HOST", "X4", 4);
        d.screen("HOST", "X5", 5);
    });
    {
        dao::Database db = dao::OpenDatabase(path);
        // tags[i] goes to screen X(i + 1). THR has no closing semicolon, so both ways of ending
        // the tag have to be read.
        const char* tags[] = {"EXTERNAL:ONE;", "EXTERNAL:THR", "EXTERNAL:TWO;", "EXTERNAL:SEV;", "EXTERNAL:NOP;"};
        for (int i = 0; i < 5; ++i) {
            db.Execute("UPDATE SCREENS SET tag = ? WHERE screenname = ?", {tags[i], "X" + std::to_string(i + 1)});
        }
    }
    auto& s = dataEntryState();
    TabStrip strip;
    // Has to exist before the build to take its messages; even the unknown module NOP is expected
    // to raise none.
    platform::ui::Responder silent;
    Build_Screen_Tabs("HOST", *s.goptions, s.ScreenTabs, "q", "0", *s.fields_collection, folder, strip);
    EXPECT_TRUE(silent.shown().empty());
    ASSERT_EQ(strip.tabs.size(), 5u);
    const TabRecord* tabs = s.ScreenTabs.data();

    EXPECT_EQ(strip.tabs[0].caption, "Title of X1");
    EXPECT_EQ(tabs[0].TabModuleId, "ONE");
    EXPECT_EQ(tabs[0].TabScreenName, "solo");
    EXPECT_EQ(tabs[0].SubTabScreenNames[1], "");

    EXPECT_EQ(strip.tabs[1].caption, "Title of X2 --->");
    EXPECT_EQ(tabs[1].TabSpec, "EXTERNAL:THR");
    EXPECT_EQ(tabs[1].TabModuleId, "");
    EXPECT_EQ(tabs[1].SubTabScreenNames[3], "t3");
    EXPECT_EQ(tabs[1].SubTabModuleIds[1], "THR");
    EXPECT_EQ(tabs[1].SubTabTitles[2], "Title of T2");

    EXPECT_EQ(tabs[2].TabModuleId, "TWO");
    EXPECT_EQ(tabs[2].TabWholeScreenset, -1);
    // A1 and B1 lie in different sets, so no one name fits; SEV's seven screens share SEVSET,
    // which is kept.
    EXPECT_EQ(tabs[2].TabScreensetName, "");

    EXPECT_EQ(strip.tabs[3].caption, "Title of X4");
    EXPECT_EQ(tabs[3].TabWholeScreenset, -1);
    EXPECT_EQ(tabs[3].TabScreensetName, "SEVSET");
    EXPECT_EQ(tabs[3].SubTabScreenNames[1], "");

    // A module the registry does not know leaves a plain tab with its spec.
    EXPECT_EQ(tabs[4].TabScreenName, "x5");
    EXPECT_EQ(tabs[4].TabSpec, "EXTERNAL:NOP");
    EXPECT_EQ(tabs[4].TabModuleId, "");
    // The row index is one past the table, so nothing can be loaded and the result is 0.
    EXPECT_EQ(Load_Module_Screens("EXTERNAL:ONE", *s.goptions, s.ScreenTabs, maxMainTabs, "q", "0",
                                  *s.fields_collection, folder),
              0);
}
