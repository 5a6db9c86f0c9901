/*
 * Lets the user pick a report, choose what it covers and view it as a screen report. Choosing a
 * report opens one of two frames. In the first, a patient or a status leads through
 * load_report_assessments() to a list of assessments, and cmdOK_Click() turns the selected ones
 * into keys for the report. In the second, cmdFindInstances_Click() lists the instances of a
 * tracked object and cmdTrackOK_Click() reports the selected one. Visible lists are paired row by
 * row with hidden lists holding the keys, so both must be filled and cleared together. Handlers
 * also pass their control to speak(), which voices its state.
 */
#include "exchange/ReportsForm.h"

#include "exchange/DataEntryReport.h"
#include "exchange/TextReportLines.h"
#include "lookup/PatientSearchGrid.h"
#include "management/PatientGridLayout.h"
#include "management/basTransaction.h"
#include "resources/StringTable.h"
#include "shell/EngineHelpers.h"
#include "shell/ShellState.h"
#include "shell/basGeneral.h"
#include "shell/WindowSupport.h"
#include "shell/basspeak.h"
#include "shell/shareable.h"

#include "platform/automation/AutomationObject.h"
#include "platform/automation/CaseFold.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Recordset.h"
#include "platform/ui/Grid.h"
#include "platform/ui/WaitCursor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace exchange {

namespace dao = platform::dao;
namespace pa = platform::automation;
namespace ui = platform::ui;
using shell::replaceAll;
using shell::toQt;
using shell::toStd;
using shell::trimBlanks;

namespace {

// A combo box entry: the caption shown and the number stored as the item's data. Handlers read the
// data and not the position, so captions can be reordered without changing what a choice means.
struct Choice {
    const char* text;
    int data;
};

// The numbers index indexOfKind in fillPatientGrid(), so a new key here needs an entry at the same
// place there.
constexpr std::array<Choice, 5> searchKeys{{
    {"Last Name", 0}, {"SSN", 1}, {"Medicare Number", 2}, {"Medicaid Number", 3}, {"Patient ID Number", 4},
}};
// The numbers are the codes compared with the actionrs column, and they follow the same numbering
// as the words in statusWord(). The list order is for display: "Export Ready" stands third but
// carries 5.
constexpr std::array<Choice, 6> statuses{{
    {"In Use", 0}, {"Admission Complete", 1}, {"Export Ready", 5}, {"Exported", 3}, {"Completed", 6}, {"Hidden", 4},
}};
constexpr const char* reportTitle = "QUILLET -  Dovrane Report";

// Turns a stored status code into its word by using the digit as an index, so the order of the
// words is fixed by the codes: " 5 " is trimmed to "5" and gives "EXPORT READY". Anything but a
// single digit from 0 to 6 gives an empty string.
std::string statusWord(const std::string& code)
{
    static const std::array<const char*, 7> words{"IN USE",   "ADM COMPLETED", "NEW",      "EXPORTED",
                                                  "HIDDEN",   "EXPORT READY",  "COMPLETED"};
    const std::string trimmed = trimBlanks(code);
    if (trimmed.size() == 1 && trimmed[0] >= '0' && trimmed[0] <= '6') {
        return words[static_cast<std::size_t>(trimmed[0] - '0')];
    }
    return {};
}

// Names the kind of an assessment from its correction number. Empty, zero and negative numbers are
// an original, 99 is an inactivation, and other positive numbers are a modification that keeps the
// stored text, so "2" gives "Modification 2".
std::string kindText(const std::string& corrNum)
{
    const std::string trimmed = trimBlanks(corrNum);
    if (trimmed.empty()) {
        return "Original";
    }
    long value = 0;
    try {
        std::size_t used = 0;
        value = std::stol(trimmed, &used);
        // std::stol stops quietly at the first character that is not a digit, so "1a" would pass
        // as 1. Comparing the characters used with the length catches this; text with no leading
        // number, or one too large for a long, throws instead and ends in the same answer.
        if (used != trimmed.size()) {
            return "Inactivation";
        }
    } catch (const std::exception&) {
        return "Inactivation";
    }
    if (value == 99) {
        return "Inactivation";
    }
    if (value <= 0) {
        return "Original";
    }
    return "Modification " + trimmed;
}

// Reads a column as text with null turned into an empty string, so callers can trim and join the
// result without testing for null.
std::string text(dao::Recordset& records, const char* column)
{
    const dao::Variant value = records.Fields(column).Value();
    return value.isNull() ? std::string() : value.toString();
}

void tell(const std::string& message, int buttons)
{
    shell::VelMsg(message, buttons, "");
}

// Gives the button its object name as it is made; this is why the buttons are absent from the
// nameControls() list in the constructor.
QPushButton* button(const char* name, const char* caption, QWidget* parent)
{
    auto* made = new QPushButton(QString::fromLatin1(caption), parent);
    made->setObjectName(QString::fromLatin1(name));
    return made;
}

} // namespace

// Builds the controls, lays them out, connects them and then loads the lists. The group boxes
// serve as parents of other controls, so the class must declare them before those controls:
// members are initialised in the order of their declaration. Qt's parent ownership deletes the
// widgets with the dialog.
ReportsForm::ReportsForm(QWidget* parent)
    : QDialog(parent)
    , lstRptSel(new QListWidget(this))
    , cmdCancel(button("cmdCancel", "Cancel", this))
    , fraAssessments(new QGroupBox(this))
    , fraSearchBy(new QGroupBox(QStringLiteral("Search For Assessments By:"), fraAssessments))
    , optPatient(new QRadioButton(QStringLiteral("Patient"), fraSearchBy))
    , optStatus(new QRadioButton(QStringLiteral("Status"), fraSearchBy))
    , fraPatient(new QGroupBox(QStringLiteral("Select A Patient"), fraAssessments))
    , cboSearchKey(new QComboBox(fraPatient))
    , txtSearch(new QLineEdit(fraPatient))
    , cmdSearch(button("cmdSearch", "Search", fraPatient))
    , txtUnit(new QLineEdit(fraPatient))
    , cmdFilter(button("cmdFilter", "Filter", fraPatient))
    , grdPatients(new ui::Grid(fraPatient))
    , fraStatus(new QGroupBox(QStringLiteral("Select A Status"), fraAssessments))
    , cboStatus(new QComboBox(fraStatus))
    , cmdStatusSearch(button("cmdStatusSearch", "Search", fraStatus))
    , lsassess(new QListWidget(fraAssessments))
    , List1(new QListWidget(this))
    , List2(new QListWidget(this))
    , chkCorrected(new QCheckBox(QStringLiteral("Show Corrected Assessments"), fraAssessments))
    , cmdOK(button("cmdOK", "OK", fraAssessments))
    , cmdAsmtCancel(button("cmdAsmtCancel", "Cancel", fraAssessments))
    , fraTracking(new QGroupBox(this))
    , cboObjects(new QComboBox(fraTracking))
    , cmdFindInstances(button("cmdFindInstances", "Find Object Instances", fraTracking))
    , lblExplain(new QLabel(fraTracking))
    , lblFields(new QLabel(fraTracking))
    , lstEntities(new QListWidget(fraTracking))
    , lstEntityLookup(new QListWidget(this))
    , cmdTrackOK(button("cmdTrackOK", "OK", fraTracking))
    , cmdTrackCancel(button("cmdTrackCancel", "Cancel", fraTracking))
{
    setObjectName(QStringLiteral("ReportsForm"));
    shell::nameControls({{lstRptSel, "lstRptSel"}, {fraAssessments, "fraAssessments"}, {fraSearchBy, "fraSearchBy"},
                         {optPatient, "optPatient"}, {optStatus, "optStatus"}, {fraPatient, "fraPatient"},
                         {cboSearchKey, "cboSearchKey"}, {txtSearch, "txtSearch"}, {txtUnit, "txtUnit"},
                         {grdPatients, "grdPatients"}, {fraStatus, "fraStatus"}, {cboStatus, "cboStatus"},
                         {lsassess, "lsassess"}, {List1, "List1"}, {List2, "List2"}, {chkCorrected, "chkCorrected"},
                         {fraTracking, "fraTracking"}, {cboObjects, "cboObjects"}, {lblExplain, "lblExplain"},
                         {lblFields, "lblFields"}, {lstEntities, "lstEntities"}, {lstEntityLookup, "lstEntityLookup"}});
    txtSearch->setMaxLength(18);
    txtUnit->setMaxLength(6);
    for (const Choice& key : searchKeys) {
        cboSearchKey->addItem(QString::fromLatin1(key.text), key.data);
    }
    for (const Choice& status : statuses) {
        cboStatus->addItem(QString::fromLatin1(status.text), status.data);
    }
    management::setUpPatientGrid(*grdPatients);
    grdPatients->setMinimumHeight(160);
    txtSearch->setMinimumWidth(160);
    txtUnit->setMinimumWidth(80);
    lstRptSel->setMinimumWidth(lstRptSel->fontMetrics().horizontalAdvance(QStringLiteral("Assessment Data Entry Report")) + 24);
    grdPatients->setRowSelection(ui::Grid::RowSelection::Single);
    // Several assessments can go into one report, so clicks here toggle rows independently; the
    // tracking report takes a single instance, hence the single selection below.
    lsassess->setSelectionMode(QAbstractItemView::MultiSelection);
    lstEntities->setSelectionMode(QAbstractItemView::SingleSelection);
    // These lists are never shown. List1 holds the qid for the same row of lsassess,
    // lstEntityLookup the key values for the same row of lstEntities, and List2 the keys last sent
    // to the report.
    List1->hide();
    List2->hide();
    lstEntityLookup->hide();
    lblExplain->setText(toQt(resources::loadStringOr(644, "")));
    lblExplain->setWordWrap(true);
    lblFields->hide();

    auto* searchRow = new QGridLayout;
    searchRow->addWidget(new QLabel(QStringLiteral("Search for..."), fraPatient), 0, 0);
    searchRow->addWidget(cboSearchKey, 0, 1);
    searchRow->addWidget(new QLabel(QStringLiteral("="), fraPatient), 0, 2);
    searchRow->addWidget(txtSearch, 0, 3);
    searchRow->addWidget(cmdSearch, 0, 4);
    searchRow->addWidget(new QLabel(QStringLiteral("Filter for..."), fraPatient), 1, 0);
    searchRow->addWidget(new QLabel(QStringLiteral("Unit ="), fraPatient), 1, 1);
    searchRow->addWidget(txtUnit, 1, 3);
    searchRow->addWidget(cmdFilter, 1, 4);
    auto* patientLayout = new QVBoxLayout(fraPatient);
    patientLayout->addLayout(searchRow);
    patientLayout->addWidget(grdPatients, 1);
    auto* statusLayout = new QHBoxLayout(fraStatus);
    statusLayout->addWidget(new QLabel(QStringLiteral("Search for..."), fraStatus));
    statusLayout->addWidget(cboStatus, 1);
    statusLayout->addWidget(cmdStatusSearch);
    auto* searchByLayout = new QHBoxLayout(fraSearchBy);
    searchByLayout->addWidget(optPatient);
    searchByLayout->addWidget(optStatus);
    auto* assessmentButtons = new QHBoxLayout;
    assessmentButtons->addWidget(chkCorrected);
    assessmentButtons->addStretch();
    assessmentButtons->addWidget(cmdOK);
    assessmentButtons->addWidget(cmdAsmtCancel);
    auto* assessmentLayout = new QVBoxLayout(fraAssessments);
    assessmentLayout->addWidget(fraSearchBy);
    assessmentLayout->addWidget(fraPatient, 2);
    assessmentLayout->addWidget(fraStatus);
    assessmentLayout->addWidget(new QLabel(QStringLiteral("Select Assessment(s) Below To Report On"), fraAssessments));
    assessmentLayout->addWidget(lsassess, 1);
    assessmentLayout->addLayout(assessmentButtons);
    auto* trackingButtons = new QHBoxLayout;
    trackingButtons->addStretch();
    trackingButtons->addWidget(cmdTrackOK);
    trackingButtons->addWidget(cmdTrackCancel);
    auto* objectRow = new QHBoxLayout;
    objectRow->addWidget(new QLabel(QStringLiteral("Select an object:"), fraTracking));
    objectRow->addWidget(cboObjects, 1);
    objectRow->addWidget(cmdFindInstances);
    auto* trackingLayout = new QVBoxLayout(fraTracking);
    trackingLayout->addLayout(objectRow);
    trackingLayout->addWidget(lblExplain);
    trackingLayout->addWidget(lblFields);
    trackingLayout->addWidget(lstEntities, 1);
    trackingLayout->addLayout(trackingButtons);
    auto* chooser = new QHBoxLayout;
    auto* reportColumn = new QVBoxLayout;
    reportColumn->addWidget(new QLabel(QStringLiteral("Select a report:"), this));
    reportColumn->addWidget(lstRptSel, 1);
    reportColumn->addWidget(cmdCancel);
    chooser->addLayout(reportColumn);
    chooser->addWidget(fraAssessments, 3);
    chooser->addWidget(fraTracking, 3);
    setLayout(chooser);
    resize(980, 640);
    // Neither frame shows until lstRptSel_Click() opens one, and the patient and status boxes stay
    // disabled until optSearch_Click() enables the one that applies.
    fraAssessments->hide();
    fraTracking->hide();
    for (QWidget* control : {static_cast<QWidget*>(fraPatient), static_cast<QWidget*>(fraStatus)}) {
        control->setEnabled(false);
    }
    lblExplain->setEnabled(false);
    lstEntities->setEnabled(false);

    connect(lstRptSel, &QListWidget::itemClicked, this, [this] { lstRptSel_Click(); });
    // clicked() is emitted for the user's clicks but not by setChecked(), so code that checks an
    // option itself must also call optSearch_Click(), as lstRptSel_Click() does.
    connect(optPatient, &QRadioButton::clicked, this, [this] { optSearch_Click(0); });
    connect(optStatus, &QRadioButton::clicked, this, [this] { optSearch_Click(1); });
    connect(cmdSearch, &QPushButton::clicked, this, &ReportsForm::cmdSearch_Click);
    // Both buttons share one handler because fillPatientGrid() reads the search text and the unit
    // together on each run.
    connect(cmdFilter, &QPushButton::clicked, this, &ReportsForm::cmdSearch_Click);
    connect(grdPatients, &ui::Grid::mouseReleased, this, [this] { Grid_MouseUp(); });
    connect(grdPatients, &ui::Grid::keyReleased, this, [this] { Grid_KeyUp(); });
    connect(grdPatients, &ui::Grid::cellClick, this, &ReportsForm::Grid_Click);
    connect(chkCorrected, &QCheckBox::clicked, this, &ReportsForm::chkCorrected_Click);
    connect(cmdStatusSearch, &QPushButton::clicked, this, &ReportsForm::cmdStatusSearch_Click);
    connect(cmdOK, &QPushButton::clicked, this, &ReportsForm::cmdOK_Click);
    connect(cmdFindInstances, &QPushButton::clicked, this, &ReportsForm::cmdFindInstances_Click);
    // currentIndexChanged() fires for changes made by code as well as by the user, so stale
    // instances go in both cases. activated(), used for speech below, fires for the user's choice
    // alone.
    connect(cboObjects, &QComboBox::currentIndexChanged, this, [this] { cboObjects_Change(); });
    // The lists say their choice again after a click in them.
    connect(cboObjects, &QComboBox::activated, this, [this] { speak(cboObjects); });
    connect(cboSearchKey, &QComboBox::activated, this, [this] { speak(cboSearchKey); });
    connect(cboStatus, &QComboBox::activated, this, [this] { speak(cboStatus); });
    connect(lsassess, &QListWidget::itemClicked, this, [this] { speak(lsassess); });
    connect(lstEntities, &QListWidget::itemClicked, this, [this] { speak(lstEntities); });
    connect(cmdTrackOK, &QPushButton::clicked, this, &ReportsForm::cmdTrackOK_Click);
    for (QPushButton* cancel : {cmdCancel, cmdAsmtCancel, cmdTrackCancel}) {
        connect(cancel, &QPushButton::clicked, this, &QDialog::close);
    }
    shell::installKeyPreview(*this, *this);
    // Loading comes last because it fills controls created above and, through setWindowTitle() and
    // the lists, works on the finished window.
    Form_Load();
}

// The report database can still be open here: when its table is empty, open_report_database()
// returns false with the file open and cmdOK_Click() returns at once.
ReportsForm::~ReportsForm()
{
    if (report_db.isOpen()) {
        report_db.Close();
    }
}

// Looks for the mark "S;" in the session's user tag. The answer is worked out afresh at each call,
// and it decides both whether the tracking report is offered and whether it may be opened and run.
bool ReportsForm::isSystemsAdministrator() const
{
    return shell::shellState().MySession->UserTag.find("S;") != std::string::npos;
}

// Fills the report list and the list of tracked objects. An exception ends the loading quietly at
// the point it occurs, so the steps before it keep their effect and the window still opens.
void ReportsForm::Form_Load()
{
    shell::ShellState& state = shell::shellState();
    setWindowTitle(state.SpeechEnabled != 0 ? QStringLiteral("Produce Reports")
                                            : QStringLiteral("View/Print Assessment Data Entry Report"));
    try {
        lstRptSel->addItem(toQt(resources::loadStringOr(638, "Assessment Data Entry Report")));
        if (isSystemsAdministrator()) {
            // lstRptSel_Click() goes by row number, so the data entry report must stay at row 0
            // and the tracking report at row 1.
            lstRptSel->addItem(toQt(resources::loadStringOr(639, "Event Tracking Report")));
        }
        if (state.TrackedObjects) {
            // Adding the first item to an empty combo box changes its index, which would run
            // cboObjects_Change() while the list is still being filled. The blocker holds the
            // signals back until this block ends.
            const QSignalBlocker quiet(cboObjects);
            for (const auto& item : *state.TrackedObjects) {
                cboObjects->addItem(toQt(pa::GetProperty(item, "Name").toStringOrEmpty()));
            }
            cboObjects->setCurrentIndex(cboObjects->count() > 0 ? 0 : -1);
        }
        // This name serves twice in open_report_database(): as the base name of the .MDB file
        // outside archive mode, and as the name of the table that is read.
        moduleName = "KESH";
    } catch (const std::exception&) {
        // The rest of loading is left undone.
    }
}

// Opens the frame that belongs to the chosen row and closes the other, and sets the help topic
// that F1 shows. For the data entry report it also resets the search choices and the sort state.
void ReportsForm::lstRptSel_Click()
{
    const int chosen = lstRptSel->currentRow();
    if (chosen == 0) {
        helpTopic_ = DataEntryReportTopic;
        fraAssessments->show();
        fraTracking->hide();
        cboSearchKey->setCurrentIndex(0);
        cboStatus->setCurrentIndex(0);
        sort_ascending = true;
        sort_column = 1;
        selected_patient.clear();
        // The first time, the patient option is still unchecked, so it is checked here and its
        // handler called by hand to fill the grid. When it is already checked, the grid keeps its
        // rows.
        if (!optPatient->isChecked()) {
            optPatient->setChecked(true);
            optSearch_Click(0);
        }
        // Moves the active cell off the patients to row 0, the row whose clicks Grid_Click()
        // treats as a request to sort. The column is kept if it is valid, otherwise column 1 is
        // used.
        grdPatients->setActiveCell(0, grdPatients->activeColumn() > 0 ? grdPatients->activeColumn() : 1);
    } else if (chosen == 1) {
        // Only a systems administrator is offered the tracking report; it is checked here too.
        if (!isSystemsAdministrator()) {
            return;
        }
        helpTopic_ = TrackingReportTopic;
        fraTracking->show();
        fraAssessments->hide();
    }
    // Both frames have a Cancel button of their own, so this one is needed just while no report is
    // chosen.
    cmdCancel->setVisible(chosen < 0);
    speak(lstRptSel);
}

// Switches between searching by patient (0) and by status (any other index). The assessments of
// the previous mode are dropped first. Patient mode fills the grid and loads the first patient's
// assessments at once, while status mode empties the grid and waits for its Search button.
void ReportsForm::optSearch_Click(int index)
{
    lsassess->clear();
    List1->clear();
    if (index == 0) {
        fraStatus->setEnabled(false);
        fraPatient->setEnabled(true);
        grdPatients->setEnabled(true);
        selectActivePatient();
        fillPatientGrid();
        if (grdPatients->rowCount() > 0) {
            // The active cell must be on the first patient before selectActivePatient() runs,
            // since that reads the active row, and load_report_assessments() in turn reads
            // selected_patient.
            grdPatients->setActiveCell(1, 1);
            selectActivePatient();
            load_report_assessments();
        }
    } else {
        fraStatus->setEnabled(true);
        fraPatient->setEnabled(false);
        grdPatients->setEnabled(false);
        grdPatients->setRowCount(0);
    }
    speak(index == 0 ? optPatient : optStatus);
}

// Loads one page of patients from the search text onward, in the order of the chosen search key,
// and puts them into the grid. It leaves selected_patient alone, so callers must set or clear it
// afterwards.
void ReportsForm::fillPatientGrid()
{
    // As the main window fills its own patient grid: neither hidden nor archived patients.
    static constexpr std::array<const char*, 5> indexOfKind{"lastname", "ssn", "medicare", "medicaid", "facid"};
    // With nothing chosen, currentData() is invalid and toInt() gives 0, which means last name.
    // The clamp keeps the number inside indexOfKind's five entries.
    const int kind = std::clamp(cboSearchKey->currentData().toInt(), 0, 4);
    std::vector<lookup::clsPatient> patients;
    // Goes in as the page size and is tested afterwards for the number of patients to show.
    std::int32_t count = lookup::PatientPageSize;
    management::LoadPatientPage(patients, lookup::PatientPageStart{toStd(txtSearch->text()), std::nullopt},
                                indexOfKind[static_cast<std::size_t>(kind)], count);
    if (count <= 0) {
        grdPatients->setRowCount(0);
        return;
    }
    // The unit takes no part in loading the page; it is applied here to the patients already
    // loaded, so a unit filter narrows this page and does not fetch more.
    lookup::FillPatientRows(patients, count, *grdPatients, toStd(txtUnit->text()), false, false);
}

// Copies the patient ID of the active row into selected_patient. Rows count from 1, so row 0 or a
// row past the end gives an empty string, which load_report_assessments() takes as no patient.
void ReportsForm::selectActivePatient()
{
    const int row = grdPatients->activeRow();
    selected_patient = row >= 1 && row <= grdPatients->rowCount()
                           ? trimBlanks(toStd(grdPatients->text(row, lookup::PatientIdColumn)))
                           : std::string();
}

// The selection is cleared after the grid is refilled and before loading, so in patient mode the
// load just empties the assessment lists until a patient is picked. The Return key in either text
// field also ends up here.
void ReportsForm::cmdSearch_Click()
{
    fillPatientGrid();
    selected_patient.clear();
    load_report_assessments();
}

void ReportsForm::Grid_MouseUp()
{
    selectActivePatient();
    load_report_assessments();
    speak(grdPatients);
}

// Keys can move the active row, so releasing one reloads the assessments just as a mouse click
// does. On row 0 there is no patient to load.
void ReportsForm::Grid_KeyUp()
{
    if (grdPatients->activeRow() < 1) {
        selected_patient.clear();
        return;
    }
    Grid_MouseUp();
}

// Sorts the grid on a click in row 0. The same column again flips the direction, while another
// column keeps the current one: starting from column 1 ascending, a click on column 1 sorts
// descending, and a click on column 4 then sorts that descending too.
void ReportsForm::Grid_Click(int row, int column)
{
    if (grdPatients->activeRow() < 1) {
        selected_patient.clear();
        return;
    }
    if (row != 0 || column < 1) {
        return;
    }
    if (column == sort_column) {
        sort_ascending = !sort_ascending;
    } else {
        sort_column = static_cast<std::int16_t>(column);
    }
    grdPatients->sortRows(column, sort_ascending ? ui::Grid::Order::Ascending : ui::Grid::Order::Descending);
}

// Refills lsassess and List1 from the KESH table for the selected patient or the chosen status,
// depending on which option is checked. Both lists are cleared before anything can return early. A
// database error is reported and goes no further, leaving the rows read so far.
void ReportsForm::load_report_assessments()
{
    lsassess->clear();
    List1->clear();
    const bool byPatient = optPatient->isChecked();
    const bool corrected = chkCorrected->isChecked();
    std::string sql = "SELECT * FROM KESH WHERE ";
    dao::Params params;
    if (byPatient) {
        if (selected_patient.empty()) {
            return;
        }
        // The hyphen closes the ID, so one patient does not match another whose ID starts with the
        // same characters: for "123" the first 4 characters must be "123-", which rules out
        // "1234-1". Passing length and text as parameters also avoids wildcard matching.
        const std::string prefix = selected_patient + "-";
        sql += "substr(QID, 1, ?) = ?";
        params = {dao::Variant(static_cast<std::int64_t>(prefix.size())), dao::Variant(prefix)};
    } else {
        if (cboStatus->currentIndex() < 0) {
            cboStatus->setCurrentIndex(0);
        }
        sql += "actionrs = ?";
        // The status is bound as text, "5" for Export Ready, because the codes in actionrs are
        // handled as text here, as in statusWord().
        params = {dao::Variant(std::to_string(cboStatus->currentData().toInt()))};
    }
    // Rows with a value in corrected are left out unless the box is checked, in which case they
    // appear with the mark added below.
    if (!corrected) {
        sql += " AND corrected IS NULL";
    }
    // The assessment date is kept as "mm/dd/yyyy" text: ordered as a date, not as text.
    const std::string newestFirst = "substr(KESHsysdt, 7, 4) || substr(KESHsysdt, 1, 2) || substr(KESHsysdt, 4, 2) DESC";
    // The substr() pieces turn "03/15/2024" into "20240315", so descending text order is newest
    // first. In status mode the rows come from many patients, so KESH5A groups them before the
    // date counts.
    sql += byPatient ? " ORDER BY " + newestFirst : " ORDER BY KESH5A ASC, " + newestFirst;
    try {
        dao::Recordset rows = shell::shellState().DataDb.OpenRecordset(sql, dao::dbOpenSnapshot, params);
        while (!rows.EOF_()) {
            // Builds the visible line. In patient mode, correction number 2, date 03/15/2024,
            // status 3 and user JD give "Modification 2 (03/15/2024---EXPORTED)  (User=JD)". In
            // status mode the status is already known, so kesh5a and kesh4 are shown instead.
            std::string line = kindText(text(rows, "corr_num"));
            if (byPatient) {
                line += " (" + text(rows, "KESHsysdt") + "---" + statusWord(text(rows, "actionrs")) + ")";
            } else {
                line += " (" + text(rows, "kesh5a") + "," + text(rows, "kesh4") + "---" + text(rows, "KESHsysdt") + "---)";
            }
            line += "  (User=" + text(rows, "abstraid") + ")";
            if (!trimBlanks(text(rows, "corrected")).empty()) {
                line += " **CORRECTED**";
            }
            lsassess->addItem(toQt(line));
            // cmdOK_Click() finds the qid by the row number in lsassess, so this must add exactly
            // one item for each line, in the same order.
            List1->addItem(toQt(text(rows, "qid")));
            rows.MoveNext();
        }
        rows.Close();
    } catch (const dao::DaoError& error) {
        shell::report_error("Sub", "ReportsForm.load_report_assessments", static_cast<std::int32_t>(error.number()), error.what());
    }
}

// The corrected filter is part of the query, so the list is read again, which also drops the
// selection.
void ReportsForm::chkCorrected_Click()
{
    load_report_assessments();
    speak(chkCorrected);
}

void ReportsForm::cmdStatusSearch_Click()
{
    load_report_assessments();
}

// Opens the file for the report and tells whether its table holds a row. Any database still open
// from an earlier run is closed first. On false the caller must stop; the user has been told of an
// error, and an empty table leaves report_db open for the next call or the destructor to close.
bool ReportsForm::open_report_database()
{
    if (report_db.isOpen()) {
        report_db.Close();
    }
    const shell::clsSession& session = *shell::shellState().MySession;
    // In archive mode both folder and file name come from the session; otherwise the file is named
    // after the module. The table read below is the module's in both cases.
    const std::string path = session.ArchiveMode ? shell::QualifyPath(session.ArchivePath) + session.ArchiveDB + ".MDB"
                                                 : shell::QualifyPath(session.datastorepath) + moduleName + ".MDB";
    try {
        report_db = dao::OpenDatabase(path, false, true);
        dao::Recordset rows = report_db.OpenRecordset("SELECT * FROM " + dao::quoteName(moduleName), dao::dbOpenSnapshot);
        const bool any = !rows.EOF_();
        rows.Close();
        return any;
    } catch (const dao::DaoError& error) {
        switch (error.number()) {
        // These numbers are all told to the user as a missing file; other errors are passed with
        // their number to report_error().
        case dao::errors::pathNotFound:
        case dao::errors::fileNotFound:
        case 64:
        case 76:
            tell("File does not exist.", shell::vbCritical);
            return false;
        default:
            // A failure this check does not know is a failure all the same.
            shell::report_error("Function", "ReportsForm.open_report_database", static_cast<std::int32_t>(error.number()), error.what());
            return false;
        }
    }
}

// Builds and shows the data entry report for the selected assessments. An empty list and an empty
// selection are refused with different messages. If anything throws later, the database is closed,
// the error reported and the window closed.
void ReportsForm::cmdOK_Click()
{
    shell::ShellState& state = shell::shellState();
    // The lines are reset before the checks, so even a refused request leaves none of the previous
    // report behind.
    state.ReportLines = {shell::ReportLine{}};
    if (lsassess->count() == 0) {
        tell("There must be an assessment in the list to select.", shell::vbOKOnly);
        return;
    }
    if (lsassess->selectedItems().isEmpty()) {
        tell("At least one assessment from the list must be selected.", shell::vbOKOnly);
        return;
    }
    std::vector<std::string> keys;
    List2->clear();
    for (int row = 0; row < lsassess->count(); ++row) {
        if (lsassess->item(row)->isSelected()) {
            // The key is the hidden qid followed by ";0;", so "123-1" becomes "123-1;0;". The
            // visible text could not serve, as it does not contain the qid.
            const std::string key = toStd(List1->item(row)->text()) + ";0;";
            List2->addItem(toQt(key));
            keys.push_back(key);
        }
    }
    try {
        {
            // The inner block ends the wait cursor before run_screen_report() takes over, on an
            // early return and when an exception passes through.
            ui::WaitCursor hourglass;
            if (!open_report_database()) {
                return;
            }
            // Comes after the database check, so nothing is added to a report that cannot be
            // built, and before the call that adds the assessments.
            CreateTitlePage("Assessment Data Entry");
            report_Case_Summary_Mult(keys, report_db, state.DictionaryDb, state.DictionaryDb.Name());
        }
        run_screen_report(reportTitle, "quillet_data");
        report_db.Close();
    } catch (const std::exception& failure) {
        if (report_db.isOpen()) {
            report_db.Close();
        }
        shell::report_error("Sub", "ReportsForm.cmdOK_Click", shell::errorNumberOf(failure), failure.what());
        close();
    }
}

// Lists the distinct instances of the chosen object that have events in the tracking database, and
// looks up each one in the data database to describe it. The object's properties supply the table
// names, the key columns and the columns to show. A failure is told to the user, and instances
// already listed stay.
void ReportsForm::cmdFindInstances_Click()
{
    shell::ShellState& state = shell::shellState();
    lblExplain->setEnabled(true);
    lstEntities->setEnabled(true);
    lstEntities->clear();
    lstEntityLookup->clear();
    const int chosen = cboObjects->currentIndex();
    if (!state.TrackedObjects || chosen < 0) {
        return;
    }
    try {
        // The combo box counts from 0 and the collection from 1, so the first entry is Item(1).
        // This relies on Form_Load() adding the objects in collection order.
        const pa::Variant object = state.TrackedObjects->Item(chosen + 1);
        const std::vector<std::string> shown = split_field_list(pa::GetProperty(object, "RptFields").toStringOrEmpty());
        const std::vector<std::string> keys = split_field_list(pa::GetProperty(object, "LinkFields").toStringOrEmpty());
        const dao::TableDef tracking =
            state.TrackingDb.TableDefs(trimBlanks(pa::GetProperty(object, "Name").toStringOrEmpty()));
        const dao::TableDef data = state.DataDb.TableDefs(trimBlanks(pa::GetProperty(object, "pcfile").toStringOrEmpty()));
        // Column names cannot be bound as parameters, so they have to be written into the SQL
        // text. This finds the name among the table's own fields, ignoring case, and returns the
        // field's real name quoted; an unknown name throws before any query uses it.
        auto checked = [](const dao::TableDef& table, const std::string& name) {
            for (const dao::FieldDef& field : table.fields) {
                if (pa::equalsIgnoringCase(field.name, name)) {
                    return dao::quoteName(field.name);
                }
            }
            throw dao::DaoError(dao::errors::itemNotFound, "Item not found in this collection: " + table.name + "." + name);
        };
        std::string keyList;
        std::string condition;
        // Builds both SQL parts in the order of keys: for keys A and B, the column list names A
        // then B, and the condition asks for A = ? AND B = ?. The values bound below must keep
        // this order.
        for (const std::string& key : keys) {
            keyList += (keyList.empty() ? "" : ", ") + checked(tracking, key);
            condition += (condition.empty() ? "" : " AND ") + checked(data, key) + " = ?";
        }
        // DISTINCT yields one row for a combination of key values, however many events were
        // recorded for it.
        dao::Recordset instances = state.TrackingDb.OpenRecordset(
            "SELECT DISTINCT " + keyList + " FROM " + dao::quoteName(tracking.name), dao::dbOpenSnapshot);
        if (instances.EOF_()) {
            instances.Close();
            tell("No events were found for instances of this object in the tracking system.", shell::vbOKOnly);
            return;
        }
        // spokenText() cuts the first 9 characters, "FIELDS:  ", off this caption to get the
        // labels back, so the prefix must not change on one side alone.
        lblFields->setText(toQt("FIELDS:  " + pa::GetProperty(object, "RptLabels").toStringOrEmpty()));
        lblFields->show();
        while (!instances.EOF_()) {
            dao::Params values;
            std::string lookupText;
            for (int index = 0; index < static_cast<int>(keys.size()); ++index) {
                // Reading by position works because the selected columns stand in the order of
                // keys.
                const dao::Variant value = instances.Fields(index).Value();
                const std::string trimmed = trimBlanks(value.isNull() ? std::string() : value.toString());
                values.emplace_back(trimmed);
                // Key values 12 and 3 give "12;3;". This text goes to the hidden list and later
                // identifies the instance to report_event_tracking().
                lookupText += trimmed + ";";
            }
            dao::Recordset row = state.DataDb.OpenRecordset(
                "SELECT * FROM " + dao::quoteName(data.name) + " WHERE " + condition, dao::dbOpenSnapshot, values);
            std::string line;
            if (row.EOF_()) {
                // Events can exist for a row that the data table does not hold. The instance is
                // listed all the same, shown by its key values, and can still be reported.
                line = "**Not found in KESH.MDB** " + lookupText;
            } else {
                for (const std::string& column : shown) {
                    // Called for its exception: a column missing from the data table stops here,
                    // and text() then reads the column by name.
                    checked(data, column);
                    line += trimBlanks(text(row, column.c_str())) + ";";
                }
            }
            row.Close();
            lstEntities->addItem(toQt(line));
            // Added together with the visible line, so a row number in lstEntities finds the
            // matching key values.
            lstEntityLookup->addItem(toQt(lookupText));
            instances.MoveNext();
        }
        instances.Close();
    } catch (const std::exception& failure) {
        tell(failure.what(), shell::vbCritical);
    }
}

// The listed instances belong to the object chosen before. They must go, because
// cmdTrackOK_Click() combines the object now in the combo box with the selected instance. The list
// stays disabled until the next search.
void ReportsForm::cboObjects_Change()
{
    lblExplain->setEnabled(false);
    lstEntities->setEnabled(false);
    lstEntities->clear();
    lstEntityLookup->clear();
    lblFields->hide();
}

// Builds and shows the tracking report for the selected instance, after checking the list, the
// selection and the user's right to the report. The report lines are reset first, as in
// cmdOK_Click().
void ReportsForm::cmdTrackOK_Click()
{
    shell::ShellState& state = shell::shellState();
    state.ReportLines = {shell::ReportLine{}};
    if (lstEntities->count() == 0) {
        tell("There must be one object instance in the list to select.", shell::vbOKOnly);
        return;
    }
    const int chosen = lstEntities->currentRow();
    // A list can have a current row that is not selected, so both are checked. The current row
    // then also picks the entry of lstEntityLookup.
    if (chosen < 0 || !lstEntities->item(chosen)->isSelected()) {
        tell("At least one object instance from the list must be selected.", shell::vbOKOnly);
        return;
    }
    if (!isSystemsAdministrator()) {
        return;
    }
    try {
        {
            ui::WaitCursor hourglass;
            CreateTitlePage("Event Tracking");
            report_event_tracking(state.TrackedObjects->Item(cboObjects->currentIndex() + 1),
                                  toStd(lstEntities->item(chosen)->text()), toStd(lstEntityLookup->item(chosen)->text()),
                                  state.TrackingDb, state.DictionaryDb);
        }
        run_screen_report(reportTitle, "quillet_track");
    } catch (const std::exception&) {
        close();
    }
}

namespace {

// Removes ">" characters from a caption so that they are not spoken.
std::string withoutMarks(const QString& item)
{
    return replaceAll(toStd(item), ">", "");
}

// A list's prompt: what to do, then what is selected.
std::string choicePrompt(int count, bool anySelected, const char* empty, const char* scroll, const char* none,
                         const std::string& selected)
{
    // An empty list gets its own sentence without the scrolling hint. The selected text is ignored
    // when nothing is selected, so callers may build it without checking first.
    if (count == 0) {
        return empty;
    }
    return std::string(scroll) + (anySelected ? selected : std::string(none));
}

} // namespace

// Puts the state of a list, the patient grid or a button into words. Other controls give an empty
// string, which speak() takes as nothing to say.
std::string ReportsForm::spokenText(QObject* control) const
{
    if (control == lstRptSel) {
        const QListWidgetItem* item = lstRptSel->currentItem();
        // The arguments are evaluated before choicePrompt() can ignore them, so the item is tested
        // for null again where its text is read.
        return choicePrompt(lstRptSel->count(), item != nullptr && item->isSelected(), "No reports to select",
                            "Scroll up or down to select a report.", " No reports selected.",
                            item != nullptr ? " Selected report: " + toStd(item->text()) + " " : std::string());
    }
    if (control == cboSearchKey) {
        return choicePrompt(cboSearchKey->count(), cboSearchKey->currentIndex() >= 0, "No patient options to select",
                            "Scroll up or down to select patient search option.",
                            " No patient search option currently selected.",
                            " Currently selected to search patient by: " + withoutMarks(cboSearchKey->currentText()) + " ");
    }
    if (control == cboStatus) {
        return choicePrompt(cboStatus->count(), cboStatus->currentIndex() >= 0, "No status options to select",
                            "Scroll up or down to select status search option.",
                            " No status search option currently selected.",
                            " Currently selected to search status by: " + withoutMarks(cboStatus->currentText()) + " ");
    }
    if (control == cboObjects) {
        return choicePrompt(cboObjects->count(), cboObjects->currentIndex() >= 0, "No objects to select",
                            "Scroll up or down to select object to report event instances for.",
                            " No object currently selected.",
                            " Currently selected object: " + withoutMarks(cboObjects->currentText()) + " ");
    }
    if (control == lsassess) {
        std::string selected = " Selected assessments: ";
        for (int row = 0; row < lsassess->count(); ++row) {
            if (lsassess->item(row)->isSelected()) {
                selected += " assessment " + toStd(lsassess->item(row)->text()) + ", ";
            }
        }
        return choicePrompt(lsassess->count(), !lsassess->selectedItems().isEmpty(), "No assessments to select",
                            "Scroll up or down and press the space bar to select an assessment.",
                            " No assessment selected.", selected);
    }
    if (control == lstEntities) {
        std::string selected = " Selected object instance: ";
        // Takes the labels from the caption behind its 9-character prefix. The min() keeps
        // substr() from throwing while the caption is still shorter than that.
        const std::vector<std::string> labels = split_field_list(toStd(lblFields->text()).substr(
            std::min<std::size_t>(9, toStd(lblFields->text()).size())));
        for (const QListWidgetItem* item : lstEntities->selectedItems()) {
            selected += " instance values are: ";
            const std::string line = toStd(item->text());
            // Labels and values are matched by position: with labels Name and Unit and the line
            // "Smith;3;", field 0 is spoken as Name and field 1 as Unit.
            for (std::size_t index = 0; index < labels.size(); ++index) {
                selected += " " + labels[index] + "=" +
                            shell::SpeakSpaced(shell::get_delimited_field(line, static_cast<int>(index), ';')) + ", ";
            }
        }
        return choicePrompt(lstEntities->count(), !lstEntities->selectedItems().isEmpty(),
                            "No object instances with tracking events to select",
                            "Scroll up or down to select an object instance with tracking events to report.",
                            " No instance selected.", selected);
    }
    if (control == grdPatients) {
        std::string described;
        for (int row = 1; row <= grdPatients->rowCount(); ++row) {
            // The active row counts as well as selected ones, so a patient reached by keyboard is
            // described even if the row is not marked.
            if (!grdPatients->isRowSelected(row) && grdPatients->activeRow() != row) {
                continue;
            }
            auto cell = [this, row](int column) { return trimBlanks(toStd(grdPatients->text(row, column))); };
            const std::string initial = cell(3);
            // The numbers are grid columns and depend on the layout set up by setUpPatientGrid().
            // Identifiers go through SpeakSpaced() while names are spoken as they are, and a blank
            // initial becomes "none" so that the phrase is not left hanging.
            described += "patient last name " + cell(1) + ", " + "first name " + cell(2) + ", " + "middle initial " +
                         (initial.empty() ? std::string("none") : initial) + ", " + "social security number " +
                         shell::SpeakSpaced(cell(4)) + ", " + "Unit " + shell::SpeakSpaced(cell(5)) + ", " +
                         "medicare I D " + shell::SpeakSpaced(cell(7)) + ", " + "medicaid I D " +
                         shell::SpeakSpaced(cell(8)) + ", " + "patient I D " + shell::SpeakSpaced(cell(9)) + ", ";
        }
        return described.empty() ? std::string(" Scroll up or down to select a patient.  No patient currently selected.")
                                 : "selected patient is: " + described + " Scroll up or down to select a patient.";
    }
    if (auto* button = qobject_cast<QPushButton*>(control)) {
        return shell::withoutAmpersands(button->text());
    }
    return {};
}

// Voices a control. Text fields, options and the check box are passed on as a value with a label,
// and everything else gets a sentence from spokenText(). An empty field is passed as an empty
// string without going through SpeakSpaced().
void ReportsForm::speak(QObject* control) const
{
    if (control == txtSearch) {
        shell::Speak_Entry_Item(18, txtSearch->text().isEmpty() ? std::string() : shell::SpeakSpaced(toStd(txtSearch->text())),
                                "pattern to search for " + toStd(cboSearchKey->currentText()) + " by:");
    } else if (control == txtUnit) {
        shell::Speak_Entry_Item(18, txtUnit->text().isEmpty() ? std::string() : shell::SpeakSpaced(toStd(txtUnit->text())),
                                " unit to filter for: ");
    } else if (control == optPatient || control == optStatus) {
        const auto* option = static_cast<const QRadioButton*>(control);
        shell::Speak_Entry_Item(1, option->isChecked() ? "true" : "false",
                                "Search For Assessments By:, " + toStd(option->text()));
    } else if (control == chkCorrected) {
        shell::Speak_Entry_Item(2, chkCorrected->isChecked() ? "1" : "0", "Show Corrected Assessments");
    } else {
        const std::string spoken = spokenText(control);
        if (!spoken.empty()) {
            shell::SpeakItem(spoken);
        }
    }
}

// Handles keys and focus changes ahead of the controls. The speech key comes first, then F1 and
// then Return; a handled key returns true and does not reach the control. The event type is tested
// before the cast, as only key events are a QKeyEvent.
bool ReportsForm::eventFilter(QObject* watched, QEvent* event)
{
    if (shell::speechHelpKey(*event)) {
        return true;
    }
    if (event->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        // The help topic of the chosen report.
        const std::string helpFile = shell::QualifyPath(shell::shellState().AppPath) + "keshhelp32.hlp";
        if (helpTopic_ != 0 && shell::fileexists(helpFile)) {
            shell::show_html_help(this, helpFile, helpTopic_);
        }
        // F1 is consumed even when no report is chosen or the help file does not exist.
        return true;
    }
    // Return in a patient text field runs the search as its button would.
    if (event->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return &&
        (watched == txtSearch || watched == txtUnit)) {
        cmdSearch_Click();
        return true;
    }
    // Speaking does not consume the event, so the control still receives its focus.
    if (event->type() == QEvent::FocusIn) {
        speak(watched);
    }
    return QDialog::eventFilter(watched, event);
}

// Runs the window as a modal dialog and returns when it is closed. The window lives on the stack,
// so its destructor then closes a report database left open.
void ShowReportsWindow(QWidget* parent)
{
    ReportsForm window(parent);
    shell::CenterForm(window);
    window.exec();
}

} // namespace exchange
