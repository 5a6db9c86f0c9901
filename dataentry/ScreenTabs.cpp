/*
 * Builds a two-level tab strip from the screens of a dictionary screen set, with a parallel table
 * that says which screen, module and tag stand behind each tab, and colours the tabs.
 * Build_Screen_Tabs reads the rows in order and calls Load_Module_Screens for a main tab whose tag
 * points to another module. Color_Screen_Tabs later looks up the table by tab position, so strip
 * and table must come from the same build. Load_Screen_Objects runs the same query to fill a
 * collection of screen objects instead. While building or colouring, an exception ends the work
 * and keeps what is already done.
 */
#include "dataentry/ScreenTabs.h"

#include "dictionary/DictionaryQueries.h"
#include "dictionary/KORLAData.h"
#include "dictionary/KORLATransact.h"
#include "dictionary/ModuleVariable.h"
#include "dictionary/clsScreens.h"

#include "shell/EngineHelpers.h"
#include "shell/shareable.h"

#include "platform/automation/AutomationError.h"
#include "platform/dao/DaoError.h"

#include <exception>
#include <filesystem>

namespace dataentry {

namespace dao = platform::dao;
using platform::automation::Collection;
using shell::toLowerAscii;
using shell::toUpperAscii;
using shell::trimBlanks;

namespace {

// Cuts first and trims afterwards, so blanks inside the first width characters use up room. Text
// shorter than width is taken whole, because substr clamps the count.
std::string fixed(const std::string& text, std::size_t width)
{
    return trimBlanks(text.substr(0, width));
}

std::string text(dao::Recordset& rows, const char* column)
{
    return rows.Fields(column).Value().toString();
}

// A null column counts as false; the null test comes first so that toBool sees a real value.
bool flag(dao::Recordset& rows, const char* column)
{
    const dao::Variant value = rows.Fields(column).Value();
    return !value.isNull() && value.toBool();
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// A tag without a semicolon gets one, so "EXTERNAL:ABC" becomes "EXTERNAL:ABC;" and the item has
// the end mark that get_tag_item is told to look for.
std::string externalItem(std::string tag)
{
    if (!contains(tag, ";")) {
        tag += ";";
    }
    return shell::get_tag_item(tag, "EXTERNAL:", ";");
}

// Caption suffix of a main tab that has sub tabs. Color_Screen_Tabs searches captions for its
// arrow, so the two texts must stay in step.
constexpr const char* hasSubTabsMark = " --->";

} // namespace

// Depends on row order: a row with the subtab flag belongs to the main row last read before it.
// Rows A, a1, a2, B give main tabs 0 and 1, with a1 and a2 in sub-tab slots 1 and 2 of tab 0.
void Build_Screen_Tabs(const std::string& locscreensetname, dictionary::ModuleOptions& goptions,
                       ScreenTabTable& ScreenTabs, const std::string& qid, const std::string& reabstra,
                       const Collection& fields_collection, const std::string& apppath, TabStrip& tabScreens)
{
    // Both results are emptied before the query, so an unknown screen set or a failed read leaves
    // no tabs of an earlier build.
    ScreenTabs = ScreenTabTable{};
    tabScreens = TabStrip{};
    try {
        dao::Recordset rows = dictionary::KORLATransact().GetDictionaryRecordset(
            "SCREENSETSSCREENS", goptions.conn_dict, goptions.path_diction, {locscreensetname});
        if (!rows.isOpen() || rows.EOF_()) {
            return;
        }
        // mainTab is the index of the current main tab, -1 before the first. subTab is the last
        // slot filled under it; slots count from 1.
        int mainTab = -1;
        int subTab = 0;
        bool mainTabFits = false;
        for (; !rows.EOF_(); rows.MoveNext()) {
            const std::string screenname = toLowerAscii(fixed(text(rows, "screenname"), tabScreenNameWidth));
            std::string tag = text(rows, "tag");
            const std::string title = trimBlanks(text(rows, "title"));
            if (!flag(rows, "subtab")) {
                // When the table is full, the flag stays false until the next main row, so the sub
                // tabs of a dropped main tab are dropped too and do not land under the last one
                // kept.
                mainTabFits = mainTab + 1 < maxMainTabs;
                if (!mainTabFits) {
                    continue;
                }
                ++mainTab;
                subTab = 0;
                TabRecord& record = ScreenTabs[static_cast<std::size_t>(mainTab)];
                record.TabScreenName = screenname;
                bool addedSubTabs = false;
                if (!contains(tag, "EXTERNAL")) {
                    record.TabSpec = tag;
                    record.TabModuleId = goptions.module_id;
                } else {
                    record.TabSpec = externalItem(tag);
                    // The screen name must already be in the record, because a module with a
                    // single screen replaces it. A non-zero result means that sub tabs were filled
                    // in.
                    addedSubTabs = Load_Module_Screens(record.TabSpec, goptions, ScreenTabs, mainTab, qid, reabstra,
                                                       fields_collection, apppath) != 0;
                    // Counts the slots the module has just filled, so that later sub-tab rows
                    // follow them: after three module screens the next row goes to slot 4, if the
                    // limit allows.
                    for (const std::string& name : record.SubTabScreenNames) {
                        subTab += name.empty() ? 0 : 1;
                    }
                }
                // One caption is pushed for each record filled, which keeps the strip position
                // equal to the table index.
                tabScreens.tabs.push_back({title + (addedSubTabs ? hasSubTabsMark : ""), 0, 0});
                continue;
            }
            // Besides the limits, this skips sub-tab rows that come before any main tab, so
            // tabs.back() below has an element.
            if (mainTab < 0 || !mainTabFits || subTab >= maxSubTabs) {
                continue;
            }
            std::string& caption = tabScreens.tabs.back().caption;
            // The mark may already be there from the module's screens or an earlier sub-tab row;
            // it is added once.
            if (!contains(caption, hasSubTabsMark)) {
                caption += hasSubTabsMark;
            }
            ++subTab;
            TabRecord& record = ScreenTabs[static_cast<std::size_t>(mainTab)];
            const auto slot = static_cast<std::size_t>(subTab);
            record.SubTabScreenNames[slot] = screenname;
            record.SubTabTitles[slot] = fixed(text(rows, "title"), tabTitleWidth);
            if (contains(tag, ";")) {
                record.SubTabSpecs[slot] = shell::get_tag_item(tag, "EXTERNAL:", ";");
            } else {
                record.SubTabSpecs[slot] = tag;
                record.SubTabModuleIds[slot] = goptions.module_id;
            }
        }
        // Six or more main tabs switch to these larger heights; up to five keep the defaults of
        // TabStrip.
        if (tabScreens.tabs.size() > 5) {
            tabScreens.height = 525;
            tabScreens.pictureHeight = 480;
        }
    } catch (const std::exception&) {
        // The tabs built so far stay.
    }
}

// Finds the module named by spec, reads its screens from that module's own dictionary and fits
// them into the record by their number. Returns -1 when sub tabs were filled and 0 otherwise, even
// where the main tab itself was changed.
std::int16_t Load_Module_Screens(const std::string& spec, dictionary::ModuleOptions& goptions,
                                 ScreenTabTable& ScreenTabs, int tabIndex, const std::string& qid,
                                 const std::string& reabstra, const Collection& fields_collection,
                                 const std::string& apppath)
{
    if (tabIndex < 0 || tabIndex >= maxMainTabs) {
        return 0;
    }
    TabRecord& record = ScreenTabs[static_cast<std::size_t>(tabIndex)];
    std::int16_t result = 0;
    try {
        dictionary::KORLATransact transact;
        std::string moduleId;
        const auto fieldAt = spec.find(":FIELD:");
        if (fieldAt == std::string::npos) {
            const auto at = spec.find("EXTERNAL:");
            if (at != std::string::npos) {
                // The marker is 9 characters long and the module id is the 3 after it, so
                // "EXTERNAL:ABC" gives "ABC".
                moduleId = spec.substr(at + 9, 3);
            }
        } else {
            const std::string variable = trimBlanks(spec.substr(fieldAt + 7));
            // With ":FIELD:" the module id is a stored answer: the variable's pcfile names where
            // to read it, for the current QID and REABSTRA. An unknown variable or a missing row
            // leaves the id empty, and the tab stays as it was.
            if (fields_collection.Exists(variable)) {
                const auto item =
                    fields_collection.Item(variable).objectAs<dictionary::ModuleVariable>();
                dao::Recordset row = transact.GetClinicalData(goptions.conn_data, variable, item->pcfile,
                                                              "where QID = ? AND REABSTRA = ?", {qid, reabstra});
                if (row.isOpen() && !row.EOF_()) {
                    moduleId = trimBlanks(row.Fields(0).Value().toString());
                }
            }
        }
        if (moduleId.empty()) {
            return 0;
        }
        dao::Recordset project = transact.GetProjectData(goptions.conn_project, goptions.path_project, moduleId);
        if (!project.isOpen() || project.EOF_()) {
            return 0;
        }
        std::string dictionpath = project.Fields("dictionpath").Value().toString();
        // A relative dictionary path is taken from apppath. The colon test leaves paths with a
        // drive letter alone, even those that is_absolute does not accept.
        if (!contains(dictionpath, ":") && !std::filesystem::path(dictionpath).is_absolute()) {
            dictionpath = (std::filesystem::path(apppath) / dictionpath).string();
        }
        dao::Database external = dictionary::KORLAData::openDatabase(dictionpath, true);
        const auto query = dictionary::namedDictionaryQuery(external, "MODULESCREENS", {moduleId}, nullptr);
        if (!query) {
            return 0;
        }
        // Screens of the set "HEAD" plus the module id are left out of the count below; the
        // comparison ignores case and outer blanks.
        const std::string headerSet = toUpperAscii("HEAD" + moduleId);
        struct ExternalScreen {
            std::string set, name, tag, title;
        };
        std::vector<ExternalScreen> screens;
        dao::Recordset rows = external.OpenRecordset(query->sql, dao::dbOpenSnapshot, query->params);
        for (; !rows.EOF_(); rows.MoveNext()) {
            ExternalScreen screen{text(rows, "SCREENS.screensetname"), text(rows, "screenname"), text(rows, "tag"),
                                  text(rows, "SCREENS.title")};
            if (toUpperAscii(trimBlanks(screen.set)) != headerSet) {
                screens.push_back(std::move(screen));
            }
        }
        std::size_t count = 0;
        std::string setName;
        for (const ExternalScreen& screen : screens) {
            // A second set name means the module has more than one screen set. The count is forced
            // to 6, which selects the last branch below, and the empty name records that no single
            // set was found.
            if (count > 0 && screen.set != setName) {
                count = 6;
                setName.clear();
                break;
            }
            setName = screen.set;
            ++count;
        }
        // Two to five screens become sub tabs in slots 1 to 5, one screen takes over the main tab,
        // and more than five mark the tab as opening a whole screen set. With none, the record is
        // left alone.
        if (count >= 2 && count <= 5) {
            for (std::size_t i = 0; i < count; ++i) {
                const ExternalScreen& screen = screens[i];
                record.SubTabScreenNames[i + 1] = toLowerAscii(fixed(screen.name, tabScreenNameWidth));
                record.SubTabSpecs[i + 1] = contains(screen.tag, ";") ? shell::get_tag_item(screen.tag, "EXTERNAL:", ";")
                                                                      : screen.tag;
                record.SubTabModuleIds[i + 1] = moduleId;
                record.SubTabTitles[i + 1] = fixed(screen.title, tabTitleWidth);
            }
            result = -1;
        } else if (count == 1) {
            record.TabModuleId = moduleId;
            record.TabScreenName = toLowerAscii(fixed(screens.front().name, tabScreenNameWidth));
        } else if (count > 5) {
            record.TabModuleId = moduleId;
            record.TabWholeScreenset = -1;
            record.TabScreensetName = setName;
        }
    } catch (const std::exception&) {
        // The result reached so far stands.
    }
    return result;
}

// Refills colScreens with one object per row, keyed by lower-case screen name. A parent is marked
// only if it is already in the collection, so its row must come before those of its sub tabs.
void Load_Screen_Objects(const std::string& screensetname, dictionary::ModuleOptions& goptions, Collection& colScreens,
                         dao::Recordset& equations)
{
    try {
        Clear_Collection(colScreens);
        dao::Recordset rows = dictionary::KORLATransact().GetDictionaryRecordset(
            "SCREENSETSSCREENS", goptions.conn_dict, goptions.path_diction, {screensetname});
        if (!rows.isOpen()) {
            return;
        }
        if (equations.isOpen()) {
            // Seek below works on the current index, so it is chosen before the loop.
            equations.setIndex("FIELDNAMEEVENTTYPEORDER");
        }
        int mainScreens = 0;
        // Only main screens count towards the limit of twelve; sub-tab rows do not use it up.
        for (; !rows.EOF_() && mainScreens < 12; rows.MoveNext()) {
            const bool subtab = flag(rows, "subtab");
            if (subtab) {
                const std::string parent = toLowerAscii(trimBlanks(text(rows, "parentscreen")));
                if (colScreens.Exists(parent)) {
                    colScreens.Item(parent).objectAs<dictionary::clsScreens>()->screenisparent = true;
                }
            } else {
                ++mainScreens;
            }
            auto screen = std::make_shared<dictionary::clsScreens>();
            screen->screenname = toLowerAscii(trimBlanks(text(rows, "screenname")));
            screen->External = text(rows, "tag");
            if (equations.isOpen()) {
                const std::string upper = toUpperAscii(screen->screenname);
                // Seeking with ">=" can stop on another name when this one has no equations, hence
                // the second comparison of the name. The event type is checked on that one record.
                equations.Seek(">=", upper);
                screen->screenhasdisables =
                    !equations.NoMatch() &&
                    toUpperAscii(equations.Fields("fieldname").Value().toString()) == upper &&
                    toUpperAscii(trimBlanks(equations.Fields("eventtype").Value().toString())) == "SCRDISABLE";
            }
            colScreens.Add(screen, screen->screenname);
        }
    } catch (const std::exception&) {
        // The screens added so far stay.
    }
}

// Colours one level of tabs; tabIndex names the main tab whose sub tabs are shown and matters only
// when subTabs is set. A blank filter covers every tab, otherwise the data checks run just for the
// named screen.
void Color_Screen_Tabs(TabStrip& strip, bool subTabs, int tabIndex, const std::string& filter,
                       const std::string& optionsModuleId, const std::string& sessionModuleId,
                       const dictionary::ModuleOptions& goptions, const ScreenTabTable& ScreenTabs,
                       ScreenChecks* checks)
{
    if (subTabs && (tabIndex < 0 || tabIndex >= maxMainTabs)) {
        return;
    }
    const std::string wanted = toLowerAscii(trimBlanks(filter));
    try {
        for (std::size_t p = 0; p < strip.tabs.size(); ++p) {
            std::string screen;
            if (subTabs) {
                if (p + 1 > maxSubTabs) {
                    break;
                }
                // Strip positions count from 0 but sub-tab slots from 1, so the first sub tab
                // reads slot 1.
                screen = ScreenTabs[static_cast<std::size_t>(tabIndex)].SubTabScreenNames[p + 1];
            } else {
                if (p >= maxMainTabs) {
                    break;
                }
                screen = ScreenTabs[p].TabScreenName;
            }
            screen = toLowerAscii(trimBlanks(screen));
            if (screen.empty()) {
                continue;
            }
            Tab& tab = strip.tabs[p];
            const bool active = static_cast<int>(p) == strip.active;
            // NoColorTabs suppresses only these basic colours; the data colours further down are
            // still set.
            auto plainColours = [&] {
                if (goptions.NoColorTabs) {
                    return;
                }
                if (subTabs) {
                    tab.backColour = active ? goptions.ColorActiveSubTab : goptions.ColorDefaultSubTab;
                    tab.textColour = active ? goptions.ColorActiveSubTabText : goptions.ColorDefaultSubTabText;
                } else {
                    tab.backColour = active ? goptions.ColorActiveTab : goptions.ColorDefaultTab;
                    tab.textColour = active ? goptions.ColorActiveTabText : goptions.ColorDefaultTabText;
                }
            };
            // Tabs of a module other than the session's, or with both data options off, get basic
            // colours without any check, whatever the filter says.
            if (optionsModuleId != sessionModuleId || (!goptions.TabsHasDataColor && !goptions.TabsFilledColor)) {
                plainColours();
                continue;
            }
            // Tabs left out by the filter keep the colours they have, so one screen can be
            // refreshed after a change without checking the others.
            if (!wanted.empty() && screen != wanted) {
                continue;
            }
            plainColours();
            if (checks == nullptr) {
                continue;
            }
            // Later settings win: has-data is overwritten by filled, and both by the sub-tab
            // colour. The result "-1" stands for an empty screen.
            if (goptions.TabsHasDataColor && checks->Check_If_Screen_Empty(screen) != "-1") {
                tab.backColour = colourHasData;
            }
            if (goptions.TabsFilledColor) {
                // The enable and disable equations run only on a pass without a filter, and before
                // Post_Process_Screen examines the screen.
                if (wanted.empty()) {
                    checks->Run_Equation_Enable_Disable(screen);
                }
                if (checks->Post_Process_Screen(screen) == 0) {
                    tab.backColour = colourFilled;
                }
            }
            if (contains(tab.caption, "--->")) {
                tab.backColour = colourHasSubTabs;
            }
        }
    } catch (const std::exception&) {
        // The colours set so far stay.
    }
}

// Returns 0 in every case, so a caller must look at the recordset itself. An unlisted kind, an
// empty parameter list or a query that is not found leaves the recordset as it was passed in; only
// the first parameter is used.
std::int16_t Open_View_Recordset(const std::string& kind, dao::RecordsetType openType, dao::Database& database,
                                 dao::Recordset& recordset, const std::vector<std::string>& parameters)
{
    if (parameters.empty()) {
        return 0;
    }
    try {
        const std::string name = toUpperAscii(kind);
        if (name != "VIEWFIELDS" && name != "SCREENSETSSCREENS" && name != "MULTVIEWFIELDS") {
            return 0;
        }
        const auto query = dictionary::namedDictionaryQuery(database, name, {parameters.front()}, nullptr);
        if (query) {
            recordset = database.OpenRecordset(query->sql, openType, query->params);
        }
    } catch (const std::exception&) {
        // After a failure the caller gets a fresh, unopened recordset instead of the previous one.
        recordset = dao::Recordset();
    }
    return 0;
}

void Clear_Collection(Collection& collection)
{
    try {
        // Items count from 1 and the rest move up after each removal, so taking the first one
        // Count times empties the collection.
        for (std::int32_t n = collection.Count(); n > 0; --n) {
            collection.Remove(1);
        }
    } catch (const std::exception&) {
        // What could not be removed stays.
    }
}

} // namespace dataentry
