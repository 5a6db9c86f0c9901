#pragma once

#include "exchange/SubmissionLines.h"

#include <QDialog>
#include <QElapsedTimer>

#include <cstdint>
#include <string>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace exchange {

class ProgressPicture;

// The file window: imports a submission file chosen by name (for systems administrators), prints
// its records onto the assessment form, or checks it into the error listing ASMTERRS.TXT. The
// main window opens it through ImportFromFile or PrintFromFile. Esc stops a run after its line.
class frmprocess : public QDialog, private FileRunProgress {
    Q_OBJECT

public:
    explicit frmprocess(QWidget* parent = nullptr);

    // Prepares the window for importing or for printing and shows it modally.
    void ImportFromFile();
    void PrintFromFile();
    // The same preparation without showing the window.
    void prepareImport();
    void prepareForPrint();

    // Button 0 (Import or Print), button 1 (Error Check File), button 2 (Close).
    void cmdProcess_Click();
    void cmdErrorCheck_Click();
    void cmdClose_Click();
    void cmdSelectOutDir_Click();

    const std::string& mode() const { return mode_; }
    std::int32_t helpTopic() const { return helpTopic_; }
    bool cancelRequestedByKey() const { return cancel_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    // The start of a run: the file's checks and its line count; false after a message.
    bool startRun(std::int64_t& totalLines);
    void showStatusArea(bool shown);
    void clearBoxes();
    // The window as tall as its shown controls need.
    void fitHeight();
    void importFile(std::int64_t totalLines);
    void printFile(std::int64_t totalLines);
    void checkFile(std::int64_t totalLines);
    void speakPrompt(QObject* control);
    void cancelByKey();

    // A run's progress, description and the window system's turn.
    void advanced(std::int64_t done, std::int64_t total) override;
    void describe(const std::string& text) override;
    bool cancelRequested() override;

    QLabel* lblFile;
    QLineEdit* txtFile;
    QPushButton* cmdSelectOutDir;
    QGroupBox* fraImportOptions;
    QCheckBox* chkExportedStatus;
    QCheckBox* chkRenumber;
    QGroupBox* fraWarnings;
    QCheckBox* chkWarnNewPatient;
    QCheckBox* chkWarnModification;
    QCheckBox* chkWarnInactivation;
    QCheckBox* chkSkipHeader;
    QCheckBox* chkIgnoreExtraData;
    QPushButton* cmdProcess;
    QPushButton* cmdErrorCheck;
    QPushButton* cmdClose;
    QWidget* fraStatus;
    QLabel* lblStatus;
    QLineEdit* txtStatus;
    QLabel* lblEscape;
    QLabel* lblPercent;
    ProgressPicture* picProgress;

    std::string mode_;
    std::int32_t helpTopic_ = 0;
    bool cancel_ = false;
    bool busy_ = false;
    QElapsedTimer sinceRepaint_;
};

// The main window's commands: import a submission file (systems administrators only), print the
// records of one; the file window opens modally over the parent, which printing hides meanwhile.
void ImportFromFile(QWidget* parent = nullptr);
void PrintFromFile(QWidget* parent = nullptr);

} // namespace exchange
