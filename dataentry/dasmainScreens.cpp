// The data-entry window's screens: opening a tab's or sub-tab's screen and closing it, the tab
// strips' events, and bringing the screen shown back in line after a change.

#include "dataentry/dasmain.h"

#include "dataentry/SessionDerive.h"
#include "dataentry/SessionPostProcess.h"
#include "dataentry/SessionRules.h"
#include "dataentry/ValueDisplay.h"
#include "dataentry/basSaveCase.h"
#include "dataentry/share_dataentry.h"

#include "dictionary/KORLATransact.h"
#include "dictionary/ModuleVariable.h"
#include "dictionary/clsSuperObject.h"

#include "equations/EnableDisable.h"
#include "equations/KORLAPostProcess.h"
#include "equations/basEquation.h"

#include "shell/ShellState.h"
#include "shell/basspeak.h"
#include "shell/WindowSupport.h"
#include "shell/shareable.h"

#include "platform/automation/AutomationError.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Twips.h"
#include "platform/ui/WaitCursor.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>

#include <cmath>
#include <exception>

namespace dataentry {

namespace ui = platform::ui;
namespace dao = platform::dao;
using platform::automation::Collection;
using platform::automation::Variant;
using shell::toLowerAscii;
using shell::toUpperAscii;
using shell::trimBlanks;

namespace {

// Moves the window from one screen to another. DES_FormVar_Open leaves the focused field,
// post-processes the screen shown, works out the tab's screen and module, changes the module if
// needed, and asks the load rules and the hook; then it fills the sub-tab strip or has
// VarForm_Load build the field objects. A locopt of -1 stands for the sub-tab strip, another value
// for a main tab. SpecialScreen_, SubTabsShown_ and the active tabs decide the current screen's
// name, so they must be set before a load. The old fields must be unloaded first, because
// VarForm_Load adds to the shared colVariables.
std::string text(dao::Recordset& rows, const char* column)
{
    return rows.Fields(column).Value().toString();
}

// The column's number; empty or non-numeric text reads 0.
double number(dao::Recordset& rows, const char* column)
{
    const dao::Variant value = rows.Fields(column).Value();
    if (value.isNull()) {
        return 0;
    }
    if (const double* real = value.real()) {
        return *real;
    }
    if (const std::int64_t* integer = value.integer()) {
        return static_cast<double>(*integer);
    }
    try {
        std::size_t used = 0;
        const std::string t = trimBlanks(value.toString());
        const double parsed = std::stod(t, &used);
        // std::stod accepts a numeric beginning, so the length it used is compared with the whole
        // text: "12abc" uses 2 of 5 characters and reads 0.
        return used == t.size() ? parsed : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

bool truth(dao::Recordset& rows, const char* column)
{
    const dao::Variant value = rows.Fields(column).Value();
    return !value.isNull() && value.toBool();
}

// The sub-tab arrays of a tab record are filled from slot 1, so a blank name there means that the
// tab has no sub-tabs.
bool hasSubTabs(const TabRecord& record)
{
    return !trimBlanks(record.SubTabScreenNames[1]).empty();
}

// The range is checked by at(): with no active tab, an index of -1 becomes a huge unsigned number
// and throws std::out_of_range, which the caller has to catch.
const TabRecord& tabRecord(int tab)
{
    return dataEntryState().ScreenTabs.at(static_cast<std::size_t>(tab));
}

// Writable access to the same record. The screen picker stores its choice through it, and
// gfcGetCurrentForm then reads that choice as the tab's screen.
TabRecord& tabRecordToChange(int tab)
{
    return dataEntryState().ScreenTabs.at(static_cast<std::size_t>(tab));
}

// A largest edge of a screen's fields must stay a 16-bit number of twips.
void checkEdge(double edge)
{
    // An edge of 32767 passes and 32768 throws; in VarForm_Load the throw ends the reading of
    // further fields and the text is shown to the user.
    if (edge > 32767 || edge < -32768) {
        throw std::runtime_error("Overflow");
    }
}

} // namespace

// The special screen wins over the tabs, and a shown sub-tab strip wins over the main tab. The
// strip counts from 0 and the record from 1, so active sub-tab 2 reads slot 3. An index out of
// range gives an empty name.
std::string dasmain::gfcGetCurrentForm()
{
    if (!SpecialScreen_.empty()) {
        return SpecialScreen_;
    }
    try {
        const TabRecord& record = tabRecord(tabScreens_->active());
        if (SubTabsShown_) {
            return toLowerAscii(trimBlanks(record.SubTabScreenNames.at(static_cast<std::size_t>(tabsubtabs_->active()) + 1)));
        }
        return toLowerAscii(trimBlanks(record.TabScreenName));
    } catch (const std::exception&) {
        return {};
    }
}

// Gives the title of a screen, or empty text when the screen is unknown or the query fails. A
// leading TAB in either case is cut off first, so "tabVisit" is looked up as "Visit".
std::string dasmain::GetScreenName(const std::string& locfldname)
{
    std::string name = locfldname;
    if (toUpperAscii(name.substr(0, 3)) == "TAB") {
        name = name.substr(3);
    }
    try {
        share_dataentry& s = dataEntryState();
        dao::Recordset rows = s.gdbdiction.OpenRecordset("SELECT FieldTitle FROM SCREENS WHERE screenname = ?",
                                                         dao::dbOpenSnapshot, {dao::Variant(name)});
        return rows.EOF_() ? std::string() : text(rows, "FieldTitle");
    } catch (const std::exception&) {
        return {};
    }
}

void dasmain::showMainTabs()
{
    // With its signals blocked, the strip can be given its count and captions without a slot
    // taking this for a choice of the user.
    const QSignalBlocker quiet(tabScreens_);
    tabScreens_->setCount(static_cast<int>(mainTabs_.tabs.size()));
    for (std::size_t tab = 0; tab < mainTabs_.tabs.size(); ++tab) {
        tabScreens_->setTabText(static_cast<int>(tab), shell::toQt(mainTabs_.tabs[tab].caption));
    }
    layOut();
}

// Color_Screen_Tabs works out the colours in the model, which are then copied to the visible
// strip. The model takes over the strip's active tab first, so that both agree on the selection.
void dasmain::colourTabs(bool subTabs, int parentTab, const std::string& screenFilter)
{
    share_dataentry& s = dataEntryState();
    ui::TabStrip& strip = subTabs ? *tabsubtabs_ : *tabScreens_;
    TabStrip& model = subTabs ? subTabs_ : mainTabs_;
    model.active = strip.active();
    SessionScreenChecks checks(s, s.SessionAppPath, true);
    Color_Screen_Tabs(model, subTabs, parentTab, screenFilter, s.goptions->module_id, s.SessionModuleId,
                      *s.goptions, s.ScreenTabs, &checks);
    // The loop stops at the shorter of the two, as the model and the strip may hold different
    // numbers of tabs.
    for (std::size_t tab = 0; tab < model.tabs.size() && static_cast<int>(tab) < strip.count(); ++tab) {
        const Tab& colours = model.tabs[tab];
        // A system colour as a tab's face is the strip's own face; its text keeps the colour.
        const QColor back = colours.backColour == 0 || ui::isSystemColour(colours.backColour)
                                ? QColor()
                                : ui::windowsColour(colours.backColour);
        // A colour of 0 means none was set; the invalid QColor passes that on to the strip.
        const QColor textColour = colours.textColour == 0 ? QColor() : ui::windowsColour(colours.textColour);
        strip.setTabColours(static_cast<int>(tab), back, textColour);
    }
}

// Each part is closed in its own try block, so a failure while the sub-tabs close does not keep
// the fields from being unloaded.
void dasmain::Close_All_Forms()
{
    try {
        SubTabForm_Unload();
    } catch (const std::exception&) {
    }
    try {
        VarForm_Unload(0);
    } catch (const std::exception&) {
    }
    ScreenLoaded_ = false;
}

// Raises the flag that makes gfcGetCurrentForm read the sub-tab instead of the main tab, and sizes
// the panel. Showing the panel is left to the caller, after the strip has been coloured.
void dasmain::SubTabForm_Load()
{
    SubTabsShown_ = true;
    ui::setTwipsWidth(*Picture2_, innerWidth());
}

void dasmain::SubTabForm_Unload()
{
    Picture2_->hide();
    SubTabsShown_ = false;
}

// The field objects release their controls while the collection still holds them, and then the
// collection is emptied. The collection object itself stays, and the next VarForm_Load fills it
// again.
void dasmain::Unload_Field_Objects()
{
    share_dataentry& s = dataEntryState();
    if (!s.colVariables) {
        return;
    }
    try {
        for (const Variant& entry : *s.colVariables) {
            const auto field = entry.objectAs<dictionary::clsSuperObject>();
            if (field) {
                field->UnloadObject(field->edittype());
            }
        }
        Clear_Collection(*s.colVariables);
    } catch (const std::exception& failure) {
        shell::VelMsg(std::string("Sub Closeform: ") + failure.what(), shell::vbOKOnly, "");
    }
}

// Unloads the fields and hides both panels even when the unloading throws. ScreenLoaded_ is not
// touched here, so the caller has to clear it.
void dasmain::VarForm_Unload(std::int16_t)
{
    try {
        Unload_Field_Objects();
    } catch (const std::exception&) {
    }
    Picture3_->hide();
    Picture1_->hide();
}

void dasmain::Unload_Forms(bool ALWAYSUNLOAD)
{
    try {
        const bool subTabsOfActive = hasSubTabs(tabRecord(tabScreens_->active()));
        // The strip stays up while the active tab has sub-tabs, because a change between sub-tabs
        // replaces just the fields below it. ALWAYSUNLOAD takes it down in that case too.
        if ((!subTabsOfActive || ALWAYSUNLOAD) && SubTabsShown_) {
            Picture2_->hide();
            SubTabForm_Unload();
        }
        if (ScreenLoaded_) {
            VarForm_Unload(0);
        }
        ScreenLoaded_ = false;
    } catch (const std::exception& failure) {
        shell::VelMsg(failure.what(), shell::vbOKOnly, "");
    }
}

// Puts the selection back after a refused move. Signals are blocked on both strips so that the
// return is not itself taken as a move, and the sub-tab is set back just when the move came from
// that strip.
void dasmain::Restore_Tab_Selection(std::int16_t locopt, std::int16_t tabIndex, std::int16_t subTabIndex)
{
    const QSignalBlocker quietMain(tabScreens_);
    const QSignalBlocker quietSub(tabsubtabs_);
    if (locopt == -1) {
        tabsubtabs_->setActive(subTabIndex);
    }
    tabScreens_->setActive(tabIndex);
}

// Here the signals stay live, and SubTabsShown_ rather than a locopt decides whether the sub-tab
// is set.
void dasmain::Restore_Screen_Tabs(std::int16_t tabIndex, std::int16_t subTabIndex)
{
    if (SubTabsShown_) {
        tabsubtabs_->setActive(subTabIndex);
    }
    tabScreens_->setActive(tabIndex);
}

// True means that the screen may be left. With no screen loaded or with post-processing switched
// off there is nothing to ask; a cancel by the user and an exception both give false, which keeps
// the caller on the screen.
bool dasmain::Screen_Postprocessing(bool casecomplete)
{
    if (!ScreenLoaded_ || !pub_postprocessscreen) {
        return true;
    }
    try {
        share_dataentry& s = dataEntryState();
        equations::FOPOSTPROCWindow window;
        SessionScreenHook hook(s);
        equations::KORLAPostProcess post(window, hook);
        SessionRuleRun run(s, s.SessionAppPath);
        SessionRuleTarget target(s);
        SessionDerivedRows derived(s);
        bool ppcancel = false;
        (void)casecomplete;
        post.PostProcess_Screen_or_Grid(s.goptions->module_id, pubCurrScreen, ppcancel, false, false, "",
                                        s.SessionAppPath, pub_postprocessscreen, s.goptions->warningtitle,
                                        s.goptions->hlpid_postproc, s.RuleEngine, s.Rules, run.call(), target, derived);
        Erase_Array(s.debugarr);
        return !ppcancel;
    } catch (const std::exception&) {
        return false;
    }
}

// Gives true when an ordinary tab has been carried through to the end, even one without data
// entry. The result is empty after a refusal or failure, and also after the case head or a sub-tab
// strip has been put up, so empty does not by itself mean failure.
Variant dasmain::DES_FormVar_Open(std::int16_t locopt, const std::string&, bool Specialform, const Variant&)
{
    share_dataentry& s = dataEntryState();
    try {
        cmdExit_->hide();
        lblCaseStatus_->hide();
        if (!Specialform && tabScreens_->count() == 0) {
            return {};
        }
        // The field with the focus is left first.
        if (ScreenLoaded_) {
            try {
                QWidget* active = QApplication::focusWidget();
                // The exit button and the dummy box belong to no field, so there is nothing to
                // leave when one of them has the focus.
                if (active != nullptr && active != cmdExit_ && active != txtDummy_ && s.colVariables &&
                    s.colVariables->Exists(pubCurrFieldName)) {
                    const auto current = s.colVariables->Item(pubCurrFieldName).objectAs<dictionary::clsSuperObject>();
                    const std::string owner = ui::controlTag(*active).toStdString();
                    if (current->edittype() != dictionary::Heading && s.colVariables->Exists(owner)) {
                        const auto leaving = s.colVariables->Item(owner).objectAs<dictionary::clsSuperObject>();
                        // A field that refuses to be left stops the move before anything has been
                        // unloaded; the tabs return to the selection last remembered.
                        if (!leaving->Lostfocus(static_cast<std::int16_t>(ui::controlIndex(*active)), -1)) {
                            Restore_Tab_Selection(locopt, LastTabIndex_, LastSubTabIndex_);
                            return {};
                        }
                    }
                    // The case header is refreshed just while the session's own module is open,
                    // not while a tab has another module open.
                    if (toUpperAscii(s.goptions->module_id) == toUpperAscii(s.SessionModuleId)) {
                        Refresh_Screentop(pubCurrFieldName);
                    }
                }
            } catch (const std::exception&) {
                // The rest of the leave is skipped.
            }
        }
        // The screen shown is post-processed; the user may choose to stay.
        if (!Screen_Postprocessing(false)) {
            Restore_Tab_Selection(locopt, LastTabIndex_, LastSubTabIndex_);
            return {};
        }
        // What the tab stands for.
        std::string screenname;
        std::string module;
        std::string spec;
        bool usePicker = false;
        std::string pickerScreenset;
        const int mainTab = tabScreens_->active();
        const int subTab = tabsubtabs_->active();
        if (Specialform) {
            module = toUpperAscii(s.SessionModuleId);
        } else if (locopt == -1) {
            const TabRecord& record = tabRecord(mainTab);
            // The strip counts from 0 and the record's slots from 1.
            const auto slot = static_cast<std::size_t>(subTab) + 1;
            screenname = toLowerAscii(trimBlanks(record.SubTabScreenNames.at(slot)));
            module = toUpperAscii(trimBlanks(record.SubTabModuleIds.at(slot)));
            spec = toUpperAscii(trimBlanks(record.SubTabSpecs.at(slot)));
            // On a sub-tab a non-blank spec is enough to call the picker; on a main tab
            // TabWholeScreenset decides.
            usePicker = !spec.empty();
        } else {
            const TabRecord& record = tabRecord(mainTab);
            screenname = toLowerAscii(trimBlanks(record.TabScreenName));
            module = toUpperAscii(trimBlanks(record.TabModuleId));
            spec = toUpperAscii(trimBlanks(record.TabSpec));
            usePicker = record.TabWholeScreenset != 0;
            pickerScreenset = record.TabScreensetName;
        }
        // The module the tab's text names.
        bool redraw = false;
        const std::size_t field = spec.find(":FIELD:");
        if (field == std::string::npos) {
            // The spec is used when the tab names no module itself. The three characters after the
            // first colon are taken, or the first three when there is no colon: "SET:ABC1" and
            // "ABC1" both give "ABC".
            if (module.empty() && !spec.empty()) {
                const std::size_t colon = spec.find(':');
                module = colon == std::string::npos ? spec.substr(0, 3) : spec.substr(colon + 1, 3);
            }
        } else {
            redraw = true;
            // The marker is 7 characters long, so "X:FIELD:SITE" gives the variable "SITE".
            const std::string variable = trimBlanks(spec.substr(field + 7));
            // The variable is looked up in the session's own case, so that module has to be open
            // again before fields_collection is asked.
            if (toUpperAscii(s.goptions->module_id) != toUpperAscii(s.SessionModuleId)) {
                OpenModule_Case(-1, 0, 0, s.SessionModuleId, s.SessionQid.toStringOrEmpty(),
                                s.SessionReabstra.toStringOrEmpty(), s.SessionScreenset, s.CurrentUserId,
                                s.gl_view_only != 0, s.SessionAppPath, dynamicxml);
            }
            if (s.fields_collection->Exists(variable)) {
                const std::string table = s.fields_collection->Item(variable).objectAs<dictionary::ModuleVariable>()->pcfile;
                dao::Recordset row = dictionary::KORLATransact().GetClinicalData(
                    s.goptions->conn_data, variable, table, "where QID = ? AND REABSTRA = ?",
                    {s.SessionQid.toStringOrEmpty(), s.SessionReabstra.toStringOrEmpty()});
                if (row.isOpen() && !row.EOF_()) {
                    const std::string stored = row.Fields(0).Value().toString();
                    // The value stored for the case replaces the tab's own module; without a row,
                    // the tab's module stands.
                    if (stored != module) {
                        module = stored;
                    }
                }
                row.Close();
            }
        }
        // The screen picker.
        if (usePicker) {
            screenname.clear();
            std::string chosenModule = module;
            std::string chosenSet = pickerScreenset;
            std::string chosenScreen;
            std::string variable;
            const std::size_t registry = toUpperAscii(s.goptions->path_project).find("FILES.MDB");
            // The project folder is the path up to the file name, so "data/files.mdb" gives
            // "data/". The search runs on an upper-cased copy and the cut on the original, which
            // keeps its case. When the name is not found, the whole path is taken.
            std::string project = s.goptions->path_project.substr(0, registry);
            std::string apppath = s.SessionAppPath;
            auto picker = shell::shellState().Classes->CreateObject("VelVariableSelect.vel_pickvariable");
            // The picker takes its arguments by position and writes its answers into the same
            // vector: the module comes back in place 1 and the screen in place 3, counted from 0.
            // Moving an entry here would break the reading below.
            std::vector<Variant> arguments{Variant(static_cast<std::int16_t>(pickerScreenset.empty() ? 6 : 4)),
                                           Variant(chosenModule), Variant(chosenSet), Variant(chosenScreen),
                                           Variant(variable), Variant(std::string()), Variant(false), Variant(false),
                                           Variant(std::string("Select Screen To Load")), Variant(std::string()),
                                           Variant(project), Variant(false), Variant(std::string()), Variant(false),
                                           Variant(std::string()), Variant(apppath),
                                           Variant(s.goptions->help_general_file), Variant(s.goptions->hlpid_pickvar)};
            platform::automation::Invoke(*picker, "GetModule_Screenset_Screen_Variable", arguments);
            picker.reset();
            chosenScreen = trimBlanks(arguments[3].toStringOrEmpty());
            module = toUpperAscii(trimBlanks(arguments[1].toStringOrEmpty()));
            if (!chosenScreen.empty()) {
                // The choice is cut to the width of a tab's screen name and written into the tab
                // record, because VarForm_Load gets its screen from there through
                // gfcGetCurrentForm and not from this local variable.
                screenname = toLowerAscii(chosenScreen.substr(0, tabScreenNameWidth));
                if (locopt == -1) {
                    tabRecordToChange(mainTab).SubTabScreenNames.at(static_cast<std::size_t>(subTab) + 1) = screenname;
                } else {
                    tabRecordToChange(mainTab).TabScreenName = screenname;
                }
            } else {
                // Without a chosen screen the empty module skips the module change below and later
                // leads to the message that no data entry is required.
                module.clear();
            }
        }
        // Another module: the outside case is left, the target opened.
        if (!module.empty() && toUpperAscii(module) != toUpperAscii(s.goptions->module_id)) {
            const bool outsideLoaded = toUpperAscii(s.goptions->module_id) != toUpperAscii(s.SessionModuleId);
            // A case of another module is saved and left before the next one is opened; the
            // session's own case is not closed on this way.
            if (outsideLoaded) {
                SaveCase_Exit(s.goptions, s.goptions->module_id, s.SessionQid.toStringOrEmpty(),
                              s.SessionReabstra.toStringOrEmpty(),
                              s.gl_view_only_except_casestatus == -1 ? 0 : s.gl_view_only, s.SessionStartTime,
                              s.SessionCumulativeTime.toStringOrEmpty(), 0, "");
            }
            const bool toSession = toUpperAscii(module) == toUpperAscii(s.SessionModuleId);
            std::string screenset;
            // On the way back to the session's module its own screenset is used. Another module
            // gets the tab's screenset when a main tab stands for a whole one, and an empty one
            // otherwise.
            if (toSession) {
                screenset = s.SessionScreenset;
            } else if (locopt != -1 && tabRecord(mainTab).TabWholeScreenset != 0) {
                screenset = tabRecord(mainTab).TabScreensetName;
            }
            if (!OpenModule_Case(-1, toSession ? 0 : -1, toSession ? 0 : -1, module, s.SessionQid.toStringOrEmpty(),
                                 s.SessionReabstra.toStringOrEmpty(), screenset, s.CurrentUserId, s.gl_view_only != 0,
                                 s.SessionAppPath, dynamicxml)) {
                // When the module cannot be opened, no fields are left on the screen.
                colourTabs(false, -1, PreviousScreen_);
                Unload_Forms();
                return {};
            }
        }
        // The screen-load rules.
        if (!Specialform) {
            SessionRuleRun run(s, s.SessionAppPath);
            // The load rules run after the module change, so they are asked with the target module
            // open. A forbidden screen takes down the sub-tab strip as well.
            const bool forbidden =
                equations::Run_Equation_Screenload(screenname, "GETVALUE", s.RuleEngine, s.Rules, run.call());
            Erase_Array(s.debugarr);
            if (forbidden) {
                Unload_Forms(true);
                return {};
            }
        }
        // The selection is remembered, an exit message shown.
        if (!Specialform) {
            // The selection is remembered this late so that a refusal in the steps above can still
            // go back to the old one. For a main tab the sub-tab is kept as -1.
            LastSubTabIndex_ = static_cast<std::int16_t>(locopt == -1 ? subTab : -1);
            LastTabIndex_ = static_cast<std::int16_t>(mainTab);
            if (!trimBlanks(s.cExitCaseMessage).empty()) {
                shell::VelMsg("Exit this case. " + s.cExitCaseMessage, shell::vbOKOnly, "");
            }
        }
        // The load-screen hook.
        if (!s.goptions->interface_loadscreen.empty() && s.InterfaceObject) {
            HookArguments a = sessionHookArguments(s, s.goptions->interface_loadscreen, s.goptions->module_id);
            std::string hookScreen = Specialform ? std::string("casehead") : screenname;
            a.screensetname = hookScreen;
            const Variant answer = s.InterfaceObject->GeneralLoadScreenCall(hookScreen, a);
            // What the hook changed is taken over before its answer is looked at, so it counts
            // even when the hook refuses the screen. An empty answer refuses as false does.
            takeBackFromHook(s, a);
            if (answer.isEmpty() || !answer.toBool()) {
                return {};
            }
        }
        // Opening.
        const auto panelTopBelow = [this](const QWidget& strip) {
            const ui::TwipsRect place = ui::twipsGeometry(strip);
            return place.top + place.height;
        };
        if (Specialform) {
            if (SubTabsShown_) {
                SubTabForm_Unload();
            }
            if (ScreenLoaded_) {
                VarForm_Unload(0);
            }
            ScreenLoaded_ = false;
            // VarForm_Load makes fields read-only from gl_view_only. The flag is lowered while the
            // case head is built, if the case status is exempt, and put back right after.
            const std::int16_t savedViewOnly = s.gl_view_only;
            if (s.gl_view_only_except_casestatus == -1) {
                s.gl_view_only = 0;
            }
            // This has to be set before VarForm_Load, which then reads "casehead" as the name of
            // the screen.
            SpecialScreen_ = "casehead";
            // The label is as wide as its caption needs, from its designed left.
            const double captionWidth =
                static_cast<double>(lblCaseStatus_->fontMetrics().horizontalAdvance(lblCaseStatus_->text()) + 12) *
                ui::twipsPerPixel;
            ui::setTwipsWidth(*lblCaseStatus_, std::max(4290.0, captionWidth));
            lblCaseStatus_->show();
            ui::setTwipsTop(*Picture1_, panelTopBelow(*picScreens_));
            ui::setTwipsTop(*Picture3_, 0);
            VarForm_Load();
            s.gl_view_only = savedViewOnly;
            ScreenLoaded_ = true;
            cmdExit_->show();
            if (toUpperAscii(s.goptions->CaseStatusLocation) == "BELOWSTATUS" && arrays_->Frame.exists(1)) {
                const ui::TwipsRect frame = ui::twipsGeometry(arrays_->Frame[1]);
                const ui::TwipsRect exit = ui::twipsGeometry(*cmdExit_);
                // The exit button goes 50 twips below the frame with their right edges in line: a
                // frame at 100 with a width of 5000 and a button 1200 wide give a left of 3900.
                ui::setTwipsGeometry(*cmdExit_, {frame.left + frame.width - exit.width, frame.top + frame.height + 50,
                                                 exit.width, exit.height});
            }
            lblCaseStatus_->show();
            PreviousScreen_.clear();
            return {};
        }
        // With this name cleared, gfcGetCurrentForm reads the tabs again.
        SpecialScreen_.clear();
        Unload_Forms();
        if (redraw) {
            update();
        }
        // PreviousScreen_ still names the screen that is being left, and it is passed as the
        // filter before the steps below renew it.
        colourTabs(false, -1, PreviousScreen_);
        // A main tab with sub-tabs has no fields built in this call. The strip is filled and the
        // method returns; a further call with -1 opens the sub-tab's screen.
        if (locopt != -1 && hasSubTabs(tabRecord(locopt))) {
            const TabRecord& record = tabRecord(locopt);
            subTabs_ = TabStrip{};
            // The first blank name ends the list, so a name after a gap gets no tab.
            for (std::size_t i = 1; i <= maxSubTabs && !trimBlanks(record.SubTabScreenNames[i]).empty(); ++i) {
                subTabs_.tabs.push_back({trimBlanks(record.SubTabTitles[i]), 0, 0});
            }
            {
                const QSignalBlocker quiet(tabsubtabs_);
                tabsubtabs_->setCount(static_cast<int>(subTabs_.tabs.size()));
                for (std::size_t i = 0; i < subTabs_.tabs.size(); ++i) {
                    tabsubtabs_->setTabText(static_cast<int>(i), shell::toQt(subTabs_.tabs[i].caption));
                }
                // The first sub-tab is selected inside the signal block, so its screen is not
                // opened from here.
                tabsubtabs_->setActive(0);
            }
            PreviousScreen_ = record.TabScreenName;
            placeSubTabs();
            SubTabForm_Load();
            colourTabs(true, mainTab, "");
            Picture2_->show();
            return {};
        }
        const bool subTabScreen = locopt == -1;
        // The field panel starts right below the lowest strip in use. VarForm_Load reads this
        // position back, so it has to be set before the load.
        const double panelTop = panelTopBelow(subTabScreen ? *Picture2_ : *picScreens_);
        if (!subTabScreen) {
            PreviousScreen_ = gfcGetCurrentForm();
        }
        ui::setTwipsTop(*Picture1_, panelTop);
        ui::setTwipsTop(*Picture3_, 0);
        if (!module.empty()) {
            VarForm_Load();
            ScreenLoaded_ = true;
        } else {
            shell::VelMsg("No data entry required on this tab.", shell::vbOKOnly, "");
        }
        if (subTabScreen) {
            // The sub-tabs are coloured with the old name as the filter, and the new name is
            // stored afterwards.
            colourTabs(true, mainTab, PreviousScreen_);
            PreviousScreen_ = gfcGetCurrentForm();
        }
        try {
            // The focus rests on the dummy box, so no field is entered by the opening itself and
            // the next leave finds no field to check.
            txtDummy_->setFocus();
        } catch (const std::exception&) {
        }
        return Variant(true);
    } catch (const std::exception& failure) {
        shell::VelMsg(failure.what(), shell::vbOKOnly, "");
        QApplication::restoreOverrideCursor();
        return {};
    }
}

// Makes one field object for each row of the screen's view, then sets the tab order, runs the
// enabling rules and connects the grids. Fields carry Status 3 while they are built and 0 once
// they are ready. A failure is shown, and the panels are still laid out with the fields read so
// far.
void dasmain::VarForm_Load()
{
    share_dataentry& s = dataEntryState();
    pubCurrScreen = gfcGetCurrentForm();
    pubCurrFieldName.clear();
    if (!s.colVariables) {
        s.colVariables = std::make_shared<Collection>();
    }
    const double panelTop = ui::twipsGeometry(*Picture1_).top;
    double largestRight = 0;
    double largestBottom = 0;
    std::string fieldnames;
    const bool caseStatus = SpecialScreen_ == "casehead";
    try {
        dao::Recordset rows;
        Open_View_Recordset("VIEWFIELDS", dao::dbOpenSnapshot, s.gdbdiction, rows, {pubCurrScreen});
        if (!rows.isOpen()) {
            throw std::runtime_error("The fields of the screen " + pubCurrScreen + " cannot be read.");
        }
        // TableDefs throws for a table that does not exist, and this is how its absence is found.
        // A field with a convert entry then gets the group -99.
        bool hasConvertGroups = false;
        try {
            s.gdbdiction.TableDefs("tblConvertGroups");
            hasConvertGroups = true;
        } catch (const std::exception&) {
            hasConvertGroups = false;
        }
        std::int16_t order = 1;
        for (; !rows.EOF_(); rows.MoveNext()) {
            auto field = std::make_shared<dictionary::clsSuperObject>();
            const std::string fieldname = text(rows, "VIEWS.fieldname");
            // The object joins the collection before it is filled, so Unload_Field_Objects also
            // reaches a field whose setup failed halfway.
            s.colVariables->Add(field, fieldname);
            field->Initialize();
            field->SetForm(*this);
            // The label columns may be absent from the dictionary; the object then keeps the value
            // it has.
            try {
                field->speak_labels = text(rows, "speak_labels");
            } catch (const std::exception&) {
            }
            try {
                field->speak_labels_end = text(rows, "speak_labels_after");
            } catch (const std::exception&) {
            }
            field->setFieldname(fieldname);
            field->setFieldTitle(text(rows, "FieldTitle"));
            field->setTitle(text(rows, "Title"));
            field->setOrder(order);
            field->setEdittype(static_cast<std::int16_t>(number(rows, "edittype")));
            field->setFieldLen(static_cast<std::int16_t>(number(rows, "fieldlen")));
            field->setFieldformat(text(rows, "Fieldformat"));
            const std::string convert = text(rows, "convert");
            if (!convert.empty()) {
                if (hasConvertGroups) {
                    dao::Recordset group = s.gdbdiction.OpenRecordset(
                        "SELECT \"GROUP\" FROM tblConvertGroups WHERE NAME = ?", dao::dbOpenSnapshot, {dao::Variant(convert)});
                    if (!group.EOF_()) {
                        field->ConvertGroup = static_cast<std::int16_t>(group.Fields(0).Value().toInteger());
                    }
                } else {
                    field->ConvertGroup = -99;
                }
            }
            try {
                // The tags of the two tables are joined in this order, so "A" and "B" give "A;B",
                // and an empty one still leaves its semicolon.
                field->tag = text(rows, "MASTER.tag") + ";" + text(rows, "VIEWS.tag");
            } catch (const std::exception&) {
            }
            field->Height = static_cast<float>(number(rows, "Height"));
            field->Width = static_cast<float>(number(rows, "Width"));
            field->top = static_cast<float>(number(rows, "top"));
            field->left = static_cast<float>(number(rows, "left"));
            field->readonly = truth(rows, "readonly");
            // In view-only mode these four edittypes keep the flag of their row; the other fields
            // become read-only.
            if (s.gl_view_only != 0 && field->edittype() != 3 && field->edittype() != 5 && field->edittype() != 32 &&
                field->edittype() != 33) {
                field->readonly = true;
            }
            field->mandatory = truth(rows, "mandatory");
            // A Null indent leaves the object's own value in place instead of setting 0.
            const dao::Variant indent = rows.Fields("indent").Value();
            if (!indent.isNull()) {
                field->indent = static_cast<std::int16_t>(indent.toInteger());
            }
            field->setEnabled(true);
            field->SaveDataToDb = true;
            field->RunEquations = true;
            field->ScreenIndex = static_cast<std::int16_t>(tabScreens_->active());
            if (SubTabsShown_) {
                field->SubScreenIndex = static_cast<std::int16_t>(tabsubtabs_->active());
            }
            const std::string fieldData = text(rows, "FieldData");
            if (!trimBlanks(fieldData).empty()) {
                field->AddFieldData(fieldData, text(rows, "fieldvalue"), 0, s.colVariables.get());
            }
            // The mark is set before the stored value goes in and stays through the enabling rules
            // below. EnableObjects passes over fields that carry it.
            field->Status = 3;
            const auto kind = field->edittype();
            // These three edittypes and fields of length 0 have no value read from the open
            // tables.
            if (kind != 3 && kind != 4 && kind != 5 && field->FieldLen() > 0) {
                try {
                    const auto table = static_cast<std::size_t>(Find_Table_Index(storageTable(fieldname), s.ADO_NAME));
                    field->setData(s.ado_rs.at(table).Fields(fieldname).Value().toString());
                } catch (const std::exception&) {
                    // A field without a stored value starts empty.
                }
            }
            field->setMode(-1);
            // The field is loaded last, when its place, flags and value have been set.
            field->LoadObject(s.colVariables.get());
            fieldnames += fieldname + ";";
            largestRight = std::max(largestRight, static_cast<double>(field->left) + field->Width);
            // The bottom edge counts from above the panel: a top of 3000, a height of 500 and a
            // panel top of 900 give 4400, and this sum is what checkEdge limits.
            largestBottom = std::max(largestBottom, static_cast<double>(field->top) + field->Height + panelTop);
            checkEdge(largestRight);
            checkEdge(largestBottom);
            ++order;
        }
        build_external_filter(fieldnames, *s.colVariables, s.gdbdiction);
        // The dummy box takes place 0, ahead of the fields. The order takes effect with apply(),
        // after the fields have been given their places from the last to the first.
        arrays_->tabOrder.setTabIndex(*txtDummy_, 0);
        rows.Close();
        for (std::int32_t i = s.colVariables->Count(); i >= 1; --i) {
            s.colVariables->Item(i).objectAs<dictionary::clsSuperObject>()->SetTabIndex();
        }
        arrays_->tabOrder.apply();

        SessionRuleRun run(s, s.SessionAppPath);
        SessionRuleTarget target(s);
        bool changed = false;
        bool resetvalue = false;
        // The rules run once the whole screen is in the collection, so a rule may address a field
        // that stands after its own.
        equations::Run_Equation_Enable_Disable("", pubCurrScreen, true, changed, "GETVALUE", false, false, resetvalue,
                                               target, s.RuleEngine, s.Rules, run.call());
        Erase_Array(s.debugarr);
        for (const Variant& entry : *s.colVariables) {
            // This must come before EnableObjects, which would otherwise skip the fields just
            // loaded.
            entry.objectAs<dictionary::clsSuperObject>()->Status = 0;
        }
        EnableObjects();
        connectGridButtons();
    } catch (const std::exception& failure) {
        shell::VelMsg(failure.what(), shell::vbOKOnly, "");
        QApplication::restoreOverrideCursor();
    }
    ui::setTwipsGeometry(*Picture1_, {0, panelTop, innerWidth(), innerHeight() - panelTop});
    surfaceHeight_ = largestBottom;
    // On the case head the surface reaches to the right edge of the exit button, so that the
    // button is not cut off by the width of the fields.
    surfaceWidth_ = caseStatus ? ui::twipsGeometry(*cmdExit_).left + ui::twipsGeometry(*cmdExit_).width : largestRight;
    ui::setTwipsGeometry(*Picture3_, {0, 0, surfaceWidth_, surfaceHeight_});
    Picture1_->show();
    Picture3_->show();
}

// Finds the fields of edittype 39 whose data names a field of this screen as their filter, and
// notes the list's name on that field. Of several lists with the same filter field, the last one
// read is kept.
void dasmain::build_external_filter(const std::string& locfields, Collection& loccolvariables, dao::Database& locdictdb)
{
    try {
        dao::Recordset lists = locdictdb.OpenRecordset("SELECT fieldname, FieldData FROM MASTER WHERE edittype = ?",
                                                       dao::dbOpenSnapshot, {dao::Variant(39)});
        const std::string fields = ";" + toUpperAscii(locfields);
        for (; !lists.EOF_(); lists.MoveNext()) {
            const std::string data = text(lists, "FieldData");
            // Six semicolons make seven parts, and the part at index 5 is the filter:
            // "a;b;c;d;e;SITE;g" gives SITE.
            if (std::count(data.begin(), data.end(), ';') != 6) {
                continue;
            }
            const std::string filter = shell::get_delimited_field(data, 5, ';');
            // Semicolons on both sides make the match a whole name, so SITE is found in
            // ";SITE;AGE;" but not in ";SITE2;AGE;".
            if (filter.empty() || fields.find(";" + toUpperAscii(filter) + ";") == std::string::npos) {
                continue;
            }
            if (loccolvariables.Exists(filter)) {
                loccolvariables.Item(filter).objectAs<dictionary::clsSuperObject>()->externalfilter =
                    toUpperAscii(text(lists, "fieldname"));
            }
        }
    } catch (const std::exception&) {
        // The filters found so far stand.
    }
}

// Carries the enabled state held by the module's variables over to the field objects. The setter
// is called just where the two differ, and a field that throws does not stop the others.
void dasmain::EnableObjects()
{
    share_dataentry& s = dataEntryState();
    if (!s.colVariables) {
        return;
    }
    for (const Variant& entry : *s.colVariables) {
        try {
            const auto field = entry.objectAs<dictionary::clsSuperObject>();
            if (!field || field->edittype() == dictionary::Heading || field->Status == 3 ||
                !s.fields_collection->Exists(field->fieldname())) {
                continue;
            }
            const bool caseStatus = toUpperAscii(field->fieldname()) == "ACTIONRS";
            bool choiceDisabled = false;
            if (caseStatus) {
                // The third choice of the case status can be disabled on its own. Its state is
                // noted before the field is switched and set again after it, as enabling the field
                // could enable this choice too. With a first index of 10 the control is number 12.
                const int index = field->nFirstIndex + 2;
                QWidget* choice = nullptr;
                if (s.goptions->CheckonPickone && arrays_->CheckBox.exists(index)) {
                    choice = &arrays_->CheckBox[index];
                } else if (arrays_->Radio.exists(index)) {
                    choice = &arrays_->Radio[index];
                }
                choiceDisabled = choice != nullptr && !choice->isEnabled();
            }
            const std::string state =
                s.fields_collection->Item(field->fieldname()).objectAs<dictionary::ModuleVariable>()->Enabled;
            // Y and U both enable; a state other than Y, U or N leaves the field as it is.
            if ((state == "Y" || state == "U") && !field->Enabled()) {
                field->setEnabled(true);
            } else if (state == "N" && field->Enabled()) {
                field->setEnabled(false);
            }
            if (caseStatus && choiceDisabled) {
                const int index = field->nFirstIndex + 2;
                if (s.goptions->CheckonPickone) {
                    arrays_->CheckBox[index].setEnabled(false);
                } else {
                    arrays_->Radio[index].setEnabled(false);
                }
            }
        } catch (const std::exception&) {
            // The next field.
        }
    }
}

// Puts the stored values of derived variables back into their fields. Each name must end with a
// semicolon, as the count of semicolons is the count of names: "A;B;" gives two, while the B of
// "A;B" would not be read.
void dasmain::RefreshDerived(const std::string& locfieldnames, const std::string& currentscreen, const std::string&)
{
    if (locfieldnames.empty()) {
        return;
    }
    share_dataentry& s = dataEntryState();
    const auto count = static_cast<int>(std::count(locfieldnames.begin(), locfieldnames.end(), ';'));
    for (int i = 0; i < count; ++i) {
        try {
            const std::string name = shell::get_delimited_field(locfieldnames, i, ';');
            if (toUpperAscii(name) == "TODAY") {
                continue;
            }
            // The derive rules of the variable on the screen shown, from the rules held in memory.
            bool derived = false;
            for (const auto* rule : s.Rules.rulesOfField(name)) {
                const std::string kind = toUpperAscii(trimBlanks(rule->eventtype));
                // A variable is refreshed when one of its derive rules belongs to the screen
                // shown; a rule for another screen does not count.
                if ((kind == "DERIVEIF" || kind == "DERIVALL") &&
                    toLowerAscii(trimBlanks(rule->screenname)) == toLowerAscii(currentscreen)) {
                    derived = true;
                    break;
                }
            }
            if (!derived) {
                continue;
            }
            const std::string table = storageTable(name);
            // This tests the beginning of the table's name: with the module ABC, a table ABCML1 is
            // passed over.
            if (toUpperAscii(table).rfind(toUpperAscii(s.goptions->module_id) + "ML", 0) == 0) {
                continue;
            }
            const auto index = static_cast<std::size_t>(Find_Table_Index(table, s.ADO_NAME));
            const dao::Variant value = s.ado_rs.at(index).Fields(name).Value();
            // A Null stored value shows as empty, and the names after it are still refreshed.
            s.colVariables->Item(name).objectAs<dictionary::clsSuperObject>()->setData(value.isNull() ? std::string()
                                                                                                    : value.toString());
        } catch (const std::exception&) {
            // A variable without a field on the screen or a table that is not open ends the refresh.
            return;
        }
    }
}

void dasmain::OpenFirstTab_Or_FirstSubtab(bool openfirstscreen, bool openfirstsubtab)
{
    if (openfirstscreen) {
        try {
            DES_FormVar_Open(static_cast<std::int16_t>(tabScreens_->active()), "", false);
        } catch (const std::exception&) {
        }
        // SubTabsShown_ is read after the main tab has been opened, since that call may have just
        // put the strip up.
        if (openfirstsubtab && SubTabsShown_) {
            try {
                DES_FormVar_Open(-1, "", false);
            } catch (const std::exception&) {
            }
        }
    } else if (openfirstsubtab && SubTabsShown_) {
        try {
            DES_FormVar_Open(-1, "", false);
        } catch (const std::exception&) {
        }
    }
}

// With the strip down, the main tab is opened first, which loads its screen or fills its strip.
// With the strip up, that step is skipped and the given sub-tab is opened directly.
void dasmain::Reload_Screens(std::int16_t subtabnumb)
{
    if (!SubTabsShown_) {
        DES_FormVar_Open(static_cast<std::int16_t>(tabScreens_->active()), "", false);
    }
    if (hasSubTabs(tabRecord(tabScreens_->active()))) {
        tabsubtabs_->setActive(subtabnumb);
        DES_FormVar_Open(-1, "", false);
    }
}

void dasmain::tabScreens_KeyUp(int keyCode, int)
{
    // The codes are Windows virtual keys: F1 is 112 and gives the speech help when speech is on.
    // Space, Enter and the left and right arrows open the tab that is active when the key is
    // released.
    if (keyCode == 112 && shell::shellState().SpeechEnabled == -1) {
        shell::VelMsg(shell::GetSAPIHelpFileMsg(), shell::vbOKOnly, "");
        return;
    }
    ui::WaitCursor hourglass;
    try {
        if (keyCode == 32 || keyCode == 39 || keyCode == 37 || keyCode == 13) {
            DES_FormVar_Open(static_cast<std::int16_t>(tabScreens_->active()), gfcGetCurrentForm(), false);
            // The sub-tab follows the main tab, whose opening fills the strip, and AdjustDisplay
            // comes last so that it works on the final screen.
            OpenFirstTab_Or_FirstSubtab(false, dataEntryState().goptions->openfirstsubtab);
            AdjustDisplay();
        }
    } catch (const std::exception&) {
        // The hourglass goes with the handler.
    }
}

void dasmain::tabsubtabs_KeyUp(int keyCode, int)
{
    if (keyCode == 112 && shell::shellState().SpeechEnabled == -1) {
        shell::VelMsg(shell::GetSAPIHelpFileMsg(), shell::vbOKOnly, "");
        return;
    }
    if (keyCode == 32 || keyCode == 39 || keyCode == 37 || keyCode == 13) {
        ui::WaitCursor hourglass;
        try {
            // The -1 names the sub-tab strip; the main tab is not opened again.
            DES_FormVar_Open(-1, "", false);
            AdjustDisplay();
        } catch (const std::exception&) {
        }
    }
}

// A click takes the same steps as an opening key: the main tab, its first sub-tab if the options
// ask for it, then the display. The wait cursor is tied to the scope and goes on an exception too.
void dasmain::tabScreens_Click()
{
    ui::WaitCursor hourglass;
    try {
        DES_FormVar_Open(static_cast<std::int16_t>(tabScreens_->active()), "", false);
        OpenFirstTab_Or_FirstSubtab(false, dataEntryState().goptions->openfirstsubtab);
        AdjustDisplay();
    } catch (const std::exception&) {
    }
}

void dasmain::tabsubtabs_Click()
{
    ui::WaitCursor hourglass;
    try {
        DES_FormVar_Open(-1, "", false);
        AdjustDisplay();
    } catch (const std::exception&) {
    }
}

} // namespace dataentry
