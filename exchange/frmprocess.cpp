/*
 * Runs one submission file through an import, an error check or a print from a single modal
 * window. One of the two prepare methods sets the mode, texts and visible options; a button then
 * calls startRun, which tests the file and counts its lines, before the run itself begins. Import
 * and check get the window itself as their FileRunProgress, so their progress, descriptions and
 * cancel questions come back to the methods near the end. While events are processed during a run,
 * busy_ keeps the buttons and the closing of the window from interfering, and Esc only sets
 * cancel_.
 */
#include "exchange/frmprocess.h"

#include "exchange/LibraryObjects.h"
#include "exchange/ProgressPicture.h"
#include "exchange/SubmissionFileCheck.h"
#include "exchange/SubmissionImport.h"

#include "shell/Settings.h"
#include "shell/ShellState.h"
#include "shell/WindowSupport.h"
#include "shell/basGeneral.h"
#include "shell/basspeak.h"
#include "shell/shareable.h"

#include "platform/automation/Automation.h"
#include "platform/help/Help.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/WaitCursor.h"
#include "resources/StringTable.h"

#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace exchange {

namespace automation = platform::automation;
using shell::toQt;
using shell::toStd;

namespace {

constexpr std::int32_t ImportHelpTopic = 93;
constexpr std::int32_t PrintHelpTopic = 8;
// How often the progress picture is drawn during a run, at most.
constexpr qint64 RepaintEveryMilliseconds = 50;

std::string text(int id, const char* designed)
{
    return resources::loadStringOr(id, designed);
}

void tell(const std::string& message)
{
    shell::VelMsg(message, shell::vbOKOnly, "");
}

std::string checkValue(const QCheckBox& box)
{
    return box.isChecked() ? "1" : "0";
}

// The number of lines of the file that pass the line test (a header not required) and are
// assessment or inactivation records.
std::int64_t printableRecords(const std::string& path)
{
    SubmissionFileReader reader(path);
    std::int64_t count = 0;
    std::int32_t lineNumber = 0;
    std::string line;
    while (reader.next(line)) {
        ++lineNumber;
        std::string message;
        const std::string type = line.substr(0, 2);
        // The type is compared first, so a validator is made for B2 and X2 lines only. A line
        // shorter than two characters gives a shorter type and is passed over; the validator's
        // message is not used.
        if ((type == "B2" || type == "X2") && newValidator()->IsValidTARVOString2(line, lineNumber, message, true)) {
            ++count;
        }
    }
    return count;
}

// Shows the window application-modally until it closes; hiding it meanwhile does not end it.
void showModally(frmprocess& window)
{
    shell::CenterForm(window);
    // Qt applies a change of modality only when the window is next shown, so this has to come
    // before show.
    window.setWindowModality(Qt::ApplicationModal);
    // QDialog::exec would return as soon as printFile hides the window. The finished signal is not
    // sent by hide, only when the dialog is really ended, so this loop lasts through a print.
    QEventLoop loop;
    QObject::connect(&window, &QDialog::finished, &loop, &QEventLoop::quit);
    window.show();
    loop.exec();
}

} // namespace

frmprocess::frmprocess(QWidget* parent)
    : QDialog(parent)
    , lblFile(new QLabel(this))
    , txtFile(new QLineEdit(this))
    , cmdSelectOutDir(new QPushButton(QStringLiteral("..."), this))
    , fraImportOptions(new QGroupBox(QStringLiteral("Import Options"), this))
    , chkExportedStatus(new QCheckBox(
          QStringLiteral("Assign Exported status to assessments without errors (instead of Export Ready)."),
          fraImportOptions))
    , chkRenumber(new QCheckBox(QStringLiteral("If necessary, change correction number to the next available value."),
                                fraImportOptions))
    , fraWarnings(new QGroupBox(QStringLiteral("Show Warning Messages When..."), this))
    , chkWarnNewPatient(new QCheckBox(QStringLiteral("A new patient is added."), fraWarnings))
    , chkWarnModification(new QCheckBox(QStringLiteral("A modification request cannot be processed."), fraWarnings))
    , chkWarnInactivation(new QCheckBox(QStringLiteral("An inactivation request cannot be processed."), fraWarnings))
    , chkSkipHeader(new QCheckBox(QStringLiteral("Skip header check"), this))
    , chkIgnoreExtraData(new QCheckBox(QStringLiteral("Ignore data in inactive fields"), this))
    , cmdProcess(new QPushButton(QStringLiteral("Import"), this))
    , cmdErrorCheck(new QPushButton(QStringLiteral("Error Check File"), this))
    , cmdClose(new QPushButton(QStringLiteral("Close"), this))
    , fraStatus(new QWidget(this))
    , lblStatus(new QLabel(QStringLiteral("Status Messages:"), fraStatus))
    , txtStatus(new QLineEdit(fraStatus))
    , lblEscape(new QLabel(QStringLiteral("Press <ESC> to cancel..."), fraStatus))
    , lblPercent(new QLabel(QStringLiteral("Percent complete:"), fraStatus))
    , picProgress(new ProgressPicture(fraStatus))
{
    setObjectName(QStringLiteral("frmprocess"));
    shell::nameControls({{lblFile, "lblFile"},
                         {txtFile, "txtFile"},
                         {cmdSelectOutDir, "cmdSelectOutDir"},
                         {fraImportOptions, "fraImportOptions"},
                         {chkExportedStatus, "chkExportedStatus"},
                         {chkRenumber, "chkRenumber"},
                         {fraWarnings, "fraWarnings"},
                         {chkWarnNewPatient, "chkWarnNewPatient"},
                         {chkWarnModification, "chkWarnModification"},
                         {chkWarnInactivation, "chkWarnInactivation"},
                         {chkSkipHeader, "chkSkipHeader"},
                         {chkIgnoreExtraData, "chkIgnoreExtraData"},
                         {cmdProcess, "cmdProcess"},
                         {cmdErrorCheck, "cmdErrorCheck"},
                         {cmdClose, "cmdClose"},
                         {fraStatus, "fraStatus"},
                         {lblStatus, "lblStatus"},
                         {txtStatus, "txtStatus"},
                         {lblEscape, "lblEscape"},
                         {lblPercent, "lblPercent"},
                         {picProgress, "picProgress"}});

    lblFile->setBuddy(txtFile);
    txtFile->setMaxLength(255);
    cmdSelectOutDir->setToolTip(QStringLiteral("Choose the file"));
    // The width follows the font: four dots plus 24 pixels, so dots of 4 pixels each give a button
    // of 40.
    cmdSelectOutDir->setFixedWidth(cmdSelectOutDir->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 24);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(txtFile, 1);
    fileRow->addWidget(cmdSelectOutDir);

    auto* importLayout = new QVBoxLayout(fraImportOptions);
    importLayout->addWidget(chkExportedStatus);
    importLayout->addWidget(chkRenumber);
    auto* warningsLayout = new QVBoxLayout(fraWarnings);
    warningsLayout->addWidget(chkWarnNewPatient);
    warningsLayout->addWidget(chkWarnModification);
    warningsLayout->addWidget(chkWarnInactivation);
    auto* checks = new QHBoxLayout;
    checks->addWidget(chkSkipHeader);
    checks->addWidget(chkIgnoreExtraData);
    checks->addStretch();

    txtStatus->setReadOnly(true);
    auto* statusLayout = new QGridLayout(fraStatus);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    statusLayout->addWidget(lblStatus, 0, 0);
    statusLayout->addWidget(txtStatus, 0, 1);
    statusLayout->addWidget(lblEscape, 1, 1);
    statusLayout->addWidget(lblPercent, 2, 0);
    statusLayout->addWidget(picProgress, 2, 1);
    statusLayout->setColumnStretch(1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {cmdProcess, cmdErrorCheck, cmdClose}) {
        // Buttons in a QDialog are auto-default unless told otherwise, and Enter in the file field
        // would then press one of them and start a run.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblFile);
    layout->addLayout(fileRow);
    layout->addWidget(fraImportOptions);
    layout->addWidget(fraWarnings);
    layout->addLayout(checks);
    layout->addWidget(fraStatus);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    resize(620, 420);
    // Hiding the status area calls fitHeight, which uses the window's layout, so this must follow
    // the creation of that layout.
    showStatusArea(false);

    connect(cmdProcess, &QPushButton::clicked, this, &frmprocess::cmdProcess_Click);
    connect(cmdErrorCheck, &QPushButton::clicked, this, &frmprocess::cmdErrorCheck_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmprocess::cmdClose_Click);
    connect(cmdSelectOutDir, &QPushButton::clicked, this, &frmprocess::cmdSelectOutDir_Click);
    for (QCheckBox* box : {chkExportedStatus, chkRenumber, chkWarnNewPatient, chkWarnModification, chkWarnInactivation,
                           chkSkipHeader, chkIgnoreExtraData}) {
        // The clicked signal comes from the user's action and not from setChecked, so clearBoxes
        // does not make the boxes speak.
        connect(box, &QCheckBox::clicked, this, [this, box] { speakPrompt(box); });
    }
    shell::installKeyPreview(*this, *this);
    Form_Load();
}

void frmprocess::Form_Load()
{
    // In the speech mode there is no browse button and the path has to be typed. The setting is
    // read once, while the window is being built.
    cmdSelectOutDir->setVisible(shell::shellState().SpeechEnabled == 0);
}

void frmprocess::clearBoxes()
{
    // Both prepare methods begin here, so no option ticked for an earlier use carries over to the
    // next.
    for (QCheckBox* box : {chkExportedStatus, chkRenumber, chkWarnNewPatient, chkWarnModification, chkWarnInactivation,
                           chkSkipHeader, chkIgnoreExtraData}) {
        box->setChecked(false);
    }
}

void frmprocess::prepareImport()
{
    clearBoxes();
    setWindowTitle(QStringLiteral("QUILLET Import Assessments"));
    helpTopic_ = ImportHelpTopic;
    fraImportOptions->show();
    fraWarnings->show();
    lblFile->setText(toQt(text(740, "Import file path/name:")));
    cmdProcess->setText(QStringLiteral("Import"));
    txtFile->clear();
    shell::ShellState& state = shell::shellState();
    // The stored path is offered only if the setting is on and the path is not empty; otherwise
    // the field stays cleared.
    if (shell::get_parameter_from_ini(2, "IMPORT") && !state.MySession->ImportPath.empty()) {
        txtFile->setText(toQt(state.MySession->ImportPath));
    }
    // cmdProcess_Click compares this exact word, and any other mode leads to printing.
    mode_ = "Import";
    // Comes last, because the frames shown or hidden above change the height that the window
    // needs.
    fitHeight();
}

void frmprocess::prepareForPrint()
{
    clearBoxes();
    setWindowTitle(QStringLiteral("QUILLET Print Assessments"));
    helpTopic_ = PrintHelpTopic;
    cmdProcess->setText(toQt(text(731, "Print")));
    cmdProcess->show();
    lblFile->setText(toQt(text(736, "Print Assessment for file path/name:")));
    // The import options have no meaning for a print; the header and extra data boxes stay, as the
    // error check can be started from this mode too.
    fraImportOptions->hide();
    fraWarnings->hide();
    txtFile->clear();
    shell::ShellState& state = shell::shellState();
    if (shell::get_parameter_from_ini(2, "PRINT") && !state.MySession->PrintPath.empty()) {
        txtFile->setText(toQt(state.MySession->PrintPath));
    }
    mode_ = "Print";
    fitHeight();
}

void frmprocess::ImportFromFile()
{
    prepareImport();
    showModally(*this);
}

void frmprocess::PrintFromFile()
{
    prepareForPrint();
    showModally(*this);
}

void frmprocess::showStatusArea(bool shown)
{
    fraStatus->setVisible(shown);
    if (shown) {
        txtStatus->clear();
        // The line total is not known here, so the picture starts at 0 of 1 until the run reports
        // its own figures through advanced.
        picProgress->showProgress(0, 1);
    } else {
        fitHeight();
    }
}

void frmprocess::fitHeight()
{
    // Without this the size hint could still describe the controls as they were before the last
    // show or hide. The width is kept and only the height follows the hint.
    layout()->activate();
    resize(width(), sizeHint().height());
}

// Shared by all three runs. The tests go from cheap to costly, so the file is read through only
// once its name has passed; totalLines is of use only when the result is true.
bool frmprocess::startRun(std::int64_t& totalLines)
{
    // Esc sets the flag even when no run is going, so a leftover key press would otherwise cancel
    // the next run at its first question.
    cancel_ = false;
    const std::string path = toStd(txtFile->text());
    // The blanks are trimmed for this test only; the path is used as it was typed.
    if (shell::trimBlanks(path).empty()) {
        tell("Please enter a file path/name.");
        txtFile->setFocus();
        return false;
    }
    if (!shell::fileexists(path)) {
        tell("The file could not be found. (" + path + ")");
        return false;
    }
    // Keeps the error listing from being taken as input. The whole path is searched in capitals,
    // so "/in/asmterrs.txt" is refused, and so is "/in/asmterrs.txt.old".
    if (shell::toUpperAscii(path).find(ErrorListingName) != std::string::npos) {
        tell("The file name cannot be ASMTERRS.TXT.  Please rename the file.");
        return false;
    }
    {
        // The inner block ends the wait cursor before a message about the count can appear.
        const platform::ui::WaitCursor hourglass;
        totalLines = countSubmissionLines(path);
    }
    // Only a negative count means that reading failed; a count of 0 goes on to the run.
    if (totalLines < 0) {
        tell("The file could not be read. (" + path + ")");
        return false;
    }
    return true;
}

void frmprocess::cmdProcess_Click()
{
    // A run processes window events in cancelRequested, so a second click can arrive here while
    // the first call is still on the stack.
    if (busy_) {
        return;
    }
    // The right is tested again at the button, because the public members prepareImport and
    // ImportFromFile open this mode without asking.
    if (mode_ == "Import" && !shell::shellState().MySession->isSystemsAdministrator()) {
        tell("Only a systems administrator may import assessments.");
        return;
    }
    std::int64_t totalLines = 0;
    if (!startRun(totalLines)) {
        return;
    }
    // Set only after startRun has agreed, so the early returns above cannot leave the window
    // marked as busy.
    busy_ = true;
    if (mode_ == "Import") {
        showStatusArea(true);
        importFile(totalLines);
    } else {
        printFile(totalLines);
    }
    busy_ = false;
}

// Works in both modes and, unlike the import, does not ask for a systems administrator. The guard
// and the order of steps are those of cmdProcess_Click.
void frmprocess::cmdErrorCheck_Click()
{
    if (busy_) {
        return;
    }
    std::int64_t totalLines = 0;
    if (!startRun(totalLines)) {
        return;
    }
    busy_ = true;
    showStatusArea(true);
    checkFile(totalLines);
    busy_ = false;
}

void frmprocess::importFile(std::int64_t totalLines)
{
    // The boxes are copied once before the run, so a tick changed while the run processes events
    // has no effect on it.
    ImportOptions options;
    options.exportedStatus = chkExportedStatus->isChecked();
    options.renumberCorrections = chkRenumber->isChecked();
    options.askBeforeAddingPatient = chkWarnNewPatient->isChecked();
    options.showModificationFailures = chkWarnModification->isChecked();
    options.showInactivationFailures = chkWarnInactivation->isChecked();
    options.skipHeaderCheck = chkSkipHeader->isChecked();
    options.ignoreExtraData = chkIgnoreExtraData->isChecked();
    const ImportResult result = ImportSubmissionFile(toStd(txtFile->text()), totalLines, options, *this);
    showStatusArea(false);
    // Only these two ends get a closing message from this window; for any other end it just
    // returns to its idle state.
    if (result.end == ImportEnd::Completed || result.end == ImportEnd::Cancelled) {
        tell(importClosingMessage(result));
    }
}

void frmprocess::checkFile(std::int64_t totalLines)
{
    FileCheckOptions options;
    options.skipHeaderCheck = chkSkipHeader->isChecked();
    options.ignoreExtraData = chkIgnoreExtraData->isChecked();
    // Whether warnings are listed comes from the session and not from a box in this window.
    options.showWarnings = shell::shellState().MySession->DisplayAssessmentWarnings;
    const std::string listing = CheckSubmissionFile(toStd(txtFile->text()), totalLines, options, *this);
    if (!listing.empty()) {
        viewText(listing, ErrorListingName, 3);
    }
    showStatusArea(false);
}

void frmprocess::printFile(std::int64_t totalLines)
{
    shell::ShellState& state = shell::shellState();
    const std::string path = toStd(txtFile->text());
    std::int64_t records = 0;
    {
        const platform::ui::WaitCursor hourglass;
        try {
            // The records are counted before anything is hidden, so a read failure or a count of 0
            // can simply return with the windows as they were.
            records = printableRecords(path);
        } catch (const std::exception& failure) {
            tell(failure.what());
            return;
        }
    }
    if (records == 0) {
        tell("No valid KESH records were found in the file!");
        return;
    }
    // The parent may be any widget inside the main window, so its top-level window is looked up;
    // without a parent there is nothing more to hide.
    QWidget* mainWindow = parentWidget() == nullptr ? nullptr : parentWidget()->window();
    // Hiding does not end the modal loop in showModally, so the window can come back after the
    // print.
    hide();
    if (mainWindow != nullptr) {
        mainWindow->hide();
    }
    if (shell::get_parameter_from_ini(2, "ACROBAT")) {
        try {
            const auto printer = state.Classes->CreateObject(TARVOPrintClassId);
            // The arguments are passed by position, so their order is part of the call. The count
            // of printable records comes before the count of all lines: 3 and then 5 for a file of
            // five lines with three printable records.
            std::vector<automation::Variant> arguments{
                automation::Variant(state.TarvoVars),
                automation::Variant(state.AppPath),
                automation::Variant(state.AppPath),
                automation::Variant(path),
                automation::Variant(static_cast<std::int32_t>(records)),
                automation::Variant(static_cast<std::int32_t>(totalLines)),
                automation::Variant(state.MySession->AcrobatPathFilename),
                automation::Variant(state.MySession->PrintSilent),
                automation::Variant(state.MySession->INIPath),
                automation::Variant(state.DataDb.Name())};
            if (automation::Invoke(*printer, "QUILLETONLYPrint_TARVO_from_File", arguments).toBool()) {
                tell("Print Complete.");
            } else if (automation::GetProperty(*printer, "PrintCancelled").toBool()) {
                tell("Print Cancelled By User.");
            }
        } catch (const std::exception& failure) {
            // The exception is caught between hiding and showing, so that the windows return after
            // a failed print too.
            shell::report_error("Sub", "frmprocess.cmdProcess_Click", shell::errorNumberOf(failure), failure.what());
            tell(std::string("The assessments could not be printed.  ") + failure.what());
        }
    }
    showStatusArea(false);
    if (mainWindow != nullptr) {
        // The main window returns first, so that the file window is the last one shown.
        mainWindow->show();
    }
    show();
}

void frmprocess::cmdClose_Click()
{
    if (!busy_) {
        close();
    }
}

void frmprocess::cmdSelectOutDir_Click()
{
    try {
        platform::ui::OpenFileRequest request;
        request.folder = toStd(txtFile->text());
        request.fileName = "*.TXT";
        request.nameFilters = {"Text Files (*.TXT *.txt)", "All files (*)"};
        // A cancelled dialog gives no value, and the path already in the field stays.
        if (const auto chosen = platform::ui::openFile(this, request)) {
            txtFile->setText(toQt(*chosen));
        }
    } catch (const std::exception& failure) {
        // The failure is reported here because Qt does not support exceptions that leave a slot
        // called by a signal.
        shell::report_error("", "frmprocess.cmdSelectOutDir_Click", shell::errorNumberOf(failure), failure.what());
    }
}

// ---- A run's progress ---------------------------------------------------------------------------

void frmprocess::advanced(std::int64_t done, std::int64_t total)
{
    // Limits the drawing to one per 50 milliseconds: 10,000 lines at 1 millisecond each cause
    // about 200 drawings and not 10,000. The test on done lets the final state through however
    // recent the last drawing was.
    if (!sinceRepaint_.isValid() || sinceRepaint_.elapsed() >= RepaintEveryMilliseconds || done >= total) {
        picProgress->showProgress(done, total);
        sinceRepaint_.restart();
    }
}

void frmprocess::describe(const std::string& text)
{
    // Inside this method the parameter hides the helper function text, so a string table lookup
    // cannot be written here by that name.
    txtStatus->setText(toQt(text));
    shell::SpeakItem(text);
}

bool frmprocess::cancelRequested()
{
    // The run holds the user interface thread, so key presses and repaints wait until this call.
    // An Esc handled here reaches eventFilter and sets the flag before it is read below.
    QApplication::processEvents();
    return cancel_;
}

void frmprocess::cancelByKey()
{
    // Nothing is stopped here: the run ends when it next asks cancelRequested and acts on the
    // answer.
    cancel_ = true;
    const std::string pressed = text(738, "<ESC> key pressed, cancelling process...");
    txtStatus->setText(toQt(pressed));
    shell::SpeakItem(pressed);
}

// ---- Keys and spoken texts ------------------------------------------------------------------------

void frmprocess::speakPrompt(QObject* control)
{
    if (shell::shellState().SpeechEnabled == 0) {
        return;
    }
    if (control == txtFile) {
        shell::Speak_Entry_Item(18, toStd(txtFile->text()), toStd(lblFile->text()));
    } else if (control == txtStatus) {
        shell::Speak_Entry_Item(18, toStd(txtStatus->text()), toStd(lblStatus->text()));
    } else if (auto* box = qobject_cast<QCheckBox*>(control)) {
        // A box inside a frame is spoken with the frame's title, as in "Import Options: " and then
        // its own text; the other two boxes belong to the window itself. The test also makes the
        // cast to QGroupBox below valid.
        const bool framed = box->parentWidget() == fraImportOptions || box->parentWidget() == fraWarnings;
        const std::string caption =
            framed ? toStd(static_cast<QGroupBox*>(box->parentWidget())->title()) + ": " + toStd(box->text())
                   : toStd(box->text());
        shell::Speak_Entry_Item(2, checkValue(*box), caption);
    } else if (control == cmdProcess) {
        shell::SpeakItem(shell::withoutAmpersands(cmdProcess->text()) +
                         " . once selected press the escape key to stop the process");
    } else if (control == cmdErrorCheck || control == cmdClose) {
        shell::SpeakItem(shell::withoutAmpersands(static_cast<QPushButton*>(control)->text()));
    }
}

bool frmprocess::eventFilter(QObject* watched, QEvent* event)
{
    // Consumes Esc before QDialog can see it, as QDialog would close the window on that key. In
    // this window Esc only cancels.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        cancelByKey();
        return true;
    }
    if (event->type() == QEvent::FocusIn) {
        // The event is not consumed, so it still reaches QDialog's filter and then the control.
        speakPrompt(watched);
    } else if (shell::speechHelpKey(*event)) {
        return true;
    } else if (event->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        const std::string helpFile = shell::QualifyPath(shell::shellState().AppPath) + "keshhelp32.hlp";
        // With no help file the key does nothing, but it is consumed all the same. The topic is
        // the one set by the last prepare call.
        if (shell::fileexists(helpFile)) {
            if (const auto failure = platform::help::showContext(this, helpFile, helpTopic_)) {
                tell(failure->description());
            }
        }
        return true;
    } else if (watched == this && event->type() == QEvent::Close && busy_) {
        // Closing in mid-run would send finished and quit the loop in showModally while the run is
        // still on the stack. The window can be closed again once busy_ is cleared.
        event->ignore();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void ImportFromFile(QWidget* parent)
{
    if (!shell::shellState().MySession->isSystemsAdministrator()) {
        tell("Only a systems administrator may import assessments.");
        return;
    }
    // The window can live on the stack because showModally returns only after it has been closed;
    // its controls are destroyed with it.
    frmprocess window(parent);
    window.ImportFromFile();
}

void PrintFromFile(QWidget* parent)
{
    frmprocess window(parent);
    window.PrintFromFile();
}

} // namespace exchange
