#pragma once

#include <QDialog>
#include <QElapsedTimer>

#include <cstdint>
#include <string>
#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace exchange {

class ExportGrid;
class ProgressPicture;

// The export window: writes the Export Ready assessments the user picks, or an earlier set, into a
// submission file (production or test), prints the list and checks the picked assessments. Opened
// modally by the main window; for systems administrators only.
class TARVOExport : public QDialog {
    Q_OBJECT

public:
    explicit TARVOExport(QWidget* parent = nullptr);

    // Fills the list of previous exports from the export history.
    void load_exports();
    // Fills the assessment list: "NEW" for the Export Ready assessments, else an export id.
    void load_cases(const std::string& exportSet);

    void optNewExport_Click();
    void optPreviousExport_Click();
    void lstPreviousExports_Click();
    void grdAssessments_HeadingClick(int column);
    void cmdSelectAll_Click();
    void cmdClearAll_Click();
    void cmdPrintList_Click();
    void cmdExport_Click();
    void cmdErrorCheck_Click();
    void cmdselfile_Click();
    void cmdClose_Click();

    // What the controls speak.
    std::string previousExportsPrompt() const;
    std::string gridPrompt() const;
    std::string chosenPrompt(const QPushButton& button) const;

    int sortColumn() const { return sortColumn_; }
    bool sortDescending() const { return sortDescending_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void speakPrompt(QObject* control);
    void showProgress(std::int64_t done, std::int64_t total);
    void showProgressArea(bool shown);
    // The chosen rows' keys in the list's order.
    std::vector<std::string> chosenKeys() const;
    void setBusy(bool busy);

    QGroupBox* fraExportKind;
    QRadioButton* optNewExport;
    QRadioButton* optPreviousExport;
    QGroupBox* fraSubmissionKind;
    QRadioButton* optProduction;
    QRadioButton* optTest;
    QLabel* lblExportFile;
    QLineEdit* txtExportFile;
    QPushButton* cmdselfile;
    QLabel* lblDescription;
    QLineEdit* txtDescription;
    QLabel* lblPreviousExports;
    QListWidget* lstPreviousExports;
    QLabel* lblAssessments;
    ExportGrid* grdAssessments;
    QPushButton* cmdSelectAll;
    QPushButton* cmdClearAll;
    QPushButton* cmdPrintList;
    QPushButton* cmdExport;
    QPushButton* cmdErrorCheck;
    QPushButton* cmdClose;
    QLabel* lblPercent;
    ProgressPicture* picProgress;
    QLabel* lblWait;

    // The export id of each entry of the previous-exports list.
    std::vector<std::int32_t> exportIds_;
    int sortColumn_ = 1;
    bool sortDescending_ = true;
    // Set while a command runs: the window then takes no other command and does not close.
    bool busy_ = false;
    QElapsedTimer sinceEvents_;
};

// Opens the export window modally over the parent; refuses, with a message, a user without the
// right "S;".
void ShowExportWindow(QWidget* parent = nullptr);

} // namespace exchange
