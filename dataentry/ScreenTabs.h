#pragma once

// The tab table of a screen set: main tabs with their sub-tabs, built from the dictionary, and the
// screen objects of the open screen set.

#include "dictionary/ModuleOptions.h"

#include "platform/automation/Collection.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace dataentry {

inline constexpr int maxMainTabs = 11;
inline constexpr int maxSubTabs = 10;
// Fixed widths of the table's texts.
inline constexpr std::size_t tabTitleWidth = 30;
inline constexpr std::size_t tabScreenNameWidth = 8;

// One main tab. Sub-tab arrays are used from index 1; an empty screen name marks an empty slot.
struct TabRecord {
    std::string title;
    std::string TabSpec;
    std::string TabScreenName;
    std::string TabModuleId;
    std::int16_t TabWholeScreenset = 0;
    std::string TabScreensetName;
    std::array<std::string, maxSubTabs + 1> SubTabTitles;
    std::array<std::string, maxSubTabs + 1> SubTabSpecs;
    std::array<std::string, maxSubTabs + 1> SubTabScreenNames;
    std::array<std::string, maxSubTabs + 1> SubTabModuleIds;
    std::array<std::string, maxSubTabs + 1> list;
};
using ScreenTabTable = std::array<TabRecord, maxMainTabs>;

// A strip of tabs as the engine sets it; the window shows it. Colours are the system's colour
// numbers (a high bit names a system colour).
struct Tab {
    std::string caption;
    std::int32_t backColour = 0;
    std::int32_t textColour = 0;
};
struct TabStrip {
    std::vector<Tab> tabs;
    int active = 0;
    // Twips; two rows of tabs need the taller strip.
    int height = 310;
    int pictureHeight = 270;
};

inline constexpr std::int32_t colourHasData = 0xFFFF00;
inline constexpr std::int32_t colourFilled = 0xFF00;
inline constexpr std::int32_t colourHasSubTabs = 0x808080;

// What colouring needs of the rules of a screen: whether it holds data, its enable and disable
// rules, and the count of its post-processing warnings. The rule engine provides it.
class ScreenChecks {
public:
    virtual ~ScreenChecks() = default;
    // The screen's empty-screen check: "-1" when it is empty.
    virtual std::string Check_If_Screen_Empty(const std::string& screenname) = 0;
    virtual void Run_Equation_Enable_Disable(const std::string& screenname) = 0;
    // The number of warnings the screen's post-processing finds.
    virtual std::int32_t Post_Process_Screen(const std::string& screenname) = 0;
};

// Fills the table and the main strip from the rows of the screen set. Main tabs beyond the
// table's 11 and sub-tabs beyond a tab's 10 are not added.
void Build_Screen_Tabs(const std::string& locscreensetname, dictionary::ModuleOptions& goptions,
                       ScreenTabTable& ScreenTabs, const std::string& qid, const std::string& reabstra,
                       const platform::automation::Collection& fields_collection, const std::string& apppath,
                       TabStrip& tabScreens);

// Fills the tab at tabIndex from the external module its spec names; true when sub-tabs were added.
std::int16_t Load_Module_Screens(const std::string& spec, dictionary::ModuleOptions& goptions,
                                 ScreenTabTable& ScreenTabs, int tabIndex, const std::string& qid,
                                 const std::string& reabstra, const platform::automation::Collection& fields_collection,
                                 const std::string& apppath);

// Fills colScreens with one clsScreens per screen of the set (up to the twelfth main screen).
// equations: the dictionary's EQUATIONS as a table recordset (it is put on its index
// FIELDNAMEEVENTTYPEORDER); not open means no screen has disable rules.
void Load_Screen_Objects(const std::string& screensetname, dictionary::ModuleOptions& goptions,
                         platform::automation::Collection& colScreens, platform::dao::Recordset& equations);

// Colours the tabs of a strip by the state of their screens. checks may be empty: then only the
// active and default colours are set.
void Color_Screen_Tabs(TabStrip& strip, bool subTabs, int tabIndex, const std::string& filter,
                       const std::string& optionsModuleId, const std::string& sessionModuleId,
                       const dictionary::ModuleOptions& goptions, const ScreenTabTable& ScreenTabs,
                       ScreenChecks* checks);

// Opens the dictionary rows of a screen's fields ("VIEWFIELDS"), a screen set's screens
// ("SCREENSETSSCREENS") or a grid's columns ("MULTVIEWFIELDS"), keyed by the first parameter.
// Always 0; on a failure the recordset stays unopened.
std::int16_t Open_View_Recordset(const std::string& kind, platform::dao::RecordsetType openType,
                                 platform::dao::Database& database, platform::dao::Recordset& recordset,
                                 const std::vector<std::string>& parameters);

// Removes every item of the collection.
void Clear_Collection(platform::automation::Collection& collection);

} // namespace dataentry
