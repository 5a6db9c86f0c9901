/*
 * Runs the program's main window: a patient grid over an assessment grid, with toolbars, menus and
 * role rules around them. The constructor builds the controls, Form_Load sets neutral states, and
 * startup_cases then fits the window to the logged-on user and reads a page of patients. A patient
 * choice runs through Select_Patient into LoadAssessmentGrid, which fills the lower grid and
 * leaves the chosen key, kind and row in gocase and shellState() for the commands. Commands
 * wrapped in runCommand hold back the window's re-activation until they end, so Form_Activate does
 * not reload the grids under them.
 */
#include "management/cases.h"

#include "management/AssessmentStatus.h"
#include "management/PatientGridLayout.h"
#include "management/TARVOassessment.h"
#include "management/basTransaction.h"

#include "lookup/PatientSearchGrid.h"
#include "shell/Settings.h"
#include "shell/ShellState.h"
#include "shell/WindowSupport.h"
#include "shell/basGeneral.h"
#include "shell/basspeak.h"
#include "shell/shareable.h"

#include "platform/dao/DaoError.h"
#include "platform/dao/Recordset.h"
#include "platform/ui/Grid.h"
#include "platform/ui/KeyFilterValidator.h"
#include "platform/ui/WaitCursor.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace management {

namespace dao = platform::dao;
namespace ui = platform::ui;
using shell::toQt;
using shell::toStd;

namespace {

// The toolbar as a systems administrator sees it; the role set-up moves and hides buttons.
constexpr std::array<cases::ToolPlace, 15> ToolbarTable = {{
    {cases::LogOffOn, "Log Off/On", 75, 0},
    {cases::Reports, "View/Print Reports", 480, 4},
    {cases::PrintFromFile, "Print Assessment(s) From File", 885, 14},
    {cases::Import, "Import", 1290, 6},
    {cases::Export, "Export", 1695, 7},
    {cases::HideDisplay, "Hide/Display Assessment", 2100, 8},
    {cases::HideAll, "Hide All Assessments (Current Patient)", 2505, 10},
    {cases::DeleteAssessment, "Delete Assessment", 2910, 5},
    {cases::Employees, "Maintain Employee Database", 3315, 12},
    {cases::Facility, "Maintain Facility Database", 3720, 2},
    {cases::Patients, "Maintain Patient Database", 4125, 11},
    {cases::Help, "Help", 4530, 1},
    {cases::ExitProgram, "Exit", 4935, 3},
    {2, "Exit", 6000, 2},
    {5, "Exit", 7000, 5},
}};
// Buttons 2 and 5 have no command and are never shown.
constexpr std::array<int, 2> UnusedTools = {2, 5};

// The speech-mode toolbar: tool tip and picture cell of each button.
constexpr std::array<std::pair<const char*, int>, 8> Toolbar2Table = {{
    {"User List", 12},
    {"Preferences", 13},
    {"Open Archive", 9},
    {"Archive Setup", 9},
    {"Tracking Setup", 4},
    {"List Open Assessments", 11},
    {"Reset Open Status", 0},
    {"About", 1},
}};

// The tab order of the toolbar (tab indexes 50 to 62 in the original layout).
constexpr std::array<int, 13> ToolbarTabOrder = {0, 4, 9, 7, 6, 8, 10, 11, 12, 13, 14, 1, 3};

// The toolbar keeps the original proportions: 405 twips from one button to the next become
// ToolStep pixels, so a button has room for its 24-pixel picture and its raised edge.
constexpr int ToolStep = 32;
// Two pixels less than ToolStep, which leaves a gap of that width between neighbouring buttons.
constexpr int ToolSize = 30;
constexpr int ToolTop = 2;

// Scales a twips position to pixels, rounding to the nearest one by adding half the divisor (202)
// before the integer division. 75 gives (2400 + 202) / 405 = 6, 480 gives 38 and 885 gives 70, so
// places 405 twips apart come out exactly 32 pixels apart.
int toolLeft(int twips)
{
    return (twips * ToolStep + 405 / 2) / 405;
}

constexpr const char* PatientFrameCaption = "Select/Add a Patient";
constexpr const char* DataEntryPatientFrameCaption = "Select a Patient (See Supervisor to Add a Patient)";
constexpr const char* ViewOnlyPatientFrameCaption = "Select a Patient";
constexpr const char* CaseFrameCaption = "Select/Add/Correct an Assessment For Patient=";
constexpr const char* ViewOnlyCaption = "View Only (Data Entry Not Allowed)";
constexpr const char* ViewHiddenCaption = "View Hidden Assessments Also";
constexpr const char* PrintReportCaption = "Print Report";
constexpr const char* AssessmentReportCaption = "Assessment Report";
constexpr const char* ScrollToOption = "Scroll up or down to select patient search option.";
constexpr const char* ScrollToPatient = " Scroll up or down to select a patient.";

// The PATIENTS index of each search kind.
constexpr std::array<const char*, 5> IndexOfKind = {"lastname", "ssn", "medicare", "medicaid", "facid"};

// The last entry has neither heading nor width. Rows carry their key in a hidden column, so that
// code can read back which assessment a row stands for without the user seeing it.
constexpr std::array<GridColumn, 7> AssessmentColumns = {{
    {"Date", 9.62, "00/00/0000"},
    {"Type", 37.75, "Modification"},
    {"#", 2.12, "00"},
    {"Status", 10.37, "Adm Complete"},
    {"User", 7.12, "NNNNNNNN"},
    {"Open", 4.75, "*"},
    {"", 0, ""},
}};

} // namespace

// Grid rows and columns count from 1 here. Row 0 is the heading in a click and means no row when
// it comes from activeRow().
std::string cases::cellText(const ui::Grid& grid, int row, int column)
{
    return toStd(grid.text(row, column));
}

bool cases::speechOn()
{
    return shell::shellState().SpeechEnabled != 0;
}

// The order of the build steps matters: the layout and the tab chain use the widgets that
// buildControls creates, and the tab chain is set once the layout has put them all in one window.
cases::cases(ExchangeWindows exchangeWindows, QWidget* parent)
    : shell::MainWindow(parent)
    , exchangeWindows_(std::move(exchangeWindows))
{
    setObjectName(QStringLiteral("cases"));
    // A fixed border: no maximize button, no resizing.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    buildControls();
    buildMenus();
    buildLayout();
    setTabOrder();
    // Key preview: the window sees every key before its controls.
    shell::installKeyPreview(*this, *this);
    // Last, because it touches menu actions as well as controls and freezes the window at the size
    // the finished layout asks for.
    Form_Load();
}

cases::~cases() = default;

// The strip is loaded on the first call and kept. A QPixmap needs the running GUI application, so
// it must not become a namespace-level constant that is built before main.
const QPixmap& cases::pictureStrip()
{
    static const QPixmap strip(QStringLiteral(":/pictures/toolbar-pictures.png"));
    return strip;
}

// The cells are squares side by side, so the strip's height is also the cell width: cell 3 starts
// three heights from the left edge.
QPixmap cases::pictureCell(int cell)
{
    const QPixmap& strip = pictureStrip();
    const int size = strip.height();
    return strip.copy(cell * size, 0, size, size);
}

// The button starts as a child of the window. Adding it to a frame's layout in buildLayout hands
// it over to that frame, so no parent needs to be chosen here.
QPushButton* cases::makeButton(const char* name, const char* caption)
{
    auto* button = new QPushButton(QString::fromLatin1(caption), this);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    return button;
}

// Creates the widgets first and connects them at the end. Each widget has a Qt parent that deletes
// it, so the member pointers own nothing. Role-dependent states set here are only starting values,
// which startup_cases replaces.
void cases::buildControls()
{
    toolStrip_ = new QWidget(this);
    toolStrip_->setObjectName(QStringLiteral("Toolbar"));
    // The tool strip has no layout, so its buttons need an explicit size here and a position from
    // placeTool.
    const auto toolButton = [this](const QString& name) {
        auto* button = new QPushButton(toolStrip_);
        button->setObjectName(name);
        button->setAutoDefault(false);
        button->setIconSize(QSize(24, 24));
        button->resize(ToolSize, ToolSize);
        return button;
    };
    for (int i = 0; i < static_cast<int>(cmdToolBar.size()); ++i) {
        // The index is captured by value, so each button reports its own number. The same number
        // is ToolPlace::index and the command that cmdToolBar_Click receives.
        QPushButton* button = toolButton(QStringLiteral("cmdToolBar(%1)").arg(i));
        connect(button, &QPushButton::clicked, this, [this, i] { cmdToolBar_Click(i); });
        cmdToolBar[static_cast<std::size_t>(i)] = button;
    }
    for (int i = 0; i < static_cast<int>(cmdToolBar2.size()); ++i) {
        QPushButton* button = toolButton(QStringLiteral("cmdToolBar2(%1)").arg(i));
        // Row i of the table describes button i, so the table order and the names used to index
        // cmdToolBar2 have to stay in step.
        const auto& [tip, cell] = Toolbar2Table[static_cast<std::size_t>(i)];
        button->setToolTip(QString::fromLatin1(tip));
        button->setIcon(pictureCell(cell));
        // These stay hidden until inittoolbar2 finds speech switched on and picks the ones the
        // user's role gets.
        button->hide();
        connect(button, &QPushButton::clicked, this, [this, i] { cmdToolBar2_Click(i); });
        cmdToolBar2[static_cast<std::size_t>(i)] = button;
    }
    // Without a layout the strip reports no height of its own, so it is fixed: 30 pixels of button
    // plus 2 above and 2 below make 34.
    toolStrip_->setFixedHeight(ToolSize + 2 * ToolTop);

    FramePatient = new QGroupBox(QString::fromLatin1(PatientFrameCaption), this);
    FramePatient->setObjectName(QStringLiteral("FramePatient"));
    fraSearch = new QGroupBox(QStringLiteral("Search for..."), FramePatient);
    fraSearch->setObjectName(QStringLiteral("fraSearch"));
    fraFilter = new QGroupBox(QStringLiteral("Filter for..."), FramePatient);
    fraFilter->setObjectName(QStringLiteral("fraFilter"));

    cmbSearch = new QComboBox(fraSearch);
    cmbSearch->setObjectName(QStringLiteral("cmbSearch"));
    const char* const kinds[] = {"Last Name", "SSN", "Medicare Number", "Medicaid Number", "Patient ID Number"};
    for (int kind = 0; kind < 5; ++kind) {
        // The kind number is stored with the item; searchKind reads it back and fillPatientPage
        // uses it as an index into IndexOfKind. The captions must therefore keep that array's
        // order: "SSN" is kind 1 and selects index "ssn".
        cmbSearch->addItem(QString::fromLatin1(kinds[kind]), kind);
    }
    txtsearch = new QLineEdit(fraSearch);
    txtsearch->setObjectName(QStringLiteral("txtsearch"));
    txtunit = new QLineEdit(fraFilter);
    txtunit->setObjectName(QStringLiteral("txtunit"));
    // Letters typed into either box are taken in upper case.
    const auto raised = [](QChar typed, bool) -> std::optional<QChar> { return typed.toUpper(); };
    txtsearch->setValidator(new ui::KeyFilterValidator(*txtsearch, 18, raised));
    txtunit->setValidator(new ui::KeyFilterValidator(*txtunit, 6, raised));
    cmdSearch[0] = makeButton("cmdSearch(0)", "Search");
    cmdSearch[1] = makeButton("cmdSearch(1)", "Filter");
    cmdBrowseNext = makeButton("cmdBrowseNext", "Browse Next 1000");
    cmdArchive = makeButton("cmdArchive", "Archive Patient");
    cmdAddPatient = makeButton("cmdAddPatient", "Add Patient");

    Grid1 = new ui::Grid(FramePatient);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    setUpPatientGrid(*Grid1);
    // Single selection, because the lower grid, its caption and SelectedPatientId describe one
    // patient at a time.
    Grid1->setRowSelection(ui::Grid::RowSelection::Single);

    FrameCase = new QGroupBox(this);
    FrameCase->setObjectName(QStringLiteral("FrameCase"));
    cmdCorrectAsmt = makeButton("cmdCorrectAsmt", "Correct Assessment");
    cmdAddCase = makeButton("cmdAddCase", "Add Assessment");
    vaSpread1 = new ui::Grid(FrameCase);
    vaSpread1->setObjectName(QStringLiteral("vaSpread1"));
    setUpGrid(*vaSpread1, AssessmentColumns.data(), static_cast<int>(AssessmentColumns.size()), AsmtKey);
    // Several assessments may be selected together. Code that works on one of them has to allow
    // for this: vaSpread1_Click turns Enter Data off from two selected rows on, and the spoken
    // text lists each selected row.
    vaSpread1->setRowSelection(ui::Grid::RowSelection::Multiple);
    ChkViewOnly = new QCheckBox(QString::fromLatin1(ViewOnlyCaption), FrameCase);
    ChkViewOnly->setObjectName(QStringLiteral("ChkViewOnly"));
    ChkHidden = new QCheckBox(QString::fromLatin1(ViewHiddenCaption), FrameCase);
    ChkHidden->setObjectName(QStringLiteral("ChkHidden"));
    ChkViewOnly->hide();
    ChkHidden->hide();
    cmdCMG = makeButton("cmdCMG", "CMG");
    cmdPrintReport = makeButton("cmdPrintReport", PrintReportCaption);
    cmdPrintForms = makeButton("cmdPrintForms", "Print Forms");
    cmdOpenCase = makeButton("cmdOpenCase", "Enter Data");
    // Stays off until Enable_Screen(true) is called for a chosen patient.
    cmdOpenCase->setEnabled(false);
    cmdExit = makeButton("cmdExit", "Exit");

    // The invisible ones: the selected assessment's key and the module's screen sets.
    gocase = new QLineEdit(this);
    gocase->setObjectName(QStringLiteral("gocase"));
    gocase->hide();
    lstConsult = new QListWidget(this);
    lstConsult->setObjectName(QStringLiteral("lstConsult"));
    lstConsult->hide();
    PictureClip1 = new QLabel(this);
    PictureClip1->setObjectName(QStringLiteral("PictureClip1"));
    PictureClip1->setPixmap(pictureStrip());
    PictureClip1->hide();

    connect(cmdSearch[0], &QPushButton::clicked, this, [this] { cmdSearch_Click(0); });
    connect(cmdSearch[1], &QPushButton::clicked, this, [this] { cmdSearch_Click(1); });
    connect(cmdBrowseNext, &QPushButton::clicked, this, &cases::cmdBrowseNext_Click);
    connect(cmdArchive, &QPushButton::clicked, this, &cases::cmdArchive_Click);
    connect(cmdAddPatient, &QPushButton::clicked, this, &cases::cmdAddPatient_Click);
    connect(cmdCorrectAsmt, &QPushButton::clicked, this, &cases::cmdCorrectAsmt_Click);
    connect(cmdAddCase, &QPushButton::clicked, this, &cases::cmdAddCase_Click);
    connect(cmdOpenCase, &QPushButton::clicked, this, &cases::cmdOpenCase_Click);
    // The boxes are connected to clicked, which Qt sends for a user's click but not for
    // setChecked. Code can therefore correct a box without running its handler, and must call the
    // handler itself where its effect is wanted.
    connect(ChkViewOnly, &QCheckBox::clicked, this, &cases::ChkViewOnly_Click);
    connect(ChkHidden, &QCheckBox::clicked, this, &cases::ChkHidden_Click);
    connect(cmdCMG, &QPushButton::clicked, this, &cases::cmdCMG_Click);
    connect(cmdPrintReport, &QPushButton::clicked, this, &cases::cmdPrintReport_Click);
    connect(cmdPrintForms, &QPushButton::clicked, this, &cases::cmdPrintForms_Click);
    // Calls the command directly instead of pressing the toolbar button, so it works whatever
    // state that button is in.
    connect(cmdExit, &QPushButton::clicked, this, [this] { cmdToolBar_Click(ExitProgram); });
    // The activated signal comes only from a user's choice, so the setCurrentIndex in Form_Load
    // speaks nothing.
    connect(cmbSearch, qOverload<int>(&QComboBox::activated), this,
            [this](int) { shell::SpeakItem(Search_Option_Text(false)); });

    connect(Grid1, &ui::Grid::cellClick, this, &cases::Grid1_Click);
    // Moving through the grid by keyboard changes the active row without a cell click, so the
    // patient is taken here on key release. The text is spoken afterwards, when the selection is
    // up to date.
    connect(Grid1, &ui::Grid::keyReleased, this, [this](int, Qt::KeyboardModifiers) {
        Select_Patient();
        shell::SpeakItem(Selected_Patient_Text(false));
    });
    connect(Grid1, &ui::Grid::mouseReleased, this,
            [this](Qt::MouseButton, Qt::KeyboardModifiers) { shell::SpeakItem(Selected_Patient_Text(false)); });
    connect(vaSpread1, &ui::Grid::cellClick, this, &cases::vaSpread1_Click);
    // A double click on the heading arrives as row 0 and opens nothing. On a data row it stands
    // for Enter Data, provided that button is enabled.
    connect(vaSpread1, &ui::Grid::cellDoubleClick, this, [this](int row, int) {
        if (row > 0 && cmdOpenCase->isEnabled()) {
            cmdOpenCase->click();
        }
    });
    // As in the patient grid, keyboard movement brings no cell click, so the key and kind are
    // taken from the active row before it is spoken.
    connect(vaSpread1, &ui::Grid::keyReleased, this, [this](int, Qt::KeyboardModifiers) {
        takeActiveAssessment();
        shell::SpeakItem(Selected_Assessment_Text(false));
    });
    connect(vaSpread1, &ui::Grid::mouseReleased, this,
            [this](Qt::MouseButton, Qt::KeyboardModifiers) { shell::SpeakItem(Selected_Assessment_Text(false)); });
}

// Builds the menus and keeps the actions and separators that the role set-up later shows, hides or
// enables. An action either has its own handler or presses a toolbar button, so that such a
// command has one way in.
void cases::buildMenus()
{
    const auto item = [this](QMenu* menu, const char* name, const char* caption, auto handler) {
        QAction* action = menu->addAction(QString::fromLatin1(caption), this, handler);
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    // Items that name a toolbar command press its button.
    const auto pressing = [this](int index) {
        // QAbstractButton::click does nothing on a disabled button but does work on a hidden one.
        // A menu item thus follows its button's enabled state, while a role that hides the button
        // must hide the menu item too.
        return [this, index] { cmdToolBar[static_cast<std::size_t>(index)]->click(); };
    };
    const auto separator = [](QMenu* menu, const QString& name) {
        QAction* action = menu->addSeparator();
        action->setObjectName(name);
        return action;
    };

    mnufile = menuBar()->addMenu(QStringLiteral("&File"));
    mnufile->setObjectName(QStringLiteral("mnufile"));
    mnuarchive = item(mnufile, "mnuarchive", "Open &Archive", [this] { mnuarchive_Click(); });
    mnuexit = item(mnufile, "mnuexit", "E&xit", pressing(ExitProgram));
    // Never shown: printing sets its printer up itself.
    mnuprintsetup = mnufile->addAction(QStringLiteral("Printer &Setup"));
    mnuprintsetup->setObjectName(QStringLiteral("mnuprintsetup"));
    mnuprintsetup->setVisible(false);

    mnuoptions = menuBar()->addMenu(QStringLiteral("&Options"));
    mnuoptions->setObjectName(QStringLiteral("mnuoptions"));
    mnulogoff = item(mnuoptions, "mnulogoff", "&Log Off/On", pressing(LogOffOn));
    mnuuserlist = item(mnuoptions, "mnuuserlist", "&User List", [this] { mnuuserlist_Click(); });
    optionsSeparator0 = separator(mnuoptions, QStringLiteral("mnuoptionssep0"));
    mnureports = item(mnuoptions, "mnureports", "View/Print &Reports ", pressing(Reports));
    mnuprintfile = item(mnuoptions, "mnuprintfile", "&Print Assessment(s) From File", pressing(PrintFromFile));
    // Kept as members because roles without the commands between them hide these separators as
    // well; otherwise lines would be left with nothing between them.
    optionsSeparators[0] = separator(mnuoptions, QStringLiteral("mnuoptionssep1"));
    mnuimport = item(mnuoptions, "mnuimport", "&Import", pressing(Import));
    mnuexport = item(mnuoptions, "mnuexport", "E&xport", pressing(Export));
    optionsSeparators[1] = separator(mnuoptions, QStringLiteral("mnuoptionssep2"));
    mnuhide = item(mnuoptions, "mnuhide", "&Hide/Display Assessment", pressing(HideDisplay));
    mnuhideall = item(mnuoptions, "mnuhideall", "Hide &All Assessments (Current Patient)", pressing(HideAll));
    optionsSeparators[2] = separator(mnuoptions, QStringLiteral("mnuoptionssep3"));
    mnudelete = item(mnuoptions, "mnudelete", "&Delete Assessment", pressing(DeleteAssessment));

    mnuadmin = menuBar()->addMenu(QStringLiteral("&Administration"));
    mnuadmin->setObjectName(QStringLiteral("mnuadmin"));
    mnuemp = item(mnuadmin, "mnuemp", "Maintain &Employee Database", pressing(Employees));
    mnufacility = item(mnuadmin, "mnufacility", "Maintain &Facility Database", pressing(Facility));
    mnupatients = item(mnuadmin, "mnupatients", "Maintain &Patient Database", pressing(Patients));
    adminSeparator = separator(mnuadmin, QStringLiteral("mnuadminsep1"));
    mnuListOpenAsmts =
        item(mnuadmin, "mnuListOpenAsmts", "&List Open Assessments", [this] { mnuListOpenAsmts_Click(); });
    mnuReset = item(mnuadmin, "mnuReset", "&Reset Open Status", [this] { mnuReset_Click(); });
    // enableRowCommands turns this on when the active assessment is marked open and may be
    // changed.
    mnuReset->setEnabled(false);
    separator(mnuadmin, QStringLiteral("mnuadminsep2"));
    mnuarchive2 = item(mnuadmin, "mnuarchive2", "&Archive Setup", [this] { mnuarchive2_Click(); });
    mnutrack = item(mnuadmin, "mnutrack", "&Tracking Setup", [this] { mnutrack_Click(); });
    mnupref = item(mnuadmin, "mnupref", "&Preferences", [this] { mnupref_Click(); });

    mnuhelp = menuBar()->addMenu(QStringLiteral("&Help"));
    mnuhelp->setObjectName(QStringLiteral("mnuhelp"));
    mnugeneralhelp = item(mnuhelp, "mnugeneralhelp", "&General Help", pressing(Help));
    separator(mnuhelp, QStringLiteral("mnuhelpsep1"));
    mnuabout = item(mnuhelp, "mnuabout", "&About", [this] { mnuabout_Click(); });
}

// Nests the layouts from the inside out: frame contents first, then the frames under the tool
// strip as central widget. Installing a layout on a frame makes that frame the parent of the
// widgets added to it.
void cases::buildLayout()
{
    auto* searchLine = new QHBoxLayout(fraSearch);
    searchLine->addWidget(cmbSearch);
    auto* equals = new QLabel(QStringLiteral("="), fraSearch);
    equals->setObjectName(QStringLiteral("lblEquals"));
    searchLine->addWidget(equals);
    // Widths are counted in average characters of the box's own font, so they follow the font in
    // use.
    txtsearch->setMinimumWidth(txtsearch->fontMetrics().averageCharWidth() * 20);
    searchLine->addWidget(txtsearch);
    searchLine->addWidget(cmdSearch[0]);
    auto* filterLine = new QHBoxLayout(fraFilter);
    auto* unitLabel = new QLabel(QStringLiteral("Unit ="), fraFilter);
    unitLabel->setObjectName(QStringLiteral("lblUnit"));
    filterLine->addWidget(unitLabel);
    txtunit->setFixedWidth(txtunit->fontMetrics().averageCharWidth() * 9);
    filterLine->addWidget(txtunit);
    filterLine->addWidget(cmdSearch[1]);

    auto* patientButtons = new QVBoxLayout;
    patientButtons->addWidget(cmdBrowseNext);
    patientButtons->addWidget(cmdAddPatient);
    patientButtons->addWidget(cmdArchive);
    patientButtons->addStretch(1);
    auto* frames = new QHBoxLayout;
    frames->addWidget(fraSearch);
    frames->addWidget(fraFilter);
    frames->addStretch(1);
    frames->addLayout(patientButtons);
    auto* patientLayout = new QVBoxLayout(FramePatient);
    patientLayout->addLayout(frames);
    // The stretch factor gives the grid the spare height of the frame and leaves the search row at
    // its natural size.
    patientLayout->addWidget(Grid1, 1);

    auto* caseButtons = new QHBoxLayout;
    caseButtons->addWidget(cmdCorrectAsmt);
    caseButtons->addWidget(cmdAddCase);
    caseButtons->addStretch(1);
    auto* boxes = new QHBoxLayout;
    boxes->addWidget(ChkViewOnly);
    boxes->addWidget(ChkHidden);
    boxes->addStretch(1);
    auto* commands = new QHBoxLayout;
    commands->addWidget(cmdCMG);
    commands->addWidget(cmdPrintReport);
    commands->addWidget(cmdPrintForms);
    commands->addStretch(1);
    commands->addWidget(cmdOpenCase);
    commands->addWidget(cmdExit);
    auto* caseLayout = new QVBoxLayout(FrameCase);
    caseLayout->addLayout(caseButtons);
    caseLayout->addWidget(vaSpread1, 1);
    caseLayout->addLayout(boxes);
    caseLayout->addLayout(commands);

    // Both grids show their columns whole.
    const auto gridWidth = [](const ui::Grid& grid) {
        // Adds the visible columns' widths to both frame edges and a fixed allowance of 20 pixels.
        // It relies on buildControls having set the columns up already, as hidden columns are left
        // out of the sum.
        int width = 2 * grid.frameWidth() + 20;
        for (int column = 1; column <= grid.columnCount(); ++column) {
            if (!grid.isColumnHidden(column)) {
                width += grid.columnWidth(column);
            }
        }
        return width;
    };
    // At least eight rows of patients, and below six of assessments, at the default row height.
    // The window is later fixed at the resulting size, so these minimums shape what the user gets.
    Grid1->setMinimumSize(gridWidth(*Grid1), Grid1->verticalHeader()->defaultSectionSize() * 8);
    vaSpread1->setMinimumSize(gridWidth(*vaSpread1), vaSpread1->verticalHeader()->defaultSectionSize() * 6);

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("central"));
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 0, 4, 4);
    layout->addWidget(toolStrip_);
    // The stretch factors 3 and 2 share any spare height between the patient and the assessment
    // frame in that ratio.
    layout->addWidget(FramePatient, 3);
    layout->addWidget(FrameCase, 2);
    setCentralWidget(central);
}

void cases::setTabOrder()
{
    // Along the window from top to bottom; the toolbars come after the window's controls.
    std::vector<QWidget*> chain = {cmbSearch,  txtsearch,      cmdSearch[0],  txtunit,   cmdSearch[1],
                                   cmdBrowseNext, cmdAddPatient, cmdArchive, Grid1,     cmdCorrectAsmt,
                                   cmdAddCase, vaSpread1,      ChkViewOnly,   ChkHidden, cmdCMG,
                                   cmdPrintReport, cmdPrintForms, cmdOpenCase, cmdExit};
    // The tab order lists 13 of the 15 buttons; 2 and 5 are left out because they are not shown.
    for (int index : ToolbarTabOrder) {
        chain.push_back(cmdToolBar[static_cast<std::size_t>(index)]);
    }
    for (QPushButton* button : cmdToolBar2) {
        chain.push_back(button);
    }
    // Links each widget to the one before it, starting with the second. Qt builds the chain pair
    // by pair, so the calls must run in sequence for the whole order to hold.
    for (std::size_t i = 1; i < chain.size(); ++i) {
        // The qualification is needed: this class's own setTabOrder() hides the inherited
        // two-argument function of that name.
        QWidget::setTabOrder(chain[i - 1], chain[i]);
    }
}

// Gives the toolbar its tips, pictures and full administrator positions. The button is found
// through the row's index field, not through the row's place in the table, since the table is
// ordered by position on the strip.
void cases::BuildToolbar()
{
    Grid1->setLocked(true);
    for (const ToolPlace& place : ToolbarTable) {
        QPushButton* button = cmdToolBar[static_cast<std::size_t>(place.index)];
        button->setToolTip(QString::fromLatin1(place.tip));
        button->setIcon(pictureCell(place.pictureCell));
        placeTool(place.index, place.leftTwips);
    }
    // The table holds places for these two as well, so they have to be hidden explicitly.
    for (int unused : UnusedTools) {
        cmdToolBar[static_cast<std::size_t>(unused)]->hide();
    }
}

// Moves the button along the strip only; the top edge is the same for each button. Whether it is
// visible is left to showTool.
void cases::placeTool(int index, int leftTwips)
{
    cmdToolBar[static_cast<std::size_t>(index)]->move(toolLeft(leftTwips), ToolTop);
}

void cases::showTool(int index, bool shown)
{
    cmdToolBar[static_cast<std::size_t>(index)]->setVisible(shown);
}

// Puts the window into a state that fits no particular user: nothing selected, row commands off,
// menu commands disabled. startup_cases must follow before the window is of use.
void cases::Form_Load()
{
    try {
        const ui::WaitCursor hourglass;
        cmbSearch->setCurrentIndex(0);
        patientSort_ = {};
        assessmentSort_ = {};
        BuildToolbar();
        shell::ShellState& state = shell::shellState();
        state.MySession->ViewOnly = false;
        cmdToolBar[Export]->setEnabled(true);
        cmdToolBar[Import]->setEnabled(true);
        Grid1->setEnabled(true);
        // startup_cases enables these again and hides the ones that the user's role does not get.
        for (QAction* action : {mnureports, mnuexport, mnuimport, mnuhide, mnuhideall, mnudelete}) {
            action->setEnabled(false);
        }
        gocase->setText(toQt(state.CurrentAssessmentId));
        setCaseFrameCaption({});
        Enable_Screen(false);
        // The order counts: the layout first finds its size, that size is then made fixed, and
        // centering works from the final size.
        adjustSize();
        setFixedSize(size());
        shell::CenterForm(*this);
        if (speechOn()) {
            cmdPrintReport->setText(QString::fromLatin1(AssessmentReportCaption));
        }
    } catch (const dao::DaoError& error) {
        // These two error numbers end the set-up without a message and other data errors are
        // reported. In both cases the steps after the failing one are skipped, and exceptions of
        // other types pass on to the caller.
        if (error.number() != dao::errors::objectNotSet && error.number() != 3420) {
            shell::report_error("Sub", "Cases.Form_Load", static_cast<std::int32_t>(error.number()),
                                error.description());
        }
    }
}

// Works the right out from the session at each call and stores nothing, so it follows a change of
// user at once.
UserRight cases::right() const
{
    return userRight(shell::shellState().MySession->UserTag);
}

// Returns true silently when the user's right is enough. Otherwise each case leaves its wording in
// refusal, which is shown once below. For the command "Import" under SystemsAdministrator, another
// user reads "Only a systems administrator may use Import." and the caller must stop on false.
bool cases::allowed(Required required, const std::string& command)
{
    const UserRight user = right();
    std::string refusal;
    switch (required) {
    case Required::Anybody:
        return true;
    case Required::NotViewOnly:
        if (user != UserRight::ViewOnly) {
            return true;
        }
        refusal = "A view-only user may not use " + command + ".";
        break;
    case Required::Supervisor:
        if (isSupervisor(user)) {
            return true;
        }
        refusal = "Only a clinical supervisor or a systems administrator may use " + command + ".";
        break;
    case Required::SystemsAdministrator:
        if (user == UserRight::SystemsAdministrator) {
            return true;
        }
        refusal = "Only a systems administrator may use " + command + ".";
        break;
    }
    shell::VelMsg(refusal, shell::vbOKOnly, "");
    return false;
}

// Runs one command with its errors caught and the window's activation postponed. location names
// the handler in the error report; failureText, if given, turns the exception into a message shown
// after that report. The caller gets no result, so anything that depends on success belongs inside
// command.
void cases::runCommand(const char* location, const std::function<void()>& command,
                       const std::function<std::string(const std::exception&)>& failureText)
{
    ++commandDepth_;
    try {
        command();
    } catch (const std::exception& failure) {
        shell::report_error("Sub", std::string("Cases.") + location, shell::errorNumberOf(failure), failure.what());
        if (failureText) {
            shell::VelMsg(failureText(failure), shell::vbOKOnly, "");
        }
    }
    // Lowered only after the error messages have been shown, because closing their boxes activates
    // this window too and that must still count as part of the command.
    --commandDepth_;
    // Only the outermost command acts on a postponed activation. If a command opens three boxes,
    // each closing sets the same flag, and Form_Activate runs once at the end.
    if (commandDepth_ == 0 && activationPending_) {
        activationPending_ = false;
        // When another window is in front by now nothing is reloaded here; the next activation
        // event does that.
        if (isActiveWindow() && isVisible()) {
            Form_Activate();
        }
    }
}

// With what "Help" and reason "no file" the text is "Help could not be started. (no file)". An
// empty reason drops the brackets.
void cases::notStarted(const std::string& what, const std::string& reason)
{
    shell::VelMsg(what + " could not be started." + (reason.empty() ? std::string() : " (" + reason + ")"),
                  shell::vbOKOnly, "");
}

// ---- start-up ----------------------------------------------------------------------------------

void cases::setViewOnlyBox(bool checked)
{
    // The session flag is written even when the box already shows the value, so the two agree
    // after this call. The handler runs only for a real change of the box.
    shell::shellState().MySession->ViewOnly = checked;
    // Setting the box acts as a click on it does (Qt reports no click for a set).
    if (ChkViewOnly->isChecked() != checked) {
        ChkViewOnly->setChecked(checked);
        ChkViewOnly_Click();
    }
}

// Fits the window to the user who has just logged on. The first half resets what any role may have
// changed, the switch then takes away what this role does not get. A control that a role hides,
// moves or disables must therefore also be reset in the first half, or the next user inherits it.
void cases::startup_cases()
{
    shell::ShellState& state = shell::shellState();
    const UserRight user = right();
    // Lets closeEvent start the exit command again for the new user.
    exiting_ = false;

    // What every user starts from.
    FramePatient->setTitle(QString::fromLatin1(PatientFrameCaption));
    mnupref->setVisible(false);
    // Unchecked for every user but a view-only one, whose box stays checked.
    setViewOnlyBox(user == UserRight::ViewOnly);
    ChkViewOnly->setVisible(true);
    ChkViewOnly->setEnabled(true);
    cmdAddPatient->setVisible(true);
    ChkHidden->setVisible(true);
    cmdAddCase->setEnabled(true);
    mnuadmin->menuAction()->setVisible(true);
    for (QAction* action : {mnuemp, mnufacility, mnupatients, mnuListOpenAsmts, mnuReset}) {
        action->setVisible(true);
    }
    for (QAction* action : {mnuhideall, mnuhide, mnudelete, mnuexport, mnuimport, mnureports}) {
        // Visibility and enabled state are both reset: Form_Load disabled these actions, and a
        // previous role may have hidden them.
        action->setVisible(true);
        action->setEnabled(true);
    }
    for (QAction* separator : optionsSeparators) {
        separator->setVisible(true);
    }
    adminSeparator->setVisible(true);
    mnuarchive->setVisible(false);
    // Every button back at its place: a previous user's set-up may have moved it.
    for (const ToolPlace& place : ToolbarTable) {
        placeTool(place.index, place.leftTwips);
        showTool(place.index, true);
    }
    for (int unused : UnusedTools) {
        showTool(unused, false);
    }

    const auto hideTools = [this](std::initializer_list<int> indexes) {
        for (int index : indexes) {
            showTool(index, false);
        }
    };
    const auto placeTools = [this](std::initializer_list<int> indexes) {
        // Closes the gaps left by hidden buttons. Log Off/On keeps its place at 75 twips, and the
        // listed buttons follow from the second place on: a clinical supervisor's six go to 480,
        // 885, 1290, 1695, 2100 and 2505 twips, which is 38 to 198 pixels.
        int twips = 480;
        for (int index : indexes) {
            placeTool(index, twips);
            twips += 405;
        }
    };
    switch (user) {
    case UserRight::SystemsAdministrator:
        mnupref->setVisible(true);
        mnuarchive->setVisible(true);
        break;
    case UserRight::ClinicalSupervisor:
        hideTools({Export, Import, HideDisplay, HideAll, DeleteAssessment, Employees});
        placeTools({Reports, PrintFromFile, Facility, Patients, Help, ExitProgram});
        // Hidden together with the buttons they press, since a hidden button would still react to
        // its menu item.
        for (QAction* action : {mnuemp, mnuexport, mnuimport, mnuhideall, mnuhide, mnudelete}) {
            action->setVisible(false);
        }
        for (QAction* separator : optionsSeparators) {
            separator->setVisible(false);
        }
        adminSeparator->setVisible(false);
        break;
    case UserRight::DataEntry:
    case UserRight::ViewOnly:
        // Both roles share this set-up and differ in the frame's caption and in the view-only box.
        // The caption tells a data entry user whom to ask for a new patient, as the Add Patient
        // button is hidden for both.
        FramePatient->setTitle(QString::fromLatin1(
            user == UserRight::ViewOnly ? ViewOnlyPatientFrameCaption : DataEntryPatientFrameCaption));
        cmdAddPatient->setVisible(false);
        hideTools({Export, Import, HideDisplay, HideAll, DeleteAssessment, Employees, Facility, Patients});
        placeTools({Reports, PrintFromFile, Help, ExitProgram});
        ChkHidden->setVisible(false);
        // A view-only user sees the box checked but cannot change it, because it is disabled just
        // below; a data entry user does not see it.
        ChkViewOnly->setVisible(user == UserRight::ViewOnly);
        mnuadmin->menuAction()->setVisible(false);
        for (QAction* action : {mnuhideall, mnuhide, mnudelete, mnuexport, mnuimport}) {
            action->setVisible(false);
        }
        for (QAction* separator : optionsSeparators) {
            separator->setVisible(false);
        }
        if (user == UserRight::ViewOnly) {
            ChkViewOnly->setEnabled(false);
            cmdAddCase->setEnabled(false);
        }
        break;
    }
    const bool administrator = user == UserRight::SystemsAdministrator;
    mnuarchive2->setVisible(administrator);
    cmdArchive->setVisible(administrator);
    mnutrack->setVisible(administrator);

    // Done before assessments are listed, because LoadAssessmentGrid reads this box. A check left
    // by a supervisor would otherwise go on showing hidden assessments to a user who cannot see
    // the box.
    if (ChkHidden->isChecked() && !isSupervisor(user)) {
        ChkHidden->setChecked(false);
    }
    // Starts from whatever text the search box holds, so a search left there still applies. An
    // empty text starts at the first patient.
    fillPatientGrid(lookup::PatientPageStart{toStd(txtsearch->text()), std::nullopt}, searchKind());
    state.SelectedPatientId.clear();
    Clear_Screen();
    Enable_Screen(false);
    setCaseFrameCaption({});
    // A failure to load the screen sets is reported but does not stop the start-up.
    try {
        LoadScreenSetList(*lstConsult);
    } catch (const std::exception& failure) {
        shell::report_error("Sub", "Cases.startup_cases", shell::errorNumberOf(failure), failure.what());
    }
    // Filling the grid made the first patient active. Row 0 takes that back, because
    // Select_Patient and Form_Activate would read any row above 0 as the user's choice.
    Grid1->setActiveCell(0, 1);
    update();
}

// Reads each preference group in turn. The first one that throws is reported and ends the loop
// with false, so the groups after it are not tried.
bool cases::WarnPreferences()
{
    try {
        for (const char* keyword :
             {"SAPI", "THISLOC", "PHONE", "ACROBAT", "REPORT", "EXPORT", "BACKUP", "COMPRESSION", "IMPORT", "PRINT"}) {
            shell::get_parameter_from_ini(0, keyword);
        }
        return true;
    } catch (const std::exception& failure) {
        shell::report_error("Sub", "Cases.WarnPreferences", shell::errorNumberOf(failure), failure.what());
        return false;
    }
}

// Switches between the speech layout and the normal one. With speech on, the menus give way to the
// second toolbar, which offers their commands as buttons. It must run after startup_cases, because
// it measures from the Exit button's place and overrides the visibility of the Administration
// menu.
void cases::inittoolbar2()
{
    const shell::ShellState& state = shell::shellState();
    const UserRight user = right();
    if (speechOn()) {
        cmdPrintReport->setText(QString::fromLatin1(AssessmentReportCaption));
        cmdToolBar[PrintFromFile]->setToolTip(QStringLiteral("Print Assessment(s) From File"));
        cmdToolBar[Reports]->setToolTip(QStringLiteral("Produce Reports"));
        cmdPrintForms->setVisible(false);
        for (QMenu* menu : {mnufile, mnuoptions, mnuadmin, mnuhelp}) {
            menu->menuAction()->setVisible(false);
        }
        std::vector<int> shown;
        // Archive mode is tested only after the two lower role groups, so it narrows the list for
        // the remaining administrators alone. The numbers 0 to 7 stand for the whole second
        // toolbar.
        if (user == UserRight::ViewOnly || user == UserRight::DataEntry) {
            shown = {UserList, About};
        } else if (user == UserRight::ClinicalSupervisor) {
            shown = {UserList, ListOpenAssessments, ResetOpenStatus, About};
        } else if (state.MySession->ArchiveMode) {
            shown = {OpenArchive, About};
        } else {
            shown = {0, 1, 2, 3, 4, 5, 6, 7};
        }
        // The second toolbar continues right after Exit. With a clinical supervisor's Exit at 198
        // pixels, the four buttons land at 230, 262, 294 and 326.
        int left = cmdToolBar[ExitProgram]->x() + ToolStep;
        for (int i = 0; i < static_cast<int>(cmdToolBar2.size()); ++i) {
            const bool show = std::find(shown.begin(), shown.end(), i) != shown.end();
            QPushButton* button = cmdToolBar2[static_cast<std::size_t>(i)];
            button->setVisible(show);
            // The position moves on only for a shown button, so hidden ones leave no gap.
            if (show) {
                button->move(left, ToolTop);
                left += ToolStep;
            }
        }
    } else {
        cmdPrintReport->setText(QString::fromLatin1(PrintReportCaption));
        cmdPrintForms->setVisible(true);
        cmdToolBar[PrintFromFile]->setToolTip(QStringLiteral("Print Assessment(s) From File"));
        cmdToolBar[Reports]->setToolTip(QStringLiteral("View/Print Reports"));
        // The other branch may have run before, so each thing it changed is put back here.
        for (QPushButton* button : cmdToolBar2) {
            button->hide();
        }
        for (QMenu* menu : {mnufile, mnuoptions, mnuhelp}) {
            menu->menuAction()->setVisible(true);
        }
        // Unlike the other menus this one depends on the user: lower roles do not get it, and in
        // archive mode supervisors lose it too.
        mnuadmin->menuAction()->setVisible(isSupervisor(user) && !state.MySession->ArchiveMode);
    }
}

bool cases::NoFacDataExists()
{
    // The namespace is spelled out because the plain name would find this member again and recurse
    // without end.
    return management::NoFacDataExists();
}

void cases::focusSearchKind()
{
    cmbSearch->setFocus();
}

// ---- the patient grid ----------------------------------------------------------------------------

int cases::searchKind() const
{
    // With no current item the data is an invalid QVariant, which counts as kind 0, the search by
    // last name.
    const QVariant kind = cmbSearch->currentData();
    return kind.isValid() ? kind.toInt() : 0;
}

// Fills a grid that the caller passes in and hands back where its next page starts. nextPage_ is
// left alone, so another window's paging does not disturb Browse Next here. Without an afterId the
// page begins at the first key at or after searchText.
std::optional<lookup::PatientPageStart> cases::fill_patient_grid(const std::string& searchText, int kind,
                                                                 ui::Grid& grid, const std::string& unit,
                                                                 bool includeDeleted, bool includeArchived)
{
    return fillPatientPage(lookup::PatientPageStart{searchText, std::nullopt}, kind, grid, unit, includeDeleted,
                           includeArchived);
}

// Reads one page through LoadPatientPage, puts the rows that pass the unit, deleted and archived
// conditions into the grid and speaks how many are shown. The result is where the following page
// starts, or nothing when no patient was read, in which case the grid is emptied.
std::optional<lookup::PatientPageStart> cases::fillPatientPage(const lookup::PatientPageStart& start, int kind,
                                                               ui::Grid& grid, const std::string& unit,
                                                               bool includeDeleted, bool includeArchived)
{
    grid.setColumnHidden(lookup::PatientIdColumn, true);
    // A kind outside the five known ones falls back to the last name index, so the array is never
    // read past its ends.
    const char* index = kind >= 0 && kind < static_cast<int>(IndexOfKind.size()) ? IndexOfKind[kind] : IndexOfKind[0];
    std::vector<lookup::clsPatient> patients;
    // Goes in as the largest number to read and comes back as the number read.
    std::int32_t count = lookup::PatientPageSize;
    {
        // The inner block limits the wait cursor to the database read; it is gone before the grid
        // is filled and anything is spoken.
        const ui::WaitCursor hourglass;
        LoadPatientPage(patients, start, index, count);
    }
    if (count <= 0) {
        grid.setRowCount(0);
        shell::SpeakItem("No patients are currently displayed");
        return std::nullopt;
    }
    // The returned number of rows, not count, is what the user hears, because the conditions apply
    // after the read.
    const int rows = lookup::FillPatientRows(patients, count, grid, unit, includeDeleted, includeArchived);
    if (rows > 0) {
        grid.setActiveCell(1, 1);
    }
    shell::SpeakItem(std::to_string(rows) + " patients are currently displayed");
    // Taken from the patients read and not from the rows shown, so a page whose patients are all
    // filtered out still moves the paging on.
    return NextPatientPageStart(patients);
}

// Fills the window's own grid with the unit box as filter. The stored page start is replaced only
// when something was read; after an empty page, Browse Next keeps the last known start.
void cases::fillPatientGrid(const lookup::PatientPageStart& start, int kind)
{
    if (std::optional<lookup::PatientPageStart> next =
            fillPatientPage(start, kind, *Grid1, toStd(txtunit->text()), false, false)) {
        nextPage_ = next;
    }
}

void cases::searchPatients(const std::string& searchText, int kind)
{
    fillPatientGrid(lookup::PatientPageStart{searchText, std::nullopt}, kind);
    afterSearch();
}

// A new patient list leaves no patient chosen. Passing the empty id makes LoadAssessmentGrid empty
// the lower grid, set its caption to "None" and disable its controls.
void cases::afterSearch()
{
    shell::shellState().SelectedPatientId.clear();
    LoadAssessmentGrid({}, *vaSpread1, false);
}

void cases::cmdSearch_Click(int /*index*/)
{
    // Search and Filter alike.
    shell::shellState().SelectedAssessmentRow = 1;
    // fillPatientGrid reads the unit box itself, so either button applies the search text and the
    // unit together.
    searchPatients(toStd(txtsearch->text()), searchKind());
}

// Goes on from the stored page start. While no page has been read yet a default start is used
// instead. Kind 0 has to match the stored key, which is a last name.
void cases::cmdBrowseNext_Click()
{
    shell::shellState().SelectedAssessmentRow = 1;
    // By last name after the last patient read, whatever kind the search was.
    fillPatientGrid(nextPage_.value_or(lookup::PatientPageStart{}), 0);
    afterSearch();
}

// Called for both the search and the unit box, so Enter in either one searches with the contents
// of both. Keys other than Return and Enter do nothing.
void cases::searchBoxKeyReleased(const QKeyEvent& key)
{
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) {
        searchPatients(toStd(txtsearch->text()), searchKind());
    }
}

// The assessment row goes back to 1 before the patient is taken, because LoadAssessmentGrid uses
// that number to choose the active assessment. A click on the heading sorts first, and the patient
// is then read from the row that is active after the sort.
void cases::Grid1_Click(int row, int column)
{
    shell::shellState().SelectedAssessmentRow = 1;
    if (row == 0) {
        sortGrid(*Grid1, patientSort_, column);
    }
    Select_Patient();
}

// A second click on the same column turns the direction round; another column keeps the current
// direction. After a descending sort of column 1, a click on column 4 sorts that descending too,
// and the next click there ascending. Columns outside the grid are ignored and leave the stored
// state as it was.
void cases::sortGrid(ui::Grid& grid, SortState& sort, int column)
{
    if (column < 1 || column > grid.columnCount()) {
        return;
    }
    if (column == sort.column) {
        sort.ascending = !sort.ascending;
    } else {
        sort.column = column;
    }
    grid.sortRows(column, sort.ascending ? ui::Grid::Order::Ascending : ui::Grid::Order::Descending);
}

// Makes the active patient row the current patient: stores its id, lists its assessments and takes
// the first of them as selected. Without an active row it clears all of this, so no command finds
// the id of an earlier patient. Errors are reported here and do not reach the signal that called.
void cases::Select_Patient()
{
    try {
        shell::ShellState& state = shell::shellState();
        const int row = Grid1->activeRow();
        if (row <= 0) {
            state.SelectedPatientId.clear();
            state.SelectedPatientCaption.clear();
            Clear_Screen();
            Enable_Screen(false);
            setCaseFrameCaption({});
            gocase->clear();
            return;
        }
        state.SelectedPatientId = cellText(*Grid1, row, PatientId);
        // The id has to be stored first, as the load and later reloads go by it.
        LoadAssessmentGrid(state.SelectedPatientId, *vaSpread1, true);
        gocase->setText(vaSpread1->text(1, AsmtKey));
        state.SelectedAssessmentKind = cellText(*vaSpread1, 1, AsmtKind);
        state.SelectedCorrectionNumber = cellText(*vaSpread1, 1, AsmtNumber);
        activateAssessmentRow(1, 1);
        // After the first row is made active, because Enable_Screen decides on Correct Assessment
        // and Reset Open Status from the active row.
        Enable_Screen(true);
        state.SelectedPatientCaption = cellText(*Grid1, row, PatientLastName);
        setCaseFrameCaption(state.SelectedPatientCaption);
    } catch (const std::exception& failure) {
        shell::report_error("Sub", "Cases.Select_Patient", shell::errorNumberOf(failure), failure.what());
    }
}

// Takes the name from the grid while the active row is still this patient. After the list has
// changed or lost its active row, the caption stored at the last selection serves instead.
std::string cases::patientName(const std::string& patientId) const
{
    const int row = Grid1->activeRow();
    if (row > 0 && cellText(*Grid1, row, PatientId) == patientId) {
        return cellText(*Grid1, row, PatientLastName);
    }
    return shell::shellState().SelectedPatientCaption;
}

// An empty name gives "Select/Add/Correct an Assessment For Patient=None".
void cases::setCaseFrameCaption(const std::string& patientName)
{
    FrameCase->setTitle(toQt(CaseFrameCaption + (patientName.empty() ? std::string("None") : patientName)));
}

// ---- the assessment grid -------------------------------------------------------------------------

void cases::Clear_Screen()
{
    vaSpread1->setRowCount(0);
}

// Lists a patient's assessments, highest key first, and then restores the row number held in
// SelectedAssessmentRow. Callers that want the first row set that number to 1 beforehand. An empty
// id empties the list and disables its controls. With setCaption the frame also gets the patient's
// name, if there is at least one row. Data errors are shown as a message and do not leave this
// method.
void cases::LoadAssessmentGrid(const std::string& patientId, ui::Grid& grid, bool setCaption)
{
    shell::ShellState& state = shell::shellState();
    grid.setRowCount(0);
    grid.setColumnHidden(AsmtKey, true);
    if (patientId.empty()) {
        setCaseFrameCaption({});
        Clear_Screen();
        Enable_Screen(false);
        return;
    }
    // The earlier state is remembered instead of assuming it was on, and both the normal way out
    // and the error way put it back. A grid left with updates off would stop repainting.
    const bool updates = grid.updatesEnabled();
    grid.setUpdatesEnabled(false);
    try {
        // The patient's keys are the id, "-" and five digits: a range of the key's index.
        std::string sql = "SELECT QID, corr_num, ABSTRAID, KESHsysdt, ACTIONRS, isinuse FROM KESH "
                          "WHERE QID >= ? AND QID < ? AND corrected IS NULL";
        if (!ChkHidden->isChecked()) {
            // The test for NULL is needed because in SQL a comparison with NULL is not true, so an
            // assessment without a status would otherwise vanish from the list.
            sql += " AND (ACTIONRS IS NULL OR ACTIONRS <> ?)";
        }
        sql += " ORDER BY QID DESC";
        // In character order "." comes directly after "-", so the two bounds enclose exactly the
        // keys that begin with the id and a hyphen. For patient 12 they take "12-00001" but not
        // "123-00001", because "3" sorts after ".".
        dao::Params params{dao::Variant(patientId + "-"), dao::Variant(patientId + ".")};
        // The same condition as above must decide here, so that the number of values matches the
        // number of question marks.
        if (!ChkHidden->isChecked()) {
            params.emplace_back(std::string(statusCode(AssessmentStatus::Hidden)));
        }
        const ui::WaitCursor hourglass;
        dao::Recordset rows = state.DataDb.OpenRecordset(sql, dao::dbOpenSnapshot, params);
        struct Row {
            std::string key, number, user, date, status, open;
        };
        // The rows are copied first, so the recordset can be closed before the grid is touched and
        // the row count is known in one step.
        std::vector<Row> read;
        for (; !rows.EOF_(); rows.MoveNext()) {
            // Field numbers follow the SELECT list, and the values follow the members of Row: key,
            // number, user, date, status, open. A change to one of the three needs the same change
            // in the other two.
            read.push_back({rows.Fields(0).Value().toString(), rows.Fields(1).Value().toString(),
                            rows.Fields(2).Value().toString(), rows.Fields(3).Value().toString(),
                            rows.Fields(4).Value().toString(), rows.Fields(5).Value().toString()});
        }
        rows.Close();
        grid.setRowCount(static_cast<int>(read.size()));
        const int filled = std::min(static_cast<int>(read.size()), MaximumAssessmentRows);
        for (int i = 0; i < filled; ++i) {
            const Row& r = read[static_cast<std::size_t>(i)];
            // Compares the part before the first hyphen with the id and stops at the first
            // mismatch. A key without a hyphen is compared whole, since substr then takes
            // everything.
            if (r.key.substr(0, r.key.find('-')) != patientId) {
                break;
            }
            const int row = i + 1;
            grid.setText(row, AsmtDate, toQt(r.date));
            // The kind is not stored in the table's selected fields; it is worked out from the
            // correction number.
            grid.setText(row, AsmtKind, toQt(std::string(kindText(kindOfCorrectionNumber(r.number)))));
            grid.setText(row, AsmtNumber, toQt(r.number));
            grid.setText(row, AsmtStatus, toQt(std::string(statusGridText(r.status))));
            grid.setText(row, AsmtUser, toQt(r.user));
            grid.setText(row, AsmtOpen, toQt(r.open));
            grid.setText(row, AsmtKey, toQt(r.key));
        }
    } catch (const std::exception& failure) {
        // Updates go back on before the message box opens, so the grid can repaint behind it. The
        // selection and the enabled states stay as they were.
        grid.setUpdatesEnabled(updates);
        shell::VelMsg(std::string("Error occurred in sub LoadAssessmentGrid:  ") + failure.what(), shell::vbOKOnly,
                      "");
        return;
    }
    grid.setUpdatesEnabled(updates);
    if (setCaption && grid.rowCount() > 0) {
        setCaseFrameCaption(patientName(patientId));
    }
    if (grid.rowCount() == 0) {
        gocase->clear();
    } else {
        const int selected = state.SelectedAssessmentRow;
        // In the window's own grid the row is also marked as selected and older selections are
        // dropped. A grid passed in from elsewhere only gets its active cell, and only if the row
        // exists.
        if (&grid == vaSpread1) {
            activateAssessmentRow(selected, 1);
        } else if (selected >= 1 && selected <= grid.rowCount()) {
            grid.setActiveCell(selected, 1);
        }
        if (grid.activeRow() > 0) {
            // gocase, the kind and the correction number describe one row and are renewed
            // together, so that a command does not pair one assessment's key with another's kind.
            gocase->setText(grid.text(selected, AsmtKey));
            state.SelectedAssessmentKind = cellText(grid, selected, AsmtKind);
            state.SelectedCorrectionNumber = cellText(grid, selected, AsmtNumber);
        }
    }
    // Reached for a patient without assessments as well, since a patient is chosen even if the
    // list is empty.
    Enable_Screen(true);
}

// Leaves exactly the given row selected. A row outside the list, such as 3 when there are two,
// clears the selection and leaves the active cell as it is.
void cases::activateAssessmentRow(int row, int column)
{
    vaSpread1->clearRowSelection();
    if (row >= 1 && row <= vaSpread1->rowCount()) {
        vaSpread1->setActiveCell(row, column);
        // The active row is the selected one until the user selects more.
        vaSpread1->setRowSelected(row, true);
    }
}

// Decides on the commands that depend on the state of one assessment. Row 0 disables them without
// reading a cell, and archive mode or a view-only session disables them whatever the row says.
void cases::enableRowCommands(int row)
{
    const shell::ShellState& state = shell::shellState();
    const bool mayChange = row > 0 && !state.MySession->ArchiveMode && !state.MySession->ViewOnly;
    // Compares the text shown in the grid, which LoadAssessmentGrid gets from statusGridText. If
    // that wording changes, this comparison must change with it.
    cmdCorrectAsmt->setEnabled(mayChange && cellText(*vaSpread1, row, AsmtStatus) == "Exported");
    const bool open = mayChange && cellText(*vaSpread1, row, AsmtOpen) == "*";
    mnuReset->setEnabled(open);
    cmdToolBar2[ResetOpenStatus]->setEnabled(open);
}

// Copies the active row of the lower grid into the shared selection: kind, correction number, row
// number and key. It is called when the active row may have changed or may hold another assessment
// after a sort. With no active row it clears these values and disables the commands that need one.
void cases::RefreshAssessmentSelection()
{
    shell::ShellState& state = shell::shellState();
    const int row = vaSpread1->activeRow();
    if (row <= 0) {
        state.SelectedAssessmentKind.clear();
        state.SelectedCorrectionNumber.clear();
        state.SelectedAssessmentRow = 0;
        enableRowCommands(0);
        gocase->clear();
        cmdArchive->setEnabled(false);
        return;
    }
    state.SelectedAssessmentKind = cellText(*vaSpread1, row, AsmtKind);
    state.SelectedAssessmentRow = row;
    state.SelectedCorrectionNumber = cellText(*vaSpread1, row, AsmtNumber);
    enableRowCommands(row);
    gocase->setText(vaSpread1->text(row, AsmtKey));
    cmdArchive->setEnabled(true);
}

// Switches the controls that need a chosen patient. Callers set the active row first, because its
// status and open mark decide on the row commands; switching off passes row 0, which disables
// those too.
void cases::Enable_Screen(bool on)
{
    for (QWidget* control : std::initializer_list<QWidget*>{vaSpread1, cmdOpenCase, cmdPrintReport, cmdCMG,
                                                            cmdPrintForms, cmdArchive}) {
        control->setEnabled(on);
    }
    enableRowCommands(on ? vaSpread1->activeRow() : 0);
}

void cases::vaSpread1_Click(int row, int column)
{
    // Data entry works on one assessment, so the button goes off as soon as two or more rows are
    // selected.
    cmdOpenCase->setEnabled(vaSpread1->selectedRowCount() < 2);
    if (row == 0) {
        sortGrid(*vaSpread1, assessmentSort_, column);
    }
    // After a sort the active row may hold a different assessment, so the shared selection is read
    // again even for a click on the heading.
    RefreshAssessmentSelection();
}

// The keyboard counterpart of a click: it brings gocase and the kind in line with the row the user
// has moved to.
void cases::takeActiveAssessment()
{
    const int row = vaSpread1->activeRow();
    gocase->setText(vaSpread1->text(row, AsmtKey));
    shell::shellState().SelectedAssessmentKind = cellText(*vaSpread1, row, AsmtKind);
}

void cases::ChkHidden_Click()
{
    runCommand("ChkHidden_Click", [this] {
        // Qt has already changed the box when the click arrives, so a refusal must first uncheck
        // it. That sends no new click, and the list on the screen stays as it was.
        if (ChkHidden->isChecked() && !isSupervisor(right())) {
            ChkHidden->setChecked(false);
            allowed(Required::Supervisor, "View Hidden Assessments Also");
            return;
        }
        shell::ShellState& state = shell::shellState();
        LoadAssessmentGrid(state.SelectedPatientId, *vaSpread1, false);
        // The row is made active before RefreshAssessmentSelection reads it back. If nothing is
        // listed and no row is active, that call sets the remembered row to 0 again.
        activateAssessmentRow(1, 1);
        state.SelectedAssessmentRow = 1;
        setCaseFrameCaption(state.SelectedPatientCaption);
        RefreshAssessmentSelection();
        speakCheckBox(*ChkHidden);
    });
}

// Reads the assessments again each time the window comes to the front, so changes made in other
// windows show up. The patient comes from the active grid row and the assessment from its
// remembered row number. Errors are reported here, so the event handling goes on.
void cases::Form_Activate()
{
    try {
        shell::ShellState& state = shell::shellState();
        // Its activation has brought the window to the front already.
        Grid1->setVisible(true);
        Grid1->setEnabled(true);
        const int patientRow = Grid1->activeRow();
        state.SelectedPatientId = patientRow > 0 ? cellText(*Grid1, patientRow, PatientId) : std::string();
        LoadAssessmentGrid(state.SelectedPatientId, *vaSpread1, false);
        // Row 0 means that nothing was selected, so the key and kind are emptied. A number beyond
        // the reloaded list leaves the selection as LoadAssessmentGrid left it.
        if (state.SelectedAssessmentRow <= 0) {
            state.SelectedAssessmentKind.clear();
            gocase->clear();
        } else if (state.SelectedAssessmentRow <= vaSpread1->rowCount()) {
            activateAssessmentRow(state.SelectedAssessmentRow, AsmtKind);
            state.SelectedAssessmentKind = cellText(*vaSpread1, state.SelectedAssessmentRow, AsmtKind);
            gocase->setText(vaSpread1->text(state.SelectedAssessmentRow, AsmtKey));
        }
    } catch (const std::exception& failure) {
        shell::report_error("Sub", "Cases.Form_Activate", shell::errorNumberOf(failure), failure.what());
    }
}

// ---- the still-exists checks ---------------------------------------------------------------------

bool cases::PatientStillExists()
{
    // Another workstation may have removed the patient since the grid was filled, so the table is
    // asked again. False comes after a message in each case, also when the query itself fails, so
    // callers need only stop.
    try {
        dao::Recordset row = shell::shellState().DataDb.OpenRecordset(
            "SELECT vel_patid FROM PATIENTS WHERE vel_patid = ?", dao::dbOpenSnapshot,
            {dao::Variant(shell::shellState().SelectedPatientId)});
        if (row.EOF_()) {
            shell::VelMsg(PatientGoneMessage, shell::vbOKOnly, "");
            return false;
        }
        return true;
    } catch (const std::exception& failure) {
        shell::VelMsg(failure.what(), shell::vbOKOnly, "");
        return false;
    }
}

// Checks one key against the table. When it is gone the user is told and the list is read again,
// so the stale row disappears. Unlike PatientStillExists it does not catch data errors; they go to
// the caller.
bool cases::AssessmentStillExists(const std::string& qid)
{
    dao::Recordset rows = shell::shellState().DataDb.OpenRecordset("SELECT QID FROM KESH WHERE QID = ?",
                                                                   dao::dbOpenSnapshot, {dao::Variant(qid)});
    if (!rows.EOF_()) {
        return true;
    }
    shell::VelMsg(AssessmentGoneMessage, shell::vbOKOnly, "");
    LoadAssessmentGrid(shell::shellState().SelectedPatientId, *vaSpread1, false);
    return false;
}

// ---- the spoken texts ----------------------------------------------------------------------------

std::string cases::Search_Option_Text(bool shortForm) const
{
    // The short form serves as the label of the search box and is empty when there is nothing to
    // name; the long form always says something, because it is spoken on its own.
    if (cmbSearch->count() == 0) {
        return shortForm ? std::string() : std::string("No patient options to select");
    }
    if (cmbSearch->currentIndex() < 0) {
        return shortForm ? std::string()
                         : std::string(ScrollToOption) + " No patient search option currently selected.";
    }
    // A ">" in the item's caption is taken out so that it is not read aloud. For "SSN" the short
    // form is "pattern to search for SSN by:".
    const std::string kind = toStd(cmbSearch->currentText().remove(QLatin1Char('>')));
    if (shortForm) {
        return "pattern to search for " + kind + " by:";
    }
    return std::string(ScrollToOption) + " Currently selected to search patient by: " + kind + " ";
}

// Describes the active patient row for speech. The short form stops after the last name; the long
// one adds the name parts, unit and numbers and ends with the hint on how to move.
std::string cases::Selected_Patient_Text(bool shortForm) const
{
    const int row = Grid1->activeRow();
    if (row <= 0) {
        return shortForm ? std::string(" . No patient currently selected.")
                         : std::string(ScrollToPatient) + "  No patient currently selected.";
    }
    const auto cell = [this, row](int column) { return cellText(*Grid1, row, column); };
    // The columns are given by number, so a change in the patient grid's column order has to be
    // followed here.
    std::string text = "selected patient is: patient last name " + cell(1) + ", ";
    if (shortForm) {
        return text;
    }
    const std::string middle = cell(3);
    text += "first name " + cell(2) + ", ";
    text += "middle initial " + (middle.empty() ? std::string("none") : middle) + ", ";
    text += "social security number " + shell::SpeakSpaced(cell(4)) + ", ";
    text += "Unit " + shell::SpeakSpaced(cell(5)) + ", ";
    text += "medicare number " + shell::SpeakSpaced(cell(7)) + ", ";
    text += "medicaid number " + shell::SpeakSpaced(cell(8)) + ", ";
    text += "patient I D number " + shell::SpeakSpaced(cell(9)) + ", ";
    return text + ScrollToPatient;
}

// Joins the descriptions of all selected rows, top to bottom, into one text. The long form adds
// the last user and whether the assessment is open.
std::string cases::Selected_Assessment_Text(bool shortForm) const
{
    std::string text;
    for (int row = 1; row <= vaSpread1->rowCount(); ++row) {
        if (!vaSpread1->isRowSelected(row)) {
            continue;
        }
        const auto cell = [this, row](int column) { return cellText(*vaSpread1, row, column); };
        text += "assessment date " + cell(AsmtDate) + ", ";
        text += "type " + cell(AsmtKind) + ", ";
        text += "correction number " + cell(AsmtNumber) + ", ";
        text += "status " + cell(AsmtStatus) + ", ";
        if (!shortForm) {
            text += "last user " + cell(AsmtUser) + ", ";
            text += cell(AsmtOpen).empty() ? "not open, " : "is open, ";
        }
    }
    // Each selected row adds fixed words even if its cells are empty, so an empty text can only
    // mean that no row is selected.
    if (text.empty()) {
        return shortForm ? std::string(" . No assessment currently selected for patient.")
                         : std::string(" Scroll up or down to select an assessment for patient.  No assessment "
                                       "currently selected.");
    }
    text = "selected assessment for patient is: " + text;
    if (!shortForm) {
        text += " Scroll up or down to select an assessment.";
    }
    return text;
}

// Speaks what the control that has just received the focus is for. It is called for each watched
// object, so anything not compared here stays silent. Toolbar buttons are named by their tool tips
// because they carry only pictures.
void cases::speakFocusPrompt(QObject* control)
{
    if (!speechOn()) {
        return;
    }
    for (QPushButton* button : cmdToolBar) {
        if (control == button) {
            shell::SpeakItem(toStd(button->toolTip()));
            return;
        }
    }
    for (QPushButton* button : cmdToolBar2) {
        if (control == button) {
            shell::SpeakItem(toStd(button->toolTip()));
            return;
        }
    }
    for (QPushButton* button :
         {cmdOpenCase, cmdAddCase, cmdAddPatient, cmdCMG, cmdPrintReport, cmdPrintForms, cmdExit}) {
        if (control == button) {
            shell::SpeakItem(shell::withoutAmpersands(button->text()) + " ");
            return;
        }
    }
    if (control == cmdCorrectAsmt) {
        shell::SpeakItem(shell::withoutAmpersands(cmdCorrectAsmt->text()));
        return;
    }
    if (control == cmdArchive) {
        shell::SpeakItem(" " + shell::withoutAmpersands(cmdArchive->text()));
        return;
    }
    if (control == cmdBrowseNext) {
        shell::SpeakItem(toStd(cmdBrowseNext->text()) + " patients ");
    } else if (control == cmdSearch[0] || control == cmdSearch[1]) {
        // The cast is sound because the condition has just matched the pointer against two
        // QPushButton members.
        shell::SpeakItem(shell::withoutAmpersands(static_cast<QPushButton*>(control)->text()));
    } else if (control == txtsearch) {
        shell::Speak_Entry_Item(18, shell::SpeakSpaced(toStd(txtsearch->text())), Search_Option_Text(true));
    } else if (control == txtunit) {
        shell::Speak_Entry_Item(18, shell::SpeakSpaced(toStd(txtunit->text())), " unit to filter for: ");
    } else if (control == cmbSearch) {
        shell::SpeakItem(Search_Option_Text(false));
    } else if (control == ChkViewOnly || control == ChkHidden) {
        speakCheckBox(*static_cast<QCheckBox*>(control));
    } else if (control == Grid1) {
        shell::SpeakItem(Selected_Patient_Text(false));
    } else if (control == vaSpread1) {
        shell::SpeakItem(Selected_Assessment_Text(false));
    }
}

// Speaks the caption and state of either box. The lead-in for the view-only box turns its caption
// into a phrase: " to make assessment View Only (Data Entry Not Allowed)".
void cases::speakCheckBox(const QCheckBox& box)
{
    const std::string label =
        (&box == ChkViewOnly ? " to make assessment " : "  ") + shell::withoutAmpersands(box.text());
    shell::Speak_Entry_Item(2, box.isChecked() ? "1" : "0", label);
}

// ---- events --------------------------------------------------------------------------------------

bool cases::keyPreview(QKeyEvent& key)
{
    // F5 searches again and takes the first patient found; Shift+F5 reloads the assessments of the
    // current patient. Only the key press is handled, and true keeps it from the control that has
    // the focus. Other keys are offered to the speech help.
    if (key.type() == QEvent::KeyPress && key.key() == Qt::Key_F5) {
        if (key.modifiers() & Qt::ShiftModifier) {
            if (Grid1->activeRow() > 0) {
                // The active row is above 0, so this reloads the patient without sorting. The
                // column is raised to at least 1 in case no column is active.
                Grid1_Click(Grid1->activeRow(), std::max(Grid1->activeColumn(), 1));
            } else {
                shell::shellState().SelectedAssessmentRow = 1;
                Select_Patient();
            }
        } else {
            searchPatients(toStd(txtsearch->text()), searchKind());
            if (Grid1->rowCount() > 0) {
                Grid1->setActiveCell(1, 1);
            }
            // Runs even when the search found nobody: Select_Patient goes by the grid's active
            // row, not by the 1 passed here, and without one it clears the lower half of the
            // window.
            Grid1_Click(1, 1);
        }
        return true;
    }
    return shell::speechHelpKey(key);
}

// Sees the events of the watched controls before they do. A key that keyPreview uses ends here;
// focus changes are only spoken and then go on to the control as usual.
bool cases::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        if (keyPreview(static_cast<QKeyEvent&>(*event))) {
            return true;
        }
        // Enter is taken on release, after the press has passed through the box and its validator.
        if (event->type() == QEvent::KeyRelease && (watched == txtsearch || watched == txtunit)) {
            searchBoxKeyReleased(static_cast<QKeyEvent&>(*event));
        }
        break;
    case QEvent::FocusIn:
        speakFocusPrompt(watched);
        break;
    default:
        break;
    }
    return shell::MainWindow::eventFilter(watched, event);
}

// Data entry gets the first look at each event and may use it up. Of the rest, only the activation
// is treated here, and it still goes on to the base class afterwards.
bool cases::event(QEvent* event)
{
    if (dataEntryEvent(event)) {
        return true;
    }
    if (event->type() == QEvent::WindowActivate) {
        // A command's own windows and boxes close before it has finished: it then reads the
        // grids itself, and the activation follows when it is done.
        if (commandDepth_ > 0) {
            activationPending_ = true;
        } else {
            Form_Activate();
        }
    }
    return shell::MainWindow::event(event);
}

// Closing the window by its frame runs the same exit command as the Exit button, and that command
// decides. If the program has not ended afterwards, for example because the exit was not carried
// through, the close is ignored and the window stays. The two flags keep a close that comes during
// or after the exit from starting it again.
void cases::closeEvent(QCloseEvent* event)
{
    if (!exiting_ && !shell::shellState().ProgramEnded) {
        cmdToolBar_Click(ExitProgram);
    }
    if (shell::shellState().ProgramEnded) {
        event->accept();
    } else {
        event->ignore();
    }
}

// For code that needs this window's own methods and not just the shell's view of it. It throws
// std::logic_error when the main window is of another type, so the reference returned is always to
// a real cases object.
cases& casesWindow()
{
    auto* window = dynamic_cast<cases*>(&shell::mainWindow());
    if (window == nullptr) {
        throw std::logic_error("the program's main window is not the management window");
    }
    return *window;
}

// Stores how to make the main window without making it yet, so this has to run before the shell
// asks for the window. The exchange windows are moved into the stored function but copied into
// each window, which lets the function be called more than once.
void registerMainWindow(shell::ShellState& state, ExchangeWindows exchangeWindows)
{
    state.MakeMainWindow = [exchangeWindows = std::move(exchangeWindows)] {
        return std::make_unique<cases>(exchangeWindows);
    };
}

} // namespace management
