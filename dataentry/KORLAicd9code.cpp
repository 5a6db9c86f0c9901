/*
 * Lets the user pick diagnosis or procedure codes from ICD9.MDB in a modal dialog and hands the
 * choice back as text. The two entry points make a form, set its E and V filter and call pick,
 * which copies the caller's settings in, runs EditCode and copies ReturnCode and icdcpt_equation
 * back. EditCode opens the code table, prepares the dialog for the form style and waits while
 * events drive the searching, moving and confirming. List1_ and List2_ hold the decimal codes of
 * the rows in lstdescs_ and lstsel_, so a row and its vector element must be added and removed
 * together.
 */
#include "dataentry/KORLAicd9code.h"

#include "dataentry/ValueDisplay.h"

#include "shell/ShellState.h"
#include "shell/WindowSupport.h"
#include "shell/basspeak.h"
#include "shell/shareable.h"

#include "platform/dao/dao.h"
#include "platform/ui/Twips.h"
#include "platform/ui/WaitCursor.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <exception>

namespace dataentry {

namespace ui = platform::ui;
namespace dao = platform::dao;
using shell::toLowerAscii;
using shell::toUpperAscii;
using shell::trimBlanks;

namespace {

constexpr int listedCodes = 30;
constexpr double designWidth = 8340;
constexpr double designHeight = 5400;

std::string codeOf(const QString& entry)
{
    // A list entry is the code, a tab and the description; this takes what stands before the first
    // tab.
    return entry.section(u'\t', 0, 0).toStdString();
}

std::string descriptionOf(const QString& entry)
{
    // Takes all that follows the first tab, so a description with a tab of its own stays whole.
    return entry.section(u'\t', 1).toStdString();
}

bool listHolds(const QListWidget& list, const QString& text)
{
    for (int row = 0; row < list.count(); ++row) {
        if (list.item(row)->text() == text) {
            return true;
        }
    }
    return false;
}

void tell(const std::string& text)
{
    shell::VelMsg(text, shell::vbCritical, "");
}

bool speechOn()
{
    return shell::shellState().SpeechEnabled == -1;
}

double number(const std::string& text)
{
    // stod reads a leading number and throws when there is none, so "3722" gives 3722, while
    // "E8500" or an empty text counts as 0.
    try {
        return std::stod(trimBlanks(text));
    } catch (const std::exception&) {
        return 0;
    }
}

} // namespace

EditVarCode::EditVarCode(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("EditVarCode"));
    setWindowTitle(QStringLiteral("ICD9/CPT Codes"));
    // The title bar is asked for without a close button, so the user leaves through Cancel, OK or
    // Clear Value, which settle the result first.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    auto makeLabel = [this](int index, const char* caption, const ui::TwipsRect& place) {
        auto* label = new QLabel(QString::fromLatin1(caption), this);
        label->setObjectName(QStringLiteral("lblICD9_%1").arg(index));
        ui::setTwipsGeometry(*label, place);
        lblICD9_.at(static_cast<std::size_t>(index)) = label;
    };
    makeLabel(3, "Search on Code", {120, 120, 1500, 240});
    makeLabel(2, "Search on Description", {1740, 120, 2580, 240});
    makeLabel(1, "Codes Selected", {5160, 540, 3000, 240});
    for (int index = 0; index < 2; ++index) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("Txtsearch_%1").arg(index));
        ui::setTwipsGeometry(*box, index == 0 ? ui::TwipsRect{120, 360, 1500, 315} : ui::TwipsRect{1740, 360, 2580, 315});
        box->installEventFilter(this);
        Txtsearch_.at(static_cast<std::size_t>(index)) = box;
    }
    lstdescs_ = new QListWidget(this);
    lstdescs_->setObjectName(QStringLiteral("lstdescs"));
    ui::setTwipsGeometry(*lstdescs_, {120, 780, 4200, 3300});
    lstsel_ = new QListWidget(this);
    lstsel_->setObjectName(QStringLiteral("lstsel"));
    ui::setTwipsGeometry(*lstsel_, {5160, 780, 3060, 3300});
    for (QListWidget* list : {lstdescs_, lstsel_}) {
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        // Mouse events arrive at a list's viewport but focus events at the list itself, so the
        // filter has to sit on both.
        list->viewport()->installEventFilter(this);
        list->installEventFilter(this);
    }
    // A double click takes the same path as OK, with the same checks.
    connect(lstdescs_, &QListWidget::itemDoubleClicked, this, [this] { Cmdaction_Click(1); });
    const char* moves[] = {">>", "<<"};
    for (int index = 0; index < 2; ++index) {
        auto* button = new QPushButton(QString::fromLatin1(moves[index]), this);
        button->setObjectName(QStringLiteral("cmdmove_%1").arg(index));
        ui::setTwipsGeometry(*button, {4440, index == 0 ? 1860.0 : 2400.0, 600, 375});
        // In a dialog, push buttons are automatic default buttons unless told otherwise, and Enter
        // in a search box would then press one.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, index] { cmdmove_Click(index); });
        cmdmove_.at(static_cast<std::size_t>(index)) = button;
    }
    FrmGroup_ = new QGroupBox(QStringLiteral("Group"), this);
    FrmGroup_->setObjectName(QStringLiteral("FrmGroup"));
    ui::setTwipsGeometry(*FrmGroup_, {120, 4200, 3960, 660});
    const char* kinds[] = {"Set of Codes", "Range of Codes"};
    for (int index = 0; index < 2; ++index) {
        auto* option = new QRadioButton(QString::fromLatin1(kinds[index]), FrmGroup_);
        option->setObjectName(QStringLiteral("optsetrange_%1").arg(index));
        ui::setTwipsGeometry(*option, {index == 0 ? 120.0 : 1980.0, 270, 1800, 300});
        connect(option, &QRadioButton::toggled, this, [this, index](bool on) {
            if (on) {
                Txtsearch(index).setEnabled(true);
            }
        });
        optsetrange_.at(static_cast<std::size_t>(index)) = option;
    }
    // The hidden box takes a copy of the set or range text when an equation is loaded and again on
    // OK.
    lstoptcodes_ = new QLineEdit(this);
    lstoptcodes_->setObjectName(QStringLiteral("lstoptcodes"));
    lstoptcodes_->hide();
    const char* actions[] = {"Cancel", "OK", "Clear Value"};
    const double lefts[] = {7220, 6120, 5020};
    for (int index = 0; index < 3; ++index) {
        auto* button = new QPushButton(QString::fromLatin1(actions[index]), this);
        button->setObjectName(QStringLiteral("Cmdaction_%1").arg(index));
        ui::setTwipsGeometry(*button, {lefts[index], 4440, 1000, 375});
        button->setAutoDefault(false);
        button->installEventFilter(this);
        connect(button, &QPushButton::clicked, this, [this, index] { Cmdaction_Click(index); });
        Cmdaction_.at(static_cast<std::size_t>(index)) = button;
    }
    // EditCode shows this button again for form style 1 with edit type 6.
    Cmdaction_[2]->hide();
    for (QPushButton* button : cmdmove_) {
        button->installEventFilter(this);
    }
    setFixedSize(ui::toPixels(designWidth), ui::toPixels(designHeight));
    setTabOrder(Txtsearch_[0], Txtsearch_[1]);
    setTabOrder(Txtsearch_[1], lstdescs_);
    setTabOrder(lstdescs_, cmdmove_[0]);
    setTabOrder(cmdmove_[0], cmdmove_[1]);
    setTabOrder(cmdmove_[1], lstsel_);
    setTabOrder(lstsel_, optsetrange_[0]);
    setTabOrder(optsetrange_[0], optsetrange_[1]);
    setTabOrder(optsetrange_[1], Cmdaction_[1]);
    setTabOrder(Cmdaction_[1], Cmdaction_[0]);
    setTabOrder(Cmdaction_[0], Cmdaction_[2]);
}

EditVarCode::~EditVarCode()
{
    closeCodes();
}

// Runs at the end of EditCode and again from the destructor, so it must cope with objects that are
// already closed and must not throw. The table is closed before its database, and each has its own
// try so that a failure with the table does not leave the database open.
void EditVarCode::closeCodes()
{
    try {
        table_.Close();
    } catch (const std::exception&) {
    }
    try {
        codes_.Close();
    } catch (const std::exception&) {
    }
}

bool EditVarCode::diagnosis() const
{
    return toLowerAscii(FormMode) == "icd9diag";
}

// Puts the decimal point into a code that is stored without one. It goes after two characters for
// a procedure, after three for a diagnosis (kind "D") and after four for a diagnosis with an E:
// "3722" becomes "37.22", "25001" becomes "250.01" and "E8500" becomes "E850.0". A code shorter
// than that position comes back trimmed but without a point, and a blank one comes back empty.
std::string EditVarCode::format_code(const std::string& code, const std::string& kind)
{
    const std::string trimmed = trimBlanks(code);
    if (trimmed.empty()) {
        return {};
    }
    std::size_t point = 2;
    if (kind == "D") {
        point = trimmed.find('E') == std::string::npos ? 3 : 4;
    }
    if (trimmed.size() < point) {
        return trimmed;
    }
    return trimmed.substr(0, point) + "." + trimmed.substr(point);
}

bool EditVarCode::openCodes()
{
    // A copy under frm_medspath is preferred to the one under frm_apppath. The file name is simply
    // appended, so both paths must end in a separator.
    const std::string inMeds = frm_medspath + "ICD9.MDB";
    const std::string path = shell::fileexists(inMeds) ? inMeds : frm_apppath + "ICD9.MDB";
    if (!shell::fileexists(path)) {
        tell("Cannot find file " + path + ".  Reinstall from the installation diskette or copy from another location.");
        ReturnCode = "CANCEL";
        return false;
    }
    // Opened shared and read-only. The mode in small letters is also the name of the table, and
    // the table type is needed because DAO offers indexes and Seek on no other type of recordset.
    codes_ = dao::OpenDatabase(path, false, true);
    table_ = codes_.OpenRecordset(toLowerAscii(FormMode), dao::dbOpenTable);
    return true;
}

// Prepares and runs the dialog for pubfieldname. The outcome is left in ReturnCode and
// icdcpt_equation; "CANCEL" in ReturnCode stands for a missing recordset, an unknown field or a
// missing code file as well as for the Cancel button. The early returns come before the database
// is open, so they have nothing to close.
void EditVarCode::EditCode()
{
    try {
        if (frm_drivtabl == nullptr) {
            ReturnCode = "CANCEL";
            return;
        }
        // The reads of edittype and FieldData below depend on this seek having put the recordset
        // on the field's row.
        const platform::automation::Variant found =
            Seek_Field_Value(*frm_drivtabl, "FIELDNAME", "fieldname", "=", pubfieldname);
        if (found.isEmpty() || found.toStringOrEmpty() == "-") {
            ReturnCode = "CANCEL";
            return;
        }
        edittype_ = static_cast<std::int16_t>(frm_drivtabl->Fields("edittype").Value().toInteger());
        const std::string fieldData = frm_drivtabl->Fields("FieldData").Value().toString();
        // The dictionary's own kind of code overrides the mode the caller gave; with any other
        // FieldData the caller's mode stays.
        if (fieldData == "D;") {
            FormMode = "icd9diag";
        } else if (fieldData == "P;") {
            FormMode = "icd9proc";
        } else if (fieldData == "C;") {
            FormMode = "cpt90";
        }
        // Must follow the choice of FormMode, which names the table to open.
        if (!openCodes()) {
            return;
        }
        optsetrange(0).setChecked(true);
        Txtsearch(0).clear();
        Txtsearch(1).clear();
        lstoptcodes_->clear();
        lstdescs_->clear();
        lstsel_->clear();
        List1_.clear();
        List2_.clear();
        const std::string mode = toLowerAscii(FormMode);
        setWindowTitle(mode == "icd9diag"   ? QStringLiteral("ICD9 Diagnosis Codes")
                       : mode == "icd9proc" ? QStringLiteral("ICD9 Procedure Codes")
                                            : QStringLiteral("CPT Codes"));
        FrmGroup_->setVisible(GetSetOrRange);
        if (FormStyle == 1) {
            ReturnCode.clear();
            // Edit type 6 takes a single code, so the list of chosen codes and the move buttons go
            // and the window shrinks to the search half. The three buttons, each 1000 twips wide,
            // then start at 1250, 2300 and 3350 and end at 4350, inside the new width of 4580.
            if (edittype_ == 6) {
                lstsel_->hide();
                lblICD9(1).hide();
                cmdmove(0).hide();
                cmdmove(1).hide();
                ui::setTwipsLeft(Cmdaction(0), 3350);
                ui::setTwipsLeft(Cmdaction(1), 2300);
                ui::setTwipsLeft(Cmdaction(2), 1250);
                ui::setTwipsLeft(*FrmGroup_, 120);
                setFixedWidth(ui::toPixels(4580));
                Cmdaction(2).show();
            }
        } else if (FormStyle == 2 && GetSetOrRange) {
            // Strips the braces round a stored equation: in "{P#S!3722,3950}" the closing brace is
            // at position 14, so 13 characters from position 1 remain, "P#S!3722,3950". A text
            // without a closing brace is used as it is.
            std::string token = icdcpt_equation;
            const std::size_t brace = token.find('}');
            if (token.size() > 1 && brace != std::string::npos) {
                token = token.substr(1, brace - 1);
            }
            load_selected_codes(token);
            lstoptcodes_->setText(shell::toQt(token));
        } else if (FormStyle == 2) {
            ReturnCode.clear();
        }
        shell::CenterForm(*this);
        // Blocks until a button closes the dialog; the table has to stay open until then because
        // each search reads it.
        exec();
    } catch (const std::exception&) {
        // The caller gets what ReturnCode holds.
    }
    closeCodes();
}

// Fills lstdescs_ with up to thirty rows, starting at the first one that is not below the text in
// the chosen index. Rows are not tested for containing the text, so the list simply runs on in
// index order. An empty text, a closed table or the mode "cpt90" changes nothing.
void EditVarCode::search_codes(const std::string& text, bool byDescription)
{
    if (text.empty() || !table_.isOpen()) {
        return;
    }
    std::string wanted = toUpperAscii(trimBlanks(text));
    const std::string mode = toLowerAscii(FormMode);
    if (mode == "cpt90") {
        return;
    }
    const bool diag = mode == "icd9diag";
    // Diagnosis codes are stored without the point, so a typed "250.0" has to be sought as "2500".
    if (diag && !byDescription) {
        const std::size_t point = wanted.find('.');
        if (point != std::string::npos) {
            wanted.erase(point, 1);
        }
    }
    table_.setIndex(byDescription ? "desc" : "code");
    table_.Seek(">=", dao::Variant(wanted));
    // The text lies beyond the last index entry.
    if (table_.NoMatch()) {
        return;
    }
    lstdescs_->clear();
    List1_.clear();
    int counted = 0;
    for (; !table_.EOF_() && counted < listedCodes; table_.MoveNext()) {
        const std::string code = trimBlanks(table_.Fields("code").Value().toString());
        const std::string description = table_.Fields("desc").Value().toString();
        // Left out before counting, so filtered codes do not use up places in the list; the loop
        // header still moves to the next record.
        if (diag && ((code.rfind('E', 0) == 0 && !IncludeECodes) || (code.rfind('V', 0) == 0 && !IncludeVCodes))) {
            continue;
        }
        // Counted before the test for chosen entries, so an entry skipped there still takes one of
        // the thirty places.
        ++counted;
        if (listHolds(*lstsel_, shell::toQt(code + "\t" + description))) {
            continue;
        }
        const std::string decimal = format_code(code, diag ? "D" : "P");
        // A diagnosis is shown with its point and a procedure as stored, but List1_ gets the
        // decimal form of both, so a procedure shown as 3722 has 37.22 behind it.
        lstdescs_->addItem(shell::toQt((diag ? decimal : code) + "\t" + description));
        List1_.push_back(decimal);
    }
}

void EditVarCode::cmdmove_Click(int index)
{
    if (index == 0) {
        // Runs from the bottom up so that removing a row does not shift the rows still to be
        // visited. Entries moved together are therefore appended in reverse: rows 1 and 4 arrive
        // as 4, then 1.
        for (int row = lstdescs_->count() - 1; row >= 0; --row) {
            QListWidgetItem* entry = lstdescs_->item(row);
            if (!entry->isSelected() || listHolds(*lstsel_, entry->text())) {
                continue;
            }
            lstsel_->addItem(entry->text());
            List2_.push_back(List1_.at(static_cast<std::size_t>(row)));
            // takeItem hands the item over to the caller, so it has to be deleted here. The
            // decimal code is copied to List2_ first, because the erase below removes it from
            // List1_.
            delete lstdescs_->takeItem(row);
            List1_.erase(List1_.begin() + row);
        }
        return;
    }
    for (int row = lstsel_->count() - 1; row >= 0; --row) {
        QListWidgetItem* entry = lstsel_->item(row);
        if (!entry->isSelected()) {
            continue;
        }
        const std::string code = codeOf(entry->text());
        // The entry goes before the first row with a greater code, compared as text, or to the end
        // when there is none. Between 3721 and 3723, a returning 3722 is inserted at row 1, and
        // its decimal code at the same place in List1_.
        int place = lstdescs_->count();
        for (int at = 0; at < lstdescs_->count(); ++at) {
            if (codeOf(lstdescs_->item(at)->text()) > code) {
                place = at;
                break;
            }
        }
        lstdescs_->insertItem(place, entry->text());
        List1_.insert(List1_.begin() + place, List2_.at(static_cast<std::size_t>(row)));
        delete lstsel_->takeItem(row);
        List2_.erase(List2_.begin() + row);
    }
}

// Gives the chosen codes as a set or a range, such as "S!3722,3950,". Each code is followed by a
// comma, the last one too, and the caller must cut that off. With nothing chosen the text is
// empty, without even the prefix.
std::string EditVarCode::build_option_codes()
{
    if (lstsel_->count() == 0) {
        return {};
    }
    std::string token = optsetrange(0).isChecked() ? "S!" : "R!";
    for (int row = 0; row < lstsel_->count(); ++row) {
        token += trimBlanks(codeOf(lstsel_->item(row)->text())) + ",";
    }
    return token;
}

// Handles Cancel (0), OK (1) and Clear Value (2). A failed check on OK returns before accept, so
// the dialog stays open with the selection kept.
void EditVarCode::Cmdaction_Click(int index)
{
    if (index == 0) {
        ReturnCode = "CANCEL";
        icdcpt_equation = "CANCEL";
        accept();
        return;
    }
    // Clearing is a confirmed empty value, which the caller can tell from "CANCEL".
    if (index == 2) {
        ReturnCode.clear();
        icdcpt_equation.clear();
        accept();
        return;
    }
    if (GetSetOrRange) {
        // A range is read in list order, the first row as its start and the second as its end.
        // Equal numbers pass, since only a smaller second code is refused.
        if (optsetrange(1).isChecked()) {
            if (lstsel_->count() != 2) {
                tell("A range requires the selection of two codes");
                return;
            }
            if (number(codeOf(lstsel_->item(1)->text())) < number(codeOf(lstsel_->item(0)->text()))) {
                tell("Second code must be greater than first code");
                return;
            }
        }
        const std::string token = trimBlanks(build_option_codes());
        lstoptcodes_->setText(shell::toQt(token));
        const std::string mode = toLowerAscii(FormMode);
        const std::string kind = mode == "icd9diag" ? "D" : mode == "icd9proc" ? "P" : mode == "cpt90" ? "C" : "";
        // Puts the kind in front and drops the last comma: "S!3722,3950," in procedure mode
        // becomes "P#S!3722,3950". ReturnCode is not touched in this branch.
        icdcpt_equation = token.empty() ? std::string() : kind + "#" + token.substr(0, token.size() - 1);
    } else if (FormStyle == 2) {
        if (lstsel_->count() == 0) {
            tell("Please select a code or description.");
            return;
        }
        // A MaxSelect of 0 or less sets no limit.
        if (MaxSelect > 0 && lstsel_->count() > MaxSelect) {
            tell("Please select only " + std::to_string(MaxSelect) + " code(s) or description(s).");
            return;
        }
        std::string lines;
        for (int row = 0; row < lstsel_->count(); ++row) {
            const QString entry = lstsel_->item(row)->text();
            // List2_ is read by row number, so it must run in step with lstsel_. Each line has the
            // form "(37.22) description", or "(3722) description" without the decimal option, and
            // lines are parted by a carriage return and line feed.
            const std::string code = pubicd9decimal ? List2_.at(static_cast<std::size_t>(row)) : codeOf(entry);
            lines += (row > 0 ? "\r\n" : "") + std::string("(") + code + ") " + trimBlanks(descriptionOf(entry));
        }
        ReturnCode = lines;
    } else {
        const int row = lstdescs_->currentRow();
        // A row can be current without being selected, for instance after a click in the other
        // list took its selection away, so both are tested.
        if (row < 0 || !lstdescs_->item(row)->isSelected()) {
            tell("Please select a code.");
            return;
        }
        const QString entry = lstdescs_->item(row)->text();
        const std::string code = pubicd9decimal ? List1_.at(static_cast<std::size_t>(row)) : codeOf(entry);
        ReturnCode = "(" + code + ") " + trimBlanks(descriptionOf(entry));
    }
    accept();
}

// Rebuilds the chosen list from an equation without braces. In "P#S!3722,3950" position 2 tells a
// set from a range and the codes begin at position 4, so anything shorter than four characters is
// ignored.
void EditVarCode::load_selected_codes(const std::string& token)
{
    if (token.size() < 4) {
        return;
    }
    lstsel_->clear();
    List2_.clear();
    const bool set = token[2] == 'S';
    const std::string mode = toLowerAscii(FormMode);
    if (mode == "cpt90" || !table_.isOpen()) {
        return;
    }
    optsetrange(set ? 0 : 1).setChecked(true);
    // The added comma makes the number of commas equal to the number of codes: "3722,3950," has
    // two of each.
    const std::string codes = token.substr(4) + ",";
    const auto count = std::count(codes.begin(), codes.end(), ',');
    table_.setIndex("code");
    for (std::ptrdiff_t n = 0; n < count; ++n) {
        const std::string code = shell::get_delimited_field(codes, static_cast<int>(n), ',');
        table_.Seek(">=", dao::Variant(code));
        // A code beyond the last one in the table is passed over, and the rest still load.
        if (table_.NoMatch()) {
            continue;
        }
        const std::string stored = trimBlanks(table_.Fields("code").Value().toString());
        lstsel_->addItem(shell::toQt(stored + "\t" + table_.Fields("desc").Value().toString()));
        List2_.push_back(format_code(stored, mode == "icd9diag" ? "D" : "P"));
    }
}

std::string EditVarCode::describe_code_list()
{
    if (lstdescs_->count() == 0) {
        return "No ICD9 codes are listed";
    }
    const QListWidgetItem* current = lstdescs_->currentItem();
    if (current == nullptr) {
        return "Scroll up or down to select an ICD9 code. No ICD9 code currently selected.";
    }
    // The ">" characters are taken out so that they are not spoken.
    return "Scroll up or down to select an ICD9 code. Currently selected ICD9: " +
           QString(current->text()).remove(u'>').toStdString() + " ";
}

bool EditVarCode::eventFilter(QObject* watched, QEvent* event)
{
    for (int index = 0; index < 2; ++index) {
        // Searches on release of the key, when the box already holds the typed character. Only one
        // box is in use at a time, so the other is emptied.
        if (watched == Txtsearch_[static_cast<std::size_t>(index)] && event->type() == QEvent::KeyRelease) {
            QLineEdit& box = Txtsearch(index);
            if (!box.text().isEmpty()) {
                ui::WaitCursor hourglass;
                Txtsearch(1 - index).clear();
                // Emptied before the search because search_codes leaves the lists alone when it
                // finds nothing, and the rows of the previous text would stay.
                lstdescs_->clear();
                List1_.clear();
                try {
                    search_codes(box.text().toStdString(), index == 1);
                } catch (const std::exception&) {
                    // The lists keep what they show.
                }
            }
        }
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        QListWidget* other = watched == lstsel_->viewport() ? lstdescs_ : watched == lstdescs_->viewport() ? lstsel_ : nullptr;
        if (other != nullptr) {
            for (int row = 0; row < other->count(); ++row) {
                if (other->item(row)->isSelected()) {
                    other->item(row)->setSelected(false);
                    break;
                }
            }
        }
    }
    // The filter sees the press before the list does and consumes it, so the message shows the row
    // that was already current, not the one under the pointer.
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        QListWidget* list = watched == lstsel_->viewport() ? lstsel_ : watched == lstdescs_->viewport() ? lstdescs_ : nullptr;
        if (list != nullptr && list->currentItem() != nullptr) {
            const QString entry = list->currentItem()->text();
            shell::VelMsg(codeOf(entry) + "  " + trimBlanks(descriptionOf(entry)), shell::vbOKOnly, "Code/Description");
            return true;
        }
    }
    // With speech on, an item is read out when it gets the focus; the code list is also read after
    // a click, because its current row may have changed while the focus stayed.
    if (speechOn() && (event->type() == QEvent::FocusIn ||
                       (watched == lstdescs_->viewport() && event->type() == QEvent::MouseButtonRelease))) {
        if (watched == Txtsearch_[0]) {
            shell::Speak_Entry_Item(18, Txtsearch(0).text().toStdString(), " I C D 9 code to search for. ");
        } else if (watched == Txtsearch_[1]) {
            shell::Speak_Entry_Item(18, Txtsearch(1).text().toStdString(), " text to search I C D 9 list for. ");
        } else if (watched == lstdescs_ || watched == lstdescs_->viewport()) {
            shell::SpeakItem(describe_code_list());
        } else if (auto* button = qobject_cast<QPushButton*>(watched)) {
            shell::SpeakItem(shell::withoutAmpersands(button->text()));
        }
    }
    return QDialog::eventFilter(watched, event);
}

void EditVarCode::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1 && speechOn()) {
        shell::VelMsg(shell::GetSAPIHelpFileMsg(), shell::vbOKOnly, "");
        return;
    }
    // Swallowed because QDialog would close on Escape without passing through Cmdaction_Click, and
    // ReturnCode would not say "CANCEL".
    if (event->key() == Qt::Key_Escape) {
        return;
    }
    QDialog::keyPressEvent(event);
}

namespace {

// Works on copies of the caller's values: only ReturnCode and icdcpt_equation are written back, so
// a mode changed by EditCode stays inside the form. The recordset is the exception, since the form
// keeps a pointer to the caller's own and moves its position.
void pick(EditVarCode& form, std::string& medsPath, dao::Recordset& drivtabl, std::string& apppath,
          std::string& pubfieldname, std::string& ReturnCode, std::string& FormMode, std::int16_t& FormStyle,
          bool& GetSetOrRange, std::string& icdcpt_equation, std::int16_t& MaxSelect, bool& pubicd9decimal,
          std::string& help_general_file)
{
    try {
        if (!speechOn()) {
            shell::shellState().HelpFile = apppath + help_general_file;
        }
        form.frm_medspath = medsPath;
        form.frm_drivtabl = &drivtabl;
        form.frm_apppath = apppath;
        form.pubfieldname = pubfieldname;
        form.ReturnCode = ReturnCode;
        form.FormMode = FormMode;
        form.FormStyle = FormStyle;
        form.GetSetOrRange = GetSetOrRange;
        form.icdcpt_equation = icdcpt_equation;
        form.MaxSelect = MaxSelect;
        form.pubicd9decimal = pubicd9decimal;
        form.EditCode();
        ReturnCode = form.ReturnCode;
        icdcpt_equation = form.icdcpt_equation;
    } catch (const std::exception&) {
        // Each step stands alone.
    }
}

} // namespace

void KORLAicd9code::GetICD9Code(std::string& medsPath, dao::Recordset& drivtabl, std::string& apppath,
                                std::string& pubfieldname, std::string& ReturnCode, std::string& FormMode,
                                std::int16_t& FormStyle, bool& GetSetOrRange, std::string& icdcpt_equation,
                                std::int16_t& MaxSelect, bool& pubicd9decimal, std::string& help_general_file,
                                std::string&)
{
    EditVarCode form(QApplication::activeWindow());
    // Both flags must be set before pick, which runs the whole dialog.
    form.IncludeECodes = true;
    form.IncludeVCodes = true;
    pick(form, medsPath, drivtabl, apppath, pubfieldname, ReturnCode, FormMode, FormStyle, GetSetOrRange,
         icdcpt_equation, MaxSelect, pubicd9decimal, help_general_file);
}

void KORLAicd9code::GetICD9CodeWithFilter(std::string& medsPath, dao::Recordset& drivtabl, std::string& apppath,
                                          std::string& pubfieldname, std::string& ReturnCode, std::string& FormMode,
                                          std::int16_t& FormStyle, bool& GetSetOrRange, std::string& icdcpt_equation,
                                          std::int16_t& MaxSelect, bool& pubicd9decimal,
                                          std::string& help_general_file, std::string&, std::string& FilterDef)
{
    EditVarCode form(QApplication::activeWindow());
    // A letter in FilterDef shuts its codes out: "E" hides the E codes, "EV" hides both kinds and
    // an empty text hides none. Only capitals count, and the flags affect diagnosis searches
    // alone.
    form.IncludeECodes = FilterDef.find('E') == std::string::npos;
    form.IncludeVCodes = FilterDef.find('V') == std::string::npos;
    pick(form, medsPath, drivtabl, apppath, pubfieldname, ReturnCode, FormMode, FormStyle, GetSetOrRange,
         icdcpt_equation, MaxSelect, pubicd9decimal, help_general_file);
}

} // namespace dataentry
