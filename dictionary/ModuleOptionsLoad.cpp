// Loading the module options: the registry row, the dictionary's flags and the definition text.

#include "dictionary/KORLATransact.h"
#include "dictionary/ModuleOptions.h"
#include "dictionary/NumberText.h"

#include "shell/EngineHelpers.h"
#include "shell/basspeak.h"
#include "shell/shareable.h"

#include "platform/dao/DaoError.h"

#include <functional>

namespace dictionary {

namespace dao = platform::dao;
using platform::automation::Variant;

namespace {

// A step whose failure leaves its member as it was.
void keepOnFailure(const std::function<void()>& step)
{
    // Only exceptions derived from std::exception are absorbed. A step has to do its reads and
    // conversions before it assigns, or the member could change before the failure.
    try {
        step();
    } catch (const std::exception&) {
        // The member keeps its previous value and loading goes on.
    }
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The number of a tag token keyword, one separator, digits and ";"; 0 when malformed.
std::int32_t tokenNumber(const std::string& tag, const std::string& keyword)
{
    const std::string token = shell::get_tag_item(tag, keyword, ";");
    // With the keyword "MAXFIELDS" (9 characters) the token "MAXFIELDS|300" is longer than 10, and
    // the text from offset 10, "300", is the number. "MAXFIELDS|" alone is exactly 10 long and
    // gives 0.
    if (token.size() <= keyword.size() + 1) {
        return 0;
    }
    return leadingInt32(token.substr(keyword.size() + 1)).value_or(0);
}

std::string textOf(dao::Recordset& row, const std::string& column)
{
    return row.Fields(column).Value().toString();
}

// A folder as the options keep it: with a trailing separator, the application folder when empty.
std::string folderOr(const std::string& folder, const std::string& appPath)
{
    return shell::QualifyPath(folder.empty() ? appPath : folder);
}

// The dictionary path: relative to the application folder unless it is absolute.
std::string dictionaryPath(const std::string& path, const std::string& appPath)
{
    if (path.empty()) {
        return appPath;
    }
    // front() needs the empty case handled above. The result names a file, so unlike the folders
    // it gets no trailing separator: "dict.mdb" under "/app" becomes "/app/dict.mdb".
    return path.front() == '/' ? path : shell::QualifyPath(appPath) + path;
}

void readInt16Element(const std::string& section, const std::string& element, std::int16_t& member)
{
    const std::string text = shell::get_xml_element(section, element);
    // An empty text keeps the number the member already has, and so does a conversion that throws.
    if (!text.empty()) {
        keepOnFailure([&] { member = Variant(text).toInt16(); });
    }
}

void readTextElement(const std::string& xml, const std::string& element, std::string& member)
{
    const std::string text = shell::get_xml_element(xml, element);
    // An empty element cannot clear a member: help_general_file, for one, keeps its preset name.
    if (!text.empty()) {
        member = text;
    }
}

void readColourElement(const std::string& xml, const std::string& element, std::int32_t& member)
{
    const std::string text = shell::strip_cdata(shell::get_xml_element(xml, element));
    if (!text.empty()) {
        // A CDATA wrapper is taken off first, since the number must stand at the start of the
        // text. Without a leading number the colour stays as it was.
        if (const auto colour = leadingInt32(text)) {
            member = *colour;
        }
    }
}

void readBooleanElement(const std::string& xml, const std::string& element, bool& member)
{
    const std::string text = shell::get_xml_element(xml, element);
    // There is no test for empty text here: it goes through the conversion too, and the member is
    // left alone only if that throws.
    keepOnFailure([&] { member = Variant(text).toBool(); });
}

} // namespace

// Works in a fixed order: folders, then the data file name, then the connection paths built from
// both, then the two existence checks, and only then the reads from the dictionary. A false return
// does not roll back: the paths and module_id set up to that point stay in the object, so a caller
// must not take filled members as a sign of success.
bool ModuleOptions::LoadOptions(const ModuleLoadArguments& a)
{
    const std::string& app = a.apppath;
    const std::string appFolder = shell::QualifyPath(app);

    conn_project = a.project_file_path;
    // Without a registry database path_project still names FILES.MDB in the application folder,
    // while conn_project stays empty.
    path_project = a.project_file_path.empty() ? appFolder + "FILES.MDB" : a.project_file_path;

    auto setFolders = [&](const std::string& meds, const std::string& diction, const std::string& data,
                          const std::string& external, const std::string& employee) {
        path_meds = folderOr(meds, app);
        path_diction = dictionaryPath(diction, app);
        path_data = folderOr(data, app);
        path_external = folderOr(external, app);
        path_employee = folderOr(employee, app);
    };
    if (!a.project_file_path.empty()) {
        dao::Recordset row = KORLATransact().GetProjectData(conn_project, a.project_file_path, a.moduleid);
        keepOnFailure([&] {
            if (row.isOpen() && !row.EOF_()) {
                // All five columns are read before setFolders runs, so one unreadable column
                // leaves all five paths as they were, not a mixture. With no row they also stay,
                // and a path_diction that is still empty then fails the dictionary check below.
                setFolders(textOf(row, "medsPath"), textOf(row, "dictionpath"), textOf(row, "datastorpath"),
                           textOf(row, "externalpath"), textOf(row, "employeepath"));
            }
        });
    } else {
        setFolders(a.medsPath, a.dictionpath, a.datastorepath, a.externalpath, a.employeepath);
    }

    const std::string dataFileName = a.moduleid + ".MDB";
    // The application folder takes over only if the data folder lacks the module's file and the
    // application folder has it. If neither has it, path_data is kept and appears in the error
    // message.
    if ((path_data.empty() || !shell::fileexists(path_data + dataFileName)) && shell::fileexists(appFolder + dataFileName)) {
        path_data = appFolder;
    }
    // Comes after the fallback above so that an explicit data store folder wins over it.
    // path_data_base keeps the folder as given, path_data the form with a separator.
    if (!a.datastore_path.empty()) {
        path_data_base = a.datastore_path;
        path_data = shell::QualifyPath(a.datastore_path);
    }
    if (!a.datastore_external_file_extension.empty()) {
        data_file_external_extension = a.datastore_external_file_extension;
    }
    if (!a.datastore_file.empty()) {
        data_file_base = a.datastore_file;
    }

    const std::string upperId = shell::toUpperAscii(a.moduleid);
    // The comparison ignores ASCII case. Module "abc" with base "xyz" and extension "_1" gets
    // "ABC_1.MDB", and datastore_file does not affect the name. With base "ABC" the name is
    // datastore_file, or "ABC.MDB" when that is empty.
    if (shell::toUpperAscii(a.module_base) != upperId) {
        data_file = upperId + data_file_external_extension + ".MDB";
    } else {
        data_file = a.datastore_file.empty() ? upperId + ".MDB" : a.datastore_file;
    }

    // path_data and data_file must be final here; a later change to either would not reach the
    // connection paths.
    conn_data = path_data + data_file;
    conn_reabdata = conn_data;
    conn_dict = path_diction;
    conn_meds = path_meds + "meds.mdb";
    conn_mmeds = path_meds + "mmeds.mdb";
    conn_employee = path_employee + "employee.mdb";
    conn_clindata = appFolder + "clindata.mdb";
    module_id = upperId;

    // Checked before the queries below, which read from this file.
    if (shell::trimBlanks(path_diction).empty() || !shell::fileexists(path_diction)) {
        shell::VelMsg("Dictionary file " + path_diction + " does not exist.", shell::vbOKOnly, "");
        return false;
    }
    if (shell::trimBlanks(conn_data).empty() || !shell::fileexists(conn_data)) {
        shell::VelMsg("Database file " + conn_data + " does not exist.", shell::vbOKOnly, "");
        return false;
    }

    KORLATransact transact;
    {
        // The block ends this recordset's life before the system query starts. It must also run
        // before readSystemRow, which chooses a medication database only while the member is 0;
        // the -1 set here rules that choice out.
        dao::Recordset medicationGrids =
            transact.GetDictionaryData(conn_dict, path_diction, "edittype", "MASTER", "where edittype = ?", {3});
        bool found = false;
        keepOnFailure([&] { found = medicationGrids.isOpen() && !medicationGrids.EOF_(); });
        if (!found) {
            MedicationDatabase = -1;
        }
    }
    dao::Recordset system = transact.GetDictionaryData(conn_dict, path_diction, "", "system", "");
    // If the recordset is not open, the presets of the row's flags and tag keywords remain. That
    // differs from an open but empty one, for which readSystemRow still resets the keyword
    // members.
    if (system.isOpen()) {
        readSystemRow(system);
    }

    dictionary_xml = a.dictionary_xml;
    ReadXmlOptions(a.dictionary_xml);
    return true;
}

void ModuleOptions::readSystemRow(dao::Recordset& system)
{
    std::string tag;
    bool haveRow = false;
    keepOnFailure([&] { haveRow = !system.EOF_(); });
    if (haveRow) {
        // A failed read leaves tag empty, which then counts as a tag without keywords.
        keepOnFailure([&] { tag = textOf(system, "TAG"); });
    }
    // An empty system table gives 2, "MEDSDB|BOTH" gives 2, "MEDSDB|NEW" gives 1, and a row with
    // neither stays at 0.
    if (MedicationDatabase == 0) {
        if (!haveRow) {
            MedicationDatabase = 2;
        } else if (contains(tag, "MEDSDB|BOTH")) {
            MedicationDatabase = 2;
        } else if (contains(tag, "MEDSDB|NEW")) {
            MedicationDatabase = 1;
        }
    }
    if (haveRow) {
        // Each column is guarded on its own, so a missing or unconvertible one does not cost the
        // others.
        auto flag = [&](const char* column, bool& member) {
            keepOnFailure([&] { member = system.Fields(column).Value().toBool(); });
        };
        auto colour = [&](const char* column, std::int32_t& member) {
            keepOnFailure([&] {
                if (const auto value = leadingInt32(textOf(system, column))) {
                    member = *value;
                }
            });
        };
        flag("CASESTATUS", CaseStatus);
        flag("CASEPOSTPROC", PostProcCase);
        flag("SCRPOSTPROC", PostProcScreen);
        flag("NUMBERVARIABLES", NumberVars);
        flag("FIELDONSCREEN", ShowFieldnames);
        keepOnFailure([&] {
            const std::string utd = textOf(system, "UTDCHARACTER");
            // An empty column means "X", while a failed read keeps the character already set.
            UTDCharacter = utd.empty() ? "X" : utd;
        });
        flag("DEBUG_OPTIONS", DebugOn);
        colour("COLORREADONLY", ColorReadOnly);
        colour("COLORMANDATORY", ColorMandatory);
        colour("COLORNOTENTERED", ColorNotEntered);
        colour("COLORENTERED", ColorEntered);
    }

    // These are set outright, so a missing keyword means false even where the preset is true, as
    // for ClearDisabledGrid, DisableIfExitRule and PostProcGrid. The search is case-sensitive and
    // matches any part of the tag, so a new keyword must not contain an existing one, or it would
    // switch both on.
    ClearDisabledGrid = contains(tag, "CLEARDISABLEDGRID");
    WarnOnDisable = contains(tag, "WARNONDISABLE");
    DisableIfExitRule = contains(tag, "DISABLEIFEXITRULE");
    PostProcGrid = contains(tag, "POSTPROCGRID");
    SequentialDataEntry = contains(tag, "SEQUENTIAL");
    TabsFilledColor = contains(tag, "TABSFILLED");
    TabsHasDataColor = contains(tag, "TABSDATA");
    ScrollBarsForVGA = contains(tag, "SCROLLBARSFORVGA");
    UTDForCheckList = contains(tag, "UTDFORCHECKLIST");
    NoGuidelines = contains(tag, "NOGUIDELINES");
    NoAcronym = contains(tag, "NOACRONYM");
    DoCompile = contains(tag, "DOCOMPILE");
    CheckonPickone = contains(tag, "CHECKONPICKONE");
    UseAcronyms = contains(tag, "USEACRONYMS");
    // An absent keyword gives the default 15, but one that is present with a malformed number
    // gives 0. MAXFIELDS works the same way with 250.
    ListSwitchNumber = contains(tag, "LISTSWITCHNUMBER") ? tokenNumber(tag, "LISTSWITCHNUMBER") : 15;
    MaxFields = contains(tag, "MAXFIELDS") ? tokenNumber(tag, "MAXFIELDS") : 250;
}

void ModuleOptions::ReadXmlOptions(const std::string& xml)
{
    const std::string helpIds = shell::get_xml_element(xml, "HelpIDs");
    if (!helpIds.empty()) {
        readInt16Element(helpIds, "MainWindow", hlpid_mainwindow);
        readInt16Element(helpIds, "ICD9", hlpid_icd9);
        readInt16Element(helpIds, "SearchAid", hlpid_searchaid);
        readInt16Element(helpIds, "ViewText", hlpid_viewtext);
        readInt16Element(helpIds, "Grid", hlpid_grid);
        readInt16Element(helpIds, "PopUp", hlpid_popup);
        readInt16Element(helpIds, "Picture", hlpid_picture);
        readInt16Element(helpIds, "PostProc", hlpid_postproc);
        readInt16Element(helpIds, "PickVar", hlpid_pickvar);
    }

    const std::string interfaces = shell::get_xml_element(xml, "ProgrammerInterfaces");
    if (!interfaces.empty()) {
        const std::pair<const char*, std::string*> hooks[] = {
            {"GlobalObjectCreate", &interface_globalobjectcreate},
            {"OpenModule", &interface_openmodule},
            {"CreateCase", &interface_createcase},
            {"SaveCaseStart", &interface_savecasestart},
            {"LoadCase", &interface_loadcase},
            {"LoadWindow", &interface_loadwindow},
            {"LoadScreen", &interface_loadscreen},
            {"AboutBox", &interface_aboutbox},
            {"SaveVariable", &interface_savevariable},
            {"WarnVariableRule", &interface_warnvariablerule},
            {"ExitCase", &interface_exitcase},
            {"PostProcessCase", &interface_postproccase},
            {"PostProcessScreen", &interface_postprocscreen},
            {"SaveCaseExit", &interface_savecaseexit},
            {"BeforeMultipleEntry", &interface_beforemultipleentry},
            {"AfterMultipleEntry", &interface_aftermultipleentry},
            {"ButtonBar3", &interface_buttonbar3},
        };
        // Once the section exists, each hook is overwritten, so an element that yields empty text
        // clears its hook instead of keeping it as the help numbers do.
        for (const auto& [element, member] : hooks) {
            *member = shell::get_xml_element(interfaces, element);
        }
    }

    // The elements of these two sections are found anywhere in the text, once the section is there.
    if (!shell::get_xml_element(xml, "MainWindowProperties").empty()) {
        readTextElement(xml, "GeneralHelp", help_general_file);
        readTextElement(xml, "SpecificHelp", help_specific_file);
        readTextElement(xml, "CaseStatusLabel", CaseStatusLabel);
        readTextElement(xml, "CaseStatusButton", CaseStatusButton);
        readTextElement(xml, "CaseStatusLocation", CaseStatusLocation);
        readTextElement(xml, "WarningTitle", warningtitle);
        readTextElement(xml, "ButtonBarEnableDisable", ButtonBarEnableDisable);
        readTextElement(xml, "ButtonBarPosition", ButtonBarPosition);
        readTextElement(xml, "ButtonBar3Bitmap", ButtonBar3Bitmap);
        readTextElement(xml, "ButtonBar2Bitmap", ButtonBar2Bitmap);
        readTextElement(xml, "ButtonBar1Bitmap", ButtonBar1Bitmap);
        // Accepts "true" in any case, but only as the whole text; anything else, an empty element
        // included, sets false.
        ReloadScreensAfterAction = shell::toUpperAscii(shell::get_xml_element(xml, "ReloadScreensAfterAction")) == "TRUE";
    }
    if (!shell::get_xml_element(xml, "Preferences").empty()) {
        const std::pair<const char*, bool*> switches[] = {
            {"OpenFirstScreen", &openfirstscreen},
            {"OpenFirstSubTab", &openfirstsubtab},
            {"IncludeLabelsOnEnableDisable", &IncludeLabelsOnEnableDisable},
        };
        for (const auto& [element, member] : switches) {
            // "True" must appear in this spelling, anywhere in the text. These switches are only
            // ever turned on here: other text leaves the member as it is.
            if (contains(shell::get_xml_element(xml, element), "True")) {
                *member = true;
            }
        }
        readColourElement(xml, "TabBackColor", ColorDefaultTab);
        readColourElement(xml, "TabForeColor", ColorDefaultTabText);
        readColourElement(xml, "TabActiveColor", ColorActiveTab);
        readColourElement(xml, "TabActiveForeColor", ColorActiveTabText);
        readColourElement(xml, "SubTabBackColor", ColorDefaultSubTab);
        readColourElement(xml, "SubTabForeColor", ColorDefaultSubTabText);
        readColourElement(xml, "SubTabActiveColor", ColorActiveSubTab);
        readColourElement(xml, "SubTabActiveForeColor", ColorActiveSubTabText);
        readBooleanElement(xml, "SkipModulePostProcess", skipmodulepostproc);
        readBooleanElement(xml, "SkipExternalModulePostProcess", skipexternalmodulepostproc);
    }

    const std::string menus = shell::get_xml_element(xml, "APIMenuAdded");
    if (!menus.empty()) {
        // The scan starts at the first character and needs a variable because it writes the end
        // position back. With the empty prefix the top-level items get the keys "0", "1" and so
        // on, and they are added to whatever ModuleMenus_ already holds.
        std::int32_t position = 1;
        parse_xml_into_collection(menus, 0, position, *ModuleMenus_, "");
    }
}

} // namespace dictionary
