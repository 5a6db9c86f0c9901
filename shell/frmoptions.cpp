/*
 * Lets a systems administrator view and change the preferences, on eight tabs whose frames share
 * one place. The constructor builds the controls, connects them and then lets Form_Load fill them
 * from the session and the INI file. Edits enable the hidden Apply button, which serves as the
 * mark for unsaved changes. OK runs storeSettings, which checks and stores group by group into the
 * session, the system flags and the INI file, and stops at the first entry that fails. A changed
 * database folder is written to the registry database and ends the program. When controls take the
 * focus or are clicked, speakPrompt says what they are.
 */
#include "shell/frmoptions.h"

#include "shell/Select_Dir.h"
#include "shell/Settings.h"
#include "shell/ShellState.h"
#include "shell/TARVOgeneral.h"
#include "shell/WindowSupport.h"
#include "shell/basBrenlow.h"
#include "shell/basGeneral.h"
#include "shell/basspeak.h"
#include "shell/shareable.h"

#include "platform/dao/Database.h"
#include "platform/ui/FileDialog.h"
#include "platform/win/Folders.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QVBoxLayout>

#include <optional>

namespace shell {

namespace {

namespace dao = platform::dao;

constexpr const char* AdministratorsOnlyMessage = "Only a systems administrator may change the preferences.";
constexpr const char* IniWriteFailedMessage = "Error writing to the KESH.INI File.";
constexpr const char* DataStoreMovedMessage =
    "Program will end because the location of the databases has changed.  Restart QUILLET to continue.";

// The order must match the Tab enumeration and frameopt, since a tab's index selects its frame.
// The ampersands mark the shortcut letters.
constexpr std::array<const char*, 8> TabCaptions = {"&Display", "&Error Check", "&Network", "&Print",
                                                    "&Assessments", "&Other", "&Backup", "&Location"};
// Same order as TabCaptions, without ampersands, because TabSpokenName looks these up by the
// current tab index.
constexpr std::array<const char*, 8> TabSpokenNames = {"display",     "error check", "network", "print",
                                                       "assessments", "other",       "backup",  "location"};

// The values count from 0 and serve as indexes into frameopt and as positions in the tab bar, so a
// new tab has to be added at the same place in both name tables.
enum Tab { DisplayTab, ErrorCheckTab, NetworkTab, PrintTab, AssessmentsTab, OtherTab, BackupTab, LocationTab };

constexpr const char* ColorTabsText =
    "QUILLET displays the data entry tabs in color.  The main tabs are in red and the subtabs are in blue.";
constexpr const char* WarningsText =
    "QUILLET can display warning messages as part of the error checking process. These messages indicate whether "
    "assessments are in violation of the timing requirements as defined in the TARVO Specifications.  The messages do "
    "not prevent completion or submission of assessments - they are for informational purposes only.  NOTE:  Warning "
    "messages are always displayed when error checking from the Export screen.";
constexpr const char* OpenAssessmentsText =
    "QUILLET can prevent users from entering assessments that are marked as Open.  By default, the user is given the "
    "option of entering the assessment anyway.";
constexpr const char* AcrobatText =
    "The file path/name for Adobe Acrobat Reader must be entered in order to print assessment forms. The file name is "
    "ACRORD32.exe.  Please enter the executable file path/name below:";
constexpr const char* AcrobatNote = "NOTE: If this field is left blank, printing is disabled.";
constexpr const char* PrintingText =
    "QUILLET can prevent the printer dialog box from appearing when launching Adobe Acrobat Reader to print an "
    "assessment on the TARVO forms.";
constexpr const char* SequenceText =
    "QUILLET can restrict what assessments can be added, based on TARVO sequencing rules as applied to the currently "
    "highlighted assessment.";
constexpr const char* PickOneText =
    "For variables that allow one and only one choice the default display option is to use radio buttons.  These "
    "variables cannot be tabbed to since tabbing to a radio button will automatically assign the value to the first "
    "item in the list even if the user did not intend that choice.  If you are entering data from a paper form, you "
    "may find it easier to use a check box instead of a radio button since you can tab to a check box.  QUILLET will "
    "still enforce the rule allowing you to select one and only one choice from the list of items.";
constexpr const char* PickOneNote = "Note: Option is not available when speaking feature is turned on.";
constexpr const char* InstallationText =
    "By specifying a location name and phone number for this installation of QUILLET, employees who log in can be "
    "associated with this location.  The User List menu option from the QUILLET Management screen displays this "
    "information.";
constexpr const char* ArchiveSizeText =
    "QUILLET can check the number of assessments in an archive database prior to performing an archive operation.";
constexpr const char* BackupText =
    "QUILLET can backup the data collection databases (KESH.MDB and EXPORT.MDB) and the currently active archive "
    "database each time it is exited normally.  Enter the file path where the databases will be copied:";
constexpr const char* BackupNote = "NOTE: If this field is left blank, backup is disabled.";
constexpr const char* DatabasesText =
    "By default, QUILLET looks for the data entry database (KESH.MDB) and the tracking database (KESHTRACK.MDB) in the "
    "application directory.  To specify a different location for these files, enter the path below:";
constexpr const char* DatabasesNote = "NOTE:  In order to use the new path, exit and restart QUILLET.";
constexpr const char* DefaultsText = "Enter the default file paths for the following QUILLET functions (optional):";

std::string trimmed(const QLineEdit& field)
{
    return trimBlanks(toStd(field.text()));
}

// The reader program names the check accepts.
bool isReaderProgram(const std::string& fileName)
{
    // The two Acrobat names match in any letter case: "AcroRd32.exe" becomes "ACRORD32.EXE" and is
    // accepted. PdfReaderProgramName has to match exactly as written.
    const std::string upper = toUpperAscii(fileName);
    return upper == "ACRORD16.EXE" || upper == "ACRORD32.EXE" || fileName == PdfReaderProgramName;
}

// Word wrap lets these long texts break over several lines instead of stretching the dialog to the
// length of one.
QLabel* explanation(const char* text, QWidget* parent)
{
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setWordWrap(true);
    return label;
}

// The digits of a masked field; empty when none has been typed.
std::string maskedValue(const QLineEdit& field)
{
    // A masked field returns the mask's fixed characters even when nothing has been typed: with
    // 000-0000 an empty field reads "-". Looking for a digit tells that from a real entry. A field
    // with a digit is returned with its dash, so "555-0100" comes back whole.
    const QString text = field.text();
    for (const QChar c : text) {
        if (c.isDigit()) {
            return toStd(text.trimmed());
        }
    }
    return std::string();
}

} // namespace

// The order matters: the frames must exist before they go into the grid, and the controls, buttons
// and connections before Form_Load fills and arranges them.
frmoptions::frmoptions(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
    , vaTabPro1(new QTabBar(this))
{
    setObjectName(QStringLiteral("frmoptions"));
    setWindowTitle(QStringLiteral("Quillet Preferences"));
    vaTabPro1->setObjectName(QStringLiteral("vaTabPro1"));
    for (const char* caption : TabCaptions) {
        vaTabPro1->addTab(QString::fromLatin1(caption));
    }
    buildTabs();

    auto* pages = new QGridLayout;
    for (QFrame* frame : frameopt) {
        // All frames share one place; only the active tab's frame is shown.
        pages->addWidget(frame, 0, 0);
    }
    // The position in this list is the index that cmdOptions_Click receives: 0 OK, 1 Cancel, 2
    // Apply.
    const char* buttonCaptions[] = {"OK", "Cancel", "Apply"};
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (std::size_t i = 0; i < cmdOptions.size(); ++i) {
        cmdOptions[i] = new QPushButton(QString::fromLatin1(buttonCaptions[i]), this);
        cmdOptions[i]->setObjectName(QStringLiteral("cmdOptions(%1)").arg(i));
        // Without this, Enter in a text field would press one of the dialog's buttons, as QDialog
        // gives that key to an auto-default button.
        cmdOptions[i]->setAutoDefault(false);
        buttons->addWidget(cmdOptions[i]);
        connect(cmdOptions[i], &QPushButton::clicked, this, [this, i] { cmdOptions_Click(static_cast<int>(i)); });
    }
    // Apply is never shown: its enabled state is the pending-change flag.
    cmdOptions[2]->setVisible(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(vaTabPro1);
    layout->addLayout(pages);
    layout->addLayout(buttons);
    // The dialog keeps to the size its layout asks for, so it adapts when another tab's frame is
    // shown; the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Connected only after the tabs and frames exist. Adding the first tab already changes the
    // current index, and vaTabPro1_Click would then reach for frames that had not been created.
    connect(vaTabPro1, &QTabBar::currentChanged, this, &frmoptions::vaTabPro1_Click);
    installKeyPreview(*this, *this);
    Form_Load();
}

// Creates the controls of all tabs and connects them. The small lambdas make one kind of control
// each and give it its object name; the layouts then hold the controls of a group or a frame.
// Filling in values is left to Form_Load.
void frmoptions::buildTabs()
{
    for (std::size_t i = 0; i < frameopt.size(); ++i) {
        frameopt[i] = new QFrame(this);
        frameopt[i]->setObjectName(QStringLiteral("frameopt(%1)").arg(i));
        frameopt[i]->setMinimumWidth(560);
    }
    const auto group = [](const char* name, const char* title, QWidget* parent) {
        auto* box = new QGroupBox(QString::fromLatin1(title), parent);
        box->setObjectName(QString::fromLatin1(name));
        return box;
    };
    const auto check = [](const char* name, const char* caption, QWidget* parent) {
        auto* box = new QCheckBox(QString::fromLatin1(caption), parent);
        box->setObjectName(QString::fromLatin1(name));
        return box;
    };
    const auto field = [](const char* name, int limit, QWidget* parent) {
        auto* edit = new QLineEdit(parent);
        edit->setObjectName(QString::fromLatin1(name));
        // A limit of 0 means that no length is set here and the line edit keeps its own default.
        // The phone and archive size fields use 0, as their input masks fix the length.
        if (limit > 0) {
            edit->setMaxLength(limit);
        }
        return edit;
    };
    const auto browse = [](const char* name, QWidget* parent) {
        auto* button = new QPushButton(QStringLiteral("..."), parent);
        button->setObjectName(QString::fromLatin1(name));
        button->setAutoDefault(false);
        return button;
    };
    // The stretch at the end takes up the spare height, so the groups stay together at the top of
    // a tab.
    const auto column = [](QFrame* frame, std::initializer_list<QWidget*> widgets) {
        auto* layout = new QVBoxLayout(frame);
        for (QWidget* widget : widgets) {
            layout->addWidget(widget);
        }
        layout->addStretch();
    };
    const auto stack = [](QGroupBox* box, std::initializer_list<QWidget*> widgets) {
        auto* layout = new QVBoxLayout(box);
        for (QWidget* widget : widgets) {
            layout->addWidget(widget);
        }
    };
    // The explanation, the path with its browse button, and the note below them.
    const auto pathRows = [](QGroupBox* box, QWidget* text, QWidget* path, QWidget* button, QWidget* note) {
        auto* layout = new QGridLayout(box);
        layout->addWidget(text, 0, 0, 1, 2);
        layout->addWidget(path, 1, 0);
        layout->addWidget(button, 1, 1);
        layout->addWidget(note, 2, 0, 1, 2);
    };

    // Display
    fraColorTabs = group("fraColorTabs", "Data Entry Tabs", frameopt[DisplayTab]);
    lblColorTabs = explanation(ColorTabsText, fraColorTabs);
    cbnocolortabs = check("cbnocolortabs", "Disable color tabs", fraColorTabs);
    stack(fraColorTabs, {lblColorTabs, cbnocolortabs});
    column(frameopt[DisplayTab], {fraColorTabs});

    // Error Check
    fraWarnings = group("fraWarnings", "Warning Messages", frameopt[ErrorCheckTab]);
    lblWarnings = explanation(WarningsText, fraWarnings);
    CBWarn = check("CBWarn", "Show warning messages when error-checking assessments", fraWarnings);
    stack(fraWarnings, {lblWarnings, CBWarn});
    column(frameopt[ErrorCheckTab], {fraWarnings});

    // Network
    fraOpenAssessments = group("fraOpenAssessments", "Opening Assessments", frameopt[NetworkTab]);
    lblOpenAssessments = explanation(OpenAssessmentsText, fraOpenAssessments);
    cbnoopeninuse = check("cbnoopeninuse", "Stop users from entering open assessments.", fraOpenAssessments);
    stack(fraOpenAssessments, {lblOpenAssessments, cbnoopeninuse});
    column(frameopt[NetworkTab], {fraOpenAssessments});

    // Print
    fraAcrobat = group("fraAcrobat", "Adobe Acrobat Reader ", frameopt[PrintTab]);
    lblAcrobat = explanation(AcrobatText, fraAcrobat);
    txtAdobeFile = field("txtAdobeFile", 75, fraAcrobat);
    cmdSelectAdobeDir = browse("cmdSelectAdobeDir", fraAcrobat);
    lblAcrobatNote = explanation(AcrobatNote, fraAcrobat);
    pathRows(fraAcrobat, lblAcrobat, txtAdobeFile, cmdSelectAdobeDir, lblAcrobatNote);
    fraPrinting = group("fraPrinting", "Printing", frameopt[PrintTab]);
    lblPrinting = explanation(PrintingText, fraPrinting);
    cbsilent = check("cbsilent", "Enable silent printing", fraPrinting);
    stack(fraPrinting, {lblPrinting, cbsilent});
    column(frameopt[PrintTab], {fraAcrobat, fraPrinting});

    // Assessments
    SeqFrame = group("SeqFrame", "Sequence of Assessments", frameopt[AssessmentsTab]);
    lblSequence = explanation(SequenceText, SeqFrame);
    CBSeq = check("CBSeq", "Only allow addition of sequentially correct assessments", SeqFrame);
    stack(SeqFrame, {lblSequence, CBSeq});
    // The sequence group is hidden, but its check box is still filled by Form_Load and read by
    // storeSettings, so the stored choice is written back unchanged.
    SeqFrame->setVisible(false);
    fraPickOne = group("fraPickOne", "Radio Button/Check Box Display Choice", frameopt[AssessmentsTab]);
    lblPickOne = explanation(PickOneText, fraPickOne);
    const char* pickOneCaptions[] = {"Use Radio Buttons for Variables where you select only one choice (Default)",
                                     "Use Check Boxes for Variables where you select only one choice"};
    // Index 0 is radio buttons and 1 is check boxes; Form_Load and storeSettings rely on this
    // order.
    for (std::size_t i = 0; i < Option1.size(); ++i) {
        Option1[i] = new QRadioButton(QString::fromLatin1(pickOneCaptions[i]), fraPickOne);
        Option1[i]->setObjectName(QStringLiteral("Option1(%1)").arg(i));
    }
    // A read-only line edit without a frame looks like a label but can take the focus, and that is
    // what lets speakPrompt read the note aloud.
    txtsapioption = field("txtsapioption", 0, fraPickOne);
    txtsapioption->setText(QString::fromLatin1(PickOneNote));
    txtsapioption->setReadOnly(true);
    txtsapioption->setFrame(false);
    stack(fraPickOne, {lblPickOne, Option1[0], Option1[1], txtsapioption});
    column(frameopt[AssessmentsTab], {SeqFrame, fraPickOne});

    // Other
    fraInstallation = group("fraInstallation", "This Installation", frameopt[OtherTab]);
    lblInstallation = explanation(InstallationText, fraInstallation);
    lblLocation = new QLabel(QStringLiteral("Location Name:"), fraInstallation);
    txtlocation = field("txtlocation", 6, fraInstallation);
    lblPhone = new QLabel(QStringLiteral("Phone:"), fraInstallation);
    fpPhone = field("fpPhone", 0, fraInstallation);
    {
        auto* layout = new QGridLayout(fraInstallation);
        layout->addWidget(lblInstallation, 0, 0, 1, 4);
        layout->addWidget(lblLocation, 1, 0);
        layout->addWidget(txtlocation, 1, 1);
        layout->addWidget(lblPhone, 1, 2);
        layout->addWidget(fpPhone, 1, 3);
    }
    fraArchiveSize = group("fraArchiveSize", "Archive Size", frameopt[OtherTab]);
    lblArchiveSize = explanation(ArchiveSizeText, fraArchiveSize);
    cbarcsize = check("cbarcsize", "Warn if an archive database contains", fraArchiveSize);
    fpArcSize = field("fpArcSize", 0, fraArchiveSize);
    lblArcSizeEnd = new QLabel(QStringLiteral("or more assessments."), fraArchiveSize);
    {
        auto* layout = new QGridLayout(fraArchiveSize);
        layout->addWidget(lblArchiveSize, 0, 0, 1, 3);
        layout->addWidget(cbarcsize, 1, 0);
        layout->addWidget(fpArcSize, 1, 1);
        layout->addWidget(lblArcSizeEnd, 1, 2);
    }
    chkspeak = check("chkspeak", "Visually Impaired: Turn on speaking feature", frameopt[OtherTab]);
    column(frameopt[OtherTab], {fraInstallation, fraArchiveSize, chkspeak});

    // Backup
    fraBackupPath = group("fraBackupPath", "Backup Path", frameopt[BackupTab]);
    lblBackupPath = explanation(BackupText, fraBackupPath);
    TxtBackupPath = field("TxtBackupPath", 50, fraBackupPath);
    cmdSelectBackupPath = browse("cmdSelectBackupPath", fraBackupPath);
    lblBackupNote = explanation(BackupNote, fraBackupPath);
    pathRows(fraBackupPath, lblBackupPath, TxtBackupPath, cmdSelectBackupPath, lblBackupNote);
    FrameCompression = group("FrameCompression", "Compression", frameopt[BackupTab]);
    const char* compressionCaptions[] = {"No compression",
                                         "Enable compression of databases to ZIP format (KESHMDB.ZIP)",
                                         "Enable compression of databases to self-extracting EXE (KESHMDB.EXE)"};
    auto* compression = new QVBoxLayout(FrameCompression);
    // Index 0 is no compression, 1 ZIP and 2 self-extracting EXE, the order that Form_Load and
    // storeSettings use. The common parent makes the three exclude one another.
    for (std::size_t i = 0; i < optCompress.size(); ++i) {
        optCompress[i] = new QRadioButton(QString::fromLatin1(compressionCaptions[i]), FrameCompression);
        optCompress[i]->setObjectName(QStringLiteral("optCompress(%1)").arg(i));
        compression->addWidget(optCompress[i]);
    }
    column(frameopt[BackupTab], {fraBackupPath, FrameCompression});

    // Location
    fraDatabases = group("fraDatabases", "Location of Databases", frameopt[LocationTab]);
    lblDatabases = explanation(DatabasesText, fraDatabases);
    lblDataStorePath = new QLabel(QStringLiteral("Path:"), fraDatabases);
    txttarvomdb = field("txttarvomdb", 0, fraDatabases);
    cmdSelectKESHMDBDir = browse("cmdSelectKESHMDBDir", fraDatabases);
    lblDatabasesNote = explanation(DatabasesNote, fraDatabases);
    {
        auto* layout = new QGridLayout(fraDatabases);
        layout->addWidget(lblDatabases, 0, 0, 1, 3);
        layout->addWidget(lblDataStorePath, 1, 0);
        layout->addWidget(txttarvomdb, 1, 1);
        layout->addWidget(cmdSelectKESHMDBDir, 1, 2);
        layout->addWidget(lblDatabasesNote, 2, 0, 1, 3);
    }
    fraDefaults = group("fraDefaults", "Defaults", frameopt[LocationTab]);
    lblDefaults = explanation(DefaultsText, fraDefaults);
    auto* defaults = new QGridLayout(fraDefaults);
    defaults->addWidget(lblDefaults, 0, 0, 1, 3);
    // The table holds the addresses of the member pointers, so the loop below can create each
    // label, field and button and assign it to its member in one place. These members are unset
    // until the loop has run.
    const struct {
        QLabel** label;
        const char* caption;
        QLineEdit** edit;
        const char* name;
        int limit;
        QPushButton** button;
        const char* buttonName;
    } folders[] = {
        {&lblReportPath, "Reports:", &txtReportPath, "txtReportPath", 50, &cmdSelectReportDir, "cmdSelectReportDir"},
        {&lblExportPath, "Exports:", &txtExportPath, "txtExportPath", 50, &cmdSelectExportDir, "cmdSelectExportDir"},
        {&lblImportPath, "Imports:", &txtImportPath, "txtImportPath", 0, &cmdSelectImportDir, "cmdSelectImportDir"},
        {&lblPrintPath, "Print (from file):", &txtPrintPath, "txtPrintPath", 0, &cmdSelectPrintDir,
         "cmdSelectPrintDir"},
    };
    // Row 0 holds the explanation, so the four folders take rows 1 to 4.
    int row = 1;
    for (const auto& entry : folders) {
        *entry.label = new QLabel(QString::fromLatin1(entry.caption), fraDefaults);
        *entry.edit = field(entry.name, entry.limit, fraDefaults);
        *entry.button = browse(entry.buttonName, fraDefaults);
        defaults->addWidget(*entry.label, row, 0);
        defaults->addWidget(*entry.edit, row, 1);
        defaults->addWidget(*entry.button, row, 2);
        ++row;
    }
    column(frameopt[LocationTab], {fraDatabases, fraDefaults});

    nameControls({{lblColorTabs, "lblColorTabs"},
                  {lblWarnings, "lblWarnings"},
                  {lblOpenAssessments, "lblOpenAssessments"},
                  {lblAcrobat, "lblAcrobat"},
                  {lblAcrobatNote, "lblAcrobatNote"},
                  {lblPrinting, "lblPrinting"},
                  {lblSequence, "lblSequence"},
                  {lblPickOne, "lblPickOne"},
                  {lblInstallation, "lblInstallation"},
                  {lblLocation, "lblLocation"},
                  {lblPhone, "lblPhone"},
                  {lblArchiveSize, "lblArchiveSize"},
                  {lblArcSizeEnd, "lblArcSizeEnd"},
                  {lblBackupPath, "lblBackupPath"},
                  {lblBackupNote, "lblBackupNote"},
                  {lblDatabases, "lblDatabases"},
                  {lblDataStorePath, "lblDataStorePath"},
                  {lblDatabasesNote, "lblDatabasesNote"},
                  {lblDefaults, "lblDefaults"},
                  {lblReportPath, "lblReportPath"},
                  {lblExportPath, "lblExportPath"},
                  {lblImportPath, "lblImportPath"},
                  {lblPrintPath, "lblPrintPath"}});

    // Every change of a field or choice is a pending change.
    for (QLineEdit* edit : {txtAdobeFile, txtlocation, fpPhone, fpArcSize, TxtBackupPath, txttarvomdb, txtReportPath,
                            txtExportPath, txtImportPath, txtPrintPath}) {
        // textChanged also fires for text set by code. A folder taken from a browse dialog
        // therefore counts as a change, and so does the filling in Form_Load, which clears the
        // mark again at its end.
        connect(edit, &QLineEdit::textChanged, this, &frmoptions::changed);
    }
    // clicked, unlike toggled, is not sent by setChecked, so filling the window neither marks a
    // change nor speaks.
    for (QAbstractButton* choice : std::initializer_list<QAbstractButton*>{
             cbnocolortabs, CBWarn, cbnoopeninuse, cbsilent, CBSeq, cbarcsize, Option1[0], Option1[1], optCompress[0],
             optCompress[1], optCompress[2]}) {
        connect(choice, &QAbstractButton::clicked, this, &frmoptions::changed);
        connect(choice, &QAbstractButton::clicked, this, [this, choice] { speakPrompt(choice, true); });
    }
    connect(cbarcsize, &QCheckBox::clicked, this, &frmoptions::cbarcsize_Click);
    // A second connection on the same field: besides marking the change, each edit decides whether
    // the compression choices can be used.
    connect(TxtBackupPath, &QLineEdit::textChanged, this, &frmoptions::TxtBackupPath_Change);
    // The speech box has a handler of its own because it takes effect at the click, not when the
    // settings are stored.
    connect(chkspeak, &QCheckBox::clicked, this, &frmoptions::chkspeak_Click);
    connect(cmdSelectAdobeDir, &QPushButton::clicked, this, &frmoptions::cmdSelectAdobeDir_Click);
    const std::string appFolder = shellState().AppPath;
    const struct {
        QPushButton* button;
        QLineEdit* field;
        std::string defaultFolder;
    } browsers[] = {{cmdSelectReportDir, txtReportPath, appFolder}, {cmdSelectExportDir, txtExportPath, appFolder},
                    {cmdSelectImportDir, txtImportPath, appFolder}, {cmdSelectPrintDir, txtPrintPath, appFolder},
                    {cmdSelectKESHMDBDir, txttarvomdb, appFolder},
                    // The top of the file system, where the classic default was the system drive.
                    {cmdSelectBackupPath, TxtBackupPath, "/"}};
    // The field and the start folder are copied into each lambda, since the table is local and
    // gone when a button is clicked.
    for (const auto& entry : browsers) {
        connect(entry.button, &QPushButton::clicked, this,
                [this, field = entry.field, folder = entry.defaultFolder] { browseFolder(*field, folder); });
    }
}

// Turns away anyone but a systems administrator before the window is built. For an administrator
// the call blocks until the dialog is closed.
void frmoptions::load_form()
{
    if (!shellState().MySession->isSystemsAdministrator()) {
        VelMsg(AdministratorsOnlyMessage, vbCritical, "");
        return;
    }
    frmoptions window;
    window.exec();
}

// Fills the window in a fixed order: speech first, as it decides which controls are visible, then
// masks and values, then the first tab, and last the mark for changes. An exception is reported
// and not passed on, so the window can still open with the values set up to that point.
void frmoptions::Form_Load()
{
    ShellState& state = shellState();
    clsSession& session = *state.MySession;
    try {
        get_parameter_from_ini(0, "SAPI");
        chkspeak->setChecked(state.SpeechEnabled != 0);
        // The speech option is offered only when a voice exists. Its checked state is set all the
        // same, because storeSettings reads it even while it is hidden.
        chkspeak->setVisible(state.SpeechVoice != nullptr);
        ArrangeForSpeech();

        adjustSize();
        CenterForm(*this);
        // The masks come before the values, so that each value is fitted to its mask as it is set.
        // Five digits allow an archive size of up to 99999.
        fpPhone->setInputMask(QStringLiteral("000-0000"));
        fpArcSize->setInputMask(QStringLiteral("00000"));
        fpArcSize->setText(QString::number(session.ArchiveSize));

        txttarvomdb->setText(toQt(session.datastorepath));

        cbsilent->setChecked(session.PrintSilent);
        CBWarn->setChecked(session.DisplayAssessmentWarnings);
        CBSeq->setChecked(session.RestrictNextAssessment);
        // This box and the next are worded as prohibitions while the session keeps permissions,
        // hence the negation: ShowColorTabs true leaves "Disable color tabs" unchecked.
        // storeSettings turns them round again.
        cbnocolortabs->setChecked(!session.ShowColorTabs);
        cbnoopeninuse->setChecked(!session.UserOpenInUseAssessment);
        cbarcsize->setChecked(session.WarnIfArchiveSizeExceeded);
        // Needed here because setChecked does not send clicked, so cbarcsize_Click has not run.
        fpArcSize->setEnabled(cbarcsize->isChecked());

        Option1[state.PickOneCheckBoxes ? 1 : 0]->setChecked(true);

        // Links each INI keyword to its field and session value. COMPRESSION has neither, and its
        // null field sends it to the branch that sets the radio buttons.
        const struct {
            const char* keyword;
            QLineEdit* field;
            std::string* value;
            bool upperCase;
        } settings[] = {
            {"THISLOC", txtlocation, &session.LocationName, true},
            {"PHONE", fpPhone, &session.LocationPhone, false},
            {"ACROBAT", txtAdobeFile, &session.AcrobatPathFilename, false},
            {"REPORT", txtReportPath, &session.ReportPath, false},
            {"EXPORT", txtExportPath, &session.ExportPath, false},
            {"BACKUP", TxtBackupPath, &session.BackupPath, false},
            {"COMPRESSION", nullptr, nullptr, false},
            {"IMPORT", txtImportPath, &session.ImportPath, false},
            {"PRINT", txtPrintPath, &session.PrintPath, false},
        };
        // Each keyword is read just before the session value that belongs to it is shown, so the
        // two steps must stay in this order.
        for (const auto& setting : settings) {
            get_parameter_from_ini(0, setting.keyword);
            if (setting.field != nullptr) {
                // Folders and file names keep their letter case; the location name is shown in capitals.
                setting.field->setText(toQt(setting.upperCase ? toUpperAscii(*setting.value) : *setting.value));
            } else {
                // ZIP is tested first and would win if both session flags were set. With neither
                // set, index 0, no compression, is chosen.
                optCompress[session.CompressMDB ? 1 : session.BackupToEXE ? 2 : 0]->setChecked(true);
            }
        }
        // Called directly because textChanged is not sent when the text stays the same. An empty
        // backup path set into an empty field would otherwise leave the compression choices
        // enabled.
        TxtBackupPath_Change();

        for (QFrame* frame : frameopt) {
            frame->hide();
        }
        {
            // Blocking the signal keeps vaTabPro1_Click from announcing a tab the user did not
            // choose. The frame is then shown by the direct call to showTab.
            const QSignalBlocker quiet(vaTabPro1);
            vaTabPro1->setCurrentIndex(DisplayTab);
        }
        showTab(DisplayTab);
        // Must stay last: filling the text fields has run changed(), and without this Cancel would
        // ask about changes nobody made.
        cmdOptions[2]->setEnabled(false);
    } catch (const std::exception& failure) {
        report_error("Sub", "frmoptions.form_load", errorNumberOf(failure), failure.what());
    }
}

std::string frmoptions::TabSpokenName() const
{
    // The tab bar reports -1 when it has no current tab; that gives an empty name instead of a
    // lookup outside the table.
    const int tab = vaTabPro1->currentIndex();
    return tab >= 0 && tab < static_cast<int>(TabSpokenNames.size()) ? TabSpokenNames[static_cast<std::size_t>(tab)]
                                                                     : std::string();
}

// With speech on, the note is shown and the radio button choice and all browse buttons are hidden,
// so folders are typed in. With speech off it is the reverse. Hidden choices keep their state and
// are still stored.
void frmoptions::ArrangeForSpeech()
{
    const bool speech = shellState().SpeechEnabled != 0;
    txtsapioption->setVisible(speech);
    for (QWidget* control : std::initializer_list<QWidget*>{Option1[0], Option1[1], cmdSelectAdobeDir, cmdSelectBackupPath,
                                                            cmdSelectKESHMDBDir, cmdSelectReportDir, cmdSelectExportDir,
                                                            cmdSelectImportDir, cmdSelectPrintDir}) {
        control->setVisible(!speech);
    }
}

// The old frame is hidden before the new one is shown. The other way round, selecting the tab
// already in front would leave it hidden. The tab must be a valid index; this method does not
// check it.
void frmoptions::showTab(int tab)
{
    frameopt[static_cast<std::size_t>(CurrentTab)]->hide();
    frameopt[static_cast<std::size_t>(tab)]->show();
    CurrentTab = tab;
}

void frmoptions::vaTabPro1_Click(int tab)
{
    // The tab bar sends -1 when no tab is current, which must not reach showTab as an index.
    if (tab < 0 || tab >= static_cast<int>(frameopt.size())) {
        return;
    }
    showTab(tab);
    SpeakItem("tab " + TabSpokenName() + ", scroll right or left to select another tab");
}

// Apply is never visible, so enabling it only records that something is unsaved. cmdOptions_Click
// reads this state when Cancel is pressed.
void frmoptions::changed()
{
    cmdOptions[2]->setEnabled(true);
}

// Switches speech at once, before OK. The state is set first, because ArrangeForSpeech reads it to
// decide what to show; storeSettings writes the choice to the INI file.
void frmoptions::chkspeak_Click()
{
    shellState().SpeechEnabled = chkspeak->isChecked() ? -1 : 0;
    speakPrompt(chkspeak, true);
    ArrangeForSpeech();
    update();
}

void frmoptions::cbarcsize_Click()
{
    fpArcSize->setEnabled(cbarcsize->isChecked());
}

void frmoptions::TxtBackupPath_Change()
{
    // A path of blanks counts as empty. Without a backup folder the compression choices are
    // disabled, but the selected one is kept and stored.
    const bool backup = !trimmed(*TxtBackupPath).empty();
    FrameCompression->setEnabled(backup);
    for (QRadioButton* option : optCompress) {
        option->setEnabled(backup);
    }
}

// Shared by the folder buttons. The field's present text and the default folder go to the
// selection, and its result replaces the text, which marks a change if it differs.
void frmoptions::browseFolder(QLineEdit& field, const std::string& defaultFolder)
{
    field.setText(toQt(SelectPath(toStd(field.text()), defaultFolder)));
}

void frmoptions::cmdSelectAdobeDir_Click()
{
    try {
        // The reader is a program of this system, kept in the application folder: the dialog
        // lists programs, by their right to run rather than by a name ending.
        platform::ui::OpenFileRequest CMDialog1;
        CMDialog1.programsOnly = true;
        CMDialog1.folder = QualifyPath(shellState().AppPath);
        // The dialog starts from the stored reader, not from what has been typed into the field
        // since. If the stored folder is empty or no longer exists, the application folder set
        // above remains.
        const std::string stored = trimBlanks(shellState().MySession->AcrobatPathFilename);
        std::string fileName;
        const std::string storedFolder = split_path(stored, fileName);
        if (!stored.empty() && !storedFolder.empty() && DirExists(storedFolder)) {
            CMDialog1.folder = storedFolder;
            // "nofile" is taken as the absence of a file name, so it is not offered in the dialog
            // as if it were one.
            CMDialog1.fileName = fileName == "nofile" ? std::string() : fileName;
        }
        const std::optional<std::string> chosen = platform::ui::openFile(this, CMDialog1);
        // No choice means the dialog was cancelled, and the field keeps its text.
        if (!chosen) {
            return;
        }
        // The choice goes into the field before its folder is checked, so it stays there after the
        // message. storeSettings checks name, file and folder again before storing it.
        txtAdobeFile->setText(toQt(*chosen));
        const std::string folder = split_path(*chosen, fileName);
        if (!folder.empty() && !DirExists(folder)) {
            VelMsg("Path " + folder + " not found.", vbCritical, "");
        }
    } catch (const std::exception& failure) {
        report_error("", "frmoptions.cmdSelectAdobeDir_Click", errorNumberOf(failure), failure.what());
    }
}

// OK and Apply share one path: the right to change is tested again, then everything is stored. OK
// closes the dialog on success, while Apply keeps it open and clears the mark for changes.
void frmoptions::cmdOptions_Click(int index)
{
    switch (index) {
    case 1:
        // The question is asked only when something is unsaved; otherwise Cancel closes at once.
        // Any answer but Yes returns to the window.
        if (cmdOptions[2]->isEnabled() &&
            VelYesNoMsg("Cancel (and lose any changes) ? ", vbYesNo + vbQuestion, "Warning") != vbYes) {
            return;
        }
        // done() is called instead of reject(), because reject() is overridden to come back to
        // this method and the two would call each other without end.
        done(QDialog::Rejected);
        break;
    case 0:
    case 2:
        if (!shellState().MySession->isSystemsAdministrator()) {
            VelMsg(AdministratorsOnlyMessage, vbCritical, "");
            return;
        }
        // A false result leaves the window as it is: either a check has failed and the field has
        // the focus, or storeDataStoreFolder has already finished the dialog.
        if (storeSettings()) {
            if (index == 0) {
                done(QDialog::Accepted);
            } else {
                cmdOptions[2]->setEnabled(false);
            }
        }
        break;
    default:
        break;
    }
}

// Escape and other ways of dismissing the dialog take the Cancel path, so unsaved changes are
// asked about there too.
void frmoptions::reject()
{
    cmdOptions_Click(1);
}

// A failed write is reported but does not stop the storing; the caller goes on with the next
// setting, and the session already holds the new value.
void frmoptions::writeSetting(const char* key, const std::string& value)
{
    get_parameter_from_ini(1, "");
    if (!writeIniSetting(key, value)) {
        VelMsg(IniWriteFailedMessage, vbCritical, "");
    }
}

// Takes the user to the entry that failed a check. The tab signal is blocked so the change of tab
// is not announced, which is why showTab is called directly. The frame is shown before the field
// gets the focus, as a hidden field could not take it at once.
void frmoptions::stopOnTab(int tab, QWidget& field, const std::string& message)
{
    VelMsg(message, vbCritical, "");
    {
        const QSignalBlocker quiet(vaTabPro1);
        vaTabPro1->setCurrentIndex(tab);
    }
    showTab(tab);
    field.setFocus();
}

// Checks and stores one optional folder. An empty field is valid and clears the setting. Otherwise
// the completed path is shown in the field and must exist. The session and the INI file change
// only after the check has passed; on failure both keep the old value and false is returned.
bool frmoptions::storeFolder(QLineEdit& field, int tab, const char* message, std::string& property, const char* key)
{
    std::string folder = trimmed(field);
    if (!folder.empty()) {
        folder = QualifyPath(folder);
        field.setText(toQt(folder));
        if (!DirExists(folder)) {
            stopOnTab(tab, field, message);
            return false;
        }
    }
    property = folder;
    writeSetting(key, folder);
    return true;
}

// Stores the groups one after another and returns false at the first that fails. What was stored
// before that point stays stored, so a second OK writes those settings again. True means that
// everything was stored and the dialog may close.
bool frmoptions::storeSettings()
{
    ShellState& state = shellState();
    clsSession& session = *state.MySession;

    // The installation flags.
    state.PickOneCheckBoxes = !Option1[0]->isChecked();
    set_system_flag("CHECKONPICKONE;", state.PickOneCheckBoxes);
    session.DisplayAssessmentWarnings = CBWarn->isChecked();
    set_system_flag("DISPWARN;", session.DisplayAssessmentWarnings);
    session.RestrictNextAssessment = CBSeq->isChecked();
    set_system_flag("NEXTASMT;", session.RestrictNextAssessment);
    session.ShowColorTabs = !cbnocolortabs->isChecked();
    // The flag has the sense of the check box and the property the opposite: a checked box gives
    // ShowColorTabs false and sets NOCOLORTABS true. NOINUSE below works the same way.
    set_system_flag("NOCOLORTABS;", !session.ShowColorTabs);
    session.UserOpenInUseAssessment = !cbnoopeninuse->isChecked();
    set_system_flag("NOINUSE;", !session.UserOpenInUseAssessment);
    session.WarnIfArchiveSizeExceeded = cbarcsize->isChecked();
    set_system_flag("ARCWARN;", session.WarnIfArchiveSizeExceeded);
    session.PrintSilent = cbsilent->isChecked();
    set_system_flag("SILENT;", session.PrintSilent);
    // An empty field gives 0, since toInt returns 0 for text that is not a number. The mask lets
    // only digits in, so the value cannot be negative.
    session.ArchiveSize = fpArcSize->text().trimmed().toInt();
    set_system_number("KESHARCSIZE:", session.ArchiveSize);

    // The PDF reader.
    const std::string reader = trimmed(*txtAdobeFile);
    // An empty field skips the checks and is stored as it is, which clears the reader. Otherwise
    // the program name is tested first, then the file, then its folder, each with a message of its
    // own.
    if (!reader.empty()) {
        std::string fileName;
        const std::string folder = split_path(reader, fileName);
        if (!isReaderProgram(fileName)) {
            stopOnTab(PrintTab, *txtAdobeFile,
                      "The Adobe Acrobat Reader file name entered is not a valid Adobe Acrobat Reader file name.");
            return false;
        }
        if (!fileexists(reader)) {
            stopOnTab(PrintTab, *txtAdobeFile, "The Adobe Acrobat Reader file path/name entered does not exist.");
            return false;
        }
        if (!DirExists(folder)) {
            stopOnTab(PrintTab, *txtAdobeFile,
                      "The directory name entered for the Adobe Acrobat Reader location does not exist.");
            return false;
        }
    }
    session.AcrobatPathFilename = reader;
    writeSetting("ACROPATH", reader);

    // The || stops at the first failure, so a bad report folder leaves the export folder unchecked
    // and unstored, and the user sees one message at a time.
    if (!storeFolder(*txtReportPath, LocationTab, "The directory name entered for the report location does not exist.",
                     session.ReportPath, "REPORTPATH") ||
        !storeFolder(*txtExportPath, LocationTab, "The directory name entered for the export location does not exist.",
                     session.ExportPath, "EXPORTPATH")) {
        return false;
    }

    std::string backup = trimmed(*TxtBackupPath);
    if (!backup.empty()) {
        backup = QualifyPath(backup);
        TxtBackupPath->setText(toQt(backup));
        // The backup must not land on the databases in the application folder. Both paths are
        // completed by QualifyPath and put in capitals before the comparison, so folders that
        // differ only in letter case count as the same here. This extra check is why storeFolder
        // is not used.
        if (toUpperAscii(backup) == toUpperAscii(QualifyPath(state.AppPath))) {
            stopOnTab(BackupTab, *TxtBackupPath,
                      "The path for the backup location cannot be the same as the application path.");
            return false;
        }
        if (!DirExists(backup)) {
            stopOnTab(BackupTab, *TxtBackupPath, "The directory name entered for the backup location does not exist.");
            return false;
        }
    }
    session.BackupPath = backup;
    writeSetting("BACKUPPATH", backup);

    // The radio buttons exclude one another, so at most one of the two flags becomes true. Neither
    // is stored as NONE.
    session.CompressMDB = optCompress[1]->isChecked();
    session.BackupToEXE = optCompress[2]->isChecked();
    writeSetting("COMPRESSION", session.CompressMDB ? "ZIP" : session.BackupToEXE ? "EXE" : "NONE");

    if (!storeFolder(*txtImportPath, LocationTab, "The directory name entered for the import location does not exist.",
                     session.ImportPath, "IMPORTPATH") ||
        !storeFolder(*txtPrintPath, LocationTab,
                     "The directory name entered for the print (from file) location does not exist.", session.PrintPath,
                     "PRINTPATH")) {
        return false;
    }

    // The name is put in capitals, as Form_Load shows it. The phone goes through maskedValue, so
    // an untouched field is stored as empty and not as the mask's dash.
    session.LocationName = toUpperAscii(trimmed(*txtlocation));
    session.LocationPhone = maskedValue(*fpPhone);
    writeSetting("THISLOC", session.LocationName);
    writeSetting("PHONE", session.LocationPhone);

    // Comes after the settings above, because a changed folder ends the program and those must be
    // stored by then.
    if (!storeDataStoreFolder()) {
        return false;
    }

    // The session state uses -1 for on and 0 for off, while the INI file holds YES or NO.
    state.SpeechEnabled = chkspeak->isChecked() ? -1 : 0;
    writeSetting("SAPI", chkspeak->isChecked() ? "YES" : "NO");
    return true;
}

// Returns true only when the folder is unchanged and storing may go on. False covers a folder that
// does not exist, a registry that could not be written, and a successful move, after which the
// program ends.
bool frmoptions::storeDataStoreFolder()
{
    ShellState& state = shellState();
    std::string folder = trimmed(*txttarvomdb);
    if (!folder.empty()) {
        folder = QualifyPath(folder);
        txttarvomdb->setText(toQt(folder));
        if (!DirExists(folder)) {
            stopOnTab(LocationTab, *txttarvomdb, "The directory name entered for the kesh.mdb does not exist.");
            return false;
        }
    }
    // Folders differing only in letter case are different folders here.
    if (folder == QualifyPath(trimBlanks(state.MySession->datastorepath))) {
        return true;
    }
    // The work opens and closes the registry database itself, so each run of it starts with a
    // fresh connection. An empty folder is stored as null rather than as an empty text.
    const bool written =
        RunWithLockRetry(DatabaseLockedPrompt, "Sub", "frmoptions.cmdOptions_click", [&folder, &state] {
            dao::Database registry =
                dao::OpenDatabase(platform::win::resolveFileName(QualifyPath(state.AppPath) + "FILES.MDB"));
            // Only this module's row: the other modules keep their folders.
            registry.Execute("UPDATE sampreas SET datastorpath = ? WHERE studyname = ?",
                             {folder.empty() ? dao::Variant(dao::null) : dao::Variant(folder), dao::Variant("KESH")});
            registry.Close();
        });
    // Nothing has changed in the session yet, so the dialog stays open with the old folder still
    // in use.
    if (!written) {
        return false;
    }
    VelMsg(DataStoreMovedMessage, vbOKOnly, "");
    // The user is logged off in the data store in use before the session names the new one.
    update_employee(state.CurrentUserId, false);
    state.MySession->datastorepath = folder;
    done(QDialog::Accepted);
    endProgram();
    // False even though the folder was stored: the dialog is already finished, and true would make
    // storeSettings go on and cmdOptions_Click call done() a second time.
    return false;
}

// Finds the control by comparing pointers and speaks its caption, state and explanation; an
// unknown control says nothing. clicked is false when the control takes the focus and true after a
// click, which shortens some prompts. Radio buttons are passed on with True or False, check boxes
// with 1 or 0, and text fields with their text.
void frmoptions::speakPrompt(QObject* control, bool clicked)
{
    const auto caption = [](const QGroupBox* frame) { return toStd(frame->title()); };
    const auto text = [](const QLabel* label) { return toStd(label->text()); };
    const auto checked = [](const QCheckBox* box) { return box->isChecked() ? "1" : "0"; };
    if (control == vaTabPro1) {
        SpeakItem("tab " + TabSpokenName() + ", scroll right or left to select another tab");
    } else if (control == chkspeak) {
        // Heard even while speech is off: this is how it is turned on.
        Speak(toStd(chkspeak->text()) + (chkspeak->isChecked() ? " is checked. press space bar to uncheck"
                                                               : " is unchecked. press space bar to check"));
    } else if (control == txtsapioption) {
        SpeakItem(caption(fraPickOne) + ", " + text(lblPickOne) + ", " + toStd(txtsapioption->text()));
    } else if (control == Option1[0] || control == Option1[1]) {
        const auto* option = static_cast<QRadioButton*>(control);
        Speak_Entry_Item(1, option->isChecked() ? "True" : "False",
                         caption(fraPickOne) + ", " + toStd(option->text()) +
                             (clicked ? std::string() : ", " + text(lblPickOne)));
    } else if (control == cbnocolortabs) {
        Speak_Entry_Item(2, checked(cbnocolortabs),
                         caption(fraColorTabs) + ", " + toStd(cbnocolortabs->text()) + ", " + text(lblColorTabs));
    } else if (control == cbarcsize) {
        // The number is spoken in the middle of the sentence that the two captions form: 500 gives
        // "Warn if an archive database contains 500 or more assessments." An empty field is read
        // as "given number".
        const std::string number = fpArcSize->text().trimmed().isEmpty() ? "given number" : toStd(fpArcSize->text().trimmed());
        Speak_Entry_Item(2, checked(cbarcsize),
                         "Archive Size, " + toStd(cbarcsize->text()) + " " + number + " " + text(lblArcSizeEnd) + ", " +
                             text(lblArchiveSize));
    } else if (control == fpArcSize) {
        Speak_Entry_Item(18, toStd(fpArcSize->text().trimmed()),
                         "number of archived assessments that system will give warning when number is exceeded. ");
    } else if (control == fpPhone) {
        // maskedValue keeps the lone dash of an empty phone field from being spoken as its
        // content.
        Speak_Entry_Item(18, maskedValue(*fpPhone), text(lblPhone) + " for " + caption(fraInstallation) + ". ");
    } else if (control == txtlocation) {
        Speak_Entry_Item(18, toStd(txtlocation->text()),
                         text(lblLocation) + " for " + caption(fraInstallation) + ", " + text(lblInstallation) + ". ");
    } else if (control == txtAdobeFile) {
        Speak_Entry_Item(18, toStd(txtAdobeFile->text()),
                         caption(fraAcrobat) + ", " + text(lblAcrobat) + ", " + text(lblAcrobatNote) + ". ");
    } else if (control == TxtBackupPath) {
        Speak_Entry_Item(18, toStd(TxtBackupPath->text()),
                         "Backup Path, " + text(lblBackupPath) + ", " + text(lblBackupNote) + " ");
    } else if (control == txttarvomdb) {
        Speak_Entry_Item(18, toStd(txttarvomdb->text()),
                         "Location of Databases, " + text(lblDatabases) + ", " + text(lblDatabasesNote) + ". ");
    } else {
        // Check boxes with the same pattern of prompt share this table; those above have wording
        // of their own. Each row pairs a box with the frame and the text that describe it.
        const struct {
            const QCheckBox* box;
            const QGroupBox* frame;
            const QLabel* explanation;
        } boxes[] = {{CBWarn, fraWarnings, lblWarnings},
                     {cbnoopeninuse, fraOpenAssessments, lblOpenAssessments},
                     {cbsilent, fraPrinting, lblPrinting},
                     {CBSeq, SeqFrame, lblSequence}};
        for (const auto& entry : boxes) {
            if (control == entry.box) {
                // The focus prompt adds the frame's explanation; a click only says the new state.
                Speak_Entry_Item(2, checked(entry.box),
                                 caption(entry.frame) + ", " + toStd(entry.box->text()) +
                                     (clicked ? std::string() : ", " + text(entry.explanation)));
                return;
            }
        }
        for (const QRadioButton* option : optCompress) {
            if (control == option) {
                Speak_Entry_Item(1, option->isChecked() ? "True" : "False", "Compression, " + toStd(option->text()));
                return;
            }
        }
        for (const QLineEdit* folder : {txtReportPath, txtExportPath, txtImportPath, txtPrintPath}) {
            if (control == folder) {
                // The last case needs no test of its own, because the loop runs over just these
                // four fields.
                const QLabel* label = folder == txtReportPath   ? lblReportPath
                                      : folder == txtExportPath ? lblExportPath
                                      : folder == txtImportPath ? lblImportPath
                                                                : lblPrintPath;
                // The prompt reuses the group's text without its first word: the report field is
                // introduced with "the default file paths for the following QUILLET functions
                // (optional):, Reports:. ".
                Speak_Entry_Item(18, toStd(folder->text()),
                                 trimBlanks(replaceAll(text(lblDefaults), "Enter", "")) + ", " + text(label) + ". ");
                return;
            }
        }
        for (const QPushButton* button : cmdOptions) {
            if (control == button) {
                SpeakItem(withoutAmpersands(button->text()));
                return;
            }
        }
    }
}

// A control taking the focus is announced, and the event still goes on to QDialog. Only an event
// that speechHelpKey has handled is held back, so that its key has no second effect.
bool frmoptions::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        speakPrompt(watched, false);
    } else if (speechHelpKey(*event)) {
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace shell
