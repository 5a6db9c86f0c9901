#pragma once

#include "management/AssessmentLife.h"
#include "management/ExchangeWindows.h"
#include "management/UserRights.h"

#include "lookup/TARVOpatient.h"
#include "shell/MainWindow.h"

#include <QPixmap>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QWidget;

namespace platform::ui {
class Grid;
}

namespace shell {
struct ShellState;
}

namespace management {

// The main window "QUILLET Management": the patients found by a search above, the selected
// patient's assessments below, a toolbar, a second toolbar for speech mode and four menus, shown by
// the logged-on user's right. It keeps the selection that its commands work on in the shell's
// state (SelectedPatientId, SelectedAssessmentRow ...) and the selected assessment's key in gocase.
class cases : public shell::MainWindow {
    Q_OBJECT

public:
    // The buttons of cmdToolBar by index.
    enum Tool {
        LogOffOn = 0,
        Help = 1,
        Reports = 4,
        Export = 6,
        Import = 7,
        HideDisplay = 8,
        PrintFromFile = 9,
        HideAll = 10,
        DeleteAssessment = 11,
        Employees = 12,
        Facility = 13,
        Patients = 14,
        ExitProgram = 3,
    };
    // The buttons of cmdToolBar2 by index.
    enum Tool2 {
        UserList = 0,
        Preferences = 1,
        OpenArchive = 2,
        ArchiveSetup = 3,
        TrackingSetup = 4,
        ListOpenAssessments = 5,
        ResetOpenStatus = 6,
        About = 7,
    };
    // The grids' columns.
    enum PatientColumn { PatientLastName = 1, PatientFirstName = 2, PatientUnit = 5, PatientId = 6 };
    enum AssessmentColumn { AsmtDate = 1, AsmtKind = 2, AsmtNumber = 3, AsmtStatus = 4, AsmtUser = 5, AsmtOpen = 6,
                            AsmtKey = 7 };
    // The most assessments the grid lists, and the most patients one search reads.
    static constexpr int MaximumAssessmentRows = 500;
    static constexpr std::int32_t PatientPageSize = 1000;
    // The cell of the picture strip and the left position (twips) of each toolbar button.
    struct ToolPlace {
        int index;
        const char* tip;
        int leftTwips;
        int pictureCell;
    };

    explicit cases(ExchangeWindows exchangeWindows = {}, QWidget* parent = nullptr);
    ~cases() override;

    // ---- start-up (shell::MainWindow) ----
    void startup_cases() override;
    bool WarnPreferences() override;
    void inittoolbar2() override;
    bool NoFacDataExists() override;
    void focusSearchKind() override;

    // ---- the window's members ----
    void Clear_Screen();
    void LoadAssessmentGrid(const std::string& patientId, platform::ui::Grid& grid, bool setCaption);
    void Enable_Screen(bool on);
    void Select_Patient();
    // Fills a patient grid laid out as Grid1 from the first patient at or after the search text in
    // the order of the search kind (0 last name, 1 SSN, 2 Medicare, 3 Medicaid, 4 patient id number);
    // the patients left out by the unit filter, the hidden and (unless asked) the archived ones are
    // not listed. Returns where the next page by last name starts; none when nothing was read.
    std::optional<lookup::PatientPageStart> fill_patient_grid(const std::string& searchText, int kind,
                                                              platform::ui::Grid& grid, const std::string& unit,
                                                              bool includeDeleted, bool includeArchived);
    void RefreshAssessmentSelection();
    bool PatientStillExists();
    bool AssessmentStillExists(const std::string& qid);

    // ---- the handlers ----
    void cmdToolBar_Click(int index);
    void cmdToolBar2_Click(int index);
    void cmdSearch_Click(int index);
    void cmdBrowseNext_Click();
    void cmdAddPatient_Click();
    void cmdArchive_Click();
    void cmdCorrectAsmt_Click();
    void cmdAddCase_Click();
    void cmdOpenCase_Click();
    void ChkViewOnly_Click();
    void ChkHidden_Click();
    void cmdCMG_Click();
    void cmdPrintReport_Click();
    void cmdPrintForms_Click();
    void Grid1_Click(int row, int column);
    void vaSpread1_Click(int row, int column);
    void mnuuserlist_Click();
    void mnupref_Click();
    void mnutrack_Click();
    void mnuabout_Click();
    void mnuListOpenAsmts_Click();
    void mnuReset_Click();
    void mnuarchive_Click();
    void mnuarchive2_Click();
    void Form_Activate();

    // ---- data entry ----
    // The checks and the status change before data entry on CurrentAssessmentId, as read in
    // asRead; the in-use mark with screens. False when data entry must not start.
    bool start_case(const CaseAsRead& asRead, const std::string& screens);
    // The completion pass on CurrentAssessmentId after data entry.
    void update_case_after_entry();
    // Set while an assessment is open in data entry from this window: its return runs the pass.
    bool DataEntryPending = false;
    // The first row of the reloaded grid is selected on the return (a new correction's).
    bool SelectFirstRowOnReturn = false;
    // The assessment being opened is an inactivation ("99").
    bool IsInactivation = false;
    // The assessment being opened has its admission complete (adm_comp "Y").
    bool AdmissionComplete = false;

    // ---- the spoken texts ----
    std::string Search_Option_Text(bool shortForm) const;
    std::string Selected_Patient_Text(bool shortForm) const;
    std::string Selected_Assessment_Text(bool shortForm) const;

    // The picture strip: 15 cells of 24 by 24 pixels side by side.
    static const QPixmap& pictureStrip();
    static QPixmap pictureCell(int cell);

    // The grid sort state: the column sorted last and its direction.
    int patientSortColumn() const { return patientSort_.column; }
    bool patientSortAscending() const { return patientSort_.ascending; }
    int assessmentSortColumn() const { return assessmentSort_.column; }
    bool assessmentSortAscending() const { return assessmentSort_.ascending; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct SortState {
        int column = 1;
        bool ascending = true;
    };
    enum class Required { Anybody, NotViewOnly, Supervisor, SystemsAdministrator };

    void buildControls();
    void buildMenus();
    void buildLayout();
    void setTabOrder();
    void Form_Load();
    void BuildToolbar();
    QPushButton* makeButton(const char* name, const char* caption);

    // The user's right, from the session's tag.
    UserRight right() const;
    // True when the user holds the right the command needs; otherwise says so and is false.
    bool allowed(Required required, const std::string& command);
    // Runs a command: an unexpected failure is reported under "Cases." + location (and shown as
    // failureText makes it, when given) and the program goes on; the window's activation waits
    // until the command has finished.
    void runCommand(const char* location, const std::function<void()>& command,
                    const std::function<std::string(const std::exception&)>& failureText = {});
    // Tells that a part of the program could not be started.
    void notStarted(const std::string& what, const std::string& reason = {});

    void setViewOnlyBox(bool checked);
    void setCaseFrameCaption(const std::string& patientName);
    // The last name of the patient: from the patient grid's active row when it is that patient's.
    std::string patientName(const std::string& patientId) const;
    void placeTool(int index, int leftTwips);
    void showTool(int index, bool shown);
    // Sets Correct Assessment and Reset Open Status from the assessment grid's row.
    void enableRowCommands(int row);
    // Fills Grid1 from the start by the kind's index and keeps where Browse Next goes on.
    void fillPatientGrid(const lookup::PatientPageStart& start, int kind);
    void searchPatients(const std::string& searchText, int kind);
    // Makes the row of the assessment grid active and its only selected row.
    void activateAssessmentRow(int row, int column);
    void afterSearch();
    void sortGrid(platform::ui::Grid& grid, SortState& sort, int column);
    void takeActiveAssessment();
    void searchBoxKeyReleased(const QKeyEvent& key);
    void speakFocusPrompt(QObject* control);
    // The prompt of View Only or View Hidden Assessments Also with its state.
    void speakCheckBox(const QCheckBox& box);
    bool keyPreview(QKeyEvent& key);
    int searchKind() const;

    std::optional<lookup::PatientPageStart> fillPatientPage(const lookup::PatientPageStart& start, int kind,
                                                            platform::ui::Grid& grid, const std::string& unit,
                                                            bool includeDeleted, bool includeArchived);
    static std::string cellText(const platform::ui::Grid& grid, int row, int column);
    static bool speechOn();

    // Offers the facility and patient items changed since into the open assessment (kind letter).
    void refreshIdentifyingData(const std::string& kind);
    // Correct Assessment on an inactivation: a new original from its data, after the question.
    void newOriginalFromInactivation(const std::string& key);
    // The active archive's file, made (and opened as the archive database) when it is missing;
    // false after string 146.
    bool ensureArchiveFile();
    void refreshPatientsAfterArchive();
    // The window's controls in archive mode (read-only, the toolbar cut down) or out of it.
    void setArchiveModeControls(bool on);
    // The return from data entry: the completion pass once, the grid reloaded and the row selected.
    void returnFromDataEntry();
    // The data-entry window's notice, and the activation while data entry is pending; true when
    // the event was taken.
    bool dataEntryEvent(QEvent* event);

    // The commands.
    void logOffOn();
    void showHelp();
    void exitProgram();
    void showReports();
    void showExport();
    void importFile();
    void printFromFile();
    void hideOrDisplay();
    void hideAll();
    void deleteAssessment();
    void maintainEmployees();
    void maintainFacility();
    void maintainPatient(bool addOnly);
    void maintainPatients();
    void openExchangeWindow(const std::function<void()>& window, const std::string& what);
    // The record of the assessment (REABSTRA "0") with its status; none without a row. The stored
    // record, or, when it is Null or built is asked for, one built from the row.
    std::optional<std::string> assessmentRecord(const std::string& qid, std::string& status, bool built);

    ExchangeWindows exchangeWindows_;

    std::array<QPushButton*, 15> cmdToolBar{};
    std::array<QPushButton*, 8> cmdToolBar2{};
    QWidget* toolStrip_ = nullptr;
    QGroupBox* FramePatient = nullptr;
    QGroupBox* fraSearch = nullptr;
    QGroupBox* fraFilter = nullptr;
    QComboBox* cmbSearch = nullptr;
    QLineEdit* txtsearch = nullptr;
    QLineEdit* txtunit = nullptr;
    std::array<QPushButton*, 2> cmdSearch{};
    QPushButton* cmdBrowseNext = nullptr;
    QPushButton* cmdArchive = nullptr;
    QPushButton* cmdAddPatient = nullptr;
    platform::ui::Grid* Grid1 = nullptr;
    QGroupBox* FrameCase = nullptr;
    QPushButton* cmdCorrectAsmt = nullptr;
    QPushButton* cmdAddCase = nullptr;
    platform::ui::Grid* vaSpread1 = nullptr;
    QCheckBox* ChkViewOnly = nullptr;
    QCheckBox* ChkHidden = nullptr;
    QPushButton* cmdCMG = nullptr;
    QPushButton* cmdPrintReport = nullptr;
    QPushButton* cmdPrintForms = nullptr;
    QPushButton* cmdOpenCase = nullptr;
    QPushButton* cmdExit = nullptr;
    QLineEdit* gocase = nullptr;
    QListWidget* lstConsult = nullptr;
    QLabel* PictureClip1 = nullptr;

    QMenu* mnufile = nullptr;
    QMenu* mnuoptions = nullptr;
    QMenu* mnuadmin = nullptr;
    QMenu* mnuhelp = nullptr;
    QAction* mnuarchive = nullptr;
    QAction* mnuexit = nullptr;
    QAction* mnuprintsetup = nullptr;
    QAction* mnulogoff = nullptr;
    QAction* mnuuserlist = nullptr;
    QAction* mnureports = nullptr;
    QAction* mnuprintfile = nullptr;
    QAction* mnuimport = nullptr;
    QAction* mnuexport = nullptr;
    QAction* mnuhide = nullptr;
    QAction* mnuhideall = nullptr;
    QAction* mnudelete = nullptr;
    std::array<QAction*, 3> optionsSeparators{}; // after Print From File, Export and Hide All
    QAction* optionsSeparator0 = nullptr;        // after User List
    QAction* mnuemp = nullptr;
    QAction* mnufacility = nullptr;
    QAction* mnupatients = nullptr;
    QAction* adminSeparator = nullptr; // after Maintain Patient Database
    QAction* mnuListOpenAsmts = nullptr;
    QAction* mnuReset = nullptr;
    QAction* mnuarchive2 = nullptr;
    QAction* mnutrack = nullptr;
    QAction* mnupref = nullptr;
    QAction* mnugeneralhelp = nullptr;
    QAction* mnuabout = nullptr;

    SortState patientSort_;
    SortState assessmentSort_;
    // Where Browse Next 1000 goes on: after the last patient the search read.
    std::optional<lookup::PatientPageStart> nextPage_;
    int commandDepth_ = 0;
    bool activationPending_ = false;
    bool exiting_ = false;
};

// The program's main window as the shell holds it.
cases& casesWindow();

// Gives the shell's state the maker of the main window, with the exchange windows the program
// holds.
void registerMainWindow(shell::ShellState& state, ExchangeWindows exchangeWindows = {});

} // namespace management
