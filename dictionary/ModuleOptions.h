#pragma once

#include "platform/automation/AutomationObject.h"
#include "platform/automation/Collection.h"
#include "platform/automation/Variant.h"
#include "platform/dao/Recordset.h"

#include <cstdint>
#include <memory>
#include <string>

namespace dictionary {

// A colour whose high bit is set names a system colour by its index.
inline constexpr std::int32_t systemColour(std::int32_t index)
{
    return static_cast<std::int32_t>(0x80000000u | static_cast<std::uint32_t>(index));
}
inline constexpr std::int32_t colourWindowText = systemColour(8);
inline constexpr std::int32_t colourButtonText = systemColour(18);

// One item of the menus a module adds: the element's name, its text and its child items.
class ModuleMenuItem : public platform::automation::AutomationObject {
public:
    std::string Name;
    std::string Value;
    std::shared_ptr<platform::automation::Collection> xmlcol = std::make_shared<platform::automation::Collection>();

    const platform::automation::MemberTable& members() const override;
};

// What a module is loaded from: the registry database (or, without one, the five folders), the
// module id, the application folder, the module definition text and the data store.
struct ModuleLoadArguments {
    std::string project_file_path;
    std::string moduleid;
    std::string apppath;
    std::string dictionary_xml;
    std::string datastore_file;
    std::string datastore_path;
    std::string datastore_external_file_extension;
    std::string module_base;
    // Used only when project_file_path is empty.
    std::string medsPath;
    std::string dictionpath;
    std::string datastorepath;
    std::string externalpath;
    std::string employeepath;
};

// Everything the data-entry engine knows of the loaded module apart from its variables: folders
// and database files, the dictionary's installation flags, preferences, help numbers, the hook
// class identifiers and the added menus. One per loaded module, kept by the session as goptions
// and handed by reference to the rule runners, the hooks and the data access.
//
// Members keep the names the engine and the hooks use. Paths are plain file-system paths; a
// connection member is the full path of one database file.
class ModuleOptions : public platform::automation::AutomationObject {
public:
    bool CaseStatus = true;
    bool PostProcCase = true;
    bool PostProcScreen = true;
    bool PostProcGrid = true;
    bool NumberVars = false;
    bool ShowFieldnames = false;
    std::string UTDCharacter = "X";
    std::string warningtitle;
    std::int32_t ColorReadOnly = colourWindowText;
    std::int32_t ColorMandatory = colourWindowText;
    std::int32_t ColorNotEntered = colourWindowText;
    std::int32_t ColorEntered = colourWindowText;
    bool WarnOnDisable = false;
    bool ClearDisabledGrid = true;
    bool DisableIfExitRule = true;
    bool DebugOn = false;
    bool SequentialDataEntry = false;
    bool TabsFilledColor = false;
    bool TabsHasDataColor = false;
    bool ScrollBarsForVGA = false;
    bool UTDForCheckList = false;
    bool NoGuidelines = false;
    bool NoAcronym = false;
    // Sizes read from keyword tokens; 32 bits so that no token can overflow them.
    std::int32_t MaxFields = 250;
    std::int32_t ListSwitchNumber = 15;
    bool DoCompile = false;
    bool CheckonPickone = false;
    // -1 no medication grid, 0 the old database, 1 the new one, 2 both.
    std::int16_t MedicationDatabase = 0;
    bool UseAcronyms = false;
    std::string path_meds;
    std::string path_diction;
    std::string path_data;
    std::string path_data_base;
    std::string data_file_base;
    std::string data_file_external_extension;
    std::string data_file;
    std::string path_external;
    std::string path_employee;
    std::string path_project;
    std::string conn_live_data;
    std::string conn_data;
    std::string conn_reabdata;
    std::string conn_dict;
    std::string conn_mmeds;
    std::string conn_meds;
    std::string conn_employee;
    std::string conn_clindata;
    std::string conn_project;
    std::string module_id;
    // The module's storage tables, each followed by ";".
    std::string tables;
    std::string dictionary_xml;
    bool openfirstscreen = false;
    bool openfirstsubtab = false;
    bool NoColorTabs = false;
    std::int32_t ColorDefaultTab = colourWindowText;
    std::int32_t ColorDefaultTabText = colourButtonText;
    std::int32_t ColorActiveTab = colourWindowText;
    std::int32_t ColorActiveTabText = colourButtonText;
    std::int32_t ColorDefaultSubTab = colourWindowText;
    std::int32_t ColorDefaultSubTabText = colourButtonText;
    std::int32_t ColorActiveSubTab = colourWindowText;
    std::int32_t ColorActiveSubTabText = colourButtonText;
    std::string FirstScreenTopElement;
    bool IncludeLabelsOnEnableDisable = false;
    std::string CaseStatusLabel;
    std::string CaseStatusButton;
    std::string CaseStatusLocation;
    bool ReloadScreensAfterAction = false;
    std::string ButtonBarEnableDisable;
    std::string ButtonBarPosition;
    std::string ButtonBar3Bitmap;
    std::string ButtonBar2Bitmap;
    std::string ButtonBar1Bitmap;
    // Hooks: class identifier, ":", function option.
    std::string interface_globalobjectcreate;
    std::string interface_openmodule;
    std::string interface_createcase;
    std::string interface_savecasestart;
    std::string interface_loadcase;
    std::string interface_loadwindow;
    std::string interface_loadscreen;
    std::string interface_aboutbox;
    std::string interface_savevariable;
    std::string interface_warnvariablerule;
    std::string interface_exitcase;
    std::string interface_savecaseexit;
    std::string interface_postproccase;
    std::string interface_postprocscreen;
    std::string interface_beforemultipleentry;
    std::string interface_aftermultipleentry;
    std::string interface_buttonbar3;
    bool external_module_error_prevents_completion = false;
    bool skipmodulepostproc = false;
    bool skipexternalmodulepostproc = false;
    std::string help_general_file = "brenlow.hlp";
    std::int16_t hlpid_mainwindow = 63;
    std::int16_t hlpid_icd9 = 182;
    std::int16_t hlpid_searchaid = 207;
    std::int16_t hlpid_viewtext = 170;
    std::int16_t hlpid_grid = 129;
    std::int16_t hlpid_popup = 165;
    std::int16_t hlpid_picture = 127;
    std::int16_t hlpid_postproc = 79;
    std::int16_t hlpid_pickvar = 0;
    bool cancel_on_postprocess = false;
    platform::automation::Variant system_date;
    platform::automation::Variant totcumtime;
    platform::automation::Variant dynamic_xml;
    std::int32_t hwndHelp = 0;
    std::string help_specific_file;

    // The menus the module adds (section APIMenuAdded), items of class ModuleMenuItem.
    const std::shared_ptr<platform::automation::Collection>& ModuleMenus() const { return ModuleMenus_; }

    // Fills the options from the registry row (or the folders given), the dictionary's SYSTEM row
    // and MASTER table, and the module definition text. False, after its message, when the
    // dictionary or the data file is missing.
    bool LoadOptions(const ModuleLoadArguments& arguments);

    // The members of the sections HelpIDs, ProgrammerInterfaces, MainWindowProperties,
    // Preferences and APIMenuAdded of a module definition text; a missing section changes nothing.
    void ReadXmlOptions(const std::string& xml);

    // Scans one level of a menu text into items of retarray, keyed by parentlevel followed by
    // each item's 0-based place among its siblings; child elements go into the item's xmlcol,
    // one level deeper. currentposition is 1-based and is left where this level ended.
    void parse_xml_into_collection(const std::string& xmlstring, std::int32_t level, std::int32_t& currentposition,
                                   platform::automation::Collection& retarray, const std::string& parentlevel);

private:
    void readSystemRow(platform::dao::Recordset& system);

    std::shared_ptr<platform::automation::Collection> ModuleMenus_ =
        std::make_shared<platform::automation::Collection>();
};

} // namespace dictionary
