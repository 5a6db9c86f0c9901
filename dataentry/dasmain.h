#pragma once

// The data-entry window: the case header across the top with the button bar, the main and sub-tab
// strips of the screen set, and the field panel whose surface holds the fields of the screen
// shown, each a field object of the session's colVariables that builds its controls on the
// window's control arrays through the window's side of the field host.

#include "dataentry/ScreenTabs.h"

#include "dictionary/FieldHost.h"

#include "platform/automation/Collection.h"
#include "platform/automation/Variant.h"
#include "platform/dao/Database.h"
#include "platform/ui/ControlArray.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/ThreeDButton.h"

#include <QMainWindow>
#include <QPointer>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QMenu;
class QPrinter;
class QScrollBar;

namespace dataentry {

class dasmain : public QMainWindow, public dictionary::FieldHost {
public:
    // Loading the window: its controls, the button tips from the module definition, and the bar,
    // menus and header as speech asks.
    explicit dasmain(QWidget* parent = nullptr);
    ~dasmain() override;

    // Public variables, in the order of the window's interface.
    bool screenalreadyloaded = false;
    platform::automation::Variant data_entry_start_date_time;
    std::string cumulative_time_at_data_entry_start = "00:00:00";
    bool pub_postprocess = false;
    bool pub_postprocessscreen = false;
    std::string dynamicxml;
    std::string pubCurrScreen;
    std::string pubCurrFieldName;
    QPointer<QWidget> Calling_Form;
    bool Refresh_Calling_Form_Upon_Exit = false;
    bool Show_Calling_Form_Upon_Exit = false;

    // Public procedures, in the order of the window's interface.
    void Close_All_Forms();
    std::string gfcGetCurrentForm();
    void Unload_Forms(bool ALWAYSUNLOAD = false);
    // True when the switch to the tab's or sub-tab's screen completed; empty otherwise. locopt is
    // the main tab, or -1 for the active sub-tab.
    platform::automation::Variant DES_FormVar_Open(std::int16_t locopt, const std::string& locfld, bool Specialform,
                                                   const platform::automation::Variant& vntCaseComplete = {});
    // False keeps the user on the screen.
    bool Screen_Postprocessing(bool casecomplete);
    void VarForm_Load();
    void VarForm_Unload(std::int16_t Cancel);
    void SubTabForm_Load();
    void SubTabForm_Unload();
    void Load_Screentop();
    void Refresh_Screentop(const std::string& incFieldname);
    void EnableObjects();
    void RefreshDerived(const std::string& locfieldnames, const std::string& currentscreen,
                        const std::string& locfieldname);
    void build_external_filter(const std::string& locfields, platform::automation::Collection& loccolvariables,
                               platform::dao::Database& locdictdb);
    void Build_Dynamic_Properties(const std::string& dynamicxml);
    void OpenFirstTab_Or_FirstSubtab(bool openfirstscreen, bool openfirstsubtab);
    void AdjustDisplay();
    void Reload_Screens(std::int16_t subtabnumb);
    std::string Speak_Form();
    std::string GetScreenName(const std::string& locfldname);

    // Stopping data entry: the field being edited is left and the session's module loaded again
    // (true), or the field refused to be left (empty). The flags are not read.
    platform::automation::Variant ValidateReopenModule(bool quickvalidate, bool reopen_baseline_module);
    // Validates the case, lists what was found, then opens the case-status screen or leaves the
    // case and closes; the user's return to data entry reopens sub-tab subtabnumb's screen.
    void Stop_Data_Entry(std::int16_t subtabnumb);
    // "Exit Data Entry" on the case-status screen.
    void cmdExit_Click();
    // The query-unload event: 0 the close button, 1 the program itself, any other a shutdown or an
    // owner closing. Cancel becomes true to keep the window open.
    void Form_QueryUnload(bool& Cancel, std::int16_t UnloadMode);
    // The module a tab's text names: the stored value of the variable after ":FIELD:", else the
    // three characters after "EXTERNAL:"; empty otherwise and on a failure.
    std::string Get_Spec_Module(const std::string& spec);
    // The outside modules the tabs and sub-tabs name, once each, in tab order.
    void Get_External_Modules(const ScreenTabTable& tabs, std::vector<std::string>& modules);

    // The one dispatcher of the window's commands: "bd..." are the window's own, any other goes to
    // the module's menu hook.
    void Run_Data_Entry_Command(const std::string& command);
    // The printer dialog, then the window printed as many times as asked; nothing when cancelled.
    void Print_Screen_Cmd(QWidget& locForm);
    // Prints an image of the window copies times on the program's printer while a screen is shown.
    platform::automation::Variant Print_Form(QWidget* inlist, int copies);
    void Edit_Case_Notes();
    void Pause_Abstraction();
    // A button of the bar by its index.
    void cmdDataEntry_Click(int index);
    // "View Help" of the field pop-up menu: the help of the field.
    void mnuDEHelp_Click(const std::string& fieldname);

    // The help topic of the window.
    std::int16_t helpContextId = 0;

    // The tab strips as the engine builds and colours them; the window shows them.
    TabStrip& tabScreensModel() { return mainTabs_; }
    // Shows the main strip's model: its tabs and captions.
    void showMainTabs();
    // Colours the tabs of a strip (main or sub-tab) as Color_Screen_Tabs decides.
    void colourTabs(bool subTabs, int parentTab, const std::string& screenFilter);

    // The controls, by their names.
    platform::ui::TabStrip& tabScreens() { return *tabScreens_; }
    platform::ui::TabStrip& tabsubtabs() { return *tabsubtabs_; }
    // A button of the bar; a number the bar has no button of is error 340.
    platform::ui::ThreeDButton& cmdDataEntry(int index);
    platform::ui::ControlArray<QLineEdit>& lbScreenTop() { return *lbScreenTop_; }
    QWidget& Picture1() { return *Picture1_; }
    QWidget& Picture2() { return *Picture2_; }
    QWidget& Picture3() { return *Picture3_; }
    QWidget& picScreens() { return *picScreens_; }
    QScrollBar& VScroll1() { return *VScroll1_; }
    QScrollBar& HScroll1() { return *HScroll1_; }
    QLineEdit& txtDummy() { return *txtDummy_; }
    QPushButton& cmdExit() { return *cmdExit_; }
    QLabel& lblCaseStatus() { return *lblCaseStatus_; }
    QLabel& pictREADIN() { return *pictREADIN_; }
    QLineEdit& lbmessage() { return *lbmessage_; }
    QLabel& hiddenlabel() { return *hiddenlabel_; }

    bool ScreenLoaded() const { return ScreenLoaded_; }
    bool SubTabsShown() const { return SubTabsShown_; }
    std::int16_t ScreenTopCount() const { return ScreenTopCount_; }
    std::int16_t LastTabIndex() const { return LastTabIndex_; }
    std::int16_t LastSubTabIndex() const { return LastSubTabIndex_; }
    const std::string& PreviousScreen() const { return PreviousScreen_; }

    // The field host: the window's side and the session's.
    dictionary::FieldControlArrays& controls() override { return *arrays_; }
    std::string currentScreen() override { return gfcGetCurrentForm(); }
    int textWidth(const std::string& caption) override;
    const dictionary::ModuleOptions& options() override;
    std::string storageTable(const std::string& fieldname) override;
    bool viewOnly() override;
    bool caseHasRows(const std::string& table) override;
    void valueChangedRules(const std::string& fieldname, const std::string& value) override;
    bool saveVariable(const std::string& fieldname, const std::string& value, const std::string& table) override;
    void clearGrid(const std::string& fieldname) override;
    std::string convertUnits(std::int16_t group, const std::string& fromUnit, const std::string& toUnit,
                             std::int16_t length, const std::string& value, const std::string& format) override;
    std::string codeDescription(const std::string& code, const std::string& kind) override;
    std::string applicationFolder() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    // The menus' command items and the bar buttons' clicks.
    void addCommandMenus();
    void About();
    void Form_Load();
    void layOut();
    void placeSubTabs();
    // The twips of the inner area.
    double innerWidth() const;
    double innerHeight() const;
    double stripHeight() const;
    void Restore_Tab_Selection(std::int16_t locopt, std::int16_t tabIndex, std::int16_t subTabIndex);
    void Restore_Screen_Tabs(std::int16_t tabIndex, std::int16_t subTabIndex);
    void Unload_Field_Objects();
    void speakTab(bool subTabs, int tab);
    void tabScreens_KeyUp(int keyCode, int shift);
    void tabsubtabs_KeyUp(int keyCode, int shift);
    void tabScreens_Click();
    void tabsubtabs_Click();
    void cmdDataEntry_GotFocus(int index);
    void cmdDataEntry_KeyUp(int keyCode);
    void VScroll1_Change(int value);
    void HScroll1_Change(int value);
    // The screen header boxes' value of a field as shown.
    std::string headerText(platform::dao::Recordset& master, const std::string& fieldname,
                           std::int16_t edittype, std::int16_t indent, const std::string& title);
    // Leaves the case when this session marked it in use (mark cleared, times written) and closes.
    void leaveCase();
    // Leaves the case with the window's times unless this session did not mark it in use.
    void saveAndLeaveCase(std::int16_t set_status, const std::string& status_text);
    // The case-status screen, its choices as the case-status rule allows.
    void openCaseStatusScreen(bool casecomplete);
    // The window closes: the calling window is shown, repainted when asked, then told that data
    // entry ended.
    void closeWindow();

    QWidget* buttonStrip_ = nullptr;
    std::map<int, platform::ui::ThreeDButton*> cmdDataEntry_;
    std::unique_ptr<platform::ui::ControlArray<QLineEdit>> lbScreenTop_;
    QLineEdit* lbmessage_ = nullptr;
    QLabel* hiddenlabel_ = nullptr;
    QWidget* picScreens_ = nullptr;
    platform::ui::TabStrip* tabScreens_ = nullptr;
    QWidget* Picture2_ = nullptr;
    platform::ui::TabStrip* tabsubtabs_ = nullptr;
    QWidget* Picture1_ = nullptr;
    QWidget* Picture3_ = nullptr;
    QScrollBar* VScroll1_ = nullptr;
    QScrollBar* HScroll1_ = nullptr;
    QLineEdit* txtDummy_ = nullptr;
    QPushButton* cmdExit_ = nullptr;
    QLabel* lblCaseStatus_ = nullptr;
    QLabel* pictREADIN_ = nullptr;
    std::map<std::string, QMenu*> menus_;
    std::unique_ptr<dictionary::FieldControlArrays> arrays_;

    TabStrip mainTabs_;
    TabStrip subTabs_;

    bool ScreenLoaded_ = false;
    bool SubTabsShown_ = false;
    std::string SpecialScreen_;
    std::int16_t ScreenTopCount_ = 0;
    std::int16_t LastTabIndex_ = 0;
    std::int16_t LastSubTabIndex_ = -1;
    std::string PreviousScreen_;
    // Twips of the field surface as the screen was built.
    double surfaceWidth_ = 0;
    double surfaceHeight_ = 0;
    bool left_ = false;
    // Set while the window closes itself, so that its close event does not stop again.
    bool unloading_ = false;
    // The printer Print_Screen_Cmd chose, while Print_Form prints on it.
    QPrinter* printTo_ = nullptr;
};

// Our own pictures of the bar's buttons, for a program whose main window has no picture clip:
// cell 0 notes, 1 general help, 2 facility, 3 stop, 4 pause, 5 look-up, 11 patient.
QPixmap ownButtonPicture(int cell);

} // namespace dataentry
