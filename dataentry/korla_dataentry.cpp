/*
 * Loads a module's options and fields into the shared session, opens a case in a new data-entry
 * window, creates cases and clears the session again. Both load methods run through loadModule,
 * which builds the new options and fields aside and puts them into dataEntryState() only when the
 * load succeeded. DataEntryStart and CaseCreate then work on those options, so a load has to come
 * first. DataEntryStart writes the caller's values into the session, lets OpenModule_Case read the
 * case, and only then builds and shows the window. Between these steps the module's hook may run
 * and may swap the options object, so references to the options are taken anew afterwards.
 */
#include "dataentry/korla_dataentry.h"

#include "dataentry/KORLAGeneralFunctions.h"
#include "dataentry/dasmain.h"
#include "dataentry/share_dataentry.h"

#include "dictionary/KORLATransact.h"
#include "dictionary/KorlaModuleObject.h"

#include "equations/KORLArulefire.h"

#include "platform/automation/AutomationError.h"
#include "platform/clock/Clock.h"
#include "shell/ShellState.h"
#include "shell/WindowSupport.h"
#include "shell/basspeak.h"
#include "shell/shareable.h"

#include "platform/outside/VelVariableSelect.h"
#include "platform/ui/Twips.h"

#include <QDateTime>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLayout>
#include <QLocale>
#include <QPixmap>
#include <QScreen>

#include <exception>
#include <functional>

namespace dataentry {

namespace automation = platform::automation;
using automation::Collection;
using automation::Variant;

namespace {

// Midnight at the start of this day already passes the guard: 30 March 2000 00:00 loads, 29 March
// 2000 23:59 does not.
const QDateTime releaseDate(QDate(2000, 3, 30), QTime(0, 0));

// The release-date guard: before it the date is taken to be wrong and nothing loads.
void refuseBeforeRelease()
{
    const QDateTime now = platform::clock::now();
    if (now >= releaseDate) {
        return;
    }
    shell::VelMsg("The computer system date (" + QLocale::system().toString(now, QLocale::ShortFormat).toStdString() +
                      ") should not be earlier than the date this software was released ( " + "03/30/2000" +
                      ").   Since this may cause a Y2K problem,  Brenlow will not continue.  Please change the "
                      "system date.",
                  shell::vbOKOnly, "");
    // The raise comes after the message box, so the user has read the reason before the caller
    // gets the error.
    throw automation::AutomationError(1010, "Data Entry Object");
}

// Loads a module into the session through load; the session keeps its module when it fails.
Variant loadModule(const std::string& modulename, const std::string& apppath, const std::string& dictionary_xml,
                   bool initialize_object,
                   const std::function<bool(dictionary::KorlaModuleObject&)>& load)
{
    // This stands outside the try blocks below, so error 1010 leaves loadModule as an error and
    // does not turn into an empty result. A caller with its own handler, such as OpenModule_Case,
    // still catches it.
    refuseBeforeRelease();
    share_dataentry& s = dataEntryState();
    // The rule engine is made on the first load and kept, so later loads hand the same one to
    // their modules.
    if (!s.EquationReader) {
        s.EquationReader = std::make_shared<equations::KORLArulefire>();
    }
    // The fields go into a new collection, not the session's, so a load that fails halfway leaves
    // the session's fields as they were.
    auto fields = std::make_shared<Collection>();
    try {
        dictionary::KorlaModuleObject module(fields, *s.EquationReader);
        if (!load(module)) {
            return {};
        }
        // The options and the fields belong together and are replaced together, after load has
        // answered true. A false answer or an exception before this point leaves the earlier pair
        // in use.
        s.goptions = module.ModuleOptions();
        s.fields_collection = fields;
    } catch (const std::exception&) {
        return {};
    }
    // This is the option of the module just loaded, since the session's options were replaced
    // above.
    const std::string& option = s.goptions->interface_globalobjectcreate;
    if (initialize_object && !option.empty()) {
        try {
            // The session's one hook object is the assessment's hook class, whatever class the
            // option names.
            s.InterfaceObject = createHookObject(*shell::shellState().Classes, assessmentHookClassProgId);
            // The arguments take their connections and options from the session, so they can be
            // built only after the new options are in place. The session's own path dates from the
            // last DataEntryStart, so the caller's path is put over it.
            HookArguments a = sessionHookArguments(s, option, modulename);
            a.apppath = apppath;
            // The hook gets a local copy, so a change it makes to the definition reaches neither
            // the caller's string nor the session. There is also no takeBackFromHook here: another
            // options object put into the arguments would not become the session's.
            std::string definition = dictionary_xml;
            s.InterfaceObject->GeneralGlobalObjectCreateCall(definition, a);
        } catch (const std::exception&) {
            // The hook object's own failures do not stop the load.
        }
    }
    // The module counts as loaded whatever happened to the hook object.
    return Variant(true);
}

} // namespace

Variant korla_dataentry::ModuleLoad(const std::string& filesmdbpath, const std::string& modulename,
                                    const std::string& apppath, const std::string& dictionary_xml,
                                    bool initialize_object, const std::string& datastore_file,
                                    const std::string& datastore_path,
                                    const std::string& datastore_external_file_extension,
                                    const std::string& module_base)
{
    // The lambda captures the parameters by reference, which holds because loadModule calls it
    // before returning and does not keep it.
    return loadModule(modulename, apppath, dictionary_xml, initialize_object,
                      [&](dictionary::KorlaModuleObject& module) {
                          // The file name is appended directly, so the folder must end with its
                          // separator by then. OpenModule_Case relies on this line to put back the
                          // FILES.MDB it cuts off the project path.
                          return module.Load(shell::QualifyPath(filesmdbpath) + "FILES.MDB", modulename, apppath,
                                             dictionary_xml, datastore_file, datastore_path,
                                             datastore_external_file_extension, module_base);
                      });
}

Variant korla_dataentry::ModuleLoad_from_Paths(const std::string& medsPath, const std::string& dictionpath,
                                               const std::string& datastorepath, const std::string& externalpath,
                                               const std::string& employeepath, const std::string& modulename,
                                               const std::string& apppath, const std::string& dictionary_xml,
                                               bool initialize_object, const std::string& datastore_file,
                                               const std::string& datastore_path,
                                               const std::string& datastore_external_file_extension,
                                               const std::string& module_base)
{
    // Only the inner load call differs from ModuleLoad; the date guard, the swap of options and
    // fields and the hook call are the shared ones.
    return loadModule(modulename, apppath, dictionary_xml, initialize_object,
                      [&](dictionary::KorlaModuleObject& module) {
                          return module.Load_from_Paths(medsPath, dictionpath, datastorepath, externalpath,
                                                        employeepath, modulename, apppath, dictionary_xml,
                                                        datastore_file, datastore_path,
                                                        datastore_external_file_extension, module_base);
                      });
}

namespace {

std::string upperAscii(std::string text)
{
    return shell::toUpperAscii(text);
}

// The bar's buttons by the module's options: a picture file per button, the enabled state and the
// place of each button by one character of the option per button.
void setUpButtonBar(dasmain& window, const dictionary::ModuleOptions& o, const std::string& apppath)
{
    // The option names count from 1 and the buttons from 0, so ButtonBar3Bitmap belongs to button
    // 2.
    const std::pair<const std::string*, int> bitmaps[] = {
        {&o.ButtonBar3Bitmap, 2}, {&o.ButtonBar2Bitmap, 1}, {&o.ButtonBar1Bitmap, 0}};
    for (const auto& [file, button] : bitmaps) {
        // Without a file name the button keeps the picture it has.
        if (file->empty()) {
            continue;
        }
        // QPixmap does not throw for a file it cannot read but gives a null picture, so a missing
        // bitmap does not stop the start of data entry.
        const QPixmap picture(QString::fromStdString(shell::QualifyPath(apppath) + *file));
        window.pictREADIN().setPixmap(picture);
        window.cmdDataEntry(button).setPicture(window.pictREADIN().pixmap());
    }
    // The character's position is the button's index. With "102", button 0 is visible and enabled,
    // button 1 is hidden, and button 2 is visible but disabled. Another character leaves its
    // button untouched but still uses up its position.
    for (std::size_t i = 0; i < o.ButtonBarEnableDisable.size(); ++i) {
        const char state = o.ButtonBarEnableDisable[i];
        if (state != '0' && state != '1' && state != '2') {
            continue;
        }
        platform::ui::ThreeDButton& button = window.cmdDataEntry(static_cast<int>(i));
        button.setVisible(state != '0');
        button.setEnabled(state == '1');
    }
    for (std::size_t i = 0; i < o.ButtonBarPosition.size(); ++i) {
        const char place = o.ButtonBarPosition[i];
        if (place != '1' && place != '2' && place != '3') {
            continue;
        }
        // The three places lie 375 twips apart. With "312", button 0 goes to 795, button 1 to 45
        // and button 2 to 420, since '3' - '1' is 2, the last entry. The check above keeps this
        // index within the array.
        const double lefts[] = {45, 420, 795};
        platform::ui::setTwipsLeft(window.cmdDataEntry(static_cast<int>(i)), lefts[place - '1']);
    }
}

// The window's caption: the caller's title, else the engine's with the module and the screen set
// (cut at 30 characters).
std::string windowCaption(const std::string& MainWindowTitle, const std::string& module_id,
                          const std::string& screenset)
{
    if (!MainWindowTitle.empty()) {
        return MainWindowTitle;
    }
    std::string caption = "Brenlow Data Entry - " + module_id + " Module";
    if (!screenset.empty()) {
        // A name of exactly 30 characters stays whole; one of 31 becomes its first 30 followed by
        // three dots. Module ABC with the set Intake gives "Brenlow Data Entry - ABC Module -
        // Intake".
        caption += " - " + (screenset.size() > 30 ? screenset.substr(0, 30) + "..." : screenset);
    }
    return caption;
}

// Ends a local event loop when the window it watches is hidden.
class QuitWhenHidden : public QObject {
public:
    // The loop is held by reference, so it must outlive the filter. DataEntryStart declares the
    // loop first, and so it is destroyed last.
    explicit QuitWhenHidden(QEventLoop& loop) : loop_(loop) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide) {
            loop_.quit();
        }
        // False lets the event go on to the window, so the filter only watches and swallows
        // nothing.
        return false;
    }

private:
    QEventLoop& loop_;
};

} // namespace

void korla_dataentry::DataEntryStart(bool loadmodule, const std::string& locqid, const std::string& locreab,
                                     const std::string& locscreensetname, const std::string& locuserid,
                                     bool locviewonly, bool ViewOnly_Except_CaseStatus, const std::string& apppath,
                                     const std::string& MainWindowTitle, const std::string& dynamicxml,
                                     QWidget* callingform, const std::string& datastore_file,
                                     const std::string& datastore_path,
                                     const std::string& datastore_external_file_extension, std::int32_t DisplayOption,
                                     bool HideCallingForm)
{
    share_dataentry& s = dataEntryState();
    try {
        // This reference serves only up to OpenModule_Case, which may put another options object
        // into the session. The code after that call goes back to s.goptions.
        dictionary::ModuleOptions& o = *s.goptions;
        // The caller's data location has to be in the options before OpenModule_Case, which checks
        // that the data file exists and passes the base path and base file on when it reloads the
        // module.
        if (!datastore_path.empty()) {
            o.path_data_base = datastore_path;
            o.path_data = datastore_path;
        }
        o.dynamic_xml = Variant(dynamicxml);
        if (!datastore_external_file_extension.empty()) {
            o.data_file_external_extension = datastore_external_file_extension;
        }
        if (!datastore_file.empty()) {
            o.data_file_base = datastore_file;
            o.data_file = datastore_file;
        } else {
            // Without a file from the caller the name comes from the module: abc gives ABC.MDB.
            // The base file name is left as it is.
            o.data_file = upperAscii(o.module_id) + ".MDB";
        }
        // Path and file are joined without a separator, so path_data must already end with one.
        o.conn_data = o.path_data + o.data_file;
        o.conn_reabdata = o.conn_data;

        s.SessionAppPath = shell::QualifyPath(apppath);
        s.SessionModuleId = o.module_id;
        // The session's flags are numbers, with -1 for true and 0 for false; other code tests them
        // against 0.
        s.gl_view_only = locviewonly ? -1 : 0;
        s.gl_view_only_except_casestatus = ViewOnly_Except_CaseStatus ? -1 : 0;
        s.CurrentUserId = locuserid;
        // The case keys are stored before the open because OpenModule_Case reads the tables by the
        // session's values, and the hooks receive them from there too.
        s.SessionQid = Variant(locqid);
        s.SessionReabstra = Variant(locreab);
        if (shell::shellState().SpeechEnabled != -1) {
            shell::shellState().HelpFile = s.SessionAppPath + o.help_general_file;
        }
        s.cExitCaseMessage.clear();
        s.SessionScreenset = locscreensetname;

        // The flags ask for no case to be created (0) and for the case to be started (-1), which
        // marks it in use unless a hook or view-only mode prevents it. On failure the method
        // returns before the session's window is touched.
        if (!OpenModule_Case(loadmodule ? -1 : 0, 0, -1, s.SessionModuleId, locqid, locreab, locscreensetname,
                             locuserid, locviewonly, apppath, dynamicxml)) {
            shell::VelMsg("Could not Open Module", shell::vbOKOnly, "");
            return;
        }
        // A window of an earlier case goes; the new one loads.
        s.window.reset();
        // The session lets go of its old window before this one is built. It keeps the new one in
        // shared ownership, so the modeless window lives on after the method returns.
        s.window = std::make_shared<dasmain>();
        dasmain& window = *s.window;
        Build_Screen_Tabs(locscreensetname, *s.goptions, s.ScreenTabs, s.SessionQid.toStringOrEmpty(),
                          s.SessionReabstra.toStringOrEmpty(), *s.fields_collection, apppath,
                          window.tabScreensModel());
        window.showMainTabs();

        // The load-window hook runs when the tabs exist but before the captions, times and buttons
        // are set, so options it changes still take effect in the steps below.
        if (!s.goptions->interface_loadwindow.empty() && s.InterfaceObject) {
            HookArguments a = sessionHookArguments(s, s.goptions->interface_loadwindow, s.goptions->module_id);
            a.apppath = apppath;
            a.screensetname = s.SessionOpenScreenset;
            s.InterfaceObject->GeneralLoadWindowCall(a);
            takeBackFromHook(s, a);
        }

        // Taken only now because takeBackFromHook may have replaced the options object, which
        // would leave an earlier reference behind.
        const dictionary::ModuleOptions& opened = *s.goptions;
        window.screenalreadyloaded = false;
        window.helpContextId = opened.hlpid_mainwindow;
        window.dynamicxml = dynamicxml;
        window.cumulative_time_at_data_entry_start = "00:00:00";
        window.pub_postprocess = opened.PostProcCase;
        window.pub_postprocessscreen = opened.PostProcScreen;
        window.tabScreens().setActive(0);
        if (!opened.CaseStatusButton.empty()) {
            window.cmdExit().setText(QString::fromStdString(opened.CaseStatusButton));
        }
        if (!opened.CaseStatusLabel.empty()) {
            window.lblCaseStatus().setText(QString::fromStdString(opened.CaseStatusLabel));
        }
        window.Close_All_Forms();

        std::string revtime;
        // The time already spent on the case comes from the current row of the first recordset. A
        // missing, closed or finished recordset, or an empty value, counts as 00:00:00.
        if (!s.ado_rs.empty() && s.ado_rs[0].isOpen() && !s.ado_rs[0].EOF_()) {
            revtime = s.ado_rs[0].Fields("revtime").Value().toString();
        }
        window.cumulative_time_at_data_entry_start = revtime.empty() ? std::string("00:00:00") : revtime;
        const QDateTime now = platform::clock::now();
        // The start time is kept to the second. If the calendar parts give no valid date, the
        // window's start time is left unset here.
        if (const auto start = automation::Date::fromCalendar(now.date().year(), now.date().month(), now.date().day(),
                                                              now.time().hour(), now.time().minute(),
                                                              now.time().second())) {
            window.data_entry_start_date_time = Variant(*start);
        }

        // Qt returns null when there is no screen, and the window then keeps its own size.
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            window.resize(screen->availableGeometry().size());
        }
        window.setWindowState(Qt::WindowMaximized);
        if (window.layout() != nullptr) {
            // Activating the layout places the children now, while the window is still hidden, so
            // later steps such as setting the buttons' left edges work on a finished layout.
            window.layout()->activate();
        }
        window.setWindowTitle(QString::fromStdString(windowCaption(MainWindowTitle, opened.module_id, locscreensetname)));

        window.Build_Dynamic_Properties(dynamicxml);
        window.Load_Screentop();
        setUpButtonBar(window, *s.goptions, s.SessionAppPath);
        window.colourTabs(false, -1, "");
        window.OpenFirstTab_Or_FirstSubtab(s.goptions->openfirstscreen, s.goptions->openfirstsubtab);

        // The exit flag mirrors the request to hide: a caller that was hidden has to be shown
        // again, one that stayed visible does not.
        window.Show_Calling_Form_Upon_Exit = HideCallingForm;
        window.Refresh_Calling_Form_Upon_Exit = false;
        window.Calling_Form = callingform;
        // The calling window may be null, for instance when the caller passed an object that is
        // not a window.
        auto hideCaller = [&] {
            if (HideCallingForm && callingform != nullptr) {
                callingform->hide();
            }
        };
        switch (DisplayOption) {
        case 0: {
            hideCaller();
            // The modality is set before show because Qt does not apply a change to a window that
            // is already visible. The filter is installed before show too, so that no hide can
            // slip past it.
            window.setWindowModality(Qt::ApplicationModal);
            QEventLoop closing;
            QuitWhenHidden quit(closing);
            window.installEventFilter(&quit);
            window.show();
            // This blocks until the window is hidden, so in mode 0 the method returns only when
            // data entry is over.
            closing.exec();
            // The filter and the loop are local while the window lives on in the session, so the
            // filter is taken off before both go out of scope.
            window.removeEventFilter(&quit);
            break;
        }
        case 1:
        case 2:
            if (DisplayOption == 2) {
                window.Refresh_Calling_Form_Upon_Exit = true;
            }
            // Here the new window is shown before the caller is hidden, and the method returns at
            // once.
            window.show();
            hideCaller();
            shell::SpeakItem(window.Speak_Form());
            break;
        // The window stays fully built and hidden in the session.
        default:
            break;
        }
    } catch (const std::exception& failure) {
        // Changes already made to the session and its options are not undone when a step fails.
        shell::VelMsg(std::string("Could Not Start Data Entry. Error message:  ") + failure.what(), shell::vbOKOnly,
                      "");
    }
}

Variant korla_dataentry::CaseCreate(bool warnifexists, bool warnbeforecreate, const std::string& locqid,
                                    const std::string& locreab, const std::string& copy_fields,
                                    const std::string& copy_values, const std::string& apppath)
{
    share_dataentry& s = dataEntryState();
    Variant result;
    try {
        // The hook is asked only when the module names a create-case option and a hook object
        // exists; otherwise the engine creates the case directly.
        if (!s.goptions->interface_createcase.empty() && s.InterfaceObject) {
            HookArguments a = sessionHookArguments(s, s.goptions->interface_createcase, s.goptions->module_id);
            a.apppath = apppath;
            a.currentcase = locqid;
            a.reabstraction = locreab;
            // This starts as false, so a hook that agrees and leaves it alone counts as having
            // created the case itself. Only a hook that sets it to true sends the flow on to
            // CreateCase.
            bool perform_calling_object_case_create = false;
            const bool go_on = s.InterfaceObject->GeneralCreateCaseCall(perform_calling_object_case_create, a);
            takeBackFromHook(s, a);
            if (!go_on) {
                return {};
            }
            // Set before the branch, so it is the answer when the hook did the work and also what
            // remains if CreateCase below throws.
            result = Variant(std::string("True"));
            if (!perform_calling_object_case_create) {
                return result;
            }
        }
        // The options and fields are read from the session here, after takeBackFromHook, so the
        // creation uses what the hook left there.
        result = Variant(dictionary::KORLATransact().CreateCase(warnifexists, warnbeforecreate, s.goptions->module_id,
                                                                locqid, locreab, s.gl_view_only != 0, copy_fields,
                                                                copy_values, *s.goptions, *s.fields_collection));
    } catch (const std::exception&) {
        // The result reached so far stands; the caller decides by it.
    }
    return result;
}

// The recordsets and databases are closed first, then the objects are dropped. The options and the
// fields get new, blank objects instead of null because other methods dereference them without a
// check. The two screen and variable collections may be null, as OpenModule_Case makes them again.
// The rule engine and the window are not touched.
void korla_dataentry::TerminateClasss()
{
    share_dataentry& s = dataEntryState();
    closeCaseData(s);
    s.InterfaceObject.reset();
    s.goptions = std::make_shared<dictionary::ModuleOptions>();
    s.colScreens.reset();
    s.colVariables.reset();
    s.fields_collection = std::make_shared<Collection>();
}

std::string korla_dataentry::ReturnDynamicXMLGlobal() const
{
    return dataEntryState().goptions->dynamic_xml.toStringOrEmpty();
}

// The table ties names to the methods for callers that come in through automation. The number
// beside a name is its count of arguments, and the indexes follow the C++ parameter order, so a
// changed signature needs all three changed together.
const automation::MemberTable& korla_dataentry::members() const
{
    using T = korla_dataentry;
    using automation::Arguments;
    // Built once, on the first call, and shared by all objects of the class, which is why the
    // lambdas receive the engine as a parameter.
    static const automation::MemberTable table =
        automation::MemberTable::of<T>()
            .method("ModuleLoad", 9,
                    [](T& engine, Arguments a) {
                        return engine.ModuleLoad(a[0].toString(), a[1].toString(), a[2].toString(), a[3].toString(),
                                                 a[4].toBool(), a[5].toStringOrEmpty(), a[6].toStringOrEmpty(),
                                                 a[7].toStringOrEmpty(), a[8].toStringOrEmpty());
                    })
            .method("ModuleLoad_from_Paths", 13,
                    [](T& engine, Arguments a) {
                        return engine.ModuleLoad_from_Paths(
                            a[0].toString(), a[1].toString(), a[2].toString(), a[3].toString(), a[4].toString(),
                            a[5].toString(), a[6].toString(), a[7].toString(), a[8].toBool(), a[9].toStringOrEmpty(),
                            a[10].toStringOrEmpty(), a[11].toStringOrEmpty(), a[12].toStringOrEmpty());
                    })
            .method("CaseCreate", 7,
                    [](T& engine, Arguments a) {
                        return engine.CaseCreate(a[0].toBool(), a[1].toBool(), a[2].toString(), a[3].toString(),
                                                 a[4].toStringOrEmpty(), a[5].toStringOrEmpty(), a[6].toString());
                    })
            .method("DataEntryStart", 16,
                    [](T& engine, Arguments a) {
                        // An object of another class gives null from the cast, and data entry then
                        // runs without a calling window. The shared pointer is held to the end of
                        // the call, so the calling window's object stays alive through a modal
                        // session.
                        const auto caller = std::dynamic_pointer_cast<shell::WindowObject>(a[10].toObject());
                        engine.DataEntryStart(a[0].toBool(), a[1].toString(), a[2].toString(), a[3].toString(),
                                              a[4].toString(), a[5].toBool(), a[6].toBool(), a[7].toString(),
                                              a[8].toString(), a[9].toStringOrEmpty(),
                                              caller ? caller->window() : nullptr, a[11].toStringOrEmpty(),
                                              a[12].toStringOrEmpty(), a[13].toStringOrEmpty(), a[14].toInt32(),
                                              a[15].toBool());
                        return Variant();
                    })
            .method("TerminateClasss", 0, [](T& engine, Arguments) { engine.TerminateClasss(); })
            .method("ReturnDynamicXMLGlobal", 0,
                    [](T& engine, Arguments) { return Variant(engine.ReturnDynamicXMLGlobal()); });
    return table;
}

void registerEngineClasses(automation::ClassRegistry& registry)
{
    registry.registerClass<korla_dataentry>({korlaDataEntryProgId, {}});
    outside::registerOutsideClasses(registry);
    // A hook class registered earlier under this identity is kept, so a host that wants its own
    // must register it before this call.
    if (!registry.isRegistered(assessmentHookClassProgId)) {
        registerAssessmentHookLibrary(registry);
    }
}

} // namespace dataentry
