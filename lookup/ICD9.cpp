/*
 * Searches a table of diagnosis codes in two ways and shows the hits in one list. Releasing a key
 * in the code box seeks that beginning on the index, while Enter or the button in the description
 * box runs a prefix query. Each search clears the list before refilling it, and typing in one box
 * empties the other. Key and focus events come through eventFilter, which refuses unwanted
 * characters, starts the code search and speaks the focused control. Form_Load has to succeed
 * before the window is shown, because both searches read codes_ and leave the list empty without
 * it.
 */
#include "lookup/ICD9.h"

#include "lookup/LookupContext.h"
#include "lookup/LookupShell.h"

#include "shell/ShellState.h"
#include "shell/WindowSupport.h"
#include "shell/basspeak.h"
#include "shell/shareable.h"

#include "platform/dao/dao.h"
#include "platform/ui/WaitCursor.h"
#include "platform/win/Folders.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QValidator>
#include <QVBoxLayout>

#include <exception>

namespace lookup {

namespace dao = platform::dao;

namespace {

// A search lists at most this many codes.
constexpr int MaximumLines = 101;

// Both labels go only to the speech calls in speakFocus; the window shows other captions.
constexpr const char* CodeLabel = " I C D 9 code to search for. ";
constexpr const char* DescriptionLabel = " text to search for I C D 9 code. ";
constexpr const char* NoCodesFound = "No ICD-9 codes were found for that description";

std::string failureText(const char* where, const std::exception& failure)
{
    return std::string("An error occurred in Icd9 (") + where + ").  Please see your system administrator.\n\n" +
           "Error is:  " + failure.what();
}

// The character a key types, as the box's key filter sees it: Ctrl with a letter gives its control
// character (Ctrl+G is 7); keys that type nothing, Tab and Delete give 0.
int typedCharacter(const QKeyEvent& key)
{
    // Tested before the text, so Ctrl+V becomes 'V' - 'A' + 1 = 22 whatever text the key event
    // carries. The key filters of both boxes compare against these numbers.
    if ((key.modifiers() & Qt::ControlModifier) && key.key() >= Qt::Key_A && key.key() <= Qt::Key_Z) {
        return key.key() - Qt::Key_A + 1;
    }
    // Tab carries the text "\t" and would otherwise count as character 9.
    if (key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab || key.text().isEmpty()) {
        return 0;
    }
    const int character = key.text().at(0).unicode();
    // Delete can arrive with the text 0x7f; as 0 it counts as a key that types nothing, so the
    // code box lets it through.
    return character == 0x7f ? 0 : character;
}

// The classic key code of a key; 0 for keys this window does not tell apart.
int keyCode(const QKeyEvent& key)
{
    // eventFilter uses the result for F1 (112) and for the range 33 to 126 that starts a code
    // search. Enter (13), Tab (9) and Escape (27) lie below that range.
    const int qtKey = key.key();
    const bool keypad = (key.modifiers() & Qt::KeypadModifier) != 0;
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
        // A 5 gives 48 + 5 = 53 on the main row and 96 + 5 = 101 on the keypad; both fall in the
        // search range.
        return (keypad ? 96 : 48) + (qtKey - Qt::Key_0);
    }
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) {
        return 65 + (qtKey - Qt::Key_A);
    }
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) {
        return 112 + (qtKey - Qt::Key_F1);
    }
    // A keypad key without a case here goes on to the general switch below, so keypad Enter still
    // gives 13 and a keypad arrow its arrow code.
    if (keypad) {
        switch (qtKey) {
        case Qt::Key_Asterisk: return 106;
        case Qt::Key_Plus: return 107;
        case Qt::Key_Minus: return 109;
        case Qt::Key_Period: return 110;
        case Qt::Key_Slash: return 111;
        default: break;
        }
    }
    switch (qtKey) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    default: return 0;
    }
}

// Keeps the code box to digits, whether typed or pasted.
class CodeValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Rewrites the input in place and accepts it, so an edit is cleaned instead of refused. With
    // "25a0" and the cursor at 4, the text becomes "250" and the cursor 3.
    State validate(QString& input, int& position) const override
    {
        QString digits;
        int kept = 0;
        for (int at = 0; at < input.size(); ++at) {
            // isDigit is also true for digits of other scripts; the limit of 128 leaves only 0 to
            // 9.
            if (input.at(at).isDigit() && input.at(at).unicode() < 128) {
                digits.append(input.at(at));
                // Counts just the kept characters left of the cursor, so it stays beside the same
                // character after the others are removed.
                kept += at < position ? 1 : 0;
            }
        }
        input = digits;
        position = kept;
        return Acceptable;
    }
};

// The description box in capitals, without "'" and ",", whether typed or pasted.
class DescriptionValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Works like the code box's validator: "don't," with the cursor at 6 becomes "DONT" with the
    // cursor at 4.
    State validate(QString& input, int& position) const override
    {
        QString kept;
        int before = 0;
        for (int at = 0; at < input.size(); ++at) {
            const QChar character = input.at(at);
            if (character == u'\'' || character == u',') {
                continue;
            }
            // Only a to z are raised; an accented letter stays as typed.
            kept.append(character >= u'a' && character <= u'z' ? character.toUpper() : character);
            before += at < position ? 1 : 0;
        }
        input = kept;
        position = before;
        return Acceptable;
    }
};

} // namespace

// Works on the stored form without a point: "25000" becomes "250.00", "E8490" becomes "E849.0" and
// "25" stays "25".
std::string FormatIcd9Code(const std::string& code)
{
    const std::string trimmed = shell::trimBlanks(code);
    const std::size_t pointAfter = trimmed.find('E') != std::string::npos ? 4 : 3;
    // Also protects the second substr below, which throws when its start lies beyond the end of
    // the string. A start exactly at the end is allowed and yields an empty rest.
    if (trimmed.size() < pointAfter) {
        return trimmed;
    }
    return trimmed.substr(0, pointAfter) + "." + trimmed.substr(pointAfter);
}

// The open code database and its diagnosis table on the index code, kept while the window lives.
struct ICD9::CodeTable {
    // Declared before the recordset so that it is destroyed after it: members go in reverse order,
    // and the table is released while its database is still open.
    dao::Database database;
    dao::Recordset icd9diag;
};

ICD9::ICD9(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , Label1(new QLabel(QStringLiteral("Search By Code"), this))
    , icd9code(new QLineEdit(this))
    , Frame1(new QGroupBox(QStringLiteral("Search By Description"), this))
    , icd9desc(new QLineEdit(Frame1))
    , cmdgo(new QPushButton(lookupContext().variant == LookupVariant::Library ? QStringLiteral("&Go")
                                                                                : QStringLiteral("&Search"),
                            Frame1))
    , icd9list(new QListWidget(this))
    , cmdclose(new QPushButton(QStringLiteral("&Close"), this))
{
    setObjectName(QStringLiteral("ICD9"));
    setWindowTitle(QStringLiteral("ICD-9 Code Lookup"));
    Label1->setObjectName(QStringLiteral("Label1"));
    icd9code->setObjectName(QStringLiteral("icd9code"));
    Frame1->setObjectName(QStringLiteral("Frame1"));
    icd9desc->setObjectName(QStringLiteral("icd9desc"));
    cmdgo->setObjectName(QStringLiteral("cmdgo"));
    icd9list->setObjectName(QStringLiteral("icd9list"));
    cmdclose->setObjectName(QStringLiteral("cmdclose"));

    // Five characters are enough because the box takes the code without its point, as the table
    // keeps it.
    icd9code->setMaxLength(5);
    icd9code->setValidator(new CodeValidator(icd9code));
    icd9desc->setValidator(new DescriptionValidator(icd9desc));
    Label1->setBuddy(icd9code);
    // Enter in the description box searches; nowhere else does it press a button.
    cmdgo->setAutoDefault(false);
    cmdclose->setAutoDefault(false);

    const QFontMetrics metrics(font());
    icd9code->setFixedWidth(metrics.horizontalAdvance(QStringLiteral("999999")) + 16);
    icd9desc->setMinimumWidth(metrics.averageCharWidth() * 40);
    // Wide enough for a code and a description of about a hundred capitals.
    icd9list->setMinimumSize(metrics.horizontalAdvance(QStringLiteral("999.99")) + metrics.averageCharWidth() * 8 +
                                 metrics.horizontalAdvance(QString(100, u'E')),
                             metrics.lineSpacing() * 16);

    auto* codeColumn = new QVBoxLayout;
    codeColumn->addWidget(Label1);
    codeColumn->addWidget(icd9code);
    codeColumn->addStretch();

    auto* frameLayout = new QHBoxLayout(Frame1);
    frameLayout->addWidget(icd9desc, 1);
    frameLayout->addWidget(cmdgo);

    auto* searchRow = new QHBoxLayout;
    searchRow->addLayout(codeColumn);
    searchRow->addSpacing(metrics.averageCharWidth() * 2);
    searchRow->addWidget(Frame1, 1);

    auto* closeRow = new QHBoxLayout;
    closeRow->addStretch();
    closeRow->addWidget(cmdclose);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(searchRow);
    layout->addWidget(icd9list, 1);
    layout->addLayout(closeRow);
    // Holds the window at the size its layout asks for, so the user can't resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(icd9code, icd9desc);
    setTabOrder(icd9desc, cmdgo);
    setTabOrder(cmdgo, icd9list);
    setTabOrder(icd9list, cmdclose);

    connect(cmdgo, &QPushButton::clicked, this, [this] { cmdgo_Click(); });
    connect(cmdclose, &QPushButton::clicked, this, [this] { close(); });
    // A line chosen by click or by the arrow keys is spoken.
    connect(icd9list, &QListWidget::itemSelectionChanged, this, [this] {
        // Both searches block the list's signals while they refill it, so only a choice by the
        // user arrives here. The visibility test keeps the list silent while the window isn't
        // shown.
        if (speaks() && icd9list->isVisible()) {
            shell::SpeakItem(DescribeIcd9Selection());
        }
    });
    // A paste empties the other box as typing does.
    connect(icd9code, &QLineEdit::textEdited, icd9desc, &QLineEdit::clear);
    // These two connections need textEdited, which clear() doesn't emit. With textChanged,
    // emptying one box would in turn empty the box being typed in.
    connect(icd9desc, &QLineEdit::textEdited, icd9code, &QLineEdit::clear);

    shell::installKeyPreview(*this, *this);
}

// Defined here, where CodeTable is complete; the header only declares it, and unique_ptr needs the
// full type to delete it.
ICD9::~ICD9() = default;

bool ICD9::Form_Load(const std::string& databasePath)
{
    try {
        // Everything is opened in a local object that is moved to codes_ at the end. codes_ is
        // therefore either null or ready to search, and a failure halfway releases what was
        // already opened.
        auto table = std::make_unique<CodeTable>();
        table->database = dao::OpenDatabase(databasePath, false, true);
        table->icd9diag = table->database.OpenRecordset("icd9diag", dao::dbOpenTable);
        // Seek works on the recordset's current index, so this has to be set before the first code
        // search.
        table->icd9diag.setIndex("code");
        codes_ = std::move(table);
        return true;
    } catch (const std::exception& failure) {
        showMessage(failureText("Form.load", failure));
        return false;
    }
}

std::string ICD9::DescribeIcd9Selection() const
{
    if (icd9list->count() == 0) {
        return "No ICD9 codes are listed";
    }
    std::string description = "Scroll up or down to select an ICD9 code.";
    const QListWidgetItem* selected = icd9list->currentItem();
    // The current item can be present without being selected, so both conditions are checked
    // before a line is announced.
    if (selected == nullptr || !selected->isSelected()) {
        return description + " No ICD9 code currently selected.";
    }
    return description + " Currently selected ICD9: " + selected->text().remove(u'>').toStdString() + " ";
}

void ICD9::addLine(const std::string& code, const std::string& description)
{
    // Takes the code as stored and formats it here; a tab separates it from the description.
    icd9list->addItem(QString::fromStdString(FormatIcd9Code(code) + "\t" + shell::trimBlanks(description)));
}

void ICD9::icd9code_KeyUp()
{
    const platform::ui::WaitCursor hourglass;
    // Without this, clearing or refilling a list with a selection could announce lines during the
    // search.
    const QSignalBlocker quiet(icd9list);
    icd9list->clear();
    const std::string text = shell::trimBlanks(icd9code->text().toStdString());
    if (text.empty() || !codes_) {
        return;
    }
    try {
        // The recordset stays open between searches and keeps its last position, so each search
        // has to start with its own Seek.
        dao::Recordset& rows = codes_->icd9diag;
        // Goes to the first code not below the typed text: "250" lands on a code beginning with
        // 250 if there is one, otherwise on the next higher code.
        rows.Seek(">=", dao::Variant(text));
        if (rows.NoMatch()) {
            return;
        }
        const std::string wanted = shell::toUpperAscii(text);
        int lines = 0;
        for (; !rows.EOF_() && lines < MaximumLines; rows.MoveNext()) {
            const std::string code = shell::trimBlanks(rows.Fields("code").Value().toString());
            const std::string beginning = shell::toUpperAscii(code.substr(0, wanted.size()));
            // Compares only as many characters as were typed, so "25" matches both "25000" and
            // "2510".
            if (beginning == wanted) {
                addLine(code, rows.Fields("desc").Value().toString());
                ++lines;
            } else if (beginning > wanted) {
                // The rows come in index order, so nothing further on can match: with "250" typed,
                // a code "25100" begins with "251" and ends the search.
                break;
            }
        }
    } catch (const std::exception& failure) {
        showMessage(failureText("Icd9code.KeyUp", failure));
    }
}

// Binds the text twice, once for its length and once for the comparison: "DIAB" is compared with
// the first four characters of each description. The query's LIMIT repeats MaximumLines, so the
// two must be changed together.
void ICD9::cmdgo_Click()
{
    const platform::ui::WaitCursor hourglass;
    const QSignalBlocker quiet(icd9list);
    icd9list->clear();
    const std::string text = shell::toUpperAscii(shell::trimBlanks(icd9desc->text().toStdString()));
    // An empty text must stop here: a prefix of length 0 equals the beginning of any description
    // and would fill the list with unrelated codes.
    if (text.empty() || !codes_) {
        return;
    }
    try {
        // The typed text is a plain prefix: "%" and "_" are characters like any other.
        dao::Recordset rows = codes_->database.OpenRecordset(
            "SELECT code, \"desc\" FROM icd9diag WHERE substr(\"desc\", 1, length(?)) = ? COLLATE NOCASE "
            "ORDER BY \"desc\", code LIMIT 101",
            dao::dbOpenSnapshot, {dao::Variant(text), dao::Variant(text)});
        if (rows.EOF_()) {
            showMessage(NoCodesFound);
            return;
        }
        for (; !rows.EOF_(); rows.MoveNext()) {
            addLine(rows.Fields("code").Value().toString(), rows.Fields("desc").Value().toString());
        }
    } catch (const std::exception& failure) {
        showMessage(failureText("Go.Click", failure));
    }
}

bool ICD9::speaks() const
{
    return lookupContext().variant == LookupVariant::Program;
}

void ICD9::speakFocus(QObject* control)
{
    // A closed window may still get the focus back from the window system; it says nothing.
    if (!speaks() || !isVisible()) {
        return;
    }
    if (control == icd9code) {
        shell::Speak_Entry_Item(18, icd9code->text().toStdString(), CodeLabel);
    } else if (control == icd9desc) {
        shell::Speak_Entry_Item(18, icd9desc->text().toStdString(), DescriptionLabel);
    } else if (control == cmdgo) {
        // The "&" only marks the shortcut letter in the caption, so it is taken out before
        // speaking: "&Search" is spoken as "Search".
        shell::SpeakItem(cmdgo->text().remove(u'&').toStdString() + " for I C D 9 code containing text " +
                         icd9desc->text().toStdString());
    } else if (control == cmdclose) {
        shell::SpeakItem(cmdclose->text().remove(u'&').toStdString());
    } else if (control == icd9list) {
        shell::SpeakItem(DescribeIcd9Selection());
    }
}

// True means the key is swallowed. Digits, Backspace and keys that type nothing pass, while
// letters, Enter (13) and Ctrl+V (22) don't.
bool ICD9::codeBoxKeyPress(const QKeyEvent& key)
{
    // Tab only moves the focus.
    if (key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab) {
        return false;
    }
    icd9desc->clear();
    const int character = typedCharacter(key);
    const bool allowed = character == 0 || (character >= '0' && character <= '9') || character == '\b' || character == 7;
    return !allowed;
}

bool ICD9::descriptionBoxKeyPress(const QKeyEvent& key)
{
    const int character = typedCharacter(key);
    // Arrows, Tab and Delete leave before the clear below, so moving through this box keeps the
    // typed code.
    if (character == 0) {
        return false;
    }
    icd9code->clear();
    if (character == '\r') {
        cmdgo_Click();
        // The search has used up Enter, so the key goes no further.
        return true;
    }
    return character == '\'' || character == ',';
}

bool ICD9::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        speakFocus(watched);
        break;
    case QEvent::KeyPress:
        if (watched == icd9code) {
            return codeBoxKeyPress(static_cast<const QKeyEvent&>(*event));
        }
        if (watched == icd9desc) {
            return descriptionBoxKeyPress(static_cast<const QKeyEvent&>(*event));
        }
        break;
    case QEvent::KeyRelease: {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        // A held key sends repeated releases; skipping them leaves one search, at the real
        // release.
        if (key.isAutoRepeat()) {
            break;
        }
        const int code = keyCode(key);
        // The window sees the key before the box does; once shown, the help note takes the key.
        const bool helpNote = code == 112 && speaks() && shell::shellState().SpeechEnabled == -1;
        if (helpNote) {
            showMessage(shell::GetSAPIHelpFileMsg());
        }
        // The box already holds the new text at release, which is why the search runs here and not
        // on the press. Backspace (8) and Shift (16) lie below the range and are named separately.
        if (watched == icd9code && ((code >= 33 && code <= 126) || code == 8 || code == 16)) {
            icd9code_KeyUp();
        }
        if (helpNote) {
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void RetrieveICD9Code(const std::string& apppath)
{
    const std::string path = platform::win::resolveFileName(platform::win::joinPath(apppath, "ICD9.MDB"));
    if (!shell::fileexists(path)) {
        return;
    }
    // The window lives on the stack, so the database it opened is released when this function
    // returns.
    ICD9 window(QApplication::activeWindow());
    // Form_Load has already shown its message when it fails, so nothing more is reported here.
    if (!window.Form_Load(path)) {
        return;
    }
    shell::CenterForm(window);
    window.exec();
}

} // namespace lookup
