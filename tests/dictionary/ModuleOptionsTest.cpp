/*
 * Checks how a ModuleOptions object gets its values: from its defaults, from the sections of an
 * XML text, and from a full load that reads a module registry, a dictionary and the folders around
 * them. The XML tests hand a string to ReadXmlOptions and look at the members it changed or left
 * alone. The load tests build real database files with ModuleFiles, call LoadOptions and compare
 * the resulting paths and flags. Files have to be written before the load, because a missing
 * dictionary or data file makes it return false. A Responder created before the load records the
 * messages it shows.
 */
#include "TestDatabases.h"

#include "dictionary/ModuleOptions.h"

#include "platform/ui/Responder.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace dictionary;
using namespace dictionarytest;
namespace dao = platform::dao;
using platform::ui::Answer;
using platform::ui::Responder;

// The later tests lean on these values: a member that still holds its default after a read shows
// that the read left it alone.
TEST(ModuleOptionsDefaults, AreThoseOfANewModule)
{
    const ModuleOptions o;
    EXPECT_TRUE(o.CaseStatus && o.PostProcCase && o.PostProcScreen && o.PostProcGrid && o.ClearDisabledGrid &&
                o.DisableIfExitRule);
    EXPECT_FALSE(o.NumberVars || o.ShowFieldnames || o.WarnOnDisable || o.DebugOn || o.SequentialDataEntry ||
                 o.DoCompile || o.CheckonPickone || o.openfirstscreen || o.skipmodulepostproc);
    EXPECT_EQ(o.UTDCharacter, "X");
    // The colours are signed 32-bit members, and 0x80000008 has its top bit set, so it is negative
    // when stored in one. The cast to unsigned lets it be compared with the hexadecimal constant
    // without a sign mismatch.
    for (std::int32_t colour : {o.ColorReadOnly, o.ColorMandatory, o.ColorNotEntered, o.ColorEntered,
                                o.ColorDefaultTab, o.ColorActiveTab, o.ColorDefaultSubTab, o.ColorActiveSubTab}) {
        EXPECT_EQ(static_cast<std::uint32_t>(colour), 0x80000008u);
    }
    for (std::int32_t colour : {o.ColorDefaultTabText, o.ColorActiveTabText, o.ColorDefaultSubTabText,
                                o.ColorActiveSubTabText}) {
        EXPECT_EQ(static_cast<std::uint32_t>(colour), 0x80000012u);
    }
    EXPECT_EQ(o.ListSwitchNumber, 15);
    EXPECT_EQ(o.MaxFields, 250);
    EXPECT_EQ(o.MedicationDatabase, 0);
    EXPECT_EQ(o.help_general_file, "brenlow.hlp");
    // The nine ids are compared as one list, so the order of the members here must match the order
    // of the numbers below: hlpid_mainwindow is 63, hlpid_icd9 is 182 and so on to hlpid_pickvar
    // with 0.
    EXPECT_EQ((std::vector<int>{o.hlpid_mainwindow, o.hlpid_icd9, o.hlpid_searchaid, o.hlpid_viewtext, o.hlpid_grid,
                                o.hlpid_popup, o.hlpid_picture, o.hlpid_postproc, o.hlpid_pickvar}),
              (std::vector<int>{63, 182, 207, 170, 129, 165, 127, 79, 0}));
    // The menu collection exists before anything is read, so callers can ask for its count without
    // a null check. ASSERT stops the test here, since the next line dereferences it.
    ASSERT_TRUE(o.ModuleMenus());
    EXPECT_EQ(o.ModuleMenus()->Count(), 0);
    EXPECT_TRUE(o.system_date.isEmpty());
}

namespace {

// One XML text and the checks to run on the options read from it. The name goes into the failure
// trace, because all the cases share one test body.
struct XmlCase {
    const char* name;
    std::string xml;
    std::function<void(const ModuleOptions&)> check;
};

} // namespace

// The rules differ by section: help ids keep their default on bad input, tab colours turn into 0,
// hooks are copied as they stand, and switches can be turned on but not off.
TEST(ReadXmlOptions, ReadsEachSectionByItsRules)
{
    // Each text is read into a new object, so a check against a default such as 182 or 165 proves
    // that the member was not touched.
    const std::vector<XmlCase> cases{
        {"help ids", "<HelpIDs><MainWindow>12</MainWindow><Grid> 7 </Grid><PopUp>abc</PopUp><PickVar></PickVar></HelpIDs>",
         [](const ModuleOptions& o) {
             EXPECT_EQ(o.hlpid_mainwindow, 12);
             // The blanks around the 7 do not stop it from being read as a number.
             EXPECT_EQ(o.hlpid_grid, 7);
             EXPECT_EQ(o.hlpid_popup, 165); // not a number: the default stays
             EXPECT_EQ(o.hlpid_pickvar, 0);
             // ICD9 has no element in this section, so its default stays.
             EXPECT_EQ(o.hlpid_icd9, 182);
         }},
        {"help id outside its section", "<MainWindow>12</MainWindow><HelpIDs><Grid>1</Grid></HelpIDs>",
         [](const ModuleOptions& o) { EXPECT_EQ(o.hlpid_mainwindow, 63); }},
        {"help id too large", "<HelpIDs><ICD9>70000</ICD9></HelpIDs>",
         [](const ModuleOptions& o) { EXPECT_EQ(o.hlpid_icd9, 182); }},
        {"hooks", "<ProgrammerInterfaces><GlobalObjectCreate>kesh32.KORLAGeneralFunctions:KESH</GlobalObjectCreate>"
                  "<PostProcessScreen> lib.Class:SCR </PostProcessScreen><ButtonBar3>x:y</ButtonBar3></ProgrammerInterfaces>",
         [](const ModuleOptions& o) {
             EXPECT_EQ(o.interface_globalobjectcreate, "kesh32.KORLAGeneralFunctions:KESH");
             // Blanks around a hook are kept, unlike those around a help id.
             EXPECT_EQ(o.interface_postprocscreen, " lib.Class:SCR ");
             EXPECT_EQ(o.interface_buttonbar3, "x:y");
             EXPECT_EQ(o.interface_savevariable, "");
         }},
        {"window properties anywhere once the section is there",
         "<Other><GeneralHelp>mine.hlp</GeneralHelp></Other><MainWindowProperties><WarningTitle>Errors</WarningTitle>"
         "<CaseStatusLabel></CaseStatusLabel><ReloadScreensAfterAction>true</ReloadScreensAfterAction></MainWindowProperties>",
         [](const ModuleOptions& o) {
             // GeneralHelp stands inside another element here and is still found. A filled
             // MainWindowProperties section switches the reading on, but the search for its
             // members covers the whole text.
             EXPECT_EQ(o.help_general_file, "mine.hlp");
             EXPECT_EQ(o.warningtitle, "Errors");
             EXPECT_EQ(o.CaseStatusLabel, "");
             EXPECT_TRUE(o.ReloadScreensAfterAction);
         }},
        {"window properties without their section", "<GeneralHelp>mine.hlp</GeneralHelp><WarningTitle>E</WarningTitle>",
         [](const ModuleOptions& o) {
             // Without a MainWindowProperties section neither element is looked at, although both
             // are in the text.
             EXPECT_EQ(o.help_general_file, "brenlow.hlp");
             EXPECT_EQ(o.warningtitle, "");
         }},
        {"an empty section counts as missing", "<MainWindowProperties></MainWindowProperties><GeneralHelp>a</GeneralHelp>",
         [](const ModuleOptions& o) { EXPECT_EQ(o.help_general_file, "brenlow.hlp"); }},
        {"switches are only ever set", "<Preferences><OpenFirstScreen>False</OpenFirstScreen>"
                                       "<OpenFirstSubTab>Yes, True</OpenFirstSubTab>"
                                       "<IncludeLabelsOnEnableDisable>true</IncludeLabelsOnEnableDisable></Preferences>",
         [](const ModuleOptions& o) {
             // The text False is not an error and does not count as set.
             EXPECT_FALSE(o.openfirstscreen);
             // The text is "Yes, True", so the word True is enough when it stands within a longer
             // value.
             EXPECT_TRUE(o.openfirstsubtab);
             EXPECT_FALSE(o.IncludeLabelsOnEnableDisable); // exact case
         }},
        {"tab colours", "<Preferences><TabBackColor><![CDATA[&HFF]]></TabBackColor><TabForeColor>255</TabForeColor>"
                        "<SubTabActiveColor>abc</SubTabActiveColor></Preferences>",
         [](const ModuleOptions& o) {
             // &HFF is hexadecimal notation for 255. It comes wrapped in CDATA because a bare
             // ampersand is not allowed in XML text. The plain decimal 255 on the next line gives
             // the same colour.
             EXPECT_EQ(o.ColorDefaultTab, 255);
             EXPECT_EQ(o.ColorDefaultTabText, 255);
             // Text that is no number becomes colour 0 instead of leaving the default, the
             // opposite of what happens to a help id.
             EXPECT_EQ(o.ColorActiveSubTab, 0);
             // No element was given for the active tab, so its default colour stays.
             EXPECT_EQ(o.ColorActiveTab, colourWindowText);
         }},
        {"post-processing switches", "<Preferences><SkipModulePostProcess>True</SkipModulePostProcess>"
                                     "<SkipExternalModulePostProcess>maybe</SkipExternalModulePostProcess></Preferences>",
         [](const ModuleOptions& o) {
             EXPECT_TRUE(o.skipmodulepostproc);
             // A value that is neither a true word nor a number leaves the switch off. The next
             // case shows that -1 turns it on.
             EXPECT_FALSE(o.skipexternalmodulepostproc);
         }},
        {"post-processing switch as a number", "<Preferences><SkipExternalModulePostProcess>-1</SkipExternalModulePostProcess></Preferences>",
         [](const ModuleOptions& o) { EXPECT_TRUE(o.skipexternalmodulepostproc); }},
        {"menus", "<APIMenuAdded><Tools>^Tools<Check>^Check all</Check></Tools></APIMenuAdded>",
         [](const ModuleOptions& o) {
             // The count covers the top level alone: Check sits inside Tools and is held in the
             // xmlcol of that item. ASSERT guards the lookup that follows.
             ASSERT_EQ(o.ModuleMenus()->Count(), 1);
             const auto tools = o.ModuleMenus()->Item("0").objectAs<ModuleMenuItem>();
             // The caret in the XML text turns into an ampersand, the mark for a keyboard shortcut
             // in Windows menus, so ^Tools becomes &Tools.
             EXPECT_EQ(tools->Value, "&Tools");
             // Keys grow with the depth of the menu: the first top item is "0" and its first child
             // is "00".
             EXPECT_EQ(tools->xmlcol->Item("00").objectAs<ModuleMenuItem>()->Value, "&Check all");
         }},
        {"nothing known", "<DatabaseConnections><Dictionary>X.MDB</Dictionary></DatabaseConnections>",
         [](const ModuleOptions& o) {
             // Paths in a DatabaseConnections section are not taken from the XML. In the load
             // tests path_diction comes from the registry or the arguments.
             EXPECT_EQ(o.path_diction, "");
             EXPECT_EQ(o.ModuleMenus()->Count(), 0);
         }},
    };
    for (const XmlCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to be new for each case, since reading adds to what the object already holds and
        // does not reset absent sections.
        ModuleOptions options;
        options.ReadXmlOptions(c.xml);
        c.check(options);
    }
}

// A section that is absent leaves its members alone, while a section that is present sets all the
// hook members checked here, clearing those it does not mention.
TEST(ReadXmlOptions, AMissingSectionLeavesItsMembers)
{
    ModuleOptions options;
    options.interface_loadcase = "a.B:C";
    // This text has no ProgrammerInterfaces section, so the hook set by hand above survives.
    options.ReadXmlOptions("<HelpIDs><Grid>3</Grid></HelpIDs>");
    EXPECT_EQ(options.interface_loadcase, "a.B:C");
    options.ReadXmlOptions("<ProgrammerInterfaces><LoadScreen>x.Y:Z</LoadScreen></ProgrammerInterfaces>");
    // The section is there now but names LoadScreen alone, so the earlier LoadCase hook is
    // cleared.
    EXPECT_EQ(options.interface_loadcase, "");
    EXPECT_EQ(options.interface_loadscreen, "x.Y:Z");
}

namespace {

// A module registry, a dictionary and a data file in a temporary application folder.
class ModuleFiles {
public:
    // The columns of the SYSTEM row that the tests vary; writeDictionary fills the others with
    // fixed values. The order of the members matters, because tests fill them by position.
    struct System {
        std::string tag;
        std::string utd = "-";
        // Held as variants and not as plain numbers so that a test can store a database Null in
        // the column.
        dao::Variant colorReadOnly = dao::Variant(8421504);
        dao::Variant caseStatus = dao::Variant(true);
    };

    // Just the registry is written here. A test that expects a successful load must add the
    // dictionary and the data file itself, and leaving one out is how the failure tests work.
    ModuleFiles() { writeRegistry("KESHDICT.MDB", "", ""); }

    std::string app() const { return folder_.path(); }
    std::string path(const std::string& name) const { return folder_.path(name); }

    // Replaces the whole registry file with one row for the study KESH, so a test can call it
    // again to point the module at other folders.
    void writeRegistry(const std::string& dictionpath, const std::string& datastorpath, const std::string& medsPath)
    {
        // The constructor has already written this file when a test calls again. On the very first
        // call there is nothing to remove, which std::filesystem::remove reports with false and
        // not with an exception.
        std::filesystem::remove(path("FILES.MDB"));
        dao::Database db = createDatabase(path("FILES.MDB"));
        createTable(db, "sampreas",
                    {{"studyname"}, {"dictionpath"}, {"datastorpath"}, {"medsPath"}, {"externalpath"}, {"employeepath"}});
        insertRow(db, "sampreas",
                  {{"studyname", "KESH"}, {"dictionpath", dictionpath}, {"datastorpath", datastorpath},
                   {"medsPath", medsPath}, {"externalpath", dao::null}, {"employeepath", ""}});
        db.Close();
    }

    // Writes one MASTER row for each edit type, named F0, F1 and so on: {18, 3} gives F0 with type
    // 18 and F1 with type 3. Type 3 is the medication grid, which decides whether
    // MedicationDatabase applies at all. Without a system value the SYSTEM table is created but
    // stays empty.
    void writeDictionary(const std::string& file, const std::optional<System>& system, std::vector<int> edittypes = {18})
    {
        dao::Database db = createDatabase(file);
        createTable(db, "MASTER", {{"fieldname"}, {"edittype", dao::FieldType::Integer}});
        for (std::size_t i = 0; i < edittypes.size(); ++i) {
            insertRow(db, "MASTER", {{"fieldname", "F" + std::to_string(i)}, {"edittype", edittypes[i]}});
        }
        createTable(db, "system",
                    {{"modulename"}, {"CASESTATUS", dao::FieldType::Boolean}, {"CASEPOSTPROC", dao::FieldType::Boolean},
                     {"SCRPOSTPROC", dao::FieldType::Boolean}, {"NUMBERVARIABLES", dao::FieldType::Boolean},
                     {"FIELDONSCREEN", dao::FieldType::Boolean}, {"UTDCHARACTER"}, {"DEBUG_OPTIONS", dao::FieldType::Boolean},
                     {"COLORREADONLY", dao::FieldType::Long}, {"COLORMANDATORY", dao::FieldType::Long},
                     {"COLORNOTENTERED", dao::FieldType::Long}, {"COLORENTERED", dao::FieldType::Long},
                     {"TAG", dao::FieldType::Memo}});
        if (system) {
            // Several fixed values are the reverse of the defaults, such as CASEPOSTPROC false,
            // NUMBERVARIABLES true and DEBUG_OPTIONS true, so a test can tell a column that was
            // read from one that was skipped. COLORNOTENTERED is Null to cover an empty colour
            // column.
            insertRow(db, "system",
                      {{"modulename", "KESH"}, {"CASESTATUS", system->caseStatus}, {"CASEPOSTPROC", false},
                       {"SCRPOSTPROC", true}, {"NUMBERVARIABLES", true}, {"FIELDONSCREEN", false},
                       {"UTDCHARACTER", system->utd}, {"DEBUG_OPTIONS", true}, {"COLORREADONLY", system->colorReadOnly},
                       {"COLORMANDATORY", 192}, {"COLORNOTENTERED", dao::null}, {"COLORENTERED", 32768},
                       {"TAG", system->tag}});
        }
        db.Close();
    }

    // A database without tables will do, because these tests need the data file to exist and be
    // found, not to hold anything.
    void writeDataFile(const std::string& file) { createDatabase(file).Close(); }

    // Loads through the registry, the way most of the tests here do. FromFoldersWithoutARegistry
    // fills the arguments itself instead.
    bool load(ModuleOptions& options, const std::string& xml = "<HelpIDs><Grid>5</Grid></HelpIDs>")
    {
        ModuleLoadArguments arguments;
        arguments.project_file_path = path("FILES.MDB");
        // Given in lower case on purpose: the registry row, the data file and the expected
        // module_id are all in upper case.
        arguments.moduleid = "kesh";
        arguments.apppath = app();
        arguments.dictionary_xml = xml;
        arguments.module_base = "KESH";
        return options.LoadOptions(arguments);
    }

private:
    TempFolder folder_;
};

} // namespace

// One complete load, checked from the folders down to the flags of the SYSTEM row. The tag holds
// TRACKING, KESHARCSIZE and TABSDATA; of the keyword flags checked here, TABSDATA alone turns one
// on.
TEST(LoadOptions, FillsFoldersConnectionsAndFlags)
{
    ModuleFiles files;
    files.writeDictionary(files.path("KESHDICT.MDB"), ModuleFiles::System{"TRACKING;KESHARCSIZE:1000;TABSDATA;"});
    files.writeDataFile(files.path("KESH.MDB"));
    ModuleOptions o;
    Responder responder;
    ASSERT_TRUE(files.load(o));
    // A load that succeeds shows no message.
    EXPECT_TRUE(responder.shown().empty());

    EXPECT_EQ(o.conn_project, files.path("FILES.MDB"));
    EXPECT_EQ(o.path_project, files.path("FILES.MDB"));
    EXPECT_EQ(o.path_diction, files.path("KESHDICT.MDB"));
    EXPECT_EQ(o.conn_dict, o.path_diction);
    EXPECT_EQ(o.path_data, files.app());
    // The name is built from the module id in upper case plus .MDB, although load passes the id as
    // kesh.
    EXPECT_EQ(o.data_file, "KESH.MDB");
    EXPECT_EQ(o.conn_data, files.path("KESH.MDB"));
    EXPECT_EQ(o.conn_reabdata, o.conn_data);
    EXPECT_EQ(o.path_meds, files.app());
    // None of the four files from here to clindata.mdb has been written, and the load still
    // succeeds. Their paths are put together without a check, unlike those of the dictionary and
    // the data file.
    EXPECT_EQ(o.conn_meds, files.path("meds.mdb"));
    EXPECT_EQ(o.conn_mmeds, files.path("mmeds.mdb"));
    EXPECT_EQ(o.conn_employee, files.path("employee.mdb"));
    EXPECT_EQ(o.conn_clindata, files.path("clindata.mdb"));
    EXPECT_EQ(o.conn_live_data, "");
    EXPECT_EQ(o.module_id, "KESH");
    EXPECT_EQ(o.dictionary_xml, "<HelpIDs><Grid>5</Grid></HelpIDs>");
    // The XML text is kept as it was given and also read during the load, so its help id is in
    // place afterwards.
    EXPECT_EQ(o.hlpid_grid, 5);

    EXPECT_TRUE(o.CaseStatus);
    // The default is true; the false in the CASEPOSTPROC column replaces it.
    EXPECT_FALSE(o.PostProcCase);
    EXPECT_TRUE(o.NumberVars);
    EXPECT_TRUE(o.DebugOn);
    EXPECT_EQ(o.UTDCharacter, "-");
    EXPECT_EQ(o.ColorReadOnly, 8421504);
    EXPECT_EQ(o.ColorMandatory, 192);
    EXPECT_EQ(o.ColorNotEntered, 0); // an empty colour column is colour 0
    EXPECT_TRUE(o.TabsHasDataColor);
    EXPECT_FALSE(o.ClearDisabledGrid); // a keyword flag is exactly the presence of its keyword
    EXPECT_FALSE(o.DisableIfExitRule);
    // The tag has neither MAXFIELDS nor LISTSWITCHNUMBER, so both numbers keep their defaults.
    // This differs from the keyword flags above, which are cleared when their keyword is absent.
    EXPECT_EQ(o.MaxFields, 250);
    EXPECT_EQ(o.ListSwitchNumber, 15);
    EXPECT_EQ(o.MedicationDatabase, -1); // no medication grid
}

// The tag is one text of keywords ended by semicolons. Some keywords are plain flags, others carry
// a number or a word after a separator.
TEST(LoadOptions, ReadsTheSystemTagByItsKeywords)
{
    // The edit types are part of the case because MedicationDatabase depends on the MASTER rows as
    // well as on the tag.
    struct Case {
        std::string tag;
        std::vector<int> edittypes;
        std::function<void(const ModuleOptions&)> check;
    };
    // A number is read between the separator and the closing semicolon: MAXFIELDS:120; gives 120.
    // Without the semicolon, or without a number, the result is 0 and not the default 250. The
    // separator may be an equals sign, as LISTSWITCHNUMBER=8; shows. MEDSDB counts only when a
    // field has edit type 3: BOTH then gives 2, NEW gives 1 and no keyword gives 0, while without
    // such a field the value is -1. Keywords in lower case are not recognised.
    const std::vector<Case> cases{
        {"NONSEQUENTIALX;", {18}, [](const ModuleOptions& o) { EXPECT_TRUE(o.SequentialDataEntry); }},
        {"MAXFIELDS:120;", {18}, [](const ModuleOptions& o) { EXPECT_EQ(o.MaxFields, 120); }},
        {"MAXFIELDS;OTHER;", {18}, [](const ModuleOptions& o) { EXPECT_EQ(o.MaxFields, 0); }},
        {"MAXFIELDS:120", {18}, [](const ModuleOptions& o) { EXPECT_EQ(o.MaxFields, 0); }},
        {"LISTSWITCHNUMBER=8;", {18}, [](const ModuleOptions& o) { EXPECT_EQ(o.ListSwitchNumber, 8); }},
        {"LISTSWITCHNUMBER:x;", {18}, [](const ModuleOptions& o) { EXPECT_EQ(o.ListSwitchNumber, 0); }},
        {"MEDSDB|BOTH;", {18}, [](const ModuleOptions& o) { EXPECT_EQ(o.MedicationDatabase, -1); }},
        {"MEDSDB|BOTH;", {18, 3}, [](const ModuleOptions& o) { EXPECT_EQ(o.MedicationDatabase, 2); }},
        {"MEDSDB|NEW;", {3}, [](const ModuleOptions& o) { EXPECT_EQ(o.MedicationDatabase, 1); }},
        {"", {3}, [](const ModuleOptions& o) { EXPECT_EQ(o.MedicationDatabase, 0); }},
        {"CLEARDISABLEDGRID;WARNONDISABLE;DISABLEIFEXITRULE;POSTPROCGRID;TABSFILLED;SCROLLBARSFORVGA;"
         "UTDFORCHECKLIST;NOGUIDELINES;NOACRONYM;DOCOMPILE;CHECKONPICKONE;USEACRONYMS;",
         {18},
         [](const ModuleOptions& o) {
             // Twelve keywords in one tag, each turning on its own flag, which shows that they do
             // not get in each other's way.
             EXPECT_TRUE(o.ClearDisabledGrid && o.WarnOnDisable && o.DisableIfExitRule && o.PostProcGrid &&
                         o.TabsFilledColor && o.ScrollBarsForVGA && o.UTDForCheckList && o.NoGuidelines &&
                         o.NoAcronym && o.DoCompile && o.CheckonPickone && o.UseAcronyms);
             EXPECT_FALSE(o.SequentialDataEntry || o.TabsHasDataColor);
         }},
        {"docompile;", {18}, [](const ModuleOptions& o) { EXPECT_FALSE(o.DoCompile); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        // A new set of files for each case, because the tag under test is stored in the dictionary
        // itself.
        ModuleFiles files;
        files.writeDictionary(files.path("KESHDICT.MDB"), ModuleFiles::System{c.tag}, c.edittypes);
        files.writeDataFile(files.path("KESH.MDB"));
        ModuleOptions options;
        ASSERT_TRUE(files.load(options));
        c.check(options);
    }
}

TEST(LoadOptions, SystemRowEdgeCases)
{
    {
        SCOPED_TRACE("an empty unable-to-determine character and an unreadable colour");
        ModuleFiles files;
        // Filled by position: tag, unable-to-determine character, read-only colour, case status.
        ModuleFiles::System system{"TABSDATA;", "", dao::null, dao::null};
        files.writeDictionary(files.path("KESHDICT.MDB"), system);
        files.writeDataFile(files.path("KESH.MDB"));
        ModuleOptions o;
        ASSERT_TRUE(files.load(o));
        EXPECT_EQ(o.UTDCharacter, "X");
        // A Null colour replaces the default with 0, while the Null boolean below leaves its
        // default in place.
        EXPECT_EQ(o.ColorReadOnly, 0);
        EXPECT_TRUE(o.CaseStatus); // a Null boolean keeps the member
    }
    {
        SCOPED_TRACE("no SYSTEM row");
        ModuleFiles files;
        // The SYSTEM table exists but has no row, and the single field has edit type 3.
        files.writeDictionary(files.path("KESHDICT.MDB"), std::nullopt, {3});
        files.writeDataFile(files.path("KESH.MDB"));
        ModuleOptions o;
        ASSERT_TRUE(files.load(o));
        // The default is true. Keyword flags are set from the tag even when there is no row to
        // read it from, so they end up false, while the members filled from columns keep their
        // defaults.
        EXPECT_FALSE(o.ClearDisabledGrid);
        EXPECT_FALSE(o.DisableIfExitRule);
        EXPECT_TRUE(o.CaseStatus);
        EXPECT_EQ(o.UTDCharacter, "X");
        EXPECT_EQ(o.MaxFields, 250);
        // With a row whose tag lacks MEDSDB the same field gives 0; with no row at all it gives 2.
        EXPECT_EQ(o.MedicationDatabase, 2);
    }
}

// A dictionary path in the registry may be relative, and is then joined to the application folder,
// or absolute, and is then used unchanged.
TEST(LoadOptions, FindsTheDictionaryRelativeToTheApplicationFolder)
{
    ModuleFiles files;
    std::filesystem::create_directories(files.path("dict"));
    files.writeDictionary(files.path("dict/D.MDB"), ModuleFiles::System{});
    std::filesystem::create_directories(files.path("store"));
    files.writeDataFile(files.path("store/KESH.MDB"));
    files.writeRegistry("dict/D.MDB", files.path("store"), files.path("meds"));
    ModuleOptions o;
    ASSERT_TRUE(files.load(o));
    EXPECT_EQ(o.path_diction, files.path("dict/D.MDB"));
    // The registry gives the folder without a slash at its end, and the loader adds one.
    EXPECT_EQ(o.path_data, files.path("store/"));
    EXPECT_EQ(o.conn_data, files.path("store/KESH.MDB"));
    // The meds folder was never created, so this path too is taken over without a check.
    EXPECT_EQ(o.path_meds, files.path("meds/"));

    // The same dictionary again, now with its full path. Joining that to the application folder a
    // second time would give a path that does not exist, and the load would fail.
    files.writeRegistry(files.path("dict/D.MDB"), files.path("store"), "");
    ModuleOptions absolute;
    ASSERT_TRUE(files.load(absolute));
    EXPECT_EQ(absolute.path_diction, files.path("dict/D.MDB"));
}

TEST(LoadOptions, FallsBackToTheApplicationFolderForTheDataFile)
{
    ModuleFiles files;
    files.writeDictionary(files.path("KESHDICT.MDB"), ModuleFiles::System{});
    // The folder exists but holds no KESH.MDB, which makes the loader look in the application
    // folder next.
    std::filesystem::create_directories(files.path("empty"));
    files.writeRegistry("KESHDICT.MDB", files.path("empty"), "");
    files.writeDataFile(files.path("KESH.MDB"));
    ModuleOptions o;
    ASSERT_TRUE(files.load(o));
    // path_data moves to the folder where the file was found and does not keep the one named in
    // the registry.
    EXPECT_EQ(o.path_data, files.app());
}

// When a required file is missing, LoadOptions returns false after showing one warning that names
// the path it looked for.
TEST(LoadOptions, NamesTheMissingFile)
{
    // The expected text is a function because it contains the path of the temporary folder, which
    // is not known until the case runs.
    struct Case {
        const char* name;
        std::function<void(ModuleFiles&)> prepare;
        std::function<std::string(ModuleFiles&)> message;
    };
    const std::vector<Case> cases{
        {"no dictionary", [](ModuleFiles& f) { f.writeDataFile(f.path("KESH.MDB")); },
         [](ModuleFiles& f) { return "Dictionary file " + f.path("KESHDICT.MDB") + " does not exist."; }},
        {"no data file",
         [](ModuleFiles& f) {
             f.writeDictionary(f.path("KESHDICT.MDB"), ModuleFiles::System{});
             std::filesystem::create_directories(f.path("store"));
             // KESH.MDB is in neither the store folder nor the application folder, so the fallback
             // fails as well. The message names the path from the registry, not the second place
             // tried.
             f.writeRegistry("KESHDICT.MDB", f.path("store"), "");
         },
         [](ModuleFiles& f) { return "Database file " + f.path("store/KESH.MDB") + " does not exist."; }},
        {"no registry row",
         [](ModuleFiles& f) {
             f.writeDictionary(f.path("KESHDICT.MDB"), ModuleFiles::System{});
             dao::Database db = dao::OpenDatabase(f.path("FILES.MDB"));
             // The table stays and loses its row. No dictionary path can be read then, so the
             // message has two spaces where the path would stand, although the dictionary file
             // itself exists.
             db.Execute("DELETE FROM sampreas");
         },
         [](ModuleFiles&) { return std::string("Dictionary file  does not exist."); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModuleFiles files;
        c.prepare(files);
        Responder responder;
        // The answer is queued before the load, because the message is shown while LoadOptions is
        // still running.
        responder.answer(Answer::Ok);
        ModuleOptions options;
        EXPECT_FALSE(files.load(options));
        // ASSERT and not EXPECT, since the lines below index the first message.
        ASSERT_EQ(responder.shown().size(), 1u);
        EXPECT_EQ(responder.shown()[0].title, "Warning");
        EXPECT_EQ(responder.shown()[0].text, c.message(files));
        EXPECT_EQ(responder.shown()[0].buttons, platform::ui::Buttons::Ok);
    }
}

// Here the arguments carry the dictionary path and the data folder themselves and name no project
// file.
TEST(LoadOptions, FromFoldersWithoutARegistry)
{
    ModuleFiles files;
    files.writeDictionary(files.path("KESHDICT.MDB"), ModuleFiles::System{});
    std::filesystem::create_directories(files.path("store"));
    files.writeDataFile(files.path("store/OTHER.MDB"));
    ModuleLoadArguments arguments;
    arguments.moduleid = "KESH";
    arguments.apppath = files.app();
    // Differs from the module id in case alone and still counts as the same module, so
    // datastore_file is used as the name of the data file.
    arguments.module_base = "kesh";
    arguments.datastore_file = "OTHER.MDB";
    arguments.dictionpath = "KESHDICT.MDB";
    arguments.datastorepath = files.path("store");
    ModuleOptions o;
    ASSERT_TRUE(o.LoadOptions(arguments));
    EXPECT_EQ(o.conn_project, "");
    // conn_project stays empty, yet path_project is still filled with FILES.MDB in the application
    // folder.
    EXPECT_EQ(o.path_project, files.path("FILES.MDB"));
    EXPECT_EQ(o.data_file, "OTHER.MDB");
    EXPECT_EQ(o.data_file_base, "OTHER.MDB");
    EXPECT_EQ(o.conn_data, files.path("store/OTHER.MDB"));

    // A module other than the base module names its data file by its id and the extension.
    arguments.module_base = "BASE";
    arguments.datastore_external_file_extension = "_X";
    // Has to be written before the second load, which fails if its data file cannot be found.
    files.writeDataFile(files.path("store/KESH_X.MDB"));
    ModuleOptions other;
    ASSERT_TRUE(other.LoadOptions(arguments));
    // KESH, the extension _X and .MDB joined together. datastore_file still says OTHER.MDB but
    // does not count for a module that is not the base module.
    EXPECT_EQ(other.data_file, "KESH_X.MDB");
    EXPECT_EQ(other.data_file_external_extension, "_X");
}
