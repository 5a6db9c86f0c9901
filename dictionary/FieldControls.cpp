// The field object's controls: building them by edit type, their masks, the external list's
// table, the layout inside the field's frame, the tab order, enabling and unloading.

#include "dictionary/FieldExternalList.h"
#include "dictionary/FieldHost.h"
#include "dictionary/KORLAData.h"
#include "dictionary/ListText.h"
#include "dictionary/NumberText.h"
#include "dictionary/clsSuperObject.h"

#include "shell/EngineHelpers.h"
#include "shell/basspeak.h"
#include "shell/WindowSupport.h"
#include "shell/shareable.h"

#include "platform/ui/Twips.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>

namespace dictionary {

namespace ui = platform::ui;
namespace dao = platform::dao;
namespace automation = platform::automation;
using ui::TwipsRect;

namespace {

// These sets are handed to the mask boxes as the characters a mask position accepts. BuildControls
// adds the UTD character to copies of them, so the constants themselves stay free of it.
const std::string digitSet = "0123456789";
const std::string digitsWithBlank = " 0123456789";
const std::string numberCharacters = "0123456789.-";
// Quotation marks, the backslash and the vertical bar are not in this set, so a box limited to it
// does not accept them.
const std::string fullSet =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.,()*&^%$#@!{}[]<>/?;:0123456789-_+=~ ";
const std::string lettersAndDigits = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// A count of zero or less gives an empty mask; without the test a negative count would turn into a
// huge size_t and the string constructor would throw.
std::string nines(long count)
{
    return count > 0 ? std::string(static_cast<std::size_t>(count), '9') : std::string();
}

// The nearest whole number, halves to even.
long roundEven(double value)
{
    // lrint follows the current rounding mode, which is to the nearest even unless changed: 2.5
    // gives 2 and 3.5 gives 4.
    return std::lrint(value);
}

// Integer division truncating toward zero of a rounded value.
long intDiv(double value, long divisor)
{
    // Rounding comes before the division: 1000.5 becomes 1000, and divided by 3 gives 333. The
    // layout shares heights out with this, so its parts are whole twips.
    return roundEven(value) / divisor;
}

bool contains(const std::string& text, char c)
{
    return text.find(c) != std::string::npos;
}

// Takes both cases of the first character of utd out of the set, so neither "u" nor "U" can be
// typed when utd is "U". An empty utd leaves the set as it is, and this test must stay ahead of
// the access to utd[0].
std::string withoutCharacter(std::string set, const std::string& utd)
{
    if (utd.empty()) {
        return set;
    }
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(utd[0])));
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(utd[0])));
    std::erase_if(set, [&](char c) { return c == lower || c == upper; });
    return set;
}

double twipsHeight(const QWidget& control)
{
    return ui::twipsGeometry(control).height;
}

double twipsWidth(const QWidget& control)
{
    return ui::twipsGeometry(control).width;
}

double twipsTop(const QWidget& control)
{
    return ui::twipsGeometry(control).top;
}

// The label's height left to its caption: as many lines as its width wraps it into.
void fitLabelHeight(QLabel& label)
{
    // heightForWidth answers in pixels for the label's present width, so the width has to be set
    // before this runs. The font height is the lower bound and keeps one line where the answer is
    // smaller, as with the -1 Qt gives when height does not depend on width. The result is turned
    // into twips below.
    const int lines = std::max(label.heightForWidth(label.width()), label.fontMetrics().height());
    ui::setTwipsHeight(label, static_cast<double>(lines) * ui::twipsPerPixel);
}

void placeLabel(QLabel& label, double top, double left, double width, double height)
{
    ui::setTwipsGeometry(label, {left, top, width, height});
}

// Places a label whose height follows its text. The width goes in first with the old height,
// because fitLabelHeight wraps the caption to the width the label has at that moment.
void placeLabelByCaption(QLabel& label, double top, double left, double width)
{
    ui::setTwipsGeometry(label, {left, top, width, twipsHeight(label)});
    fitLabelHeight(label);
}

// The format word's mask (exact, case-sensitive).
std::string FormatPartToMask(const std::string& word)
{
    // The words with AMPM contain a blank and are looked up whole. In the masks with a month name,
    // one question mark is escaped so that two of them and the hyphen cannot be read as a
    // trigraph; the text is still three question marks. A word not listed here gives an empty
    // mask.
    static const std::pair<const char*, const char*> masks[] = {
        {"MM/DD/YYYY", "99/99/9999"},    {"M/D/YYYY", "99/99/9999"},    {"MM/DD/YY", "99/99/99"},
        {"M/D/YY", "99/99/99"},          {"YY/MM/DD", "99/99/99"},      {"YYYY/MM/DD", "9999/99/99"},
        {"DD-MMM-YY", "99-??\?-99"},      {"DD-MMM-YYYY", "99-??\?-9999"}, {"YYYYMMDD", "99999999"},
        {"HH:MM:SS AMPM", "99:99:99 ??"}, {"HH:NN:SS AMPM", "99:99:99 ??"}, {"HH:MM:SS", "99:99:99"},
        {"HH:NN:SS", "99:99:99"},         {"HH:MM AMPM", "99:99 ??"},      {"HH:NN AMPM", "99:99 ??"},
        {"HH:MM", "99:99"},               {"HH:NN", "99:99"},
    };
    for (const auto& [format, mask] : masks) {
        if (word == format) {
            return mask;
        }
    }
    return {};
}

} // namespace

std::string FormatToMask(const std::string& format)
{
    if (shell::trimBlanks(format).empty()) {
        return {};
    }
    if (contains(format, '9')) {
        return format;
    }
    const std::size_t blank = format.find(' ');
    if (blank != std::string::npos && format.compare(blank + 1, 4, "AMPM") != 0) {
        return FormatPartToMask(format.substr(0, blank)) + " " + FormatPartToMask(format.substr(blank + 1, 99));
    }
    return FormatPartToMask(format);
}

// ALPHANUM is the one named set; any other text is itself the list of accepted characters.
std::string clsSuperObject::MaskCharSet(const std::string& spec) const
{
    return spec == "ALPHANUM" ? lettersAndDigits : spec;
}

// Gives mask digits their own character sets from the field's tag. An entry such as "MSKCHR3:ABC;"
// makes every 3 in the mask accept A, B and C, plus the UTD character unless NOUTD is set. Digits
// without an entry are left untouched.
void clsSuperObject::MaskChar_BuildCustom(const std::string& loctag, ui::MaskedEdit& locmask)
{
    const std::string utd = utdCharacter();
    const bool noUtd = hasKeyword("NOUTD");
    try {
        for (int digit = 0; digit <= 9; ++digit) {
            const std::string key = "MSKCHR" + std::to_string(digit) + ":";
            if (loctag.find(key) == std::string::npos) {
                continue;
            }
            const std::string item = shell::get_tag_item(loctag, key, ";");
            // The item starts with its key, which is cut off here. An item holding nothing more
            // than the key gives an empty set instead of an out-of-range substr.
            std::string set = MaskCharSet(item.size() > key.size() ? item.substr(key.size()) : std::string());
            if (!noUtd && !utd.empty() && !contains(set, utd[0])) {
                set += utd;
            }
            if (noUtd) {
                set = withoutCharacter(set, utd);
            }
            locmask.setAcceptedCharacters(digit, shell::toQt(set));
        }
    } catch (const std::exception&) {
        // The digits set so far keep their sets.
    }
}

// The order number goes in front and the field name behind, each under its own option: with both
// on, a field gives "3. Weight (WT)".
std::string clsSuperObject::caption() const
{
    const ModuleOptions& options = host_->options();
    std::string text = fieldTitle_;
    if (options.NumberVars) {
        text = std::to_string(order_) + ". " + text;
    }
    if (options.ShowFieldnames) {
        text += " (" + fieldname_ + ")";
    }
    return text;
}

// Decides which controls show the choices of a PickOne or CheckList field. Building, layout, tab
// order, enabling and unloading each ask again instead of storing the answer. The option count,
// usecombobox and the module options must therefore stay the same from BuildControls to
// unloadControls, or an index kept for one array would be used on another. The kind is a parameter
// because unloading may concern an earlier edit type.
clsSuperObject::OptionKind clsSuperObject::optionKind(std::int16_t kind) const
{
    const ModuleOptions& options = host_->options();
    if (kind == PickOne && usecombobox) {
        return OptionKind::DropDown;
    }
    // The switch happens above the limit, not at it: with ListSwitchNumber 5, five options still
    // get buttons and six get a list. The drop-down is tested earlier and so wins whatever the
    // count.
    if (options.ListSwitchNumber < optionCount_) {
        return OptionKind::List;
    }
    if (kind == CheckList || options.CheckonPickone) {
        return OptionKind::CheckBoxes;
    }
    return OptionKind::Radios;
}

namespace {

// One new member of an array inside the field's frame, carrying the field name; input controls
// and buttons are hidden by "INVISIBLE".
template <class T>
T& member(ui::ControlArray<T>& array, QWidget& frame, const std::string& fieldname, bool visible)
{
    T& control = array.Load();
    // Qt moves a widget to 0, 0 and hides it when its parent changes. The place is therefore read
    // before setParent and written back after it, and the visibility is set last.
    const TwipsRect place = ui::twipsGeometry(control);
    control.setParent(&frame);
    ui::setTwipsGeometry(control, place);
    ui::setControlTag(control, QString::fromStdString(fieldname));
    control.setVisible(visible);
    return control;
}

std::int16_t indexOf(const QWidget& control)
{
    return static_cast<std::int16_t>(ui::controlIndex(control));
}

} // namespace

// Creates the field's controls without laying them out. The frame comes first, since the other
// controls become its children, then the caption label, then the controls of the edit type. The
// index of each control in its array is kept in the n...Index members, and through these Resize,
// SetTabIndex, EnableDisable and unloadControls find the controls again. The positions are right
// only after Resize has run.
void clsSuperObject::BuildControls(const std::string& captionText, std::int16_t& frameIndex,
                                   automation::Collection* loccollection)
{
    FieldControlArrays& a = host_->controls();
    const ModuleOptions& options = host_->options();
    const std::string utd = options.UTDCharacter;
    const bool shown = !hasKeyword("INVISIBLE");
    const bool noUtd = hasKeyword("NOUTD");
    // optionKind and singleInput both read this flag, so it has to be set before the switch below.
    usecombobox = hasKeyword("COMBOBOX");

    QGroupBox& box = a.Frame.Load();
    box.setTitle(QString());
    ui::setControlTag(box, shell::toQt(fieldname_));
    // The frame takes its size straight from the field, which is why LoadObject fills in a missing
    // size before calling this.
    ui::setTwipsGeometry(box, {left, top, Width, Height});
    box.show();
    // Has to be set before the helpers below run, because they reach the frame through frame().
    nFrameIndex = indexOf(box);
    frameIndex = nFrameIndex;

    QLabel& label = member(a.Label, box, fieldname_, true);
    label.setText(shell::toQt(captionText));
    nLabelIndex = indexOf(label);

    // Returns a reference, as the controls are widgets and cannot be copied.
    auto input = [&](auto& array) -> auto& { return member(array, box, fieldname_, shown); };
    auto fillList = [&](auto& list) {
        list.clear();
        for (std::int16_t i = 0; i < optionCount_; ++i) {
            list.addItem(shell::toQt(captions_[static_cast<std::size_t>(i)]));
        }
    };

    switch (edittype_) {
    case PickOne:
    case CheckList: {
        const OptionKind kind = optionKind(edittype_);
        if (kind == OptionKind::DropDown) {
            QComboBox& list = input(a.Combo1);
            fillList(list);
            // Qt selects the first item added to an empty combo box. Going back to -1 shows the
            // field as unanswered instead of with its first choice.
            list.setCurrentIndex(-1);
            nListBoxIndex = indexOf(list);
        } else if (kind == OptionKind::List) {
            QListWidget& list = input(edittype_ == PickOne ? a.SListBox : a.MListBox);
            fillList(list);
            nListBoxIndex = indexOf(list);
        } else {
            buildOptionControls();
        }
        break;
    }
    case MedicationList:
    case Grid: {
        QPushButton& button = input(a.Button);
        button.setText(shell::toQt("Enter " + title_));
        nCmdIndex = indexOf(button);
        break;
    }
    case Heading:
        break;
    case ICD9Code: {
        ui::MaskedEdit& mask = input(a.MaskBox);
        mask.setText(QString());
        ui::setTwipsWidth(mask, 1050);
        // The 9 is a placeholder here, not a demand for a digit: each box sets what its 9 accepts.
        // In this box it takes the full set, so codes with letters can be typed.
        mask.setAcceptedCharacters(9, shell::toQt(fullSet));
        mask.setMask(shell::toQt(nines(200)));
        nFirstIndex = nLastIndex = indexOf(mask);
        try {
            QPushButton& button = input(a.Button);
            // The button gets the height of the box, and Resize counts on this when it reserves
            // twice the box height for the pair.
            ui::setTwipsGeometry(button, {0, 0, 1050, twipsHeight(mask)});
            const std::string kinds = captions_.empty() ? std::string() : captions_.front();
            std::string text;
            // The tests are not exclusive and the last match names the button: the kinds "DP" give
            // "ICD9 Px", and any kinds with a C give "CPT90 Px".
            if (contains(kinds, 'D')) {
                text = "ICD9 Dx";
            }
            if (contains(kinds, 'P')) {
                text = "ICD9 Px";
            }
            if (contains(kinds, 'C')) {
                text = "CPT90 Px";
            }
            button.setText(shell::toQt(text));
            nCmdIndex = indexOf(button);
        } catch (const std::exception& failure) {
            // The mask box is already built and indexed at this point, so a failure here costs the
            // field its button and not its input.
            shell::VelMsg(failure.what(), shell::vbOKOnly, "");
            return;
        }
        break;
    }
    case Number:
    case Time:
    case Date:
    case DateTime:
    case Text: {
        // A number with choices gets the editable combo box, so a value outside the list can be
        // typed. Its index goes into nFirstIndex like that of a mask box, and singleInput picks
        // the array by this same condition.
        if (edittype_ == Number && usecombobox) {
            QComboBox& combo = input(a.Combo);
            fillList(combo);
            combo.setCurrentIndex(-1);
            combo.setEditText(QString());
            nFirstIndex = nLastIndex = indexOf(combo);
            break;
        }
        ui::MaskedEdit& mask = input(a.MaskBox);
        nFirstIndex = nLastIndex = indexOf(mask);
        if (edittype_ == Number) {
            mask.setAcceptedCharacters(9, shell::toQt(noUtd ? numberCharacters : numberCharacters + utd));
            // One 9 for each character of the field's length: a length of 5 gives "99999", in
            // which the point and the minus sign use up places too.
            mask.setMask(shell::toQt(nines(nFieldLen)));
        } else if (edittype_ == Text) {
            // A text field with a format uses that format as its mask, with character sets taken
            // from the tag. Without one it gets a row of nines as long as the field.
            if (!fieldformat_.empty()) {
                MaskChar_BuildCustom(tag, mask);
                mask.setMask(shell::toQt(fieldformat_));
            } else {
                mask.setAcceptedCharacters(9, shell::toQt(noUtd ? withoutCharacter(fullSet, utd) : fullSet));
                mask.setMask(shell::toQt(nines(nFieldLen)));
            }
        } else {
            // YEAROK and MONTHYEAROK let blanks through, so parts of the date can be left open in
            // the mask.
            std::string set = hasKeyword("YEAROK") || hasKeyword("MONTHYEAROK") ? digitsWithBlank : digitSet;
            if (!noUtd) {
                set += utd;
            }
            mask.setAcceptedCharacters(9, shell::toQt(set));
            mask.setMask(shell::toQt(FormatToMask(fieldformat_)));
        }
        break;
    }
    case UnitsNumber:
    case MultiNumber:
        buildUnits();
        break;
    case ImportText:
    case CodeList: {
        QPlainTextEdit& text = input(a.TextBox);
        text.clear();
        nFirstIndex = nLastIndex = indexOf(text);
        const double buttonHeight = twipsHeight(a.TextBox[0]);
        auto codeButton = [&](const char* name) -> std::int16_t {
            // These buttons get their size once, here; layoutCodeButtons reads it back and changes
            // nothing but the position.
            QPushButton& button = input(a.Button);
            button.setFocusPolicy(Qt::ClickFocus);
            button.setText(name);
            ui::setTwipsGeometry(button, {0, 0, 1050, buttonHeight});
            return indexOf(button);
        };
        if (edittype_ == ImportText) {
            nCmdIndex = codeButton("Import Text");
        } else {
            const std::string kinds = captions_.empty() ? std::string() : captions_.front();
            // Each letter adds a button of its own, so "DC" gives two. An index that is not set
            // here keeps its earlier value, and the later code takes a negative one to mean that
            // there is no such button.
            if (contains(kinds, 'D')) {
                nICDDxCmdIndex = codeButton("ICD9 Dx");
            }
            if (contains(kinds, 'P')) {
                nICDPxCmdIndex = codeButton("ICD9 Px");
            }
            if (contains(kinds, 'C')) {
                nCPTPxCmdIndex = codeButton("CPT90 Dx");
            }
        }
        break;
    }
    case TextPerOption:
    case TextPerOption35:
    case TextPerOption37:
    case Picture: {
        QListWidget& list = input(a.SListBox);
        fillList(list);
        nListBoxIndex = indexOf(list);
        if (edittype_ != Picture) {
            QPlainTextEdit& text = input(a.TextBox);
            text.clear();
            nFirstIndex = nLastIndex = indexOf(text);
            QPushButton& button = input(a.Button);
            button.setFocusPolicy(Qt::ClickFocus);
            button.setText("Import Text");
            ui::setTwipsWidth(button, 1050);
            nCmdIndex = indexOf(button);
            // There is one text more than there are options. A negative option count is raised to
            // 0 first, as it would otherwise wrap to a huge size.
            optionTexts_.resize(static_cast<std::size_t>(std::max<std::int16_t>(optionCount_, 0)) + 1);
        }
        break;
    }
    case ExternalList:
        buildExternalList(loccollection);
        break;
    default:
        break;
    }
}

// Adds one check box or radio button for each option and notes the first and last index. The other
// methods walk every index between the two, so no other field may load into the same array while
// this loop runs. With no options both indices keep old values, which is why the loops that lay
// out, enable and unload options also test optionCount_.
void clsSuperObject::buildOptionControls()
{
    FieldControlArrays& a = host_->controls();
    QWidget& box = *frame();
    const std::string mask = showMask();
    const bool shown = !hasKeyword("INVISIBLE");
    const bool boxes = optionKind(edittype_) == OptionKind::CheckBoxes;
    for (std::int16_t i = 0; i < optionCount_; ++i) {
        const auto option = static_cast<std::size_t>(i);
        // A mask takes the place of INVISIBLE and decides option by option. Options past its end
        // are hidden: the mask "101" with four options shows the first and the third.
        const bool visible = mask.empty() ? shown : option < mask.size() && mask[option] == '1';
        const QString text = shell::toQt(" " + captions_[option]);
        std::int16_t index = 0;
        if (boxes) {
            ui::WrappedCheckBox& check = member(a.CheckBox, box, fieldname_, visible);
            check.setText(text);
            // The third state is given to CheckList boxes; a PickOne field shown as check boxes
            // has two states.
            check.setTristate(edittype_ == CheckList);
            index = indexOf(check);
        } else {
            ui::WrappedRadioButton& radio = member(a.Radio, box, fieldname_, visible);
            radio.setText(text);
            radio.setFocusPolicy(Qt::ClickFocus);
            index = indexOf(radio);
        }
        if (i == 0) {
            nFirstIndex = index;
        }
        nLastIndex = index;
    }
}

// Adds a mask box and a unit label for each option. The boxes and the labels each form an unbroken
// run in their array, so layoutUnits can pair box and label by their distance from nFirstIndex and
// nFirstLblIndex.
void clsSuperObject::buildUnits()
{
    FieldControlArrays& a = host_->controls();
    QWidget& box = *frame();
    const std::string utd = utdCharacter();
    const bool shown = !hasKeyword("INVISIBLE");
    const std::string accepted = hasKeyword("NOUTD") ? numberCharacters : numberCharacters + utd;
    for (std::int16_t i = 0; i < optionCount_; ++i) {
        const std::string& unit = captions_[static_cast<std::size_t>(i)];
        ui::MaskedEdit& mask = member(a.MaskBox, box, fieldname_, shown);
        mask.setAcceptedCharacters(9, shell::toQt(accepted));
        mask.setMask(shell::toQt(unitBoxMask(i, nFieldLen)));
        QLabel& label = member(a.Label, box, fieldname_, true);
        label.setText(shell::toQt(unit));
        if (i == 0) {
            nFirstIndex = indexOf(mask);
            nFirstLblIndex = indexOf(label);
        }
        nLastIndex = indexOf(mask);
        nLastLblIndex = indexOf(label);
    }
}

// Gives the mask of one box. MultiNumber divides the field's length among its boxes and takes one
// off each share: length 12 with three boxes gives 12 / 3 - 1 = 3 nines, and length 7 with two
// gives 2.5, rounded to the even 2. UnitsNumber gives each box the whole length, less one for the
// option named "UTD". The option count must not be zero for MultiNumber; the callers loop over
// existing boxes.
std::string clsSuperObject::unitBoxMask(std::int16_t option, std::int16_t length) const
{
    if (edittype_ == MultiNumber) {
        return nines(roundEven(static_cast<double>(length) / optionCount_ - 1));
    }
    const auto index = static_cast<std::size_t>(option);
    return nines(index < captions_.size() && captions_[index] == "UTD" ? length - 1 : length);
}

// Changes the field's length and, on a loaded field, the masks that depend on it. Before loading,
// the number is merely stored and BuildControls uses it later.
void clsSuperObject::setFieldLen(std::int16_t value)
{
    if (loaded_) {
        try {
            auto& boxes = host_->controls().MaskBox;
            if (edittype_ == Text || (edittype_ == Number && !usecombobox)) {
                boxes[nFirstIndex].setMask(shell::toQt(nines(value)));
            } else if ((edittype_ == UnitsNumber || edittype_ == MultiNumber) && optionCount_ >= 0) {
                for (int box = nFirstIndex; box <= nLastIndex; ++box) {
                    // The new length is passed along because nFieldLen still holds the old one
                    // here. The option number is the distance from the first box.
                    boxes[box].setMask(shell::toQt(unitBoxMask(static_cast<std::int16_t>(box - nFirstIndex), value)));
                }
            }
        } catch (const std::exception&) {
            // The boxes keep their masks.
        }
    }
    // Stored outside the try block, so the length changes even when a mask could not be set.
    nFieldLen = value;
}

// Adds the list box first and fills it from the table after that. If the table cannot be opened
// the list stays empty, but its index is valid and layout, enabling and unloading still work.
void clsSuperObject::buildExternalList(automation::Collection* loccollection)
{
    FieldControlArrays& a = host_->controls();
    QListWidget& list = member(a.MListBox, *frame(), fieldname_, !hasKeyword("INVISIBLE"));
    nListBoxIndex = indexOf(list);
    if (!OpenExternalList(loccollection)) {
        return;
    }
    try {
        dao::Recordset& rows = external_->rows;
        if (!hasKeyword("NOUTD;")) {
            list.addItem("UTD");
        }
        // In DAO both ends being true at once means there are no rows, and MoveFirst would fail on
        // such a recordset.
        if (rows.BOF() && rows.EOF_()) {
            return;
        }
        for (rows.MoveFirst(); !rows.EOF_(); rows.MoveNext()) {
            // The column name is the one OpenExternalList has replaced with the table's own
            // spelling.
            list.addItem(shell::toQt(rows.Fields(external_->displayColumn).Value().toString()));
        }
    } catch (const std::exception&) {
        // The rows read so far are listed.
    }
}

namespace {

// Looks for both separators, so a Windows path is recognised as having a folder on any platform.
bool hasFolderPart(const std::string& file)
{
    return file.find('/') != std::string::npos || file.find('\\') != std::string::npos;
}

// The name as the table has it (names compare without regard to case); nothing when it has none.
std::optional<std::string> columnOf(const dao::TableDef& table, const std::string& name)
{
    for (const dao::FieldDef& field : table.fields) {
        // The table's spelling is returned, not the caller's: a request for "code" on a table with
        // "Code" gives "Code", which the callers then use for reading and in SQL.
        if (shell::toUpperAscii(field.name) == shell::toUpperAscii(name)) {
            return field.name;
        }
    }
    return std::nullopt;
}

// Double quotes mark an identifier in SQL, so a name with a blank in it, or one that is also a
// keyword, still reads as a name.
std::string quotedName(const std::string& name)
{
    return "\"" + name + "\"";
}

} // namespace

// Opens the table behind an external list and leaves the rows in external_. For this edit type the
// captions are settings in a fixed order: file, table, column to show, column with the code,
// number of selections, parent field. Without a parent the whole table is opened; with one, just
// the rows that match the parent's present value. False means the user has already been told why,
// so callers need no message of their own.
bool clsSuperObject::OpenExternalList(automation::Collection* loccollection)
{
    // Missing settings at the end read as empty text instead of running past the captions.
    auto option = [&](std::size_t i) { return i < captions_.size() ? captions_[i] : std::string(); };
    // An earlier table is closed before external_ is replaced.
    CloseExternalList();
    external_ = std::make_unique<ExternalTable>();
    ExternalTable& list = *external_;
    list.file = option(0);
    list.table = option(1);
    list.displayColumn = option(2);
    list.codeColumn = option(3);
    list.maxSelections = static_cast<std::int16_t>(std::lrint(leadingValue(option(4))));
    list.parentVariable = shell::toUpperAscii(option(5));

    std::string dictionaryFile;
    const std::string dictionaryFolder =
        shell::QualifyPath(shell::split_path(host_->options().path_diction, dictionaryFile));
    const std::string applicationFolder = shell::QualifyPath(host_->applicationFolder());
    std::string found;
    // A bare file name only: a name with a folder part could reach any file.
    if (!list.file.empty() && !hasFolderPart(list.file)) {
        // The dictionary's folder is tried before the application's, so a file beside the
        // dictionary wins over one of the same name in the other place.
        for (const std::string& folder : {dictionaryFolder, applicationFolder}) {
            const std::filesystem::path path = std::filesystem::path(folder) / list.file;
            if (shell::fileexists(path.string())) {
                found = path.string();
                break;
            }
        }
    }
    const std::string variable = title_ + " (" + shell::toUpperAscii(fieldname_) + ")";
    if (found.empty()) {
        shell::VelMsg("Missing Option (external list) file " + dictionaryFolder + list.file + " or " +
                          applicationFolder + list.file + " for variable '" + variable + ".",
                      shell::vbOKOnly, "");
        setEnabled(false);
        return false;
    }
    try {
        list.database = KORLAData::openDatabase(found, true);
        const dao::TableDef table = list.database.TableDefs(list.table);
        // Both columns are checked before any rows are opened, so a wrong name is reported by name
        // here and not by a failed read in the middle of filling the list.
        const std::optional<std::string> display = columnOf(table, list.displayColumn);
        const std::optional<std::string> code = columnOf(table, list.codeColumn);
        if (!display || !code) {
            throw std::runtime_error("The table " + list.table + " has no column " +
                                     (display ? list.codeColumn : list.displayColumn) + ".");
        }
        list.displayColumn = *display;
        list.codeColumn = *code;
        // With no parent the table itself is opened, and no SQL is built.
        if (list.parentVariable.empty()) {
            list.rows = list.database.OpenRecordset(table.name, dao::dbOpenTable);
            return true;
        }
        const std::optional<std::string> parentColumn = columnOf(table, list.parentVariable);
        if (!parentColumn) {
            throw std::runtime_error("The table " + list.table + " has no column " + list.parentVariable + ".");
        }
        // The collection may be null for a field without a parent. From here on it is needed, and
        // the parent must already be in it under its upper-case name.
        if (loccollection == nullptr || !loccollection->Exists(list.parentVariable)) {
            throw std::runtime_error("The field " + list.parentVariable + " is not on the screen.");
        }
        const auto parent = loccollection->Item(list.parentVariable).objectAs<clsSuperObject>();
        if (!parent) {
            throw std::runtime_error("The field " + list.parentVariable + " is not on the screen.");
        }
        // The parent's value is read once, now. If it changes later, the rows stay as they are
        // until the list is opened again.
        const std::string value = parent->data();
        std::vector<std::string> codes;
        // A parent that is itself an external list can hold several codes, and a row matches if it
        // carries one of them. The value of another kind of parent is taken whole, as one code.
        if (parent->edittype() == ExternalList) {
            codes = listItems(value);
        } else if (!value.empty()) {
            codes.push_back(value);
        }
        std::string sql = "SELECT * FROM " + quotedName(table.name) + " WHERE ";
        dao::Params params;
        // Without this branch the WHERE clause would have no condition and the statement could not
        // run. The constant 0 is false for every row.
        if (codes.empty()) {
            sql += "0"; // an empty parent matches no row
        } else {
            // The codes go in as parameters and do not become part of the SQL text. Two codes for
            // the column REGION give "REGION" = ? OR "REGION" = ?, with params holding them in the
            // same order.
            for (std::size_t i = 0; i < codes.size(); ++i) {
                sql += (i == 0 ? "" : " OR ") + quotedName(*parentColumn) + " = ?";
                params.emplace_back(codes[i]);
            }
        }
        list.rows = list.database.OpenRecordset(sql, dao::dbOpenSnapshot, params);
        return true;
    } catch (const std::exception& failure) {
        // external_ is kept after a failure, possibly with its database open, until
        // CloseExternalList runs.
        shell::VelMsg("Could not create the external list file " + shell::toUpperAscii(list.file) +
                          " for the variable '" + variable + "'." + failure.what(),
                      shell::vbOKOnly, "");
        return false;
    }
}

// Can be called at any time: without a table it returns at once, and a second call finds nothing
// open. The ExternalTable object itself stays, with cleared settings and -1 as its number of
// selections.
void clsSuperObject::CloseExternalList()
{
    if (!external_) {
        return;
    }
    ExternalTable& list = *external_;
    list.file.clear();
    list.table.clear();
    list.displayColumn.clear();
    list.codeColumn.clear();
    list.maxSelections = -1;
    // The rows are closed before the database they were read from. Each has its own try block, so
    // that a failure with the rows does not leave the database open.
    try {
        if (list.rows.isOpen()) {
            list.rows.Close();
        }
    } catch (const std::exception&) {
        // Closed all the same when dropped.
    }
    try {
        if (list.database.isOpen()) {
            list.database.Close();
        }
    } catch (const std::exception&) {
        // As above.
    }
}

// Gives the one input of a Number, Time, Date, DateTime or Text field. The condition has to match
// the one in BuildControls, since nFirstIndex counts in Combo in one case and in MaskBox in the
// other.
QWidget& clsSuperObject::singleInput() const
{
    FieldControlArrays& a = host_->controls();
    if (edittype_ == Number && usecombobox) {
        return a.Combo[nFirstIndex];
    }
    return a.MaskBox[nFirstIndex];
}

// Valid for a PickOne or CheckList field that optionKind shows as a list. For a drop-down,
// nListBoxIndex counts in Combo1 instead.
QListWidget& clsSuperObject::optionList() const
{
    FieldControlArrays& a = host_->controls();
    return edittype_ == PickOne ? a.SListBox[nListBoxIndex] : a.MListBox[nListBoxIndex];
}

// Only the address is kept, so the host must outlive its use by the field. It has to be set before
// LoadObject, which reaches the arrays and options through it.
void clsSuperObject::SetForm(FieldHost& host)
{
    host_ = &host;
}

// The -1 in the three button indices marks buttons that do not exist. layoutCodeButtons,
// SetTabIndex and EnableDisable skip negative indices.
void clsSuperObject::Initialize()
{
    setVisible(true);
    RunEquations = true;
    SaveDataToDb = true;
    nICDDxCmdIndex = nICDPxCmdIndex = nCPTPxCmdIndex = -1;
    ScreenIndex = SubScreenIndex = -1;
}

// Brings the field onto the screen: it fills in a missing size, builds the controls, lays them
// out, and then puts in the value and the state. Failures are shown to the user and do not reach
// the caller.
void clsSuperObject::LoadObject(automation::Collection* loccollection)
{
    // Kept as one step because it runs again after a failure, to show whatever was built. loaded_
    // has to be set first, as Resize and EnableDisable return at once without it.
    auto layOut = [this] {
        loaded_ = true;
        Resize();
        SetData(value_);
        EnableDisable(!readonly, false, false);
        SetColor();
        if (QWidget* box = frame()) {
            box->raise();
        }
    };
    try {
        FieldControlArrays& a = host_->controls();
        const ModuleOptions& options = host_->options();
        // A size below 100 twips in either direction counts as not given, and both height and
        // width are then replaced. The heights come from member 0 of each array, so the defaults
        // follow the designed controls.
        if (Height < 100 || Width < 100) {
            const double checkHeight = twipsHeight(a.CheckBox[0]);
            const double radioHeight = twipsHeight(a.Radio[0]);
            const double maskHeight = twipsHeight(a.MaskBox[0]);
            const auto set = [this](double height, double width) {
                Height = static_cast<float>(height);
                Width = static_cast<float>(width);
            };
            // Fields with a control for each option grow with their number: three radio buttons
            // 195 high give 510 + 3 * (195 + 15) = 1140. COMBOBOX is read from the keywords here
            // because usecombobox is not set until BuildControls runs.
            switch (edittype_) {
            case PickOne:
                if (options.ListSwitchNumber < optionCount_) {
                    set(2400, 3000);
                } else if (hasKeyword("COMBOBOX")) {
                    set(1050, 3000);
                } else {
                    set(510 + optionCount_ * ((options.CheckonPickone ? checkHeight : radioHeight) + 15), 3000);
                }
                break;
            case CheckList:
                set(options.ListSwitchNumber < optionCount_ ? 2400 : 510 + optionCount_ * (checkHeight + 15), 3000);
                break;
            case UnitsNumber:
            case MultiNumber:
                set(420 + optionCount_ * (maskHeight + 45), 3000);
                break;
            default:
                // Kinds without a height in the table keep the size they came with.
                if (const std::optional<EditTypeInfo> info = editTypeInfo(edittype_); info && info->height > 0) {
                    set(info->height, info->width);
                }
                break;
            }
        }
        std::int16_t frameIndex = 0;
        BuildControls(caption(), frameIndex, loccollection);
        layOut();
    } catch (const std::exception& failure) {
        // A field that was partly built is still laid out after the message, so its frame and the
        // controls made so far can be seen.
        shell::VelMsg(std::string("Error loading screen: ") + failure.what(), shell::vbOKOnly, "");
        try {
            layOut();
        } catch (const std::exception&) {
            // A field without even its frame stays unshown.
        }
    }
}

// Stacks the check boxes or radio buttons below the caption. Hidden options are placed too but do
// not move the position on, so the next visible option takes their place and no gaps show. The
// mask must be the one buildOptionControls used, or places and visibility would disagree.
void clsSuperObject::layoutOptions()
{
    FieldControlArrays& a = host_->controls();
    const std::string mask = showMask();
    const bool boxes = optionKind(edittype_) == OptionKind::CheckBoxes;
    // Resize has put the caption at 210, so its height plus 255 starts the options 45 twips under
    // it. The caption must therefore have its final height already.
    double next = twipsHeight(a.Label[nLabelIndex]) + 255;
    for (int index = nFirstIndex; index <= nLastIndex && optionCount_ > 0; ++index) {
        QAbstractButton& option = boxes ? static_cast<QAbstractButton&>(a.CheckBox[index])
                                        : static_cast<QAbstractButton&>(a.Radio[index]);
        const double width = std::abs(Width - 190.0);
        // Twips become pixels here, because textWidth is compared in pixels, and 15 of them are
        // kept free. If a pixel has 15 twips, a field 3000 wide leaves 2810 / 15 - 15 = 172
        // pixels, and a caption 200 pixels wide takes two lines, which is 390 twips.
        const long usable = roundEven(width) / ui::twipsPerPixel - 15;
        const int captionWidth = host_->textWidth(option.text().toStdString());
        // The test guards the division in a very narrow field, where nothing usable is left; such
        // an option gets one line.
        const long lines = usable > 0 ? std::max(1L, static_cast<long>(std::ceil(static_cast<double>(captionWidth) / usable)))
                                      : 1L;
        const double height = 195.0 * static_cast<double>(lines);
        ui::setTwipsGeometry(option, {120, next, width, height});
        const auto position = static_cast<std::size_t>(index - nFirstIndex);
        if (mask.empty() || (position < mask.size() && mask[position] == '1')) {
            next = next + height + 30;
        }
    }
}

// Puts each number box in its own row with its unit to the right. A row is as high as a box plus
// 45, the same step that LoadObject and Resize count with, so all three have to change together.
void clsSuperObject::layoutUnits()
{
    FieldControlArrays& a = host_->controls();
    const double boxHeight = twipsHeight(a.MaskBox[0]);
    double next = twipsHeight(a.Label[nLabelIndex]) + 220;
    for (int index = nFirstIndex; index <= nLastIndex && optionCount_ > 0; ++index) {
        ui::MaskedEdit& box = a.MaskBox[index];
        // The box takes three fifths of the width and the unit two: at a Width of 3000 the box is
        // 1692 wide, and the unit starts at 1842 with a width of 1104.
        const double width = std::abs((Width - 180.0) / 5) * 3;
        ui::setTwipsGeometry(box, {120, next, width, twipsHeight(box)});
        // Box and label are matched by position, since the two arrays number their members
        // independently.
        QLabel& unit = a.Label[index - nFirstIndex + nFirstLblIndex];
        placeLabelByCaption(unit, next + 60, width + 150, std::abs((Width - 240.0) / 5) * 2);
        next += boxHeight + 45;
    }
}

// Puts the buttons of an ImportText or CodeList field in a row under the text box, aligned to the
// right edge. The caller passes the place of the text box, which must be laid out first.
void clsSuperObject::layoutCodeButtons(double textBoxTop, double textBoxHeight)
{
    FieldControlArrays& a = host_->controls();
    const double buttonsTop = textBoxTop + textBoxHeight + 60;
    if (edittype_ == ImportText) {
        QPushButton& button = a.Button[nCmdIndex];
        ui::setTwipsGeometry(button, {Width - twipsWidth(button) - 75, buttonsTop, twipsWidth(button),
                                      twipsHeight(button)});
        return;
    }
    // The distances suit buttons 1050 wide: 75 + 1050 + 75 gives 1200, and the same step again
    // gives 2325. A wider button would overlap its neighbour.
    const double offsets[] = {75, 1200, 2325};
    std::size_t place = 0;
    for (const std::int16_t index : {nCPTPxCmdIndex, nICDPxCmdIndex, nICDDxCmdIndex}) {
        // A missing button uses up no place, so the ones that exist close up to the right.
        if (index < 0) {
            continue;
        }
        QPushButton& button = a.Button[index];
        ui::setTwipsGeometry(button, {Width - twipsWidth(button) - offsets[place++], buttonsTop, twipsWidth(button),
                                      twipsHeight(button)});
    }
}

// Lays out the controls inside the frame for the current Width and Height, in twips. In each case
// the caption is placed first, because the controls beneath are positioned from where it ends. The
// std::abs around the sizes keeps them from going negative in a frame smaller than its margins.
void clsSuperObject::Resize()
{
    if (!loaded_) {
        return;
    }
    try {
        FieldControlArrays& a = host_->controls();
        QLabel& label = a.Label[nLabelIndex];
        const double W = Width;
        const double H = Height;
        // Reads the label at the moment of the call, so it must be used after the label has been
        // placed.
        auto below = [&] { return twipsTop(label) + twipsHeight(label) + 60; };
        switch (edittype_) {
        case PickOne:
        case CheckList: {
            const OptionKind kind = optionKind(edittype_);
            if (kind == OptionKind::DropDown) {
                placeLabelByCaption(label, 150, 90, std::abs(W - 240));
                QComboBox& list = a.Combo1[nListBoxIndex];
                ui::setTwipsGeometry(list, {90, below(), std::abs(W - 180), twipsHeight(list)});
            } else if (kind == OptionKind::List && edittype_ == PickOne) {
                // The caption gets one third and the list two: at a height of 2400 the third is
                // 700, the list starts at 150 + 700 + 60 = 910, is 1400 high and ends at 2310,
                // leaving 90 below.
                placeLabel(label, 150, 90, std::abs(W - 180), std::abs(static_cast<double>(intDiv(H - 300, 3))));
                ui::setTwipsGeometry(a.SListBox[nListBoxIndex],
                                     {90, below(), std::abs(W - 180), std::abs(2.0 * intDiv(H - 300, 3))});
            } else if (kind == OptionKind::List) {
                // Here the caption takes what its text needs and the list the rest: at a height of
                // 2400 with a caption of 300, the list starts at 510, is 1800 high and ends at
                // 2310.
                placeLabelByCaption(label, 150, 90, std::abs(W - 180));
                ui::setTwipsGeometry(a.MListBox[nListBoxIndex],
                                     {90, below(), std::abs(W - 180),
                                      std::abs(H - twipsTop(label) - twipsHeight(label) - 150)});
            } else {
                placeLabelByCaption(label, 210, 120, std::abs(W - 240));
                layoutOptions();
            }
            break;
        }
        case Picture:
        case ExternalList: {
            placeLabel(label, 150, 90, std::abs(W - 180), std::abs(static_cast<double>(intDiv(H - 300, 3))));
            QListWidget& list = edittype_ == Picture ? a.SListBox[nListBoxIndex] : a.MListBox[nListBoxIndex];
            ui::setTwipsGeometry(list, {90, below(), std::abs(W - 180), std::abs(2.0 * intDiv(H - 300, 3))});
            break;
        }
        case TextPerOption:
        case TextPerOption35:
        case TextPerOption37: {
            // One sixth goes to the caption, two to the list and three to the text box. At a
            // height of 3300 a sixth is 500, the list runs from 710 to 1710 and the text box from
            // 1770 to 3270.
            const double sixth = static_cast<double>(intDiv(H - 300, 6));
            placeLabel(label, 150, 90, std::abs(W - 180), std::abs(sixth));
            QListWidget& list = a.SListBox[nListBoxIndex];
            ui::setTwipsGeometry(list, {90, below(), std::abs((W - 180) / 2), std::abs(2 * sixth)});
            QPlainTextEdit& text = a.TextBox[nFirstIndex];
            const double textTop = twipsTop(list) + twipsHeight(list) + 60;
            ui::setTwipsGeometry(text, {90, textTop, std::abs(W - 180), std::abs(3 * sixth)});
            QPushButton& button = a.Button[nCmdIndex];
            // The button stands in the free half beside the list, its lower edge level with that
            // of the list.
            ui::setTwipsGeometry(button, {W - twipsWidth(button) - 75, textTop - twipsHeight(button) - 60,
                                          twipsWidth(button), twipsHeight(button)});
            break;
        }
        case MedicationList:
        case Grid: {
            QPushButton& button = a.Button[nCmdIndex];
            placeLabel(label, 150, 90, std::abs(W - 180), std::abs((H - 300) - twipsHeight(button)));
            ui::setTwipsGeometry(button, {90, below(), std::abs(W - 180), twipsHeight(button)});
            break;
        }
        case Number:
        case Time:
        case Date:
        case DateTime:
        case Text: {
            const bool combo = edittype_ == Number && usecombobox;
            QWidget& control = singleInput();
            // The caption takes all the height the input leaves over: at a height of 1000 with an
            // input of 315, it gets 385, the input starts at 595 and ends at 910.
            placeLabel(label, 150, 90, std::abs(W - 180), std::abs((H - 300) - twipsHeight(control)));
            double width = std::abs(W - 180);
            const long n = nFieldLen;
            // The input is cut down to its length when there is more room than it needs, at 150
            // twips a character, or 300 for lengths up to 4. In a field 3000 wide, with 2820
            // available, length 10 gives 1500 and length 3 gives 900, while length 20 keeps the
            // full 2820.
            if (n > 4 && width > n * 150.0) {
                width = n * 150.0;
            } else if (n <= 4 && width > n * 300.0) {
                width = n * 300.0 + (combo && n == 1 ? 100 : 0);
            }
            ui::setTwipsGeometry(control, {90, below(), width, twipsHeight(control)});
            break;
        }
        case Heading:
            placeLabel(label, 150, 120, std::abs(W - 180), std::abs(H - 240));
            break;
        case UnitsNumber:
        case MultiNumber: {
            // The caption gets what the rows of boxes leave. With two boxes 315 high and the
            // default height of 420 + 2 * 360 = 1140, that is 900 - 720 = 180.
            const double boxes = nLastIndex >= nFirstIndex && optionCount_ > 0 ? nLastIndex - nFirstIndex + 1 : 0;
            placeLabel(label, 150, 90, std::abs(W - 180),
                       std::abs((H - 240) - boxes * (twipsHeight(a.MaskBox[0]) + 45)));
            layoutUnits();
            break;
        }
        case ICD9Code: {
            ui::MaskedEdit& mask = a.MaskBox[nFirstIndex];
            // Room is kept for the button, the box and the 60 between them. At a height of 1500
            // with both 315 high, the caption gets 510, the button starts at 720 and the box at
            // 1095, ending at 1410.
            placeLabel(label, 150, 90, std::abs(W - 180), std::abs((H - 300) - (60 + 2 * twipsHeight(mask))));
            QPushButton& button = a.Button[nCmdIndex];
            ui::setTwipsGeometry(button, {90, below(), twipsWidth(button), twipsHeight(button)});
            ui::setTwipsGeometry(mask, {90, twipsTop(button) + twipsHeight(button) + 60, std::abs(W - 180),
                                        twipsHeight(mask)});
            break;
        }
        case ImportText:
        case CodeList: {
            const double quarter = static_cast<double>(intDiv(H - 235, 4));
            placeLabel(label, 150, 90, std::abs(W - 180), std::abs(quarter));
            QPlainTextEdit& text = a.TextBox[nFirstIndex];
            ui::setTwipsGeometry(text,
                                 {90, below(), std::abs(W - 180), std::abs(3 * quarter - twipsHeight(a.Button[0]))});
            layoutCodeButtons(twipsTop(text), twipsHeight(text));
            break;
        }
        default:
            // A field of no known kind shows its empty frame.
            label.hide();
            break;
        }
    } catch (const std::exception&) {
        // The layout ends where it failed.
    }
}

// Gives the field's controls their place in the tab order of the window. Each one is put at place
// 1, and the one set later comes ahead of those set before it. The calls in every case therefore
// run from the last control to the first, and a new control has to be added with that in mind.
void clsSuperObject::SetTabIndex()
{
    if (!loaded_) {
        return;
    }
    try {
        FieldControlArrays& a = host_->controls();
        auto first = [&](QWidget& control) { a.tabOrder.setTabIndex(control, 1); };
        auto lastToFirst = [&](auto& array) {
            for (int index = nLastIndex; index >= nFirstIndex; --index) {
                first(array[index]);
            }
        };
        switch (edittype_) {
        case PickOne:
        case CheckList: {
            const OptionKind kind = optionKind(edittype_);
            if (kind == OptionKind::DropDown) {
                first(a.Combo1[nListBoxIndex]);
            } else if (kind == OptionKind::List) {
                first(optionList());
            } else if (kind == OptionKind::CheckBoxes) {
                lastToFirst(a.CheckBox);
            } else {
                // Radio buttons get no tab place and take the focus by mouse click instead.
                for (int index = nFirstIndex; index <= nLastIndex; ++index) {
                    a.Radio[index].setFocusPolicy(Qt::ClickFocus);
                }
            }
            break;
        }
        case MedicationList:
        case Grid:
            first(a.Button[nCmdIndex]);
            break;
        case ICD9Code:
            // The box is set first and the button second, so the button is reached first, as it
            // stands above the box.
            first(a.MaskBox[nFirstIndex]);
            first(a.Button[nCmdIndex]);
            break;
        case Number:
        case Time:
        case Date:
        case DateTime:
        case Text:
            first(singleInput());
            break;
        case UnitsNumber:
        case MultiNumber:
            lastToFirst(a.MaskBox);
            break;
        case ImportText:
            first(a.Button[nCmdIndex]);
            first(a.TextBox[nFirstIndex]);
            break;
        case TextPerOption:
        case TextPerOption35:
        case TextPerOption37:
            first(a.TextBox[nFirstIndex]);
            first(a.Button[nCmdIndex]);
            first(a.SListBox[nListBoxIndex]);
            break;
        case Picture:
            first(a.SListBox[nListBoxIndex]);
            break;
        case ExternalList:
            first(a.MListBox[nListBoxIndex]);
            break;
        case CodeList:
            // From right to left as layoutCodeButtons places them, so tabbing goes from left to
            // right after the text box.
            for (const std::int16_t index : {nCPTPxCmdIndex, nICDPxCmdIndex, nICDDxCmdIndex}) {
                if (index >= 0) {
                    first(a.Button[index]);
                }
            }
            first(a.TextBox[nFirstIndex]);
            break;
        default:
            break;
        }
    } catch (const std::exception&) {
        // The controls set so far keep their places.
    }
}

// Switches the field's controls on or off. It does nothing before the field is loaded or when
// noaction is set. Headings have no control to switch, so at most their caption changes.
void clsSuperObject::EnableDisable(bool Bool, bool bIncludeLabel, bool noaction)
{
    if (noaction || !loaded_) {
        return;
    }
    try {
        FieldControlArrays& a = host_->controls();
        const ModuleOptions& options = host_->options();
        // For these kinds the caption can also follow through the module option; for the others it
        // changes only when the caller asks with bIncludeLabel.
        const bool labelFollowsOption = edittype_ == PickOne || edittype_ == Number || edittype_ == Time ||
                                        edittype_ == Date || edittype_ == DateTime || edittype_ == Text;
        if (bIncludeLabel || (labelFollowsOption && options.IncludeLabelsOnEnableDisable)) {
            a.Label[nLabelIndex].setEnabled(Bool);
        }
        const std::string enableOnly = enableOnlyMask();
        auto options_ = [&](auto& array) {
            for (int index = nFirstIndex; index <= nLastIndex && optionCount_ > 0; ++index) {
                const auto position = static_cast<std::size_t>(index - nFirstIndex);
                // A '0' keeps its option disabled even when the field is enabled: with the mask
                // "101" the second option stays off. Options past the end of the mask follow the
                // field.
                const bool locked = !enableOnly.empty() && position < enableOnly.size() && enableOnly[position] == '0';
                array[index].setEnabled(locked ? false : Bool);
            }
        };
        switch (edittype_) {
        case PickOne:
        case CheckList: {
            const OptionKind kind = optionKind(edittype_);
            if (kind == OptionKind::DropDown) {
                a.Combo1[nListBoxIndex].setEnabled(Bool);
            } else if (kind == OptionKind::List) {
                optionList().setEnabled(Bool);
            } else if (kind == OptionKind::CheckBoxes) {
                options_(a.CheckBox);
            } else {
                options_(a.Radio);
            }
            break;
        }
        case MedicationList:
        case Grid:
            a.Button[nCmdIndex].setEnabled(Bool);
            // Disabling can also empty the grid, but just for a field whose data is saved and when
            // the module option asks for it. Enabling again does not bring the rows back.
            if (!Bool && SaveDataToDb && options.ClearDisabledGrid) {
                host_->clearGrid(fieldname_);
            }
            break;
        case ICD9Code:
            a.MaskBox[nFirstIndex].setEnabled(Bool);
            a.Button[nCmdIndex].setEnabled(Bool);
            break;
        case Number:
        case Time:
        case Date:
        case DateTime:
        case Text:
            singleInput().setEnabled(Bool);
            break;
        case UnitsNumber:
        case MultiNumber:
            for (int index = nFirstIndex; index <= nLastIndex && optionCount_ > 0; ++index) {
                a.MaskBox[index].setEnabled(Bool);
            }
            // The unit labels go on and off with their boxes, whatever bIncludeLabel says; that
            // flag concerns the field's own caption.
            for (int index = nFirstLblIndex; index <= nLastLblIndex && optionCount_ > 0; ++index) {
                a.Label[index].setEnabled(Bool);
            }
            break;
        case ImportText:
            a.TextBox[nFirstIndex].setEnabled(Bool);
            a.Button[nCmdIndex].setEnabled(Bool);
            break;
        case CodeList:
            a.TextBox[nFirstIndex].setEnabled(Bool);
            for (const std::int16_t index : {nICDDxCmdIndex, nICDPxCmdIndex, nCPTPxCmdIndex}) {
                if (index >= 0) {
                    a.Button[index].setEnabled(Bool);
                }
            }
            break;
        case TextPerOption:
        case TextPerOption35:
        case TextPerOption37:
            a.SListBox[nListBoxIndex].setEnabled(Bool);
            a.TextBox[nFirstIndex].setEnabled(Bool);
            a.Button[nCmdIndex].setEnabled(Bool);
            break;
        case Picture:
            a.SListBox[nListBoxIndex].setEnabled(Bool);
            break;
        case ExternalList:
            a.MListBox[nListBoxIndex].setEnabled(Bool);
            break;
        default:
            break;
        }
    } catch (const std::exception&) {
        // The controls set so far keep their state.
    }
}

// Removes the field's controls from the window. A caller that has already changed the edit type
// passes the old one, so that the controls that were really built are removed; 0 stands for the
// current type. Without a host there is nothing to remove.
void clsSuperObject::UnloadObject(std::int16_t oldEditType)
{
    if (host_ == nullptr) {
        return;
    }
    const std::int16_t kind = oldEditType == 0 ? edittype_ : oldEditType;
    try {
        unloadControls(kind);
    } catch (const std::exception&) {
        // What could not be unloaded stays until the window closes.
    }
}

// The counterpart of BuildControls: each case has to unload exactly what that method loads for the
// same kind. It relies on the indices, the option count and usecombobox from that time, so these
// must not change before it has run.
void clsSuperObject::unloadControls(std::int16_t kind)
{
    FieldControlArrays& a = host_->controls();
    auto range = [&](auto& array, int first, int last) {
        // With no options the first and last index were not set for this field, and the test on
        // the count keeps the loop away from controls of others.
        for (int index = first; index <= last && optionCount_ > 0; ++index) {
            array.Unload(index);
        }
    };
    // The frame goes last. The controls are its children, and Qt deletes children together with
    // their parent, so unloading it earlier would leave the arrays with members that are gone.
    auto ends = [&] {
        a.Label.Unload(nLabelIndex);
        a.Frame.Unload(nFrameIndex);
    };
    switch (kind) {
    case PickOne:
    case CheckList: {
        // Asked with the kind being unloaded, not with edittype_, which may already be the new
        // one.
        const OptionKind options = optionKind(kind);
        if (options == OptionKind::DropDown) {
            a.Combo1.Unload(nListBoxIndex);
        } else if (options == OptionKind::List) {
            (kind == PickOne ? a.SListBox : a.MListBox).Unload(nListBoxIndex);
        } else if (options == OptionKind::CheckBoxes) {
            range(a.CheckBox, nFirstIndex, nLastIndex);
        } else {
            range(a.Radio, nFirstIndex, nLastIndex);
        }
        ends();
        break;
    }
    case MedicationList:
    case Grid:
        a.Button.Unload(nCmdIndex);
        ends();
        break;
    case Heading:
        ends();
        break;
    case ICD9Code:
        a.MaskBox.Unload(nFirstIndex);
        a.Button.Unload(nCmdIndex);
        ends();
        break;
    case Number:
    case Time:
    case Date:
    case DateTime:
    case Text:
        if (kind == Number && usecombobox) {
            a.Combo.Unload(nFirstIndex);
        } else {
            a.MaskBox.Unload(nFirstIndex);
        }
        ends();
        break;
    case UnitsNumber:
    case MultiNumber:
        range(a.MaskBox, nFirstIndex, nLastIndex);
        // These are the unit labels; the caption is in the same array and goes separately in ends.
        range(a.Label, nFirstLblIndex, nLastLblIndex);
        ends();
        break;
    case ImportText:
        a.TextBox.Unload(nFirstIndex);
        a.Button.Unload(nCmdIndex);
        ends();
        break;
    case CodeList:
        a.TextBox.Unload(nFirstIndex);
        for (const std::int16_t index : {nICDDxCmdIndex, nICDPxCmdIndex, nCPTPxCmdIndex}) {
            // Each button has its own try block, so a missing one does not keep the others, the
            // caption and the frame from being unloaded.
            try {
                a.Button.Unload(index);
            } catch (const std::exception&) {
                // A button that was not built.
            }
        }
        ends();
        break;
    case TextPerOption:
    case TextPerOption35:
    case TextPerOption37:
        a.SListBox.Unload(nListBoxIndex);
        a.TextBox.Unload(nFirstIndex);
        a.Button.Unload(nCmdIndex);
        // Drops the texts of the options and leaves the single entry that a field without options
        // would have.
        optionTexts_.assign(1, std::string());
        ends();
        break;
    case Picture:
        a.SListBox.Unload(nListBoxIndex);
        ends();
        break;
    case ExternalList:
        a.MListBox.Unload(nListBoxIndex);
        // The table is closed with the list, so its file is not held open after the field has left
        // the screen.
        CloseExternalList();
        ends();
        break;
    default:
        // A field of no known kind has its frame and caption only; they go too, or they would
        // stay on the surface under the next screen.
        ends();
        break;
    }
}

} // namespace dictionary
