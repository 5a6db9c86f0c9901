#pragma once

#include <QDialog>

#include <memory>
#include <string>

class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace lookup {

// The code with its decimal point: after the fourth character of a code with "E", after the third
// of any other; a code of exactly that length ends with the point, a shorter one stays as it is.
std::string FormatIcd9Code(const std::string& code);

// Shows the ICD-9 search window modally over the diagnosis codes of ICD9.MDB in the application
// folder. Without that file nothing is shown. The file is only read.
void RetrieveICD9Code(const std::string& apppath);

// The ICD-9 search window: diagnosis codes found by the beginning of their code (as it is typed)
// or of their description (on Search). It only shows codes; the user copies what he needs.
class ICD9 : public QDialog {
    Q_OBJECT

public:
    explicit ICD9(QWidget* parent = nullptr);
    ~ICD9() override;

    // Opens table icd9diag of the code database on its index code. False, after the failure
    // message, when it cannot; the window then has nothing to search.
    bool Form_Load(const std::string& databasePath);

    // The spoken description of the list: what is listed and which line is selected.
    std::string DescribeIcd9Selection() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct CodeTable;

    void icd9code_KeyUp();
    void cmdgo_Click();
    void addLine(const std::string& code, const std::string& description);
    bool codeBoxKeyPress(const QKeyEvent& key);
    bool descriptionBoxKeyPress(const QKeyEvent& key);
    void speakFocus(QObject* control);
    bool speaks() const;

    QLabel* Label1;
    QLineEdit* icd9code;
    QGroupBox* Frame1;
    QLineEdit* icd9desc;
    QPushButton* cmdgo;
    QListWidget* icd9list;
    QPushButton* cmdclose;
    std::unique_ptr<CodeTable> codes_;
};

} // namespace lookup
