// The data-entry window's commands: the one dispatcher behind the menus and the button bar, help,
// About, the case notes, pausing the clock and printing the window.

#include "dataentry/dasmain.h"

#include "dataentry/KORLADELookups.h"
#include "dataentry/ValueDisplay.h"
#include "dataentry/basSaveCase.h"
#include "dataentry/share_dataentry.h"

#include "dictionary/KORLATransact.h"

#include "shell/EngineHelpers.h"
#include "shell/ShellState.h"
#include "shell/WindowSupport.h"
#include "shell/basspeak.h"
#include "shell/shareable.h"

#include "platform/help/Help.h"
#include "platform/ui/PrinterDialog.h"
#include "platform/ui/WaitCursor.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QPrinter>

#include <exception>
#include <memory>

namespace dataentry {

namespace ui = platform::ui;
namespace dao = platform::dao;
using platform::automation::Variant;
using shell::toUpperAscii;
using shell::trimBlanks;

namespace {

// The menus' items: menu, name, caption, command (empty for a separator), shown.
struct MenuItem {
    // Key into menus_; addCommandMenus looks it up with at(), which throws when the window built
    // no menu under that key.
    const char* menu;
    const char* name;
    const char* caption;
    // Passed to Run_Data_Entry_Command exactly as written here. The comparison there is
    // case-sensitive, and a text it does not know goes to the module's hook.
    const char* command;
    // An item with false is still created and connected to its command; it is only hidden.
    bool visible;
};
// Items are appended in table order, so the order of the rows within one menu is the order the
// user sees.
constexpr MenuItem menuItems[] = {
    {"File", "mnuprintsetup", "&Printer Setup", "bdprtsetup", true},
    {"File", "mnuprint", "Print &Screen", "bdprtscreen", true},
    {"File", "mnuexit", "&Stop Data Entry (validate and exit assessment)", "bdexit", true},
    {"HIPPS", "mnuhipps", "&HIPPS", "HIPPS", false},
    {"Options", "mnuicd9", "&ICD9 Lookup", "ICD9", true},
    {"Administration", "mnuagency", "Edit &Facility Data", "FACILITY", true},
    {"Administration", "mnupatient", "Edit &Patient Data", "PATIENT", true},
    {"Administration", "mnubranch", "Edit &Branch Data", "BRANCH", false},
    {"Help", "mnugeneralhelp", "&General Help", "bdhlpgen", true},
    {"Help", "mnudash1", "-", "", true},
    {"Help", "mnuabout", "&About", "bdabout", true},
};

// The menus' own names and captions.
struct MenuTitle {
    const char* menu;
    const char* name;
    const char* caption;
};
constexpr MenuTitle menuTitles[] = {{"File", "mnufile", "&File"},
                                    {"HIPPS", "mnuhippsmenu", "&HIPPS"},
                                    {"Options", "mnuoptions", "&Options"},
                                    {"Administration", "mnuedit", "A&dministration"},
                                    {"Help", "mnuhelp", "&Help"}};

// Adds no separator, so folder must already end with one. Only the folder is put in capitals:
// "c:\app\" and "help.chm" give "Help file C:\APP\help.chm does not exist."
std::string helpFileMissing(const std::string& folder, const std::string& file)
{
    return "Help file " + toUpperAscii(folder) + file + " does not exist.";
}

// The help calls return an error only on failure; an empty optional shows nothing.
void showHelpFailure(const std::optional<platform::help::HelpError>& failure)
{
    if (failure) {
        shell::VelMsg(failure->description(), shell::vbOKOnly, "");
    }
}

// The case's notes as stored; empty without a row.
std::string storedNotes(share_dataentry& s)
{
    // The order of the tests matters: the list must have an entry before it is indexed, and the
    // recordset must be open before its end is asked for.
    if (s.ado_rs.empty() || !s.ado_rs[0].isOpen() || s.ado_rs[0].EOF_()) {
        return {};
    }
    return s.ado_rs[0].Fields("notes").Value().toString();
}

// The view-only value used for timing the case. When only the case status may be changed (-1), the
// clock is treated as in normal entry: gl_view_only -1 with the exception at -1 gives 0, with the
// exception at 0 it gives -1.
std::int16_t timingViewOnly(const share_dataentry& s)
{
    return s.gl_view_only_except_casestatus == -1 ? std::int16_t{0} : s.gl_view_only;
}

} // namespace

// Needs the menus, the bar buttons and cmdExit_ to exist already, as it only fills and connects
// them.
void dasmain::addCommandMenus()
{
    for (const MenuTitle& title : menuTitles) {
        QMenu* menu = menus_.at(title.menu);
        menu->setTitle(QString::fromLatin1(title.caption));
        menu->menuAction()->setObjectName(QString::fromLatin1(title.name));
    }
    for (const MenuItem& item : menuItems) {
        QMenu* menu = menus_.at(item.menu);
        // An empty command marks a separator. It gets a name and visibility like the others but no
        // handler.
        QAction* action = std::string(item.command).empty() ? menu->addSeparator() : menu->addAction(QString::fromLatin1(item.caption));
        action->setObjectName(QString::fromLatin1(item.name));
        action->setVisible(item.visible);
        if (!std::string(item.command).empty()) {
            // The command is copied into the handler as a string of its own, so the handler does
            // not depend on the loop variable.
            connect(action, &QAction::triggered, this, [this, command = std::string(item.command)] {
                Run_Data_Entry_Command(command);
            });
        }
    }
    for (const auto& [index, button] : cmdDataEntry_) {
        // The index is captured by its own initializer because a structured binding cannot
        // portably be captured by name.
        connect(button, &QPushButton::clicked, this, [this, index = index] { cmdDataEntry_Click(index); });
    }
    connect(cmdExit_, &QPushButton::clicked, this, &dasmain::cmdExit_Click);
}

void dasmain::Run_Data_Entry_Command(const std::string& requested)
{
    share_dataentry& s = dataEntryState();
    // Read before any command runs, so that the screen reloaded at the end is the one the user was
    // on. It is 0 when no sub-tabs are shown.
    const auto subtab = static_cast<std::int16_t>(SubTabsShown_ ? tabsubtabs_->active() : 0);
    // Every command containing "bndCustom" is reduced to that one word, so "bndCustom3" reaches
    // the hook as "bndCustom".
    const std::string command = requested.find("bndCustom") != std::string::npos ? std::string("bndCustom") : requested;
    try {
        if (command == "bdexit") {
            // An empty result means the field being edited refused to be left, so the user stays
            // on it and stopping does not begin.
            if (ValidateReopenModule(true, true).isEmpty()) {
                return;
            }
            Stop_Data_Entry(subtab);
        } else if (command == "bdprtsetup") {
            ui::showPrinterSetup(this);
        } else if (command == "bdprtscreen") {
            Print_Screen_Cmd(*this);
        } else if (command == "bdhlpgen") {
            // The checks run in a fixed order: speech, existence, then the kind of file. ".CHM" is
            // tested before "32", so "HELP32.CHM" opens as HTML help, "HELP32.HLP" in the finder
            // and "HELP.HLP" at its contents.
            const std::string folder = shell::QualifyPath(s.SessionAppPath);
            const std::string file = folder + s.goptions->help_general_file;
            // With speech on, the user is told the file's path instead of having a help window
            // opened; whether the file exists is not checked on this path.
            if (shell::shellState().SpeechEnabled == -1) {
                shell::VelMsg("The help file " + file + " can be read by a third party reader. ", shell::vbOKOnly, "");
            } else if (!shell::fileexists(file)) {
                shell::VelMsg(helpFileMissing(folder, s.goptions->help_general_file), shell::vbOKOnly, "");
            } else if (toUpperAscii(s.goptions->help_general_file).find(".CHM") != std::string::npos) {
                // The kind is told by the file's name, never by the folder it lies in.
                shell::show_html_help(this, file, 1);
            } else if (s.goptions->help_general_file.find("32") != std::string::npos) {
                showHelpFailure(platform::help::showFinder(this, file));
            } else {
                showHelpFailure(platform::help::showContents(this, file));
            }
        } else if (command == "bdhlpmodule") {
            std::string dictionaryFile;
            // Module help is looked for beside the data dictionary, not in the application folder.
            // A module_id of "ABC" gives "ABCDICT.hlp". The file name split off into
            // dictionaryFile is not used further.
            const std::string folder = shell::QualifyPath(shell::split_path(s.goptions->path_diction, dictionaryFile));
            const std::string file = folder + s.goptions->module_id + "DICT.hlp";
            if (shell::fileexists(file)) {
                showHelpFailure(platform::help::showContents(this, file));
            } else {
                shell::VelMsg(helpFileMissing(folder, toUpperAscii(s.goptions->module_id) + "DICT.HLP"),
                              shell::vbOKOnly, "");
            }
        } else if (command == "bdhlpguide") {
            const std::string folder = shell::QualifyPath(s.SessionAppPath);
            const std::string file = folder + "DESguide.hlp";
            if (shell::fileexists(file)) {
                showHelpFailure(platform::help::showContents(this, file));
            } else {
                shell::VelMsg("General Data Entry Guidelines help file " + toUpperAscii(folder) +
                                  "DESguide.hlp does not exist. (NOTE: THIS IS NOT DELIVERED WITH BRENLOW BUT IS TO "
                                  "BE CREATED BY THE USER OF BRENLOW IF NEEDED).",
                              shell::vbOKOnly, "");
            }
        } else if (command == "bdabout") {
            About();
        } else {
            // Every command not matched above, such as "ICD9" or "FACILITY", comes here. The field
            // must be left first, because the screens are reloaded after the hook.
            if (ValidateReopenModule(true, true).isEmpty()) {
                return;
            }
            bool exitMainForm = false;
            // The hook has its own try so that a failure in it still lets the requery and reload
            // below run.
            try {
                if (s.InterfaceObject) {
                    HookArguments a = sessionHookArguments(s, command, s.goptions->module_id);
                    a.function_option = command;
                    // The hook gets a copy, so a change it makes to this flag does not reach the
                    // session.
                    std::int16_t exceptCaseStatus = s.gl_view_only_except_casestatus;
                    s.InterfaceObject->GeneralMenuCall(exitMainForm, this, exceptCaseStatus, a);
                    // The session's objects are replaced only when the hook hands back something;
                    // an empty pointer leaves the current ones in use.
                    if (a.fields_collection) {
                        s.fields_collection = a.fields_collection;
                    }
                    if (a.goptions) {
                        s.goptions = a.goptions;
                    }
                }
            } catch (const std::exception&) {
                // A failing hook is passed by; the screens show what is stored.
            }
            if (exitMainForm) {
                // Goes through the button so that leaving takes the same path as a user's click,
                // connected in addCommandMenus. Returning here skips the reload of a window that
                // is being left.
                cmdExit_->click();
                return;
            }
            // The hook may have changed stored data, so the case's rows are read again before the
            // header and the screens are rebuilt.
            Requery_Case_Recordsets();
            Load_Screentop();
            Reload_Screens(subtab);
        }
    } catch (const std::exception&) {
        // The command ends; data entry goes on.
    }
}

// Each button first makes the field being edited let go; if it refuses, nothing runs. A command
// that validates in the dispatcher does so a second time there. An index without a case, such as
// 3, ends after the validation with no reload.
void dasmain::cmdDataEntry_Click(int index)
{
    const auto subtab = static_cast<std::int16_t>(SubTabsShown_ ? tabsubtabs_->active() : 0);
    if (ValidateReopenModule(true, true).isEmpty()) {
        return;
    }
    bool reload = true;
    switch (index) {
    case 0:
        Edit_Case_Notes();
        break;
    case 1:
        Pause_Abstraction();
        break;
    case 2:
        Run_Data_Entry_Command("ICD9");
        break;
    case 5:
        Run_Data_Entry_Command("FACILITY");
        // The dispatcher reloads the sub-tab's screen itself once the hook returns.
        reload = false;
        break;
    case 6:
        Run_Data_Entry_Command("PATIENT");
        reload = false;
        break;
    case 8:
        Run_Data_Entry_Command("bdhlpgen");
        break;
    case 9:
        Run_Data_Entry_Command("bdabout");
        break;
    case 10:
        Run_Data_Entry_Command("bdexit");
        // Stopping moves on to the case-status screen or closes the window, so the old screen must
        // not be rebuilt over it.
        reload = false;
        break;
    default:
        return;
    }
    // Once left_ is set no screen is rebuilt, even where the button's case asks for it.
    if (reload && !left_) {
        Reload_Screens(subtab);
    }
}

void dasmain::About()
{
    share_dataentry& s = dataEntryState();
    if (s.goptions->interface_aboutbox.empty()) {
        // Worked out for display only: the start time and the running total stay unchanged, so
        // looking at the box does not disturb the clock.
        const std::string cumulative =
            Add_Cumulative_Time(data_entry_start_date_time, clockNow(), cumulative_time_at_data_entry_start, s.gl_view_only)
                .toStringOrEmpty();
        shell::VelMsg("Zandor Data Collection Object\r\n\r\nVersion=" + std::string(engineVersionId) +
                          " 03/30/2000\r\n\r\nUser = " + s.CurrentUserId + "\r\nCumulative Time=" + cumulative,
                      shell::vbOKOnly, "");
        return;
    }
    // The options are filled before the hook's arguments are built. They carry the start time and
    // the total as of that start, not the time up to now.
    s.goptions->system_date = data_entry_start_date_time;
    s.goptions->totcumtime = Variant(cumulative_time_at_data_entry_start);
    if (!s.InterfaceObject) {
        return;
    }
    HookArguments a = sessionHookArguments(s, s.goptions->interface_aboutbox, s.goptions->module_id);
    s.InterfaceObject->GeneralAboutBoxCall(a);
    if (a.fields_collection) {
        s.fields_collection = a.fields_collection;
    }
    takeBackFromHook(s, a);
}

void dasmain::Edit_Case_Notes()
{
    share_dataentry& s = dataEntryState();
    try {
        const std::string notes = storedNotes(s);
        std::string scratchTitle = "No current variable selected.";
        if (!pubCurrFieldName.empty() && !s.DAO_RS.empty()) {
            dao::Recordset& master = s.DAO_RS[0];
            // An empty result or "-" counts as not found and keeps the default title. Otherwise
            // the code relies on the search leaving master on the found row, since the name and
            // title are read from it next: field "abc" titled "Admission" gives "Last variable:
            // (ABC) Admission".
            const Variant found = Seek_Field_Value(master, "FIELDNAME", "fieldname", "=", toUpperAscii(pubCurrFieldName));
            if (!found.isEmpty() && found.toStringOrEmpty() != "-") {
                scratchTitle = "Last variable: (" + toUpperAscii(master.Fields("fieldname").Value().toString()) + ") " +
                               trimBlanks(master.Fields("FieldTitle").Value().toString());
            }
        }
        const std::string edited = KORLADELookups().ViewText(notes, scratchTitle, 4, s.SessionAppPath,
                                                             s.goptions->help_general_file,
                                                             std::to_string(s.goptions->hlpid_viewtext));
        // In view-only mode the notes can still be opened and read, but whatever was typed is
        // dropped here.
        if (s.gl_view_only != 0) {
            return;
        }
        dao::Params params;
        // Cleared notes are passed as an empty Variant, not as an empty string. The three
        // parameters must stay in the order of the question marks: notes, QID, REABSTRA.
        params.push_back(edited.empty() ? dao::Variant() : dao::Variant(edited));
        params.push_back(s.SessionQid.toStringOrEmpty());
        params.push_back(s.SessionReabstra.toStringOrEmpty());
        dictionary::KORLATransact().ADO_Execute(
            s.goptions->conn_live_data,
            "UPDATE " + dao::quoteName(s.goptions->module_id) + " SET notes = ? WHERE QID = ? AND REABSTRA = ?", params);
        try {
            // Reads the row again so that storedNotes returns the new text the next time the notes
            // are opened.
            s.ado_rs.at(0).Requery();
        } catch (const std::exception&) {
            // The notes are stored; the row is read at the next requery.
        }
    } catch (const std::exception&) {
        // The notes stay as stored.
    }
}

void dasmain::Pause_Abstraction()
{
    share_dataentry& s = dataEntryState();
    // A view-only case has no clock to pause, unless its case status may still be changed.
    if (s.gl_view_only != 0 && s.gl_view_only_except_casestatus == 0) {
        return;
    }
    // Taken before the box opens. With the clock started at 10:00, the box opened at 10:20 and
    // closed at 10:50, the 20 minutes go into the total and counting resumes from 10:50.
    const std::string cumulative = Add_Cumulative_Time(data_entry_start_date_time, clockNow(),
                                                       cumulative_time_at_data_entry_start, timingViewOnly(s))
                                       .toStringOrEmpty();
    shell::VelMsg("Pausing Abstraction for Module=" + s.goptions->module_id + " for case " +
                      s.SessionQid.toStringOrEmpty() + "\rCumulative time: " + cumulative,
                  shell::vbOKOnly, "");
    // The time the box was open is not counted.
    data_entry_start_date_time = clockNow();
    // The total and the start time must change together: moving only the start would lose the time
    // before the pause, and raising only the total would count it twice.
    cumulative_time_at_data_entry_start = cumulative.empty() ? std::string("00:00:00") : cumulative;
}

void dasmain::Print_Screen_Cmd(QWidget& locForm)
{
    ui::WaitCursor hourglass;
    std::unique_ptr<QPrinter> printer = ui::defaultPrinter();
    // Without a default printer the dialog still needs a printer object to work on.
    if (!printer) {
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    }
    ui::PrintDialogRequest request;
    request.copies = 1;
    if (!ui::showPrintDialog(this, *printer, request)) {
        return;
    }
    // Read before the printer's own count is reset below. With 3 asked for, Print_Form draws 3
    // pages; a count left at 3 could multiply them to 9.
    const int copies = std::max(1, printer->copyCount());
    // The copies are printed here, one image each.
    printer->setCopyCount(1);
    // Points to an object owned by this method, so it must be cleared before returning. Print_Form
    // handles standard exceptions itself, so the clearing is still reached after a failed print.
    printTo_ = printer.get();
    Print_Form(&locForm, copies);
    printTo_ = nullptr;
}

// The widget passed in is not used: the image is of this window's central area, without its menu
// bar and frame. The result is empty whether or not anything was printed.
Variant dasmain::Print_Form(QWidget*, int copies)
{
    try {
        std::unique_ptr<QPrinter> own;
        QPrinter* printer = printTo_;
        // When not called through Print_Screen_Cmd, the default printer is used and kept alive by
        // own until the method ends.
        if (printer == nullptr) {
            own = ui::defaultPrinter();
            printer = own.get();
        }
        if (printer == nullptr || !ScreenLoaded_) {
            return {};
        }
        // Grabbed once, so all copies show the same image.
        const QPixmap image = centralWidget()->grab();
        QPainter painter(printer);
        if (!painter.isActive()) {
            return {};
        }
        const QRect page = painter.viewport();
        // The image grows or shrinks to the largest size that fits with its proportions kept: 800
        // by 600 on a page of 2000 by 3000 becomes 2000 by 1500, placed at the top left.
        const QSize fitted = image.size().scaled(page.size(), Qt::KeepAspectRatio);
        for (int copy = 0; copy < copies; ++copy) {
            // The painter already starts on a first page, so a new one is asked for only before
            // the second and later copies.
            if (copy > 0) {
                printer->newPage();
            }
            painter.drawPixmap(QRect(page.topLeft(), fitted), image);
        }
        painter.end();
    } catch (const std::exception&) {
        // Printing ends quietly.
    }
    return {};
}

void dasmain::mnuDEHelp_Click(const std::string& fieldname)
{
    share_dataentry& s = dataEntryState();
    try {
        std::string text;
        // at(0) throws when the session has no dictionary recordset, which ends the request
        // without help. The text variable is not read afterwards.
        KORLADELookups().ViewHelp2(fieldname, 0, s.DAO_RS.at(0), text, s.SessionAppPath, s.goptions->help_general_file,
                                   std::to_string(s.goptions->hlpid_viewtext), s.goptions, "");
    } catch (const std::exception&) {
        // No help.
    }
}

} // namespace dataentry
