/*
 * Maintains the employee records that logons use, and doubles as a plain list of the users logged
 * on. CurrentEmployee ties it together: empty means nobody is chosen, NewEmployeeKey an entry not
 * stored yet, and otherwise it is the User ID of the stored row. Choosing another row, New, Save
 * and Cancel pass through save_check first, which validates, asks and writes, and whose false
 * result keeps the user where he is. After a change LoadGrid reads the list again from the data
 * store. Key and focus events arrive in eventFilter, which filters typed IDs and speaks prompts.
 */
#include "shell/EmpInfo.h"

#include "shell/LogonText.h"
#include "shell/PasswordHash.h"
#include "shell/ShellState.h"
#include "shell/WindowSupport.h"
#include "shell/basGeneral.h"
#include "shell/basspeak.h"
#include "shell/shareable.h"
#include "shell/tracking.h"

#include "platform/dao/DaoError.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/ui/Beep.h"
#include "platform/ui/PasswordEcho.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QValidator>
#include <QTableWidget>
#include <QVBoxLayout>

#include <functional>
#include <optional>

namespace shell {

namespace {

namespace dao = platform::dao;

// LoadGrid stops reading once it has this many rows.
constexpr int MaxGridRows = 1000;
// The column order is shared by the headings, LoadGrid and DescribeSelectedRow, which all address
// the columns by number; column 0 must stay the User ID, since rows are found by it.
constexpr int GridColumns = 8;
constexpr const char* NotSavedMessage = "The employee could not be saved.";
constexpr const char* AdministratorsOnlyMessage = "Only a systems administrator may maintain the employee database.";

// The rights in the order of the option buttons.
constexpr std::array<const char*, 4> RightCodes = {"D;", "A;", "S;", "V;"};
// Index into both RightCodes and optAuthorize. The code at this index, "S;", is also written out
// in the query of otherAdministratorExists, so the two must change together.
constexpr int SystemsAdministrator = 2;

// Text in the form a user id or password holds, as the key filter leaves it: what is pasted
// must already be in that form.
class LogonTextValidator : public QValidator {
public:
    using QValidator::QValidator;

    // Accepts a character only if logonCharacter leaves it as it is. Typed keys are converted
    // before they get here, by FilterIdKey, but pasted text is not, so a paste holding one
    // character that would need converting is refused as a whole.
    State validate(QString& input, int&) const override
    {
        // Goes by code points, so a character outside the basic plane is judged once and not as
        // two halves.
        for (const uint c : input.toUcs4()) {
            const std::optional<char> held = logonCharacter(c);
            if (!held || static_cast<uint>(*held) != c) {
                return Invalid;
            }
        }
        return Acceptable;
    }
};

// The grid, which tells when the keyboard moves it to another row.
class EmployeeGrid : public QTableWidget {
public:
    using QTableWidget::QTableWidget;

    std::function<void(int)> onKeyboardRow;

protected:
    // Compares the row before and after the base class has handled the key, so keys that leave the
    // row alone report nothing. Mouse clicks come by cellClicked instead, and rows selected by the
    // program come by neither way.
    void keyPressEvent(QKeyEvent* event) override
    {
        const int before = currentRow();
        QTableWidget::keyPressEvent(event);
        if (currentRow() != before && currentRow() >= 0 && onKeyboardRow) {
            onKeyboardRow(currentRow());
        }
    }
};

// The data store: the data database, or the archive's partner while the archive is open.
dao::Database& dataStore()
{
    // Looked up on each call, so the queries follow ArchiveMode as it is at that moment.
    ShellState& state = shellState();
    return state.MySession->ArchiveMode ? state.ArchiveDb : state.DataDb;
}

// The stored row as far as the form can compare it. The password isn't among the fields, so any
// typed password counts as a change.
struct StoredEmployee {
    std::string logname;
    std::string firstname;
    std::string middleinit;
    std::string lastname;
    std::string title;
    std::string tag;
    bool multipleLogon = false;
};

std::string text(dao::Recordset& row, const char* column)
{
    return row.Fields(column).Value().toString();
}

// The row of the User ID, read through the index EMPLOYEE.
std::optional<StoredEmployee> readEmployee(const std::string& userId)
{
    dao::Recordset rows = dataStore().OpenRecordset("employee", dao::dbOpenTable, {}, dao::dbReadOnly);
    // Seek works only on a table-type recordset with a current index, so the index is set first.
    rows.setIndex("EMPLOYEE");
    rows.Seek("=", dao::Variant(userId));
    if (rows.NoMatch()) {
        return std::nullopt;
    }
    const dao::Variant flag = rows.Fields("specialflag").Value();
    // A null flag counts as no multiple logon, and so does any number other than 1.
    return StoredEmployee{text(rows, "logname"),  text(rows, "firstname"), text(rows, "middleinit"),
                          text(rows, "lastname"), text(rows, "Title"),     text(rows, "tag"),
                          !flag.isNull() && flag.toInteger() == 1};
}

bool userExists(const std::string& userId)
{
    dao::Recordset rows = dataStore().OpenRecordset("SELECT logname FROM employee WHERE logname = ?",
                                                    dao::dbOpenSnapshot, {dao::Variant(userId)});
    return !rows.EOF_();
}

// Whether a row other than the user's own holds the systems-administrator right.
bool otherAdministratorExists(const std::string& userId)
{
    dao::Recordset rows = dataStore().OpenRecordset(
        "SELECT COUNT(*) AS administrators FROM employee WHERE logname <> ? AND instr(tag, 'S;') > 0",
        dao::dbOpenSnapshot, {dao::Variant(userId)});
    return rows.Fields("administrators").Value().toInteger() > 0;
}

// Blanks alone are stored as null; any other text is stored as typed, outer blanks included.
dao::Variant nullWhenEmpty(const QLineEdit& field)
{
    const std::string value = toStd(field.text());
    return trimBlanks(value).empty() ? dao::Variant(dao::null) : dao::Variant(value);
}

// The assessment status shown for a code of ACTIONRS: its caption in the dictionary, else the
// code itself.
std::string statusText(const std::string& code)
{
    try {
        // The dictionary keeps codes and captions as two parallel lists separated by ';'. With
        // values "1;2" and captions "Open;Closed", code "2" matches at index 1 and gives "Closed".
        dao::Recordset master = shellState().DictionaryDb.OpenRecordset(
            "SELECT FieldData, fieldvalue FROM MASTER WHERE fieldname = ?", dao::dbOpenSnapshot,
            {dao::Variant("ACTIONRS")});
        if (!master.EOF_()) {
            const std::string captions = master.Fields("FieldData").Value().toString();
            const std::string values = master.Fields("fieldvalue").Value().toString();
            for (int i = 0;; ++i) {
                const std::string value = get_delimited_field(values, i, ';');
                // An empty item is taken as the end of the list, which is what stops this loop.
                if (value.empty()) {
                    break;
                }
                if (value == trimBlanks(code)) {
                    return get_delimited_field(captions, i, ';');
                }
            }
        }
    } catch (const std::exception&) {
        // The code says what the dictionary cannot.
    }
    return code;
}

// The grid has no item for row -1 or an unfilled cell; both read as empty text.
QString cell(const QTableWidget& grid, int row, int column)
{
    const QTableWidgetItem* item = grid.item(row, column);
    return item == nullptr ? QString() : item->text();
}

} // namespace

// Members are initialized in the order the class declares them, whatever the order here, so
// frameEmpInfo has to be declared before the controls that take it as their parent, and Frame1
// likewise comes after it. The window flags leave out the close button, so the ways out are the
// Cancel button and Escape, which both end in cmdEmp_Click(1).
EmpInfo::EmpInfo(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
    , lblSelEmp(new QLabel(QStringLiteral("Select an employee:"), this))
    , empSpread(new EmployeeGrid(0, GridColumns, this))
    , frameEmpInfo(new QGroupBox(QStringLiteral("Enter Employee Information"), this))
    , lblUserID(new QLabel(QStringLiteral("User ID:"), frameEmpInfo))
    , logname(new QLineEdit(frameEmpInfo))
    , lblPassword(new QLabel(QStringLiteral("Password:"), frameEmpInfo))
    , password(new QLineEdit(frameEmpInfo))
    , lblTitle(new QLabel(QStringLiteral("Title:"), frameEmpInfo))
    , txttitle(new QLineEdit(frameEmpInfo))
    , lblFirstName(new QLabel(QStringLiteral("First Name:"), frameEmpInfo))
    , firstname(new QLineEdit(frameEmpInfo))
    , lblMiddleInit(new QLabel(QStringLiteral("Middle Initial:"), frameEmpInfo))
    , middleinit(new QLineEdit(frameEmpInfo))
    , lblLastName(new QLabel(QStringLiteral("Last Name:"), frameEmpInfo))
    , lastname(new QLineEdit(frameEmpInfo))
    , Frame1(new QGroupBox(QStringLiteral("Authorizations:"), frameEmpInfo))
    , chkmultlogin(new QCheckBox(QStringLiteral("Allow multiple logins"), frameEmpInfo))
{
    setObjectName(QStringLiteral("EmpInfo"));
    nameControls({{lblSelEmp, "lblSelEmp"},
                  {empSpread, "empSpread"},
                  {frameEmpInfo, "frameEmpInfo"},
                  {lblUserID, "lblUserID"},
                  {logname, "logname"},
                  {lblPassword, "lblPassword"},
                  {password, "password"},
                  {lblTitle, "lblTitle"},
                  {txttitle, "txttitle"},
                  {lblFirstName, "lblFirstName"},
                  {firstname, "firstname"},
                  {lblMiddleInit, "lblMiddleInit"},
                  {middleinit, "middleinit"},
                  {lblLastName, "lblLastName"},
                  {lastname, "lastname"},
                  {Frame1, "Frame1"},
                  {chkmultlogin, "chkmultlogin"}});
    const char* rightCaptions[] = {"Data Entry", "Clinical Supervisor", "Systems Administrator", "View Only"};
    auto* rights = new QVBoxLayout(Frame1);
    for (std::size_t i = 0; i < optAuthorize.size(); ++i) {
        optAuthorize[i] = new QRadioButton(QString::fromLatin1(rightCaptions[i]), Frame1);
        optAuthorize[i]->setObjectName(QStringLiteral("optAuthorize(%1)").arg(i));
        rights->addWidget(optAuthorize[i]);
        // clicked is sent for the user's clicks and not for setChecked, so LoadEmployee has to
        // call optAuthorize_Click itself.
        connect(optAuthorize[i], &QRadioButton::clicked, this, [this, i] {
            optAuthorize_Click(static_cast<int>(i));
            speakFocusPrompt(optAuthorize[i]);
        });
    }
    const char* buttonCaptions[] = {"New", "Cancel", "Delete", "Save", "Reset User Logon Flag"};
    auto* buttons = new QHBoxLayout;
    for (std::size_t i = 0; i < cmdEmp.size(); ++i) {
        cmdEmp[i] = new QPushButton(QString::fromLatin1(buttonCaptions[i]), this);
        cmdEmp[i]->setObjectName(QStringLiteral("cmdEmp(%1)").arg(i));
        // In a dialog, Enter in a text field would otherwise press one of these buttons.
        cmdEmp[i]->setAutoDefault(false);
        buttons->addWidget(cmdEmp[i]);
        connect(cmdEmp[i], &QPushButton::clicked, this, [this, i] { cmdEmp_Click(static_cast<int>(i)); });
    }

    const struct {
        QLineEdit* field;
        int limit;
    } limits[] = {{logname, static_cast<int>(LogonTextMaxLength)},
                  {password, static_cast<int>(LogonTextMaxLength)},
                  {txttitle, 20}, {firstname, 12}, {middleinit, 1}, {lastname, 18}};
    for (const auto& entry : limits) {
        entry.field->setMaxLength(entry.limit);
    }
    platform::ui::echoAsStars(*password);
    // Pasted text meets the same rule as typed keys.
    for (QLineEdit* field : {logname, password}) {
        field->setValidator(new LogonTextValidator(field));
    }

    connect(chkmultlogin, &QCheckBox::clicked, this, [this] { speakFocusPrompt(chkmultlogin); });

    // The cell texts are read back as keys by empSpread_Click and rowOfUser, so the user mustn't
    // edit them.
    empSpread->setEditTriggers(QAbstractItemView::NoEditTriggers);
    empSpread->setSelectionBehavior(QAbstractItemView::SelectRows);
    empSpread->setSelectionMode(QAbstractItemView::SingleSelection);
    empSpread->verticalHeader()->setVisible(false);
    empSpread->setMinimumSize(640, 200);
    // The cast is valid because the constructor made this very grid an EmployeeGrid. Keyboard and
    // mouse thus lead to the same handling of a chosen row.
    static_cast<EmployeeGrid*>(empSpread)->onKeyboardRow = [this](int row) { empSpread_Click(row); };
    connect(empSpread, &QTableWidget::cellClicked, this, [this](int row, int) { empSpread_Click(row); });

    auto* entry = new QGridLayout(frameEmpInfo);
    const struct {
        QLabel* label;
        QLineEdit* field;
        int row;
        int column;
    } places[] = {{lblUserID, logname, 0, 0},       {lblPassword, password, 1, 0},     {lblTitle, txttitle, 2, 0},
                  {lblFirstName, firstname, 0, 2}, {lblMiddleInit, middleinit, 1, 2}, {lblLastName, lastname, 2, 2}};
    // Labels stand in columns 0 and 2, and each field goes one column to the right of its label;
    // column 4 is left for the rights. The buddy lets a label's shortcut key move the focus to its
    // field.
    for (const auto& place : places) {
        entry->addWidget(place.label, place.row, place.column);
        entry->addWidget(place.field, place.row, place.column + 1);
        place.label->setBuddy(place.field);
    }
    entry->addWidget(Frame1, 0, 4, 3, 1);
    entry->addWidget(chkmultlogin, 3, 4);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblSelEmp);
    layout->addWidget(empSpread, 1);
    layout->addWidget(frameEmpInfo);
    layout->addLayout(buttons);

    installKeyPreview(*this, *this);
    Form_Load();
}

// The captions come first because their lengths decide the size, and the size must be settled
// before the window is centred. Entry stays disabled until a row is chosen or New is pressed.
void EmpInfo::Form_Load()
{
    SetCaptions();
    adjustSize();
    CenterForm(*this);
    CurrentEmployee.clear();
    ClearEntry();
    EnableEntry(false);
}

void EmpInfo::SetCaptions()
{
    setWindowTitle(captionText(650, "Employee Information"));
    lblSelEmp->setText(captionText(656, "Select an employee:"));
    frameEmpInfo->setTitle(captionText(651, "Enter Employee Information"));
    const struct {
        QLabel* label;
        int text;
    } labels[] = {{lblUserID, 655}, {lblPassword, 657}, {lblTitle, 661},
                  {lblFirstName, 652}, {lblMiddleInit, 653}, {lblLastName, 654}};
    for (const auto& entry : labels) {
        // The caption given in the constructor serves as the fallback text. The temporary byte
        // array lives until the end of the whole statement, so the pointer is good for the call
        // but must not be kept.
        entry.label->setText(captionText(entry.text, entry.label->text().toLatin1().constData()));
    }
    Frame1->setTitle(captionText(647, "Authorizations:"));
    // Numbers 658 to 660 cover the first three rights only; the fourth option keeps the caption
    // from the constructor.
    for (int i = 0; i < 3; ++i) {
        QRadioButton* option = optAuthorize[static_cast<std::size_t>(i)];
        option->setText(captionText(658 + i, option->text().toLatin1().constData()));
    }
    chkmultlogin->setText(captionText(648, "Allow multiple logins"));
    // In the order of the button indexes, not of the numbers: 513 belongs to New, 515 to Cancel,
    // 512 to Delete.
    const int buttonTexts[] = {513, 515, 512, 514, 649};
    for (std::size_t i = 0; i < cmdEmp.size(); ++i) {
        cmdEmp[i]->setText(captionText(buttonTexts[i], cmdEmp[i]->text().toLatin1().constData()));
    }
    QStringList headings;
    const char* designed[] = {"User ID", "On", "Login Time", "Location", "Phone", "Patient", "Assessment", "Status"};
    for (int column = 0; column < GridColumns; ++column) {
        // The eight headings have consecutive numbers, 662 for column 0 up to 669 for column 7.
        headings << captionText(662 + column, designed[column]);
    }
    empSpread->setHorizontalHeaderLabels(headings);
}

// The right is tested before anything is loaded, and again in cmdEmp_Click for each button but
// Cancel. exec returns once leave has ended the dialog.
void EmpInfo::ShowEmployeeInfo()
{
    if (!shellState().MySession->isSystemsAdministrator()) {
        VelMsg(AdministratorsOnlyMessage, vbCritical, "");
        return;
    }
    UsersOnlyMode = false;
    LoadGrid(false);
    exec();
}

void EmpInfo::ShowUsersOnly()
{
    // Set before the grid is filled and shown, because the row and button handlers go by it to
    // skip saving.
    UsersOnlyMode = true;
    frameEmpInfo->hide();
    lblSelEmp->hide();
    for (int index : {0, 2, 3, 4}) {
        cmdEmp[static_cast<std::size_t>(index)]->hide();
    }
    // Button 1 is the only one left; in this mode it leaves without a save check, hence "OK".
    cmdEmp[1]->setText(captionText(627, "OK"));
    setWindowTitle(captionText(670, "User List"));
    LoadGrid(true);
    exec();
}

void EmpInfo::EnableEntry(bool on)
{
    frameEmpInfo->setEnabled(on);
}

// Goes by the raw text, so a single blank already counts as an entry. The multiple-logon box is
// left out, as ticking it alone is not yet an employee.
bool EmpInfo::EntryIsBlank() const
{
    for (const QLineEdit* field : {logname, password, txttitle, firstname, middleinit, lastname}) {
        if (!field->text().isEmpty()) {
            return false;
        }
    }
    return chosenRight().empty();
}

void EmpInfo::ClearEntry()
{
    for (QLineEdit* field : {logname, password, txttitle, firstname, middleinit, lastname}) {
        field->clear();
    }
    for (QRadioButton* option : optAuthorize) {
        // An exclusive option cannot be cleared while it is exclusive.
        option->setAutoExclusive(false);
        option->setChecked(false);
        option->setAutoExclusive(true);
    }
    QWidget* order[] = {logname,         password,        txttitle,        firstname,       middleinit, lastname,
                        optAuthorize[0], optAuthorize[1], optAuthorize[2], optAuthorize[3], chkmultlogin};
    // Links each control to the next, so Tab runs from the User ID through the names and rights to
    // the check box.
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
        setTabOrder(order[i], order[i + 1]);
    }
    chkmultlogin->setChecked(false);
    // optAuthorize_Click may have locked the box for an administrator; the next entry must start
    // with it free.
    chkmultlogin->setEnabled(true);
}

// Tells whether the entry may be stored. A blank entry passes when nobody is chosen or a new
// employee was begun, so that New can be abandoned without a message.
bool EmpInfo::CheckEntry()
{
    if ((CurrentEmployee == NewEmployeeKey || CurrentEmployee.empty()) && EntryIsBlank()) {
        return true;
    }
    // All conditions are worked out at once, but only the first that failed is reported, and the
    // focus goes to its control. A password is demanded for a new employee only; left blank for a
    // stored one, it means the old password stays.
    const struct {
        bool failed;
        int message;
        QWidget* focus;
    } checks[] = {
        {trimBlanks(toStd(logname->text())).empty(), 206, logname},
        {trimBlanks(toStd(password->text())).empty() && CurrentEmployee == NewEmployeeKey, 205, password},
        {chosenRight().empty(), 204, optAuthorize[0]},
    };
    for (const auto& check : checks) {
        if (check.failed) {
            VelMsg(toStd(captionText(check.message, "")), vbCritical, "");
            check.focus->setFocus();
            return false;
        }
    }
    return true;
}

// True means the caller may go on, not that something was written: it is also the result when
// nothing is chosen, nothing changed or the user answers No. False means the entry has to stay on
// screen. The steps run from cheap to final: User ID taken, entry complete, administrator left,
// anything changed, user agrees, write.
bool EmpInfo::save_check(const std::string& key)
{
    if (key.empty()) {
        return true;
    }
    const std::string typedId = trimBlanks(toStd(logname->text()));
    const std::string typedPassword = trimBlanks(toStd(password->text()));
    const std::string location = "EmpInfo.save_check";
    const auto duplicateMessage = [&typedId] {
        VelMsg(toStd(captionText(207, "The User ID is already in use.")) + " (" + typedId + ")", vbCritical, "");
    };

    // A stored employee's own unchanged ID is not looked up, since it would find his own row. With
    // key "A1", typing "A2" is looked up and typing "A1" is not.
    if (key == NewEmployeeKey || typedId != key) {
        bool taken = false;
        if (!RunWithLockRetry(DatabaseLockedPrompt, "Function", location, [&] { taken = userExists(typedId); })) {
            return false;
        }
        if (taken) {
            duplicateMessage();
            return false;
        }
    }
    if (!CheckEntry()) {
        return false;
    }
    // CheckEntry let a blank new entry pass; here it is dropped, so that no empty row gets
    // written.
    if ((CurrentEmployee == NewEmployeeKey || CurrentEmployee.empty()) && EntryIsBlank()) {
        CurrentEmployee.clear();
        return true;
    }

    const std::string right = chosenRight();
    std::optional<StoredEmployee> stored;
    // Starts as true, so it blocks only when the query below has run and found nobody.
    bool otherAdministrator = true;
    if (!RunWithLockRetry(DatabaseLockedPrompt, "Function", location, [&] {
            stored = key == NewEmployeeKey ? std::nullopt : readEmployee(key);
            // Saving a stored employee with any right but administrator requires that somebody
            // else is one. Otherwise the last administrator could give up the right and nobody
            // could open this form for maintenance.
            if (stored && right != RightCodes[SystemsAdministrator]) {
                otherAdministrator = otherAdministratorExists(key);
            }
        })) {
        return false;
    }
    const bool isNew = !stored;
    if (stored && !otherAdministrator) {
        VelMsg(toStd(captionText(208, "")), vbCritical, "");
        return false;
    }
    // isNew stands first so that the rest, which reads the stored row, is skipped when there is
    // none. The typed password is not compared with the stored one; typing any is enough.
    const bool changed = isNew || !typedPassword.empty() || typedId != stored->logname ||
                         toStd(firstname->text()) != stored->firstname ||
                         toStd(middleinit->text()) != stored->middleinit ||
                         toStd(lastname->text()) != stored->lastname || toStd(txttitle->text()) != stored->title ||
                         right != stored->tag || chkmultlogin->isChecked() != stored->multipleLogon;
    if (!changed) {
        return true;
    }
    if (VelYesNoMsg(toStd(captionText(isNew ? 317 : 318, "")), vbYesNo + vbQuestion, "Warning") != vbYes) {
        // No gives up the edits, yet the caller goes on and loads or clears the form.
        return true;
    }

    bool duplicate = false;
    const bool written = RunWithLockRetry(DatabaseLockedPrompt, "Function", location, [&] {
        // Reset inside the work, so that a repeated attempt doesn't keep the result of an earlier
        // one.
        duplicate = false;
        dao::Recordset rows = dataStore().OpenRecordset("employee", dao::dbOpenTable);
        rows.setIndex("EMPLOYEE");
        if (isNew) {
            rows.AddNew();
        } else {
            // The row was read in a separate step, so it may have been deleted since; Edit needs a
            // current row.
            rows.Seek("=", dao::Variant(key));
            if (rows.NoMatch()) {
                throw dao::DaoError(dao::errors::noCurrentRecord, "The employee " + key + " is no longer stored.");
            }
            rows.Edit();
        }
        rows.Fields("logname") = nullWhenEmpty(*logname);
        rows.Fields("firstname") = nullWhenEmpty(*firstname);
        rows.Fields("middleinit") = nullWhenEmpty(*middleinit);
        rows.Fields("lastname") = nullWhenEmpty(*lastname);
        rows.Fields("Title") = nullWhenEmpty(*txttitle);
        // Only the hash is stored. Without a typed password the field is not touched, and the old
        // password goes on working.
        if (!typedPassword.empty()) {
            rows.Fields("password") = dao::Variant(hashPassword(typedPassword));
        }
        rows.Fields("tag") = dao::Variant(right);
        rows.Fields("specialflag") = dao::Variant(chkmultlogin->isChecked() ? 1 : 0);
        try {
            rows.Update();
        } catch (const dao::DaoError& error) {
            // The check at the top can't rule out a duplicate that arrives before this write; the
            // unique index has the last word. Other errors go on to the retry wrapper.
            if (error.number() != dao::errors::duplicateKey) {
                throw;
            }
            // Another workstation added the same User ID meanwhile.
            duplicate = true;
        }
    });
    // Tested before written, because a duplicate ends the work normally and so isn't seen as a
    // failed write.
    if (duplicate) {
        duplicateMessage();
        return false;
    }
    if (!written) {
        VelMsg(NotSavedMessage, vbCritical, "");
        return false;
    }

    // Tracking follows the finished write, and a failure in it is only reported: the employee is
    // stored already. Event 25 goes with an added employee and 27 with a changed one; Delete_Click
    // uses 26.
    if (shellState().MySession->TrackingEnabled) {
        try {
            track_event(static_cast<std::int16_t>(isNew ? 25 : 27), typedId + ";", " ");
        } catch (const std::exception& failure) {
            report_error("Function", location, errorNumberOf(failure), failure.what());
        }
    }
    // Replaces NewEmployeeKey, so saving again edits the stored row instead of adding a second
    // one.
    CurrentEmployee = typedId;
    if (isNew || typedId != key) {
        LoadGrid(false);
    }
    return true;
}

// The index is the button's place in cmdEmp: 0 New, 1 Cancel, 2 Delete, 3 Save, 4 Reset. Only
// Cancel works without the administrator right, and reject uses it too.
void EmpInfo::cmdEmp_Click(int index)
{
    // User-list mode changes nothing, whatever reaches this.
    if (index != 1 && (UsersOnlyMode || !shellState().MySession->isSystemsAdministrator())) {
        return;
    }
    switch (index) {
    case 0:
        // The entry on screen is saved before it is cleared, and the key changes only afterwards,
        // since save_check needs the old one.
        if (save_check(CurrentEmployee)) {
            ClearEntry();
            EnableEntry(true);
            CurrentEmployee = NewEmployeeKey;
            logname->setFocus();
        }
        break;
    case 1:
        // Cancel offers to save as well. Only when the entry can't be saved does it ask whether to
        // lose the changes; No keeps the dialog open.
        if (UsersOnlyMode || save_check(CurrentEmployee)) {
            leave();
        } else if (VelYesNoMsg(toStd(captionText(311, "Cancel (and lose changes)?")), vbYesNo + vbQuestion,
                               "Warning") == vbYes) {
            leave();
        }
        break;
    case 2:
        Delete_Click();
        break;
    case 3:
        if (save_check(CurrentEmployee)) {
            LoadGrid(false);
            ClearEntry();
            EnableEntry(false);
            CurrentEmployee.clear();
        }
        break;
    case 4:
        Reset_Click();
        break;
    default:
        break;
    }
}

// Refuses in turn when nobody is chosen, when the chosen one is the user working here, and when no
// other administrator would remain; only then does it ask.
void EmpInfo::Delete_Click()
{
    const ShellState& state = shellState();
    if (CurrentEmployee.empty()) {
        VelMsg(toStd(captionText(209, "")), vbOKOnly, "");
        return;
    }
    if (CurrentEmployee == state.CurrentUserId) {
        VelMsg(toStd(captionText(210, "")), vbCritical, "");
        return;
    }
    const std::string location = "EmpInfo.cmdEmp_Click";
    bool otherAdministrator = false;
    if (!RunWithLockRetry(DatabaseLockedPrompt, "Sub", location,
                          [&] { otherAdministrator = otherAdministratorExists(CurrentEmployee); })) {
        return;
    }
    if (!otherAdministrator) {
        VelMsg(toStd(captionText(208, "")), vbCritical, "");
        return;
    }
    // An entry not stored yet has no User ID to show, so the question names it by the caption of
    // the New button.
    const std::string name = CurrentEmployee == NewEmployeeKey ? toStd(captionText(513, "New")) : CurrentEmployee;
    if (VelYesNoMsg(toStd(captionText(319, "")) + " (" + name + ")", vbYesNo + vbQuestion, "Warning") != vbYes) {
        return;
    }
    long deleted = 0;
    // A new entry has no row, so for it the deletion just clears the form.
    if (CurrentEmployee != NewEmployeeKey) {
        RunWithLockRetry(DatabaseLockedPrompt, "Sub", location, [&] {
            deleted = dataStore().Execute("DELETE FROM employee WHERE logname = ?", {dao::Variant(CurrentEmployee)});
        });
    }
    // The count tells whether a row really went; if another workstation was faster, or the entry
    // was new, no event is recorded.
    if (deleted > 0 && state.MySession->TrackingEnabled) {
        try {
            track_event(26, CurrentEmployee + ";", " ");
        } catch (const std::exception& failure) {
            report_error("Sub", location, errorNumberOf(failure), failure.what());
        }
    }
    CurrentEmployee.clear();
    LoadGrid(false);
    ClearEntry();
    EnableEntry(false);
}

// Frees a user whose logged-on mark was left standing. As with deletion, somebody must be chosen,
// and it can't be the user working here.
void EmpInfo::Reset_Click()
{
    if (CurrentEmployee.empty()) {
        VelMsg(toStd(captionText(211, "")), vbOKOnly, "");
        return;
    }
    if (CurrentEmployee == shellState().CurrentUserId) {
        VelMsg(toStd(captionText(212, "")), vbCritical, "");
        return;
    }
    const std::string name = CurrentEmployee == NewEmployeeKey ? toStd(captionText(513, "New")) : CurrentEmployee;
    if (VelYesNoMsg(toStd(captionText(320, "")) + " (" + name + ")", vbYesNo + vbQuestion, "Warning") != vbYes) {
        return;
    }
    long reset = 0;
    RunWithLockRetry(DatabaseLockedPrompt, "Sub", "EmpInfo.cmdEmp_Click", [&] {
        // Only a logged-on mark is cleared; location, phone and the times stay.
        reset = dataStore().Execute("UPDATE employee SET ison = NULL WHERE logname = ? AND ison = ?",
                                    {dao::Variant(CurrentEmployee), dao::Variant("*")});
    });
    // The update matches only rows that carry the mark, so a count of 0 means there was nothing to
    // clear, and the user is told so while the entry stays as it is.
    if (reset > 0) {
        CurrentEmployee.clear();
        LoadGrid(false);
        ClearEntry();
        EnableEntry(false);
    } else {
        VelMsg(toStd(captionText(213, "")), vbOKOnly, "");
    }
}

void EmpInfo::optAuthorize_Click(int index)
{
    if (index == SystemsAdministrator) {
        // Systems administrators may always be logged on at several workstations.
        chkmultlogin->setChecked(true);
        // Locked while this right is chosen, so the tick can't be taken away again; choosing
        // another right unlocks the box but leaves the tick.
        chkmultlogin->setEnabled(false);
    } else {
        chkmultlogin->setEnabled(true);
    }
}

// Leaves the old employee before taking the new one: save the entry, move the highlight, set the
// key, then load the fields and speak the row.
void EmpInfo::empSpread_Click(int row)
{
    // Read by text before saving, because the save may refill the grid and move the row to another
    // number.
    const QString chosen = cell(*empSpread, row, 0);
    if (!UsersOnlyMode) {
        // A copy, since save_check takes its key by reference and changes CurrentEmployee while it
        // works.
        const std::string key = CurrentEmployee;
        if (!save_check(key)) {
            // The click has already moved the highlight; this puts it back on the employee still
            // being edited, or removes it when he has no row.
            selectRowQuietly(rowOfUser(CurrentEmployee));
            return;
        }
    }
    // Saving may have filled the grid again.
    selectRowQuietly(rowOfUser(toStd(chosen)));
    CurrentEmployee = toStd(chosen);
    LoadEmployee();
    EnableEntry(true);
    SpeakItem(DescribeSelectedRow());
}

void EmpInfo::LoadEmployee()
{
    if (CurrentEmployee.empty()) {
        return;
    }
    std::optional<StoredEmployee> stored;
    try {
        stored = readEmployee(CurrentEmployee);
    } catch (const std::exception& failure) {
        report_error("Sub", "EmpInfo.LoadEmployee", errorNumberOf(failure), failure.what());
    }
    if (!stored) {
        return;
    }
    logname->setText(toQt(stored->logname));
    firstname->setText(toQt(stored->firstname));
    middleinit->setText(toQt(stored->middleinit));
    lastname->setText(toQt(stored->lastname));
    txttitle->setText(toQt(stored->title));
    // The stored hash can't be shown as a password; the empty field tells save_check to leave it
    // alone.
    password->clear();
    // All options are switched off first, so a record without a known code shows no right instead
    // of the previous employee's.
    for (std::size_t i = 0; i < optAuthorize.size(); ++i) {
        QRadioButton* option = optAuthorize[i];
        option->setAutoExclusive(false);
        option->setChecked(false);
        option->setAutoExclusive(true);
    }
    for (std::size_t i = 0; i < optAuthorize.size(); ++i) {
        // Looks for the code anywhere in the tag: "S;" ticks option 2. If several codes are
        // present, the last in the order of RightCodes stays ticked, since the options exclude one
        // another.
        if (stored->tag.find(RightCodes[i]) != std::string::npos) {
            optAuthorize[i]->setChecked(true);
            // Choosing a right has the effect of a click.
            optAuthorize_Click(static_cast<int>(i));
        }
    }
    // Comes after the loop because optAuthorize_Click ticks the box for an administrator; the
    // stored flag has the final say on what is shown.
    chkmultlogin->setChecked(stored->multipleLogon);
}

// Collects the rows first and fills the grid afterwards. If reading fails midway, the error is
// reported and the rows read so far are still shown.
void EmpInfo::LoadGrid(bool usersOnly)
{
    empSpread->setRowCount(0);
    const ShellState& state = shellState();
    // Both sides are compared trimmed and in capitals, so differences in case or outer blanks
    // don't hide the user's own row.
    const std::string me = toUpperAscii(trimBlanks(state.CurrentUserId));
    std::vector<std::array<std::string, GridColumns>> rows;
    try {
        dao::Recordset users = dataStore().OpenRecordset("employee", dao::dbOpenTable, {}, dao::dbReadOnly);
        // Only rows that are kept count towards the limit, so in the user list those skipped as
        // not logged on use none of it.
        for (; !users.EOF_() && rows.size() < MaxGridRows; users.MoveNext()) {
            const std::string ison = text(users, "ison");
            if (usersOnly && ison != "*") {
                continue;
            }
            std::array<std::string, GridColumns> row;
            row[0] = text(users, "logname");
            row[1] = ison;
            row[2] = text(users, "logintime");
            if (toUpperAscii(trimBlanks(row[0])) == me) {
                // This workstation's own settings for the user working here.
                row[3] = state.MySession->LocationName;
                row[4] = state.MySession->LocationPhone;
            } else {
                row[3] = text(users, "location");
                row[4] = text(users, "phone");
            }
            // Open assessments are looked up for logged-on users only, with one query each, and
            // the first one found is shown. The inner catch keeps a failure here from ending the
            // whole list.
            if (ison == "*") {
                try {
                    dao::Recordset open = dataStore().OpenRecordset(
                        "SELECT qid, kesh5a, ACTIONRS FROM KESH WHERE abstraid = ? AND isinuse = ?",
                        dao::dbOpenSnapshot, {dao::Variant(trimBlanks(row[0])), dao::Variant("*")});
                    if (!open.EOF_()) {
                        row[5] = text(open, "kesh5a");
                        row[6] = text(open, "qid");
                        row[7] = statusText(text(open, "ACTIONRS"));
                    }
                } catch (const std::exception&) {
                    // A data store without assessments shows none open.
                }
            }
            rows.push_back(std::move(row));
        }
    } catch (const std::exception& failure) {
        report_error("Sub", "EmpInfo.LoadGrid", errorNumberOf(failure), failure.what());
    }
    empSpread->setRowCount(static_cast<int>(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (int column = 0; column < GridColumns; ++column) {
            empSpread->setItem(static_cast<int>(r), column,
                               new QTableWidgetItem(toQt(rows[r][static_cast<std::size_t>(column)])));
        }
    }
    if (!rows.empty()) {
        // Highlights the first row without choosing it: CurrentEmployee and the entry fields stay
        // as they are until the user picks a row.
        selectRowQuietly(0);
    }
}

// Builds the sentence spoken for the highlighted row. With no row highlighted only the opening and
// the closing hint remain.
std::string EmpInfo::DescribeSelectedRow() const
{
    std::string sentence = toStd(lblSelEmp->text()) + ", ";
    // An empty value is replaced by its own phrase, or left out where that phrase is empty: a
    // phone "12" gives "phone 12, ", none gives "no phone entered, ".
    const auto part = [](const QString& value, const std::string& said, const std::string& missing) {
        return value.isEmpty() ? missing : said + toStd(value) + ", ";
    };
    for (const QModelIndex& selected : empSpread->selectionModel()->selectedRows()) {
        const int row = selected.row();
        const auto column = [this, row](int c) { return cell(*empSpread, row, c); };
        sentence += " currently selected is User I D " + toStd(column(0)) + ", ";
        sentence += column(1) == QStringLiteral("*") ? "User is on , " : "User is not on , ";
        sentence += part(column(2), "login time ", "");
        sentence += part(column(3), "location ", "no location entered, ");
        sentence += part(column(4), "phone ", "no phone entered, ");
        sentence += part(column(5), "patient ", "no patient/assessment currently open by employee, ");
        sentence += part(column(6), "assessment ", "");
        sentence += part(column(7), "status ", "");
    }
    return sentence + " Scroll up or down to select an employee.";
}

// True swallows the key and false lets the field handle it. A key is swallowed when its character
// isn't allowed, or when its converted form has been inserted in its place.
bool EmpInfo::FilterIdKey(QLineEdit& field, const QKeyEvent& key)
{
    const QList<uint> typed = key.text().toUcs4();
    // Keys with Ctrl pass, so copying and pasting go on working; what is pasted is judged by
    // LogonTextValidator.
    if (typed.size() != 1 || key.modifiers().testFlag(Qt::ControlModifier)) {
        return false;
    }
    const char32_t c = typed.front();
    // Keys that are not characters (Tab, Enter, Escape, Delete, backspace) pass.
    if (c < U' ' || c == 0x7f) {
        return false;
    }
    const std::optional<char> held = logonCharacter(c);
    if (!held) {
        // Heard, since the password field shows nothing of a key it drops.
        platform::ui::beep();
        return true;
    }
    // If, say, 'a' were held as 'A', the 'A' is inserted over any selected text, and the typed 'a'
    // must be swallowed or both would appear.
    if (static_cast<char32_t>(*held) != c) {
        field.insert(QString(QChar::fromLatin1(*held)));
        return true;
    }
    return false;
}

// Gives the code to store, such as "A;" for option 1, and empty text when no option is ticked,
// which CheckEntry refuses.
std::string EmpInfo::chosenRight() const
{
    for (std::size_t i = 0; i < optAuthorize.size(); ++i) {
        if (optAuthorize[i]->isChecked()) {
            return RightCodes[i];
        }
    }
    return std::string();
}

// -1 means no such row, and selectRowQuietly takes it as an order to clear the highlight. The IDs
// must match exactly, case included.
int EmpInfo::rowOfUser(const std::string& userId) const
{
    if (userId.empty()) {
        return -1;
    }
    for (int row = 0; row < empSpread->rowCount(); ++row) {
        if (toStd(cell(*empSpread, row, 0)) == userId) {
            return row;
        }
    }
    return -1;
}

void EmpInfo::selectRowQuietly(int row)
{
    // Blocks the grid's own signals until the end of the function, so moving the highlight from
    // here looks like no action of the user.
    const QSignalBlocker quiet(empSpread);
    if (row < 0) {
        empSpread->clearSelection();
        return;
    }
    empSpread->setCurrentCell(row, 0);
    empSpread->selectRow(row);
}

// Ends the dialog by accept, because reject is overridden to run Cancel and would start the save
// check over again.
void EmpInfo::leave()
{
    QDialog::accept();
}

// Escape reaches a dialog as reject; sent through Cancel, it can't drop unsaved changes without a
// question.
void EmpInfo::reject()
{
    cmdEmp_Click(1);
}

void EmpInfo::speakFocusPrompt(QObject* control)
{
    const auto label = [](const QLabel* caption) { return toStd(caption->text()); };
    if (control == logname) {
        // The frame title "Enter Employee Information" is spoken as "Employee Information", and
        // "ID" is split into letters so that it isn't read as a word.
        const std::string frame = trimBlanks(replaceAll(toStd(frameEmpInfo->title()), "Enter", ""));
        Speak_Entry_Item(18, SpeakSpaced(toStd(logname->text())),
                         frame + ", " + replaceAll(label(lblUserID), "ID", "I D") + ", required, ");
    } else if (control == password) {
        // Speaks only how many characters there are, such as "6 asterisks", and never the password
        // itself.
        Speak_Entry_Item(18, std::to_string(password->text().size()) + " asterisks",
                         label(lblPassword) + ", required, ");
    } else if (control == txttitle || control == firstname || control == middleinit || control == lastname) {
        const auto* field = static_cast<QLineEdit*>(control);
        const QLabel* caption = field == txttitle    ? lblTitle
                                : field == firstname  ? lblFirstName
                                : field == middleinit ? lblMiddleInit
                                                      : lblLastName;
        Speak_Entry_Item(18, toStd(field->text()), label(caption) + " ");
    } else if (control == chkmultlogin) {
        Speak_Entry_Item(2, chkmultlogin->isChecked() ? "1" : "0", toStd(chkmultlogin->text()));
    } else if (control == empSpread) {
        SpeakItem(DescribeSelectedRow());
    } else {
        for (const QRadioButton* option : optAuthorize) {
            if (control == option) {
                Speak_Entry_Item(1, option->isChecked() ? "True" : "False",
                                 toStd(Frame1->title()) + ", " + toStd(option->text()) + ", required ");
                return;
            }
        }
        for (std::size_t i = 0; i < cmdEmp.size(); ++i) {
            if (control == cmdEmp[i]) {
                // "New" alone says little when heard, so it is spoken as "add New". The ampersand
                // that marks the shortcut key is taken out.
                SpeakItem((i == 0 ? "add " : "") + withoutAmpersands(cmdEmp[i]->text()));
                return;
            }
        }
    }
}

// Focus events are spoken and then passed on, so the control still gets them. Key presses are
// filtered only for the User ID and the password; a result of true stops the event before it
// reaches the field.
bool EmpInfo::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        speakFocusPrompt(watched);
        break;
    case QEvent::KeyPress:
        if (watched == logname || watched == password) {
            return FilterIdKey(*static_cast<QLineEdit*>(watched), *static_cast<QKeyEvent*>(event));
        }
        break;
    case QEvent::KeyRelease:
        if (speechHelpKey(*event)) {
            return true;
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace shell
