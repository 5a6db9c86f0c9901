#pragma once

// The list of open assessments: every assessment row of the program's data database that carries
// the in-use mark, with its user, patient and reference date, so that an administrator can see
// who has what open.

#include <QDialog>

#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

namespace management {

class frmOpenAssmts : public QDialog {
    Q_OBJECT

public:
    // Made filled (Form_Load) and centred.
    explicit frmOpenAssmts(QWidget* parent = nullptr);

    void cmdclose_Click();

    // What Close speaks when it gets the focus: the label, ", ", every list line followed by
    // CR LF, ", " and "Close".
    std::string closePrompt() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();

    QLabel* Label1;
    QListWidget* lstOpenAssmts;
    QPushButton* cmdclose;
};

// The lines of the list: for each open assessment (by abstraid, last first) "User:  " + abstraid;
// "Patient:  " + last name, ", " + first name when there is one, " (SSN " + SSN + ")" when there
// is one; "Reference Date:  " + kesh13 when it is not blank; and a line of one blank. Only
// "There are no assessments currently open for data entry." when there is none. Failures reach
// the caller as the database layer's error.
std::vector<std::string> OpenAssessmentLines();

// List Open Assessments: shows the window modally over parent.
void ShowOpenAssessments(QWidget* parent);

} // namespace management
