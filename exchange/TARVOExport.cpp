/*
 * Runs the export window: the user picks newly ready assessments or an earlier export set, selects
 * rows in the grid, and writes them to a file or checks them for errors. The option buttons and
 * the list of earlier sets decide what load_cases() puts into the grid. Both long commands take
 * their keys from chosenKeys() and report back through showProgress(), which lets the window
 * system work while they run. busy_ keeps a second command or a close from cutting in during that
 * time. With speech on, speakPrompt() reads out the control that was used or got the focus.
 */
#include "exchange/TARVOExport.h"

#include "exchange/ExportList.h"
#include "exchange/LibraryObjects.h"
#include "exchange/ListPrinting.h"
#include "exchange/ProgressPicture.h"
#include "exchange/SubmissionExport.h"

#include "shell/Select_Dir.h"
#include "shell/Settings.h"
#include "shell/ShellState.h"
#include "shell/WindowSupport.h"
#include "shell/basGeneral.h"
#include "shell/basspeak.h"
#include "shell/shareable.h"

#include "platform/dao/Database.h"
#include "platform/ui/KeyFilterValidator.h"
#include "platform/ui/WaitCursor.h"
#include "resources/StringTable.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace exchange {

namespace dao = platform::dao;
using shell::toQt;
using shell::toStd;

namespace {

constexpr int FileBoxLimit = 255;
constexpr int DescriptionLimit = 50;
// How often a long command lets the window system work, at most.
constexpr qint64 EventsEveryMilliseconds = 50;

// The string table's entry for the id, with the designed wording as the fallback.
std::string text(int id, const char* designed)
{
    return resources::loadStringOr(id, designed);
}

void tell(const std::string& message)
{
    shell::VelMsg(message, shell::vbOKOnly, "");
}

std::string loadFailure(const char* where, const std::string& error)
{
    return std::string("An error occurred in TARVOExport (") + where +
           ").  Please see your system administrator.\n\nError is:  " + error;
}

// Letters raised; the apostrophe and the comma refused.
std::optional<QChar> descriptionKey(QChar typed, bool)
{
    if (typed == QLatin1Char('\'') || typed == QLatin1Char(',')) {
        return std::nullopt;
    }
    return typed.toUpper();
}

} // namespace

// Each frame has to exist before the radio buttons that take it as their parent. Qt makes radio
// buttons of one parent exclusive, so the two frames give two independent choices. Members are
// initialised in the order the class declares them, whatever the order of this list, so moving a
// declaration can break this.
TARVOExport::TARVOExport(QWidget* parent)
    : QDialog(parent)
    , fraExportKind(new QGroupBox(this))
    , optNewExport(new QRadioButton(QStringLiteral("New Export (Assessments Marked as Export Ready)"), fraExportKind))
    , optPreviousExport(new QRadioButton(
          QStringLiteral("Previous Export (Assessments Marked as Export Ready or Exported)"), fraExportKind))
    , fraSubmissionKind(new QGroupBox(this))
    , optProduction(new QRadioButton(QStringLiteral("Production Submission"), fraSubmissionKind))
    , optTest(new QRadioButton(QStringLiteral("Test Submission"), fraSubmissionKind))
    , lblExportFile(new QLabel(QStringLiteral("Export Path and File Name (including extension)"), this))
    , txtExportFile(new QLineEdit(this))
    , cmdselfile(new QPushButton(QStringLiteral("..."), this))
    , lblDescription(new QLabel(QStringLiteral("Export Description (optional)"), this))
    , txtDescription(new QLineEdit(this))
    , lblPreviousExports(new QLabel(QStringLiteral("Previous Exports"), this))
    , lstPreviousExports(new QListWidget(this))
    , lblAssessments(new QLabel(QStringLiteral("Select Assessments to be Included in Export"), this))
    , grdAssessments(new ExportGrid(this))
    , cmdSelectAll(new QPushButton(QStringLiteral("Select All"), this))
    , cmdClearAll(new QPushButton(QStringLiteral("Clear All"), this))
    , cmdPrintList(new QPushButton(QStringLiteral("Print Assessment List"), this))
    , cmdExport(new QPushButton(QStringLiteral("&Export"), this))
    , cmdErrorCheck(new QPushButton(QStringLiteral("Error Check"), this))
    , cmdClose(new QPushButton(QStringLiteral("&Close"), this))
    , lblPercent(new QLabel(QStringLiteral("Percent complete:"), this))
    , picProgress(new ProgressPicture(this))
    , lblWait(new QLabel(QStringLiteral("Loading assessments ready for export... please wait"), this))
{
    setObjectName(QStringLiteral("TARVOExport"));
    setWindowTitle(QStringLiteral("QUILLET Export"));
    shell::nameControls({{fraExportKind, "fraExportKind"},
                         {optNewExport, "optNewExport"},
                         {optPreviousExport, "optPreviousExport"},
                         {fraSubmissionKind, "fraSubmissionKind"},
                         {optProduction, "optProduction"},
                         {optTest, "optTest"},
                         {lblExportFile, "lblExportFile"},
                         {txtExportFile, "txtExportFile"},
                         {cmdselfile, "cmdselfile"},
                         {lblDescription, "lblDescription"},
                         {txtDescription, "txtDescription"},
                         {lblPreviousExports, "lblPreviousExports"},
                         {lstPreviousExports, "lstPreviousExports"},
                         {lblAssessments, "lblAssessments"},
                         {grdAssessments, "grdAssessments"},
                         {cmdSelectAll, "cmdSelectAll"},
                         {cmdClearAll, "cmdClearAll"},
                         {cmdPrintList, "cmdPrintList"},
                         {cmdExport, "cmdExport"},
                         {cmdErrorCheck, "cmdErrorCheck"},
                         {cmdClose, "cmdClose"},
                         {lblPercent, "lblPercent"},
                         {picProgress, "picProgress"},
                         {lblWait, "lblWait"}});

    auto* kindLayout = new QVBoxLayout(fraExportKind);
    kindLayout->addWidget(optNewExport);
    kindLayout->addWidget(optPreviousExport);
    auto* submissionLayout = new QVBoxLayout(fraSubmissionKind);
    submissionLayout->addWidget(optProduction);
    submissionLayout->addWidget(optTest);
    auto* options = new QHBoxLayout;
    options->addWidget(fraExportKind, 3);
    options->addWidget(fraSubmissionKind, 2);

    txtExportFile->setMaxLength(FileBoxLimit);
    // The validator filters the description through descriptionKey, so "o'neil, may" typed in
    // arrives as "ONEIL MAY", and it also holds the length limit.
    txtDescription->setValidator(new platform::ui::KeyFilterValidator(*txtDescription, DescriptionLimit, descriptionKey));
    lblExportFile->setBuddy(txtExportFile);
    lblDescription->setBuddy(txtDescription);
    cmdselfile->setToolTip(QStringLiteral("Choose the export folder"));
    cmdselfile->setFixedWidth(cmdselfile->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 24);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(txtExportFile, 1);
    fileRow->addWidget(cmdselfile);

    auto* boxes = new QGridLayout;
    boxes->addWidget(lblExportFile, 0, 0);
    boxes->addLayout(fileRow, 1, 0);
    boxes->addWidget(lblDescription, 2, 0);
    boxes->addWidget(txtDescription, 3, 0);
    boxes->addWidget(lblPreviousExports, 0, 1);
    boxes->addWidget(lstPreviousExports, 1, 1, 3, 1);
    boxes->setColumnStretch(0, 1);
    boxes->setColumnStretch(1, 1);
    lstPreviousExports->setMaximumHeight(lstPreviousExports->fontMetrics().height() * 5);

    auto* buttons = new QHBoxLayout;
    // Push buttons in a QDialog are auto-default at first. These six give that up, so Enter in a
    // text box does not press one of them.
    for (QPushButton* button : {cmdSelectAll, cmdClearAll, cmdPrintList, cmdExport, cmdErrorCheck, cmdClose}) {
        buttons->addWidget(button);
        button->setAutoDefault(false);
    }
    auto* progress = new QHBoxLayout;
    progress->addWidget(lblPercent);
    progress->addWidget(picProgress, 1);
    // The wait text shares its row with the progress bar. They do not appear together, because the
    // grid is loaded only while the progress area is hidden.
    progress->addWidget(lblWait, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(options);
    layout->addLayout(boxes);
    layout->addWidget(lblAssessments);
    layout->addWidget(grdAssessments, 1);
    layout->addLayout(progress);
    layout->addLayout(buttons);
    resize(860, 600);
    showProgressArea(false);
    lblWait->hide();

    // clicked comes from the user's action and not from setChecked(), so code that sets an option
    // has to call the handler itself, as Form_Load does.
    connect(optNewExport, &QRadioButton::clicked, this, &TARVOExport::optNewExport_Click);
    connect(optPreviousExport, &QRadioButton::clicked, this, &TARVOExport::optPreviousExport_Click);
    connect(optProduction, &QRadioButton::clicked, this, [this] { speakPrompt(optProduction); });
    connect(optTest, &QRadioButton::clicked, this, [this] { speakPrompt(optTest); });
    connect(lstPreviousExports, &QListWidget::itemSelectionChanged, this, &TARVOExport::lstPreviousExports_Click);
    connect(grdAssessments, &ExportGrid::headingClicked, this, &TARVOExport::grdAssessments_HeadingClick);
    // This is tied to the selection model the grid has now. If the grid were given another model
    // later, its selection changes would no longer be spoken until connected again.
    connect(grdAssessments->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { speakPrompt(grdAssessments); });
    connect(cmdSelectAll, &QPushButton::clicked, this, &TARVOExport::cmdSelectAll_Click);
    connect(cmdClearAll, &QPushButton::clicked, this, &TARVOExport::cmdClearAll_Click);
    connect(cmdPrintList, &QPushButton::clicked, this, &TARVOExport::cmdPrintList_Click);
    connect(cmdExport, &QPushButton::clicked, this, &TARVOExport::cmdExport_Click);
    connect(cmdErrorCheck, &QPushButton::clicked, this, &TARVOExport::cmdErrorCheck_Click);
    connect(cmdselfile, &QPushButton::clicked, this, &TARVOExport::cmdselfile_Click);
    connect(cmdClose, &QPushButton::clicked, this, &TARVOExport::cmdClose_Click);

    shell::installKeyPreview(*this, *this);
    // The viewport of an item view is a widget of its own, and its events do not pass through a
    // filter set on the grid. speakPrompt() therefore accepts either of the two.
    grdAssessments->viewport()->installEventFilter(this);
    // Comes last, because it fills the controls and relies on the layout, the validator and the
    // connections being in place.
    Form_Load();
}

// Sets the starting state: production, new export, and the grid filled with the assessments that
// are ready. A failure is told to the user and the window still opens.
void TARVOExport::Form_Load()
{
    try {
        platform::ui::WaitCursor hourglass;
        txtExportFile->clear();
        optProduction->setChecked(true);
        optNewExport->setChecked(true);
        // Has to run before the stored path is applied, because it writes AppPath into the file
        // box. The session's ExportPath then replaces that, if the ini lookup succeeds and the
        // path is not empty.
        optNewExport_Click();
        shell::ShellState& state = shell::shellState();
        if (shell::get_parameter_from_ini(2, "EXPORT") && !state.MySession->ExportPath.empty()) {
            txtExportFile->setText(toQt(state.MySession->ExportPath));
        }
        load_exports();
        // The folder button and the print button are hidden while speech is on.
        const bool speaking = state.SpeechEnabled != 0;
        cmdselfile->setVisible(!speaking);
        cmdPrintList->setVisible(!speaking);
        // The grid counts as sorted by column 1 from here on, so a first click on that heading is
        // taken as a repeated click and flips the direction.
        sortColumn_ = 1;
    } catch (const std::exception& failure) {
        tell(loadFailure("Form.Load", failure.what()));
    }
}

// Refills the list of earlier exports. exportIds_ runs parallel to the list: the id at index n
// belongs to row n, and lstPreviousExports_Click depends on that. Both are cleared before the
// history database is looked for, so they stay empty together when it is missing.
void TARVOExport::load_exports()
{
    try {
        lstPreviousExports->clear();
        exportIds_.clear();
        shell::ShellState& state = shell::shellState();
        const auto path = exportHistoryPath(state.AppPath);
        if (!path) {
            tell("File " + shell::QualifyPath(state.AppPath) + ExportHistoryName +
                 " does not exist.  You must reinstall the application or place EXPORT.MDB in this directory.");
            return;
        }
        dao::Database history = dao::OpenDatabase(*path, false, true);
        const std::vector<PreviousExport> exports = readPreviousExports(history);
        history.Close();
        // Keeps the list from signalling selection changes while it is being filled, which would
        // enter lstPreviousExports_Click.
        const QSignalBlocker quiet(lstPreviousExports);
        for (const PreviousExport& each : exports) {
            exportIds_.push_back(each.id);
            lstPreviousExports->addItem(toQt(each.line()));
        }
    } catch (const std::exception& failure) {
        tell(loadFailure("General.Load_exports", failure.what()));
    }
}

// Fills the grid with one set of assessments: "NEW" for those ready to export, otherwise the
// decimal id of an earlier export, such as "17". The old rows go first, so a missing history
// database or a failed read leaves no rows of another set on view.
void TARVOExport::load_cases(const std::string& exportSet)
{
    grdAssessments->list().clear();
    shell::ShellState& state = shell::shellState();
    const auto path = exportHistoryPath(state.AppPath);
    // The history database has to be found for "NEW" as well, although those rows are read from
    // DataDb alone.
    if (!path) {
        tell(text(188, "The database could not be found.") + " (" + shell::QualifyPath(state.AppPath) +
             ExportHistoryName + ")  " +
             text(233, "Reinstall the application or place EXPORT.MDB in this directory."));
        return;
    }
    platform::ui::WaitCursor hourglass;
    lblWait->show();
    // Paints the wait text at once. The loading below does not return to the event loop, so an
    // ordinary update would come only after the text is hidden again.
    lblWait->repaint();
    try {
        if (exportSet == "NEW") {
            grdAssessments->list().setRows(readExportReadyRows(state.DataDb));
        } else {
            // Text that is not a number makes stoi throw, which ends in the same error report as a
            // failed read.
            const std::int32_t id = std::stoi(exportSet);
            dao::Database history = dao::OpenDatabase(*path, false, true);
            grdAssessments->list().setRows(readExportSetRows(state.DataDb, history, id));
            // The boxes get the set's stored description and file name, which cmdExport_Click
            // later reads from them. If the set has no record in the history, they keep what they
            // held.
            if (const auto set = readPreviousExport(history, id)) {
                txtDescription->setText(toQt(set->description));
                txtExportFile->setText(toQt(set->file));
            }
            history.Close();
        }
    } catch (const std::exception& failure) {
        shell::report_error("Sub", "TARVOExport.load_cases", shell::errorNumberOf(failure), failure.what());
    }
    // Stands after the handler so that the text disappears on failure too.
    lblWait->hide();
}

// Switches to a new export: drops the choice of an earlier set, opens the boxes for typing and
// reloads the grid. Whatever was typed in the file box is replaced by AppPath, so a caller that
// wants another path has to set it afterwards.
void TARVOExport::optNewExport_Click()
{
    {
        // Without the blocker, clearing the selection would enter lstPreviousExports_Click in the
        // middle of the switch.
        const QSignalBlocker quiet(lstPreviousExports);
        lstPreviousExports->clearSelection();
        lstPreviousExports->setCurrentRow(-1);
    }
    lstPreviousExports->setEnabled(false);
    txtDescription->clear();
    txtExportFile->setText(toQt(shell::QualifyPath(shell::shellState().AppPath)));
    txtDescription->setEnabled(true);
    txtExportFile->setEnabled(true);
    cmdselfile->setEnabled(true);
    load_cases("NEW");
    speakPrompt(optNewExport);
}

// Switches to repeating an earlier export. The boxes are emptied and locked because their contents
// come from the chosen set. Nothing is loaded here: the grid follows once a row is picked in the
// list, and cmdExport_Click refuses to run until then.
void TARVOExport::optPreviousExport_Click()
{
    lstPreviousExports->setEnabled(true);
    txtDescription->clear();
    txtDescription->setEnabled(false);
    txtExportFile->clear();
    txtExportFile->setEnabled(false);
    cmdselfile->setEnabled(false);
    speakPrompt(optPreviousExport);
}

void TARVOExport::lstPreviousExports_Click()
{
    const int row = lstPreviousExports->currentRow();
    // The signal also comes when a selection is taken away, and the current row may then be -1 or
    // a row that is no longer selected. The row test has to stand first, because currentItem() is
    // null without a current row.
    if (row < 0 || row >= static_cast<int>(exportIds_.size()) || !lstPreviousExports->currentItem()->isSelected()) {
        return;
    }
    load_cases(std::to_string(exportIds_[static_cast<std::size_t>(row)]));
    speakPrompt(lstPreviousExports);
}

// A click on the sorted column turns the direction round, while a click on another column keeps
// it. For example, with column 3 descending, a click on column 2 sorts that one descending, and a
// second click makes it ascending.
void TARVOExport::grdAssessments_HeadingClick(int column)
{
    if (column == sortColumn_) {
        sortDescending_ = !sortDescending_;
    } else {
        sortColumn_ = column;
    }
    platform::ui::WaitCursor hourglass;
    grdAssessments->sortBy(sortColumn_, sortDescending_ ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void TARVOExport::cmdSelectAll_Click()
{
    grdAssessments->selectAllRows();
    speakPrompt(cmdSelectAll);
}

void TARVOExport::cmdClearAll_Click()
{
    grdAssessments->clearRowSelection();
    speakPrompt(cmdClearAll);
}

// Prints every row of the grid in its present order, whether selected or not.
void TARVOExport::cmdPrintList_Click()
{
    const ExportListModel& list = grdAssessments->list();
    std::vector<QString> captions;
    for (int column = 1; column <= ExportListModel::Columns; ++column) {
        // The list's text() counts columns from 1, while Qt's headerData() counts sections from 0,
        // hence the subtraction.
        captions.push_back(list.headerData(column - 1, Qt::Horizontal, Qt::DisplayRole).toString());
    }
    std::vector<std::vector<QString>> rows(static_cast<std::size_t>(list.rowCount()));
    for (int row = 0; row < list.rowCount(); ++row) {
        for (int column = 1; column <= ExportListModel::Columns; ++column) {
            rows[static_cast<std::size_t>(row)].push_back(list.text(row, column));
        }
    }
    try {
        platform::ui::WaitCursor hourglass;
        printTable(windowTitle(), captions, rows);
    } catch (const std::exception& failure) {
        tell(std::string("The assessment list could not be printed.  ") + failure.what());
        return;
    }
    tell("The assessment list has been submitted to the default printer.");
}

// The keys of the selected rows, in the order the grid shows them. selectedRows() gives one flag
// for each row, so the index of a flag is also the row number in the list.
std::vector<std::string> TARVOExport::chosenKeys() const
{
    const std::vector<bool> selected = grdAssessments->selectedRows();
    std::vector<std::string> keys;
    for (std::size_t row = 0; row < selected.size(); ++row) {
        if (selected[row]) {
            keys.push_back(grdAssessments->list().row(static_cast<int>(row)).key);
        }
    }
    return keys;
}

void TARVOExport::showProgressArea(bool shown)
{
    lblPercent->setVisible(shown);
    picProgress->setVisible(shown);
}

// Called by the running command through its callback. The bar is told of each step, but events are
// handled at most once in EventsEveryMilliseconds, so many quick steps do not slow the run down.
// User input is left out, so clicks and keys wait until the run is over.
void TARVOExport::showProgress(std::int64_t done, std::int64_t total)
{
    picProgress->showProgress(done, total);
    if (!sinceEvents_.isValid() || sinceEvents_.elapsed() >= EventsEveryMilliseconds) {
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        sinceEvents_.restart();
    }
}

// Brackets a long command. Invalidating the timer makes the first showProgress() of the next run
// handle events at once instead of measuring from the last run.
void TARVOExport::setBusy(bool busy)
{
    busy_ = busy;
    sinceEvents_.invalidate();
}

// Tests everything that can stop an export before anything is written. The tests on the controls
// and the path come first, and the look into the data store for open assessments comes last,
// directly before the run. A test that fails leaves the boxes and the selection as they are, so
// the user can correct one thing and try again.
void TARVOExport::cmdExport_Click()
{
    if (busy_) {
        return;
    }
    if (!shell::shellState().MySession->isSystemsAdministrator()) {
        tell("Only a systems administrator may export assessments.");
        return;
    }
    const bool previous = optPreviousExport->isChecked();
    if (previous) {
        if (lstPreviousExports->count() == 0) {
            tell("No previous exports available.");
            return;
        }
        if (lstPreviousExports->selectedItems().isEmpty()) {
            tell("A previous export has not been selected.");
            return;
        }
    }
    const std::string path = toStd(txtExportFile->text());
    if (shell::trimBlanks(path).empty()) {
        tell("Please enter a destination file for the export.");
        if (txtExportFile->isEnabled()) {
            txtExportFile->setFocus();
        }
        return;
    }
    // Only a clear Yes goes on; a file that does not exist yet raises no question.
    if (shell::fileexists(path) && shell::VelYesNoMsg("The file already exists. Overwrite? (" + path + ")",
                                                      shell::vbYesNo + shell::vbQuestion, "Warning") != shell::vbYes) {
        return;
    }
    std::string fileName;
    // split_path() returns the folder and puts the file name into its second argument. The name
    // "nofile" is taken below to mean that the path names no file.
    const std::string folder = shell::split_path(path, fileName);
    if (!shell::DirExists(folder)) {
        tell("An invalid directory was entered.");
        return;
    }
    if (fileName == "nofile") {
        tell("Please enter an export filename along with the path.");
        return;
    }
    if (grdAssessments->list().rowCount() == 0) {
        tell("No assessments are available to export.");
        return;
    }
    ExportRequest request;
    request.keys = chosenKeys();
    if (request.keys.empty()) {
        tell("Please select at least one assessment in the list to export.");
        return;
    }
    request.path = path;
    request.production = optProduction->isChecked();
    request.newExport = !previous;
    request.description = toStd(txtDescription->text());
    // A blank description is replaced by the count of chosen keys: one key gives "1 assessment",
    // twelve give "12 assessments".
    if (shell::trimBlanks(request.description).empty()) {
        request.description =
            std::to_string(request.keys.size()) + (request.keys.size() == 1 ? " assessment" : " assessments");
    }
    shell::ShellState& state = shell::shellState();
    try {
        // If this look itself fails, the export is given up as well, because it is then unknown
        // whether someone has an assessment open.
        if (AnyAssessmentOpen(state.DataDb)) {
            tell("There are assessments currently opened by another user.  An export cannot be performed while "
                 "there are assessments opened.");
            return;
        }
    } catch (const std::exception& failure) {
        shell::report_error("Sub", "TARVOExport.cmdExport_Click", shell::errorNumberOf(failure), failure.what());
        tell(std::string("The export could not be completed.  ") + failure.what());
        return;
    }

    ExportResult result;
    {
        // The inner block ends the hourglass before a closing message is shown.
        platform::ui::WaitCursor hourglass;
        setBusy(true);
        showProgressArea(true);
        // Shows an empty bar before the first report. Ten keys start it at 0 of 12; after that the
        // total comes from the callback.
        picProgress->showProgress(0, static_cast<std::int64_t>(request.keys.size()) + 2);
        result = WriteSubmissionFile(request, [this](std::int64_t done, std::int64_t total) { showProgress(done, total); });
        setBusy(false);
    }
    switch (result.outcome) {
    case ExportOutcome::Exported:
        tell("Export complete - Please submit the file to the Tressin Repository. (" + path +
             ")  Records exported:  " + std::to_string(result.written));
        break;
    case ExportOutcome::NothingExported:
        tell("No assessment was exported.");
        break;
    // Nothing is said here, and returning early keeps the path, the description and the selected
    // rows for another try.
    case ExportOutcome::Failed:
        showProgressArea(false);
        return;
    }
    showProgressArea(false);
    // Only a new export reloads the history list and the ready assessments. Repeating an earlier
    // set leaves both as they are. The file box is set after the reload in either case.
    if (!previous) {
        load_exports();
        load_cases("NEW");
    }
    txtExportFile->setText(toQt(state.MySession->ExportPath));
    txtDescription->clear();
}

// Checks the selected rows without writing a file, so it needs neither a path nor a chosen set.
// CheckChosenAssessments() returns the errors as one text, and an empty text means that none were
// found.
void TARVOExport::cmdErrorCheck_Click()
{
    if (busy_) {
        return;
    }
    if (grdAssessments->list().rowCount() == 0) {
        tell("No assessments are available to check for timing.");
        return;
    }
    const std::vector<std::string> keys = chosenKeys();
    if (keys.empty()) {
        tell("Please select at least one assessment in the list to check.");
        return;
    }
    std::string errors;
    {
        platform::ui::WaitCursor hourglass;
        setBusy(true);
        showProgressArea(true);
        picProgress->showProgress(0, static_cast<std::int64_t>(keys.size()));
        errors = CheckChosenAssessments(keys, [this](std::int64_t done, std::int64_t total) { showProgress(done, total); });
        setBusy(false);
    }
    if (!errors.empty()) {
        viewText(errors, text(687, "Error List"), 1);
    } else {
        tell("Error check complete.  No errors found.");
    }
    showProgressArea(false);
}

// Lets the user pick the export folder. The box is trimmed first and stays trimmed even when
// nothing is picked. An empty box starts the picker at "/".
void TARVOExport::cmdselfile_Click()
{
    try {
        const std::string typed = shell::trimBlanks(toStd(txtExportFile->text()));
        txtExportFile->setText(toQt(typed));
        shell::Select_Dir picker(typed.empty() ? std::string("/") : typed, this);
        picker.exec();
        // "None" stands for no choice, and the box then keeps its text.
        if (picker.formvar1 != "None") {
            txtExportFile->setText(toQt(picker.formvar1));
        }
    } catch (const std::exception& failure) {
        shell::report_error("Sub", "TARVOexport.cmdselfile_Click", shell::errorNumberOf(failure), failure.what());
    }
}

void TARVOExport::cmdClose_Click()
{
    // Does nothing during a run; the Close event of the window frame is held back separately in
    // eventFilter().
    if (!busy_) {
        close();
    }
}

// ---- Spoken texts -----------------------------------------------------------------------------

std::string TARVOExport::previousExportsPrompt() const
{
    if (lstPreviousExports->count() == 0) {
        return "No previous exports to select";
    }
    const auto chosen = lstPreviousExports->selectedItems();
    return std::string("Scroll up or down to select previous export.") +
           (chosen.isEmpty() ? " No previous exports selected."
                             : " Selected previous export: " + toStd(chosen.front()->text()));
}

namespace {

const char* const ScrollHint = " Scroll up or down and press space bar to select or deselect an assessment.";

} // namespace

// Reads out each selected row in full, followed by the hint on how to change the selection. It is
// built anew after each selection change, so the spoken text grows with the number of rows chosen.
std::string TARVOExport::gridPrompt() const
{
    const std::vector<bool> selected = grdAssessments->selectedRows();
    const ExportListModel& list = grdAssessments->list();
    std::string prompt;
    for (std::size_t row = 0; row < selected.size(); ++row) {
        if (!selected[row]) {
            continue;
        }
        const int at = static_cast<int>(row);
        const std::string cmg = toStd(list.text(at, ExportListModel::CaseMixGroup));
        // The columns are read by their numbers counted from 1, so reordering them in
        // ExportListModel changes what is spoken here. An empty group is spoken as "blank" so that
        // the listener does not miss the field.
        prompt += "assessment " + toStd(list.text(at, 1)) + ", " + "name " + toStd(list.text(at, 2)) + ", " +
                  " date " + toStd(list.text(at, 3)) + ", " + "C M G " + (cmg.empty() ? "blank" : cmg) + ", " +
                  "Status " + toStd(list.text(at, 5)) + ", " + "assessment I D " + toStd(list.text(at, 6)) + ", ";
    }
    // Each selected row adds text, so an empty prompt can only mean that no row is selected.
    if (prompt.empty()) {
        return std::string(ScrollHint) + "  No assessment currently selected.";
    }
    return "selected assessments are: " + prompt + ScrollHint;
}

// The shorter form for the Export and Error Check buttons: the caption, then number, name and date
// of each selected row. The ampersand that marks the shortcut key is taken out of the caption.
std::string TARVOExport::chosenPrompt(const QPushButton& button) const
{
    const std::vector<bool> selected = grdAssessments->selectedRows();
    const ExportListModel& list = grdAssessments->list();
    std::string prompt;
    for (std::size_t row = 0; row < selected.size(); ++row) {
        if (selected[row]) {
            const int at = static_cast<int>(row);
            prompt += "assessment " + toStd(list.text(at, 1)) + ", " + "name " + toStd(list.text(at, 2)) + ", " +
                      " date " + toStd(list.text(at, 3)) + ", ";
        }
    }
    const std::string caption = shell::withoutAmpersands(button.text());
    if (prompt.empty()) {
        return caption + " assessments " + " . No assessment currently selected.";
    }
    return caption + " assessments " + "selected assessments are: " + prompt;
}

// Picks the spoken text by comparing the control with the window's own members, so a new control
// stays silent until it gets a branch here. Nothing is built or spoken while speech is off. The
// casts to QPushButton hold because each follows a comparison with a known button.
void TARVOExport::speakPrompt(QObject* control)
{
    if (shell::shellState().SpeechEnabled == 0) {
        return;
    }
    if (control == lstPreviousExports) {
        shell::SpeakItem(previousExportsPrompt());
    } else if (control == grdAssessments || control == grdAssessments->viewport()) {
        shell::SpeakItem(gridPrompt());
    } else if (control == cmdExport || control == cmdErrorCheck) {
        shell::SpeakItem(chosenPrompt(*static_cast<QPushButton*>(control)));
    } else if (control == cmdSelectAll || control == cmdClearAll) {
        shell::SpeakItem(shell::withoutAmpersands(static_cast<QPushButton*>(control)->text()) + " assessments");
    } else if (control == cmdPrintList || control == cmdClose || control == cmdselfile) {
        shell::SpeakItem(shell::withoutAmpersands(static_cast<QPushButton*>(control)->text()));
    } else if (control == txtExportFile) {
        shell::Speak_Entry_Item(18, toStd(txtExportFile->text()), toStd(lblExportFile->text()));
    } else if (control == txtDescription) {
        shell::Speak_Entry_Item(18, toStd(txtDescription->text()), toStd(lblDescription->text()));
    } else if (auto* option = qobject_cast<QRadioButton*>(control)) {
        shell::Speak_Entry_Item(1, option->isChecked() ? "True" : "False", toStd(option->text()));
    }
}

// Speaks a control when it gets the focus and lets that event go on. Help keys that
// speechHelpKey() recognises are used up here.
bool TARVOExport::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        speakPrompt(watched);
    } else if (shell::speechHelpKey(*event)) {
        return true;
    } else if (watched == this && event->type() == QEvent::Close && busy_) {
        event->ignore();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void ShowExportWindow(QWidget* parent)
{
    // Tested before the window is built, because its constructor already reads the assessments.
    // cmdExport_Click tests it again.
    if (!shell::shellState().MySession->isSystemsAdministrator()) {
        tell("Only a systems administrator may export assessments.");
        return;
    }
    // The window lives on the stack, and exec() returns only when it has been closed.
    TARVOExport window(parent);
    shell::CenterForm(window);
    window.exec();
}

} // namespace exchange
