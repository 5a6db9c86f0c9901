#pragma once

#include <QDialog>

#include <array>
#include <string>

class QCheckBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace shell {

// The users of the system, the rows of table employee of the data store. In maintenance mode a
// systems administrator adds, changes and deletes users and clears the logged-on mark of a user
// whose session ended abnormally; in user-list mode anyone sees who is logged on, where, and
// which patient they have open. Every change is confirmed by a question, written at once and
// tracked; at least one user keeps the systems-administrator right.
class EmpInfo : public QDialog {
    Q_OBJECT

public:
    // The key of CurrentEmployee while a new employee is being entered.
    static constexpr const char* NewEmployeeKey = "NEWSK";

    explicit EmpInfo(QWidget* parent = nullptr);

    // Maintenance mode, shown modally; refused with a message to a user without the right "S;".
    void ShowEmployeeInfo();
    // User-list mode: the logged-on users only, nothing can be changed; shown modally.
    void ShowUsersOnly();

    // Checks what the entry fields hold for the employee key and, after the user's Yes, saves it.
    // True when the caller may go on: nothing to save, saved, or the user chose not to save.
    bool save_check(const std::string& key);

    // 0 New, 1 Cancel (OK in user-list mode), 2 Delete, 3 Save, 4 Reset User Logon Flag.
    void cmdEmp_Click(int index);
    void optAuthorize_Click(int index);
    // The user picks a grid row (0 is the first user).
    void empSpread_Click(int row);

    void EnableEntry(bool on);
    bool EntryIsBlank() const;
    void ClearEntry();
    bool CheckEntry();
    std::string DescribeSelectedRow() const;
    void SetCaptions();
    void LoadEmployee();
    void LoadGrid(bool usersOnly);

    // "" when no employee is shown, NewEmployeeKey while one is entered, else the stored User ID.
    std::string CurrentEmployee;
    bool UsersOnlyMode = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Escape leaves the window as Cancel (OK in user-list mode) does.
    void reject() override;

private:
    void Form_Load();
    // Lower-case letters typed become capitals; only letters, digits and backspace pass, and a
    // dropped key beeps.
    bool FilterIdKey(QLineEdit& field, const QKeyEvent& key);
    void Delete_Click();
    void Reset_Click();
    void speakFocusPrompt(QObject* control);
    // The code of the chosen right, "" when none is chosen.
    std::string chosenRight() const;
    // The grid row of the User ID; -1 when it is not listed.
    int rowOfUser(const std::string& userId) const;
    void selectRowQuietly(int row);
    void leave();

    QLabel* lblSelEmp;
    QTableWidget* empSpread;
    QGroupBox* frameEmpInfo;
    QLabel* lblUserID;
    QLineEdit* logname;
    QLabel* lblPassword;
    QLineEdit* password;
    QLabel* lblTitle;
    QLineEdit* txttitle;
    QLabel* lblFirstName;
    QLineEdit* firstname;
    QLabel* lblMiddleInit;
    QLineEdit* middleinit;
    QLabel* lblLastName;
    QLineEdit* lastname;
    QGroupBox* Frame1;
    std::array<QRadioButton*, 4> optAuthorize{};
    QCheckBox* chkmultlogin;
    std::array<QPushButton*, 5> cmdEmp{};
};

} // namespace shell
