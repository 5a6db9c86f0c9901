#pragma once

#include "platform/automation/AutomationObject.h"
#include "platform/automation/Collection.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QListWidget;
class QWidget;

namespace platform::ui {
class MaskedEdit;
}

namespace dictionary {

// The field kinds of the dictionary column edittype.
enum EditType : std::int16_t {
    PickOne = 1,
    CheckList = 2,
    MedicationList = 3,
    Heading = 4,
    Grid = 5,
    ICD9Code = 6,
    Number = 7,
    Time = 9,
    Date = 10,
    DateTime = 11,
    UnitsNumber = 16,
    Text = 18,
    ImportText = 30,
    MultiNumber = 31,
    TextPerOption = 32,
    Picture = 33,
    CodeList = 34,
    TextPerOption35 = 35,
    TextPerOption37 = 37,
    ExternalList = 39,
};

// What an edit type is: its label, what its value reads as in a list, and the size its frame
// takes when the view gives none (height and width in twips; 0 where the size depends on the
// options, see defaultSize).
struct EditTypeInfo {
    std::int16_t code;
    const char* label;
    // "[Entered]" for the kinds whose value is not shown as it is, "" for kinds without a value,
    // nothing for kinds shown by their value.
    const char* textData;
    int height;
    int width;
};

// The row of an edit type; nothing for a code of no kind (such a field shows only its frame).
std::optional<EditTypeInfo> editTypeInfo(std::int16_t code);

// The keywords of a field's tag that the field object reads.
inline constexpr std::string_view tagKeywords[] = {
    "COMBOBOX", "INVISIBLE", "CHECKONLY:", "ENABLEONLY:", "NOUTD", "NOUTD;", "YEAROK", "MONTHYEAROK", "MSKCHR",
    "REQDIGIT", "STATE", "ICD9DECIMAL", "ICD9FILT:", "CHECKCLEAR:", "RUNSAVEONCHANGE", "RUNDERIVEONCHANGE",
    "UPPERCASE", "MEDSEARCH", "FEETINCHES", "ALLOWUTD:",
};

class FieldHost;

// The field object: one per field shown on a data-entry screen. It holds the field's dictionary
// description and option lists, builds its controls as members of the window's control arrays
// (FieldHost), lays them out, gives them their tab order, shows its value in them and carries a
// value assigned to it into the case.
class clsSuperObject : public platform::automation::AutomationObject {
public:
    clsSuperObject();
    ~clsSuperObject() override;
    clsSuperObject(const clsSuperObject&) = delete;
    clsSuperObject& operator=(const clsSuperObject&) = delete;

    std::string speak_labels;
    std::string speak_labels_end;
    float top = 0;
    float left = 0;
    float Height = 0;
    float Width = 0;
    // 3 while the screen loads and while the object sets its own controls.
    std::int16_t Status = 3;
    bool HasChanged = false;
    bool usecombobox = false;
    std::int16_t nFieldLen = 0;
    std::int16_t ConvertGroup = 0;
    std::string screenname;
    std::string TimeFormat;
    std::int16_t TabOrder = 0;
    std::int16_t indent = 0;
    bool readonly = false;
    bool mandatory = false;
    std::string tag;
    std::string externalfilter;
    std::int16_t Multiple = 0;
    std::string ParentFieldName;
    std::int16_t nFrameIndex = 0;
    std::int16_t nLabelIndex = 0;
    std::int16_t nListBoxIndex = 0;
    std::int16_t nCmdIndex = 0;
    std::int16_t nICDDxCmdIndex = -1;
    std::int16_t nICDPxCmdIndex = -1;
    std::int16_t nCPTPxCmdIndex = -1;
    std::int16_t nFirstIndex = 0;
    std::int16_t nLastIndex = 0;
    std::int16_t nFirstLblIndex = 0;
    std::int16_t nLastLblIndex = 0;
    std::int16_t ScreenIndex = -1;
    std::int16_t SubScreenIndex = -1;
    bool SaveDataToDb = true;
    bool RunEquations = true;
    bool makeallchecked = false;
    bool makeallunchecked = false;
    bool makecheckUTD = false;
    bool makeallcheckUTD = false;
    bool DoNotDoSaveRule = false;

    // Loads the option captions from cData and, unless the edit type keeps its count by the
    // captions (16, 31, 32), the option codes from cValues; the option count follows the last
    // list read. Items are each followed by ";"; a last item without one is kept past the count.
    // A loaded field builds its controls again for the new options (its old ones were built for
    // oldEditType).
    void AddFieldData(const std::string& cData, const std::string& cValues, std::int16_t oldEditType,
                      platform::automation::Collection* loccollection);

    std::int16_t edittype() const { return edittype_; }
    void setEdittype(std::int16_t value) { edittype_ = value; }
    bool Enabled() const { return enabled_; }
    // Disabling also empties the value (assigned through data).
    void setEnabled(bool value);
    const std::string& FieldTitle() const { return fieldTitle_; }
    void setFieldTitle(const std::string& value);
    const std::string& Title() const { return title_; }
    void setTitle(const std::string& value);
    std::int16_t FieldLen() const { return nFieldLen; }
    void setFieldLen(std::int16_t value);
    const std::string& Fieldformat() const { return fieldformat_; }
    void setFieldformat(const std::string& value);
    const std::string& fieldname() const { return fieldname_; }
    void setFieldname(const std::string& value);
    std::int16_t mode() const { return mode_; }
    void setMode(std::int16_t value);
    bool Visible() const { return visible_; }
    void setVisible(bool value);
    std::int16_t Order() const { return order_; }
    void setOrder(std::int16_t value) { order_ = value; }

    // The value as the system reads it: trimmed for most kinds, empty when the stored value of a
    // number, time or date does not hold (IsValueValid); empty on a failure.
    std::string data();
    // Assigns a value: stored; while the screen is not loading also shown, coloured, its enable
    // and disable rules run when it changed, and written into the case.
    void setData(const std::string& value);
    // The stored value as it stands.
    const std::string& storedValue() const { return value_; }
    // The last text taken from the controls or assigned.
    const std::string& enteredText() const { return entered_; }
    // The display text: the chosen option's caption, "[Entered]", or the value.
    std::string TextData();
    // Shows a value in the controls.
    void SetData(const std::string& cString);
    // Colours the caption label by the field's state.
    void SetColor();

    // Binds the field to the window and session it is shown in.
    void SetForm(FieldHost& host);
    void Initialize();
    // Builds, lays out and shows the field's controls with its value and enabled state.
    void LoadObject(platform::automation::Collection* loccollection);
    void Resize();
    void SetTabIndex();
    void EnableDisable(bool Bool, bool bIncludeLabel, bool noaction);
    // Removes the controls built for oldEditType (0: the present edit type).
    void UnloadObject(std::int16_t oldEditType);
    bool loaded() const { return loaded_; }

    // Leaving the field (the control at nIndex lost the focus; bForceEval -1 evaluates even when
    // the focus stayed on the field): its value checked, written, warned about, its save, exit
    // and derive rules run. False keeps the user in the field, the focus back on its control.
    bool Lostfocus(std::int16_t nIndex, std::int16_t bForceEval);
    // A user action on a control of the field (nIndex -1: a clear request): the value read from
    // the controls by edit type, then enabling, save and derive on change and a dependent
    // external list. bRunEnabled comes back true when the window must apply enabled states.
    // cTag, cKeyCode and cShift are not read.
    void changed(std::int16_t nIndex, std::int16_t nAction, bool& bRunEnabled, const std::string& cTag,
                 std::int16_t cKeyCode, std::int16_t cShift, platform::automation::Collection* loccollection);
    // A typed character offered as a hot key: true when the hot-key rules gave a value, which the
    // next change event stores.
    bool hotkey(std::int16_t locchar);
    // The message a stored value is refused with when it fails the field's checks (no number,
    // date, time or ICD-9 code; more whole digits or decimals than the format; digits a
    // "REQDIGIT" field lacks; no state code for "STATE"); empty when it passes, as an empty or
    // unable-to-determine value always does. An ICD-9 code gets its point as it is checked.
    std::string valueCheckMessage();
    // Whether a typed key (or with -999 the whole text) is allowed by the option codes.
    bool allowed_values(std::int16_t lockeyascii, const std::string& loctext, std::int16_t selected_length);
    // Whether the text is one of the 53 state codes.
    bool IsState(const std::string& locstate) const;

    // Sets the characters the digits 0 to 9 of a masked box accept from the "MSKCHR" keywords.
    void MaskChar_BuildCustom(const std::string& loctag, platform::ui::MaskedEdit& locmask);

    std::int16_t optionCount() const { return optionCount_; }
    const std::vector<std::string>& optionCaptions() const { return captions_; }
    const std::vector<std::string>& optionCodes() const { return codes_; }
    // The texts of a text-per-option field, indexes 0 to the option count.
    const std::vector<std::string>& optionTexts() const { return optionTexts_; }
    // The "ENABLEONLY:" mask of the tag; empty when the tag has none.
    std::string enableOnlyMask() const;
    // Whether the tag holds the keyword (anywhere, as the field object reads it).
    bool hasKeyword(std::string_view keyword) const;

    const platform::automation::MemberTable& members() const override;

private:
    struct ExternalTable;
    enum class OptionKind { DropDown, List, CheckBoxes, Radios };

    void BuildControls(const std::string& caption, std::int16_t& frameIndex,
                       platform::automation::Collection* loccollection);
    void buildOptionControls();
    void buildUnits();
    // The mask of an option's box of a units or multi-number field of the length.
    std::string unitBoxMask(std::int16_t option, std::int16_t length) const;
    void buildExternalList(platform::automation::Collection* loccollection);
    bool OpenExternalList(platform::automation::Collection* loccollection);
    void CloseExternalList();
    std::string MaskCharSet(const std::string& spec) const;
    void layoutOptions();
    void layoutUnits();
    void layoutCodeButtons(double textBoxTop, double textBoxHeight);
    void unloadControls(std::int16_t kind);
    std::string caption() const;
    OptionKind optionKind(std::int16_t kind) const;
    std::string showMask() const;
    bool IsValueValid();
    // The message of the further checks of a valid value (digits, decimals, required digits,
    // state codes); empty when it passes.
    std::string checkFailure() const;
    // The message of a value that does not hold; empty when it holds (told is false for a value
    // that fails without a message).
    std::string invalidValueMessage() const;
    // Writes the value into the case when the field writes and the case may be written; false
    // when the write failed (told).
    bool storeValue();
    // The control the focus goes back to after a refused leave.
    QWidget* leaveControl(std::int16_t nIndex) const;
    void refuseLeave(QWidget* control, const std::string& message, int style);
    void readControls(std::int16_t nIndex, std::int16_t nAction);
    void readCheckList(std::int16_t nIndex, std::int16_t nAction);
    void readUnits(std::int16_t nIndex, bool utdRequest);
    void readExternalList(std::int16_t nIndex);
    void pickCodes(std::int16_t nIndex);
    void enterPicture();
    void RunEnableDisableAfterChange(const std::string& oldValue, bool& bEDChange);
    std::string utdCharacter() const;
    std::string formatted(const std::string& value) const;
    void showUnits(const std::string& value);
    void showExternalList(const std::string& value);
    void showCheckList(const std::string& value);
    void SplitOptionTexts(const std::string& value);
    std::string textsPerOption() const;
    QWidget* frame() const;
    // The one input control of a number, time, date, date-time or text field: its editable combo
    // box or its masked box.
    QWidget& singleInput() const;
    // The list of a pick-one or check-list field shown as a list: single or multiple selection.
    QListWidget& optionList() const;

    FieldHost* host_ = nullptr;
    bool loaded_ = false;
    std::int16_t edittype_ = 0;
    std::string fieldname_;
    std::string fieldTitle_;
    std::string fieldformat_;
    std::string title_;
    std::int16_t order_ = 0;
    bool enabled_ = true;
    bool visible_ = true;
    std::int16_t mode_ = 0;
    std::string value_;
    std::string entered_;
    std::vector<std::string> captions_;
    std::vector<std::string> codes_;
    std::vector<std::string> optionTexts_;
    std::int16_t optionCount_ = 0;
    std::unique_ptr<ExternalTable> external_;
    // The value a hot key left for the next change event.
    bool hotkeyPending_ = false;
    std::string hotkeyValue_;
};

// Date texts of the field object.
// A typed date of digits completed to a date text: six digits as MMDDYY, more as YYYYMMDD, else
// read the other way; unchanged when neither gives a date. A text that is no number is given
// as "MM/DD/YYYY" when it is a date.
std::string CompleteDateDigits(const std::string& text);
// A date text from one of the formats the dictionary uses to "MM/DD/YY" or "MM/DD/YYYY".
std::string ConvertDateText(const std::string& text, const std::string& inputFormat,
                            const std::string& outputFormat);
// The text with its date and time separators blanked; a run of the unable-to-determine
// character stays as it is.
std::string BlankDateSeparators(const std::string& text, const std::string& utdCharacter);
// A date or time text in a display format ("MM/DD/YYYY", "HH:NN", "DD-MMM-YY", ...); a text
// that is no date or time is given back as it is.
std::string formatDateText(const std::string& text, const std::string& format);
// The display format as a mask for the masked box; empty for a format it does not know.
std::string FormatToMask(const std::string& format);

} // namespace dictionary
