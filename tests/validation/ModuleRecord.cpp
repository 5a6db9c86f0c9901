/*
 * Gives tests the module's real assessment layout and record lines to run against it. Values keyed
 * by location become a fixed-width line in recordLine, and ruleFindings splits that line, runs the
 * record rules on it and returns what they found. Expected findings are written in short form and
 * turned by resolve into the same pairs of order and text, so the two lists can be compared
 * directly. The dictionary copy and the clean values are made once per program, while a layout is
 * loaded anew on each call because a split writes into it.
 */
#include "ModuleRecord.h"

#include "DictionaryFixture.h"
#include "LayoutFixture.h"

#include "validation/RecordLayout.h"
#include "validation/RecordRules.h"
#include "validation/clsError.h"

#include <filesystem>
#include <stdexcept>

namespace validation::testing {

namespace {

// A copy, in a temporary folder, of the dictionary that the build made from data/ for the
// application folder. Copying it is much quicker than writing it again in every test program.
const std::string& dictionaryPath()
{
    // Has to stand before path: the copy is made inside this folder, and statics are destroyed in
    // reverse order, so the folder outlasts the path. Both are set up on the first call; if the
    // copy throws, the next call tries again.
    static const TempFolder folder;
    static const std::string path = [] {
        const auto file = folder / "KESHDICT.MDB";
        std::filesystem::copy_file(MODULE_DICTIONARY, file);
        return file.string();
    }();
    return path;
}

// The functional items at admission (A), discharge (D) and the goals (G): levels of help, modes
// and the other single-digit answers that every assessment carries.
void addFunctionalItems(FieldValues& values)
{
    // The loop variable is a std::string so that item + time joins the two texts, "29" and "A" to
    // "29A"; two plain character pointers could not be added.
    for (const std::string time : {"A", "D"}) {
        for (const char* item : {"29", "30", "31", "32", "37", "38"}) {
            values[item + time] = "4";
        }
        for (const char* item : {"35", "36"}) {
            values[item + time] = "2";
        }
        for (const char* item : {"48", "49", "50", "51"}) {
            values[item + time] = "0";
        }
    }
    // Only the discharge answers are set here, since 27A and 28A are in the list of
    // cleanAssessment.
    values["27D"] = "3";
    values["28D"] = "0";
    for (const std::string time : {"A", "D", "G"}) {
        // The string_view leaves out the closing zero character, which a loop over the bare
        // literal would visit as one more activity. The 18 letters at three times give 54 values,
        // from "39AA" to "39RG".
        for (const char activity : std::string_view("ABCDEFGHIJKLMNOPQR")) {
            values["39" + std::string(1, activity) + time] = "5";
        }
        values["39LM" + time] = "W";
        values["39NM" + time] = "A";
        values["39OM" + time] = "V";
    }
}

} // namespace

std::string moduleDictionaryFolder()
{
    return std::filesystem::path(dictionaryPath()).parent_path().string();
}

std::shared_ptr<platform::automation::Collection> moduleLayout()
{
    auto layout = std::make_shared<platform::automation::Collection>();
    LoadRecordLayout(*layout, dictionaryPath(), "");
    // The loader reports a failure in a message and returns normally, so an empty layout is the
    // sign that nothing loaded. Throwing here names the cause before a test trips over a missing
    // item.
    if (layout->Count() == 0) {
        throw std::runtime_error("the module's assessment layout did not load");
    }
    return layout;
}

const FieldValues& cleanAssessment()
{
    // Built on the first call and then shared, so callers get a const reference;
    // cleanAssessmentWith copies it before changing anything.
    static const FieldValues values = [] {
        FieldValues v{
            {"REC_ID", "B2"},
            {"CORRECTION_NUM", "00"},
            {"1B", "140001"},
            {"STATE_CD", "IL"},
            {"SFTW_ID", "987654320"},
            {"SFT_VER", "17"},
            {"VERSION_CD1", "1.0A"},
            {"FAC_ID", "FAC001"},
            {"VERSION_CD2", "1.01A"},
            {"1A", "SPRINGFIELD REHABILITATION"},
            {"2", "123456789A"},
            {"FAC_DOC_CD", "DOC1"},
            {"4", "MARY"},
            {"5A", "SMITH"},
            {"6", "19500101"},
            {"7", "987654321"},
            {"8", "2"},
            {"9A", "0"},
            {"9B", "0"},
            {"9C", "0"},
            {"9D", "0"},
            {"9E", "0"},
            {"9F", "1"},
            {"10", "02"},
            {"11", "62701"},
            {"12", "20231201"},
            {"13", "20231203"},
            {"14", "1"},
            {"15", "01"},
            {"16", "01"},
            {"17", "2"},
            {"18", "05"},
            {"20A", "02"},
            {"21A", "0001.1"},
            {"22", " 434.91"},
            {"23", "20231130"},
            {"25", "0"},
            {"26", "0"},
            {"27A", "3"},
            {"28A", "0"},
            {"34A", "5"},
            {"41", "0"},
            {"42", "0"},
            {"44A", "01"},
            {"44B", "1"},
            {"45", "2"},
            {"40", "20231215"},
            {"52AA", "00"},
            {"52AD", "00"},
            {"21D", "0001.1"},
            {"34D", "6"},
            {"DATA_END", "%"},
        };
        addFunctionalItems(v);
        return v;
    }();
    return values;
}

// The layout decides the order of the fields. The map cannot, since it sorts locations as text and
// puts "10" before "2".
std::string recordLine(const platform::automation::Collection& layout, const FieldValues& values)
{
    std::string line;
    for (const auto& entry : layout) {
        const auto item = entry.objectAs<clsTARVOVar>();
        std::string text;
        if (const auto value = values.find(item->location); value != values.end()) {
            text = value->second;
        }
        // One call both pads and cuts: "2" in a field of width 3 becomes "2" and two blanks, and
        // text that is too long loses its end. Values are left-aligned, so a leading blank as in
        // item 22 has to be part of the value.
        text.resize(static_cast<std::size_t>(item->length), ' ');
        line += text;
    }
    // The loop above passes over values without a field, so a mistyped location would leave its
    // item blank unnoticed. This turns it into an exception.
    for (const auto& [location, value] : values) {
        if (!layout.Exists(location)) {
            throw std::invalid_argument("no item " + location + " in the layout");
        }
    }
    line.resize(1258);
    return line;
}

// A location that is not in the clean set is added, not refused; recordLine is where an unknown
// one is caught.
FieldValues cleanAssessmentWith(const FieldValues& changes)
{
    FieldValues values = cleanAssessment();
    for (const auto& [location, value] : changes) {
        values[location] = value;
    }
    return values;
}

std::string itemError(const platform::automation::Collection& layout, const std::string& location,
                      const std::string& message)
{
    const auto item = itemOf(layout, location);
    // The location is taken from the item and not from the argument, so the text has the layout's
    // spelling even if the lookup key differed in case.
    return "ERROR:" + message + " (" + item->location + "." + item->form_desc + ")";
}

Findings findingsOf(const platform::automation::Collection& errors)
{
    Findings seen;
    for (const auto& entry : errors) {
        const auto finding = entry.objectAs<clsError>();
        seen.emplace_back(finding->errororder, finding->errorstring);
    }
    return seen;
}

Expected on(std::string location, std::string message)
{
    // The order 0 is a placeholder. A location is given, so resolve takes the item's ExportOrder
    // instead.
    return {std::move(location), std::move(message), 0};
}

Expected warning(const std::string& message)
{
    return {"", "WARNING:" + message, -2};
}

Expected wholeRecord(const std::string& message)
{
    return {"", "ERROR:" + message, -1};
}

// With a location, on("12", "x") becomes the ExportOrder of item 12 and "ERROR:x
// (12.description)". Without one, order and text pass through as they are, so warning("x") gives
// -2 and "WARNING:x". The order of the list is kept and counts in a comparison.
Findings resolve(const platform::automation::Collection& layout, const std::vector<Expected>& expected)
{
    Findings findings;
    for (const Expected& e : expected) {
        if (e.location.empty()) {
            findings.emplace_back(e.order, e.text);
        } else {
            findings.emplace_back(itemOf(layout, e.location)->ExportOrder, itemError(layout, e.location, e.text));
        }
    }
    return findings;
}

Findings ruleFindings(const FieldValues& values, bool AdmCompOnAsmt, bool show_warn)
{
    const auto layout = moduleLayout();
    LayoutView view(layout);
    splitRecord(recordLine(*layout, values), view, false);
    platform::automation::Collection errors;
    RecordRuleContext context{view, errors, show_warn, AdmCompOnAsmt};
    // The groups run in the order of the table and add to one collection, so a later group's
    // findings follow those of an earlier one.
    for (const RecordRuleGroup group : recordRuleGroups()) {
        group(context);
    }
    return findingsOf(errors);
}

} // namespace validation::testing
