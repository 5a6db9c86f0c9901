#pragma once

#include "platform/dao/Database.h"

#include <QDialog>

#include <cstdint>
#include <string>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace platform::ui {
class Grid;
}

namespace exchange {

// "View/Print Assessment Data Entry Report": the program's two text reports. The data entry
// report of assessments found by patient or by status, and (systems administrators) the event
// tracking report of one instance of a tracked object, each shown in the report viewer.
class ReportsForm : public QDialog {
    Q_OBJECT
public:
    explicit ReportsForm(QWidget* parent = nullptr);
    ~ReportsForm() override;

    void lstRptSel_Click();
    void optSearch_Click(int index);
    void cmdSearch_Click();
    void Grid_MouseUp();
    void Grid_KeyUp();
    void Grid_Click(int row, int column);
    void load_report_assessments();
    void chkCorrected_Click();
    void cmdStatusSearch_Click();
    // The data entry report of the selected assessments.
    void cmdOK_Click();
    bool open_report_database();
    void cmdFindInstances_Click();
    void cboObjects_Change();
    // The event tracking report of the selected instance.
    void cmdTrackOK_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void fillPatientGrid();
    void selectActivePatient();
    bool isSystemsAdministrator() const;
    // What a control says when it gets the focus, in the speech mode.
    std::string spokenText(QObject* control) const;
    void speak(QObject* control) const;

    static constexpr std::int32_t DataEntryReportTopic = 106;
    static constexpr std::int32_t TrackingReportTopic = 109;
    std::int32_t helpTopic_ = 0;

    std::string selected_patient;
    platform::dao::Database report_db;
    std::string moduleName;
    bool sort_ascending = true;
    std::int16_t sort_column = 1;

    QListWidget* lstRptSel;
    QPushButton* cmdCancel;
    QGroupBox* fraAssessments;
    QGroupBox* fraSearchBy;
    QRadioButton* optPatient;
    QRadioButton* optStatus;
    QGroupBox* fraPatient;
    QComboBox* cboSearchKey;
    QLineEdit* txtSearch;
    QPushButton* cmdSearch;
    QLineEdit* txtUnit;
    QPushButton* cmdFilter;
    platform::ui::Grid* grdPatients;
    QGroupBox* fraStatus;
    QComboBox* cboStatus;
    QPushButton* cmdStatusSearch;
    QListWidget* lsassess;
    QListWidget* List1;
    QListWidget* List2;
    QCheckBox* chkCorrected;
    QPushButton* cmdOK;
    QPushButton* cmdAsmtCancel;
    QGroupBox* fraTracking;
    QComboBox* cboObjects;
    QPushButton* cmdFindInstances;
    QLabel* lblExplain;
    QLabel* lblFields;
    QListWidget* lstEntities;
    QListWidget* lstEntityLookup;
    QPushButton* cmdTrackOK;
    QPushButton* cmdTrackCancel;
};

// Opens the reports window modally over the parent (the main window's Reports command).
void ShowReportsWindow(QWidget* parent);

} // namespace exchange
