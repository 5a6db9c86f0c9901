/*
 * Turns a fixed-width record into the rows GeneralReport prints. build_report_rows walks the
 * dictionary's items in screen order, looks up each item's place in the layout table, cuts the
 * value out with get_item_value and appends rows with add_report_row. build_current_prior does the
 * same for a pair of prior and current items, on recordsets its caller has opened. Rows are only
 * appended, so those made before a failure stay.
 */
#include "reporting/ScreenReportRows.h"

#include "reporting/LibraryMessage.h"

#include "shell/shareable.h"

#include "platform/automation/CaseFold.h"
#include "platform/dao/Definitions.h"

#include <optional>

namespace reporting {

namespace dao = platform::dao;
using shell::count_char;
using shell::get_delimited_field;
using shell::toUpperAscii;
using shell::trimBlanks;

namespace {

// Edit types as the dictionary stores them. A type without a constant here is handled as plain
// text.
constexpr long PickOne = 1;
constexpr long CheckList = 2;
constexpr long DateItem = 10;

std::string text(const dao::Variant& value)
{
    return value.isNull() ? std::string() : value.toString();
}

std::string field(dao::Recordset& records, const char* name)
{
    return text(records.Fields(name).Value());
}

// Reads leading digits, so "12 x" gives 12. Blank, non-numeric or too large text gives 0, which as
// a start makes get_item_value return an empty value.
long number(const std::string& value)
{
    try {
        return std::stol(trimBlanks(value));
    } catch (const std::exception&) {
        return 0;
    }
}

void tell(const std::string& message)
{
    showLibraryMessage(message);
}

// "PRIOR" at the first, second or third character of the title.
bool isPriorTitle(const std::string& title)
{
    // The position is counted after trimming: "(Prior)" has it at 1 and counts, "Item prior" has
    // it at 5 and does not.
    const std::size_t at = toUpperAscii(trimBlanks(title)).find("PRIOR");
    return at != std::string::npos && at <= 2;
}

// The inner joins drop items without a master record, and an item shown on two screens comes
// twice. The sort keeps a screen's items together, which the heading rows depend on.
const char* itemQuery =
    "SELECT MASTER.fieldname AS thefieldname, MASTER.Title AS thefieldtitle, MASTER.edittype AS theedittype, "
    "SCREENS.screenname AS thescreen, SCREENS.FieldTitle AS thescreentitle, MASTER.FieldData AS fielddata, "
    "MASTER.fieldvalue AS fieldvalue FROM SCREENSETS INNER JOIN SCREENS ON SCREENSETS.screensetname = "
    "SCREENS.screensetname INNER JOIN VIEWS ON SCREENS.screenname = VIEWS.screenname INNER JOIN MASTER ON "
    "VIEWS.fieldname = MASTER.fieldname WHERE SCREENSETS.screensetname = ? ORDER BY SCREENS.\"order\", VIEWS.\"order\"";

} // namespace

void add_report_row(RowTable& locarr, const std::string& text, const std::string& kind, bool flag2, bool flag3,
                    bool flag4, const std::string& value)
{
    // The column order is fixed, since Detail_format reads by index: text 0, kind 1, bold 2 and
    // value 5.
    locarr.push_back({text, kind, flag2 ? "T" : "", flag3 ? "T" : "", flag4 ? "T" : "", value});
}

// Returns the value of one field. The start is 1-based; a date comes back as month/day/year, a
// pick-one item as the position of its code in the list, and other types as the raw characters.
std::string get_item_value(const std::string& record, long start, long length, long edittype, const std::string& codes)
{
    // Keeps substr from throwing on a start beyond the record, and a negative length from becoming
    // a huge one. A start just past the end passes and gives an empty string; a field running over
    // the end is cut short.
    if (start < 1 || length < 0 || static_cast<std::size_t>(start - 1) > record.size()) {
        return {};
    }
    const std::string raw = record.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(length));
    if (edittype == DateItem) {
        // A blank date stays empty instead of printing two bare slashes.
        if (trimBlanks(raw).empty()) {
            return {};
        }
        // The cuts below need eight characters; the third one would throw on a text shorter than
        // six.
        const std::string padded = shell::pad_right(raw, 8);
        return padded.substr(4, 2) + "/" + padded.substr(6, 2) + "/" + padded.substr(0, 4);
    }
    // With codes "1;2;9;" and a raw "9" the result is "2", the third position counted from 0. The
    // comparison is exact, blanks included, and a code counts only once a semicolon closes it. No
    // match gives an empty string, so no box is ticked later.
    if (edittype == PickOne) {
        std::string code;
        int position = 0;
        for (const char c : codes) {
            if (c != ';') {
                code += c;
                continue;
            }
            if (code == raw) {
                return std::to_string(position);
            }
            ++position;
            code.clear();
        }
        return {};
    }
    return raw;
}

// Appends the rows of the chosen screens to locarr. It sets cancel only when nothing at all was
// picked; database failures are shown in a message box and leave cancel false, so the caller still
// goes on with the rows there are.
void build_report_rows(bool& cancel, const std::string& record, RowTable& locarr, const std::string& screensetname,
                       const std::string& dictionaryPath, const std::string& layoutTable,
                       const std::vector<std::string>& screens, bool report_facility, bool report_patient,
                       bool report_system, const std::string& patient_id)
{
    std::string screenList;
    for (const std::string& screen : screens) {
        screenList += screen + ";";
    }
    // An empty choice gets the marker "NONE;", which the two tests below look for.
    if (screenList.empty()) {
        screenList = "NONE;";
    }
    if (screenList == "NONE;" && !report_facility && !report_patient && !report_system) {
        cancel = true;
        return;
    }
    cancel = false;
    // Only the extra parts were picked, so there are no screen rows to make and the dictionary is
    // not opened.
    if (screenList == "NONE;") {
        return;
    }
    dao::Database dictionary;
    std::optional<dao::Recordset> items;
    std::optional<dao::Recordset> layout;
    try {
        dictionary = dao::OpenDatabase(dictionaryPath, false, true);
        items = dictionary.OpenRecordset(itemQuery, dao::dbOpenSnapshot, {dao::Variant(screensetname)});
    } catch (const std::exception& failure) {
        tell(failure.what());
        return;
    }
    try {
        // Seek and an index need a table-type recordset; a snapshot cannot do this.
        layout = dictionary.OpenRecordset(dictionary.TableDefs(layoutTable).name, dao::dbOpenTable, {}, dao::dbReadOnly);
        layout->setIndex("reportorder");
    } catch (const std::exception& failure) {
        tell(failure.what());
        // The items are still listed without the layout: plain ones get their title without a
        // value from the record, while check lists and pick-one items give no rows.
        layout.reset();
    }
    // Semicolons on both sides make the search match whole names: in ";A1;B;" the screen "1" is
    // not found, while "A1" is.
    const std::string enclosed = ";" + screenList;
    std::string previousScreen;
    while (!items->EOF_()) {
        // One try per item: a failing item is reported and the loop goes on. MoveNext stands after
        // the handler, or the same item would fail forever.
        try {
            const std::string fieldname = field(*items, "thefieldname");
            const std::string title = field(*items, "thefieldtitle");
            const long edittype = number(field(*items, "theedittype"));
            const std::string screen = field(*items, "thescreen");
            const std::string captions = field(*items, "fielddata");
            const std::string codes = field(*items, "fieldvalue");
            bool found = false;
            if (layout) {
                // The second key value is 1 for a check list, whose entries are numbered from
                // there, and 0 for an item with a single field.
                layout->Seek("=", dao::Variant(fieldname), dao::Variant(static_cast<std::int64_t>(edittype == CheckList ? 1 : 0)));
                found = !layout->NoMatch();
            }
            const bool chosen = screenList == "ALL;" || enclosed.find(";" + screen + ";") != std::string::npos;
            // Items whose names begin with CMG are left out even on a chosen screen.
            const bool passes = chosen && fieldname.substr(0, 5) != "CMG";
            if (passes) {
                if (screen != previousScreen) {
                    add_report_row(locarr, field(*items, "thescreentitle"), "S", false, false, false, "");
                }
                std::string value;
                const std::string start = found ? field(*layout, "strt") : std::string();
                if (found && !trimBlanks(start).empty()) {
                    // A layout record with a blank start is skipped here, leaving the value empty.
                    value = get_item_value(record, number(start), number(field(*layout, "Len")), edittype, codes);
                } else if (!found && trimBlanks(fieldname) == "KESH5B") {
                    // This item has no place in the record; its value comes from the caller.
                    value = patient_id;
                }
                value = trimBlanks(value);
                if (!isPriorTitle(title)) {
                    // Counts closing semicolons, so "Yes;No;" has two options.
                    const int options = count_char(captions, ';');
                    if (edittype == CheckList) {
                        if (found) {
                            std::string heldCaption;
                            std::string heldValue;
                            int counter = 0;
                            bool holding = false;
                            // Seek left the layout on entry 1, and the item's further entries
                            // follow it in index order. The end test must come first, as no field
                            // can be read past the last record.
                            while (!layout->EOF_() && platform::automation::equalsIgnoringCase(field(*layout, "fieldname"), fieldname)) {
                                if (number(field(*layout, "checklistcnt")) == 1) {
                                    // A list with a single option prints just its box, without a
                                    // title row above it.
                                    if (options > 1) {
                                        add_report_row(locarr, title, "", false, false, false, "");
                                    }
                                    // Entry 1 belongs to the last caption and is held back to be
                                    // printed last. With captions "A;B;C;" it takes C, entry 2
                                    // takes A and entry 3 takes B, so the rows come out as A, B,
                                    // C.
                                    heldCaption = get_delimited_field(captions, options - 1, ';');
                                    heldValue = value;
                                    holding = true;
                                    counter = 1;
                                } else {
                                    const std::string entryStart = field(*layout, "strt");
                                    const std::string entry =
                                        trimBlanks(entryStart).empty()
                                            ? std::string()
                                            : trimBlanks(get_item_value(record, number(entryStart),
                                                                        number(field(*layout, "Len")), CheckList, codes));
                                    add_report_row(locarr, get_delimited_field(captions, counter - 1, ';'), "T", false,
                                                   false, false, entry);
                                    ++counter;
                                }
                                layout->MoveNext();
                            }
                            if (holding) {
                                add_report_row(locarr, heldCaption, "T", false, false, false, heldValue);
                            }
                        }
                    } else if (edittype == PickOne) {
                        if (found) {
                            if (options > 1) {
                                add_report_row(locarr, title, "", false, false, false, "");
                            }
                            for (int j = 0; j < options; ++j) {
                                // The value is already a position, so "1" ticks the second option.
                                // An empty value equals no position and leaves the boxes blank.
                                add_report_row(locarr, get_delimited_field(captions, j, ';'), "T", false, false, false,
                                               value == std::to_string(j) ? "1" : "");
                            }
                        }
                    } else {
                        add_report_row(locarr, title, "", false, false, false, value);
                    }
                }
            }
            previousScreen = screen;
        } catch (const std::exception& failure) {
            tell(failure.what());
        }
        items->MoveNext();
    }
    items->Close();
    if (layout) {
        layout->Close();
    }
    dictionary.Close();
}

// Adds the rows for a pair of prior and current items, starting at the current record of locRS. It
// scans forward three times, for the heading, the current item and the prior item, going back to
// the start each time. The caller must have set the index of loctable, since Seek uses it.
void build_current_prior(dao::Recordset& locRS, RowTable& locarr, const std::string& datastring, dao::Recordset& loctable)
{
    // A field that is not found and a lookup that fails both give no value; the callers below
    // treat that as empty, so the options print unticked.
    auto valueOf = [&](const std::string& fieldname, long edittype, const std::string& codes) -> std::optional<std::string> {
        try {
            loctable.Seek("=", dao::Variant(fieldname), dao::Variant(static_cast<std::int64_t>(0)));
            if (loctable.NoMatch()) {
                return std::nullopt;
            }
            return get_item_value(datastring, number(field(loctable, "strt")), number(field(loctable, "Len")), edittype,
                                  codes);
        } catch (const std::exception&) {
            return std::nullopt;
        }
    };
    try {
        const dao::Bookmark start = locRS.Bookmark();
        std::optional<dao::Bookmark> end;
        // The pair's heading.
        for (; !locRS.EOF_(); locRS.MoveNext()) {
            const std::string title = field(locRS, "thefieldtitle");
            const std::string trimmed = trimBlanks(title);
            if (!trimmed.empty() && (trimmed[0] == '(' || trimmed[0] == '[')) {
                add_report_row(locarr, title, "", false, false, false, "");
                add_report_row(locarr, "      Prior   Current", "", false, false, false, "");
                // Remembers the record that gave the heading, so the set can be left there at the
                // end.
                end = locRS.Bookmark();
                break;
            }
            if (title.find("Current") != std::string::npos) {
                add_report_row(locarr, "      Prior   Current", "", false, false, false, "");
                end = locRS.Bookmark();
                break;
            }
        }
        // The current item and its option list.
        locRS.setBookmark(start);
        std::string options;
        std::string current;
        for (; !locRS.EOF_(); locRS.MoveNext()) {
            const std::string upper = toUpperAscii(field(locRS, "thefieldtitle"));
            // Accepts the bare word or a title such as "(a) Current", in any case.
            if (trimBlanks(upper) == "CURRENT" || upper.find(") CURRENT") != std::string::npos) {
                options = field(locRS, "fielddata");
                current = valueOf(field(locRS, "thefieldname"), number(field(locRS, "theedittype")),
                                  field(locRS, "fieldvalue"))
                              .value_or("");
                break;
            }
        }
        const int n = count_char(options, ';');
        // The prior item: a box per option of the pair, then its own extra option.
        locRS.setBookmark(start);
        for (; !locRS.EOF_(); locRS.MoveNext()) {
            if (!isPriorTitle(field(locRS, "thefieldtitle"))) {
                continue;
            }
            const std::string prior = valueOf(field(locRS, "thefieldname"), number(field(locRS, "theedittype")),
                                              field(locRS, "fieldvalue"))
                                          .value_or("");
            for (int j = 0; j < n; ++j) {
                const std::string code = std::to_string(j);
                // Prior digit first, as Detail_format expects: with prior "0" and current "1",
                // option 0 gets "10" and option 1 gets "01".
                add_report_row(locarr, get_delimited_field(options, j, ';'), "D", false, false, false,
                               std::string(prior == code ? "1" : "0") + (current == code ? "1" : "0"));
            }
            // The prior item has one option more than the pair. With two shared options it is
            // number 2, and it prints as a single box.
            add_report_row(locarr, get_delimited_field(field(locRS, "fielddata"), n, ';'), "T", false, false, false,
                           prior == std::to_string(n) ? "1" : "");
            break;
        }
        // Without a heading the set stays where the last scan stopped.
        if (end) {
            locRS.setBookmark(*end);
        }
    } catch (const std::exception&) {
        // The scan that failed ends; the rows so far stay.
    }
}

} // namespace reporting
