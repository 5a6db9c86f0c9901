/*
 * Holds the edit type table and the part of the field object that keeps its description and passes
 * it on to its controls. The setters store the new value and touch the window's control arrays
 * only once the field is loaded, so a description can be filled in before any control exists.
 * Control failures are swallowed, leaving the stored value in place. AddFieldData reads the option
 * lists and has a loaded field build its controls again. The tag readers take a field's masks and
 * keywords from its tag text, and members offers part of the object to automation.
 */
#include "dictionary/clsSuperObject.h"

#include "dictionary/FieldHost.h"
#include "dictionary/FieldExternalList.h"

#include "shell/EngineHelpers.h"

#include "platform/ui/MaskedEdit.h"

#include <array>
#include <cmath>
#include <exception>

namespace dictionary {

namespace automation = platform::automation;

namespace {

// Heights and widths of 0 depend on the option count and the controls chosen.
constexpr std::array<EditTypeInfo, 20> editTypes{{
    {PickOne, "PickOne", nullptr, 0, 3000},
    {CheckList, "CheckList", "[Entered]", 0, 3000},
    {MedicationList, "MedicationList", "", 1350, 1950},
    {Heading, "Heading", "", 450, 1950},
    {Grid, "Grid", "", 1350, 1950},
    {ICD9Code, "ICD9Code", nullptr, 1500, 1950},
    {Number, "Number", nullptr, 1050, 1950},
    {Time, "Time", nullptr, 1050, 1950},
    {Date, "Date", nullptr, 1050, 1950},
    {DateTime, "DateTime", nullptr, 1050, 1950},
    {UnitsNumber, "UnitsNumber", nullptr, 0, 3000},
    {Text, "Text", nullptr, 1050, 1950},
    {ImportText, "ImportText", "[Entered]", 2550, 3000},
    {MultiNumber, "MultiNumber", "[Entered]", 0, 3000},
    {TextPerOption, "TextPerOption", "[Entered]", 2550, 3000},
    {Picture, "Picture", "[Entered]", 2400, 3000},
    {CodeList, "CodeList", "[Entered]", 2550, 3000},
    {TextPerOption35, "TextPerOption", "[Entered]", 2550, 3000},
    {TextPerOption37, "TextPerOption", "[Entered]", 2550, 3000},
    {ExternalList, "ExternalList", "[Entered]", 2400, 3000},
}};

// Items each followed by ";"; the text after the last ";" stays at the index of the count.
std::int16_t scanList(const std::string& list, std::vector<std::string>& items)
{
    // Starts with one open item, so the list has one entry more than the count: "A;B;" gives A, B
    // and an empty text with count 2, while "A;B" gives A and B with count 1.
    items.assign(1, std::string());
    std::int16_t count = 0;
    for (char c : list) {
        if (c == ';') {
            ++count;
            items.emplace_back();
        } else {
            items.back() += c;
        }
    }
    return count;
}

} // namespace

std::optional<EditTypeInfo> editTypeInfo(std::int16_t code)
{
    // Codes between the listed ones, such as 8, have no row and give nothing.
    for (const EditTypeInfo& info : editTypes) {
        if (info.code == code) {
            return info;
        }
    }
    return std::nullopt;
}

// Defined here because the header only declares ExternalTable, and the unique_ptr external_ needs
// the complete type to destroy it.
clsSuperObject::clsSuperObject() = default;

clsSuperObject::~clsSuperObject()
{
    CloseExternalList();
}

void clsSuperObject::AddFieldData(const std::string& cData, const std::string& cValues, std::int16_t oldEditType,
                                  automation::Collection* loccollection)
{
    try {
        captions_.clear();
        codes_.clear();
        optionCount_ = 0;
        if (!cData.empty()) {
            optionCount_ = scanList(cData, captions_);
        }
        // For the three kinds named here codes_ stays empty and the count remains that of the
        // captions. For other kinds a code list overrides it: three captions with two codes leave
        // a count of 2. Edit types 35 and 37 do read their codes.
        if (!cValues.empty() && edittype_ != UnitsNumber && edittype_ != MultiNumber && edittype_ != TextPerOption) {
            optionCount_ = scanList(cValues, codes_);
        }
        if (loaded_) {
            // The old controls must go first, by the kind they were built for, since edittype_ may
            // already hold the new kind when this is called.
            UnloadObject(oldEditType);
            LoadObject(loccollection);
        }
    } catch (const std::exception&) {
        // The options read so far stay.
    }
}

void clsSuperObject::setEnabled(bool value)
{
    try {
        enabled_ = value;
        if (loaded_ && !readonly) {
            frame()->setEnabled(value);
            EnableDisable(value, true, false);
        }
        // Runs for read-only and unloaded fields too, although their controls are not touched
        // above.
        if (!value) {
            setData(std::string());
        }
    } catch (const std::exception&) {
        // The state is stored; the controls keep theirs.
    }
}

void clsSuperObject::setFieldTitle(const std::string& value)
{
    fieldTitle_ = value;
    if (loaded_) {
        try {
            host_->controls().Label[nLabelIndex].setText(QString::fromStdString(caption()));
        } catch (const std::exception&) {
            // A caption label that is gone keeps nothing to show.
        }
    }
}

void clsSuperObject::setTitle(const std::string& value)
{
    title_ = value;
    if (loaded_ && (edittype_ == MedicationList || edittype_ == Grid)) {
        try {
            host_->controls().Button[nCmdIndex].setText(QString::fromStdString("Enter " + value));
        } catch (const std::exception&) {
            // As above.
        }
    }
}

void clsSuperObject::setFieldformat(const std::string& value)
{
    // Stored for any kind, but only these three pass the format on as a mask. A format
    // FormatToMask does not know gives an empty mask, which still replaces the old one.
    fieldformat_ = value;
    if (loaded_ && (edittype_ == Time || edittype_ == Date || edittype_ == DateTime)) {
        try {
            host_->controls().MaskBox[nFirstIndex].setMask(QString::fromStdString(FormatToMask(value)));
        } catch (const std::exception&) {
            // The box keeps its mask.
        }
    }
}

void clsSuperObject::setFieldname(const std::string& value)
{
    fieldname_ = value;
    if (loaded_) {
        try {
            platform::ui::setControlTag(*frame(), QString::fromStdString(value));
        } catch (const std::exception&) {
            // As above.
        }
    }
}

void clsSuperObject::setMode(std::int16_t value)
{
    mode_ = value;
    if (loaded_) {
        EnableDisable(true, true, false);
    }
}

void clsSuperObject::setVisible(bool value)
{
    if (loaded_) {
        try {
            frame()->setVisible(value);
        } catch (const std::exception&) {
            // As above.
        }
    }
    // Kept even when the field is not loaded or its frame could not be reached.
    visible_ = value;
}

std::string clsSuperObject::enableOnlyMask() const
{
    const std::string item = shell::get_tag_item(tag, "ENABLEONLY:", ";");
    return item.empty() ? std::string() : item.substr(std::string_view("ENABLEONLY:").size());
}

std::string clsSuperObject::showMask() const
{
    const std::string item = shell::get_tag_item(tag, "CHECKONLY:", ";");
    // The item still begins with its keyword, and "CHECKONLY:" is 10 characters long:
    // "CHECKONLY:101" gives "101", and the bare keyword gives an empty mask.
    return item.size() > 10 ? item.substr(10) : std::string();
}

bool clsSuperObject::hasKeyword(std::string_view keyword) const
{
    // A plain, case-sensitive substring search: a tag with "MONTHYEAROK" also answers true for
    // "YEAROK".
    return tag.find(keyword) != std::string::npos;
}

std::string clsSuperObject::utdCharacter() const
{
    // Empty until SetForm binds a host; isUtdValue then takes no text as the mark.
    return host_ != nullptr ? host_->options().UTDCharacter : std::string();
}

// Needs a bound host, which is not checked here; the setters above test loaded_ before they call
// it.
QWidget* clsSuperObject::frame() const
{
    return &host_->controls().Frame[nFrameIndex];
}

const automation::MemberTable& clsSuperObject::members() const
{
    using automation::Arguments;
    using automation::Variant;
    // Built on the first call and shared by all field objects, so the entries receive the object
    // as an argument and capture nothing. Names with only a get, such as indent and TextData,
    // cannot be assigned through the table.
    static const automation::MemberTable table =
        automation::MemberTable::of<clsSuperObject>()
            .get("fieldname", [](clsSuperObject& o) { return Variant(o.fieldname()); })
            .put("fieldname", [](clsSuperObject& o, const Variant& v) { o.setFieldname(v.toString()); })
            .get("edittype", [](clsSuperObject& o) { return Variant(o.edittype()); })
            .put("edittype", [](clsSuperObject& o, const Variant& v) { o.setEdittype(v.toInt16()); })
            .get("Enabled", [](clsSuperObject& o) { return Variant(o.Enabled()); })
            .put("Enabled", [](clsSuperObject& o, const Variant& v) { o.setEnabled(v.toBool()); })
            .get("indent", [](clsSuperObject& o) { return Variant(o.indent); })
            .get("Status", [](clsSuperObject& o) { return Variant(o.Status); })
            .put("Status", [](clsSuperObject& o, const Variant& v) { o.Status = v.toInt16(); })
            .get("TextData", [](clsSuperObject& o) { return Variant(o.TextData()); })
            .get("data", [](clsSuperObject& o) { return Variant(o.data()); })
            .put("data", [](clsSuperObject& o, const Variant& v) { o.setData(v.toStringOrEmpty()); });
    return table;
}

} // namespace dictionary
