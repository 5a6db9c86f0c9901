#pragma once

#include "platform/automation/AutomationObject.h"
#include "platform/automation/Collection.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// The field object: one per field shown on a data-entry screen. This is its model: the
// dictionary description, the option lists, the edit type and the simple properties, which store
// their values. Building, laying out and showing the controls comes with the data-entry window.
class clsSuperObject : public platform::automation::AutomationObject {
public:
    clsSuperObject();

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
    void AddFieldData(const std::string& cData, const std::string& cValues, std::int16_t oldEditType,
                      platform::automation::Collection* loccollection);

    std::int16_t edittype() const { return edittype_; }
    void setEdittype(std::int16_t value) { edittype_ = value; }
    bool Enabled() const { return enabled_; }
    // Disabling also empties the value.
    void setEnabled(bool value);
    const std::string& FieldTitle() const { return fieldTitle_; }
    void setFieldTitle(const std::string& value) { fieldTitle_ = value; }
    const std::string& Title() const { return title_; }
    void setTitle(const std::string& value) { title_ = value; }
    std::int16_t FieldLen() const { return nFieldLen; }
    void setFieldLen(std::int16_t value) { nFieldLen = value; }
    const std::string& Fieldformat() const { return fieldformat_; }
    void setFieldformat(const std::string& value) { fieldformat_ = value; }
    const std::string& fieldname() const { return fieldname_; }
    void setFieldname(const std::string& value) { fieldname_ = value; }
    std::int16_t mode() const { return mode_; }
    void setMode(std::int16_t value) { mode_ = value; }
    bool Visible() const { return visible_; }
    void setVisible(bool value) { visible_ = value; }
    std::int16_t Order() const { return order_; }
    void setOrder(std::int16_t value) { order_ = value; }

    // The stored value; assigning it while Status is 0 marks the field changed.
    const std::string& data() const { return value_; }
    void setData(const std::string& value);

    std::int16_t optionCount() const { return optionCount_; }
    const std::vector<std::string>& optionCaptions() const { return captions_; }
    const std::vector<std::string>& optionCodes() const { return codes_; }
    // The "ENABLEONLY:" mask of the tag; empty when the tag has none.
    std::string enableOnlyMask() const;
    // Whether the tag holds the keyword (anywhere, as the field object reads it).
    bool hasKeyword(std::string_view keyword) const;

    const platform::automation::MemberTable& members() const override;

private:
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
    std::vector<std::string> captions_;
    std::vector<std::string> codes_;
    std::int16_t optionCount_ = 0;
};

} // namespace dictionary
