#pragma once

// The machinery of the cross-item rule tables: the words the conditions are written in, one row
// of a table, and the walk over a table that adds the findings.

#include "validation/LayoutView.h"
#include "validation/RecordRules.h"
#include "validation/RecordText.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

namespace validation::rules {

// The record's items as the conditions read them, fetched by location from the layout; a location
// missing from the layout throws and so ends the record check. A rule group asks for each item
// several times, so the items fetched are remembered, in slots chosen by the address of the text
// naming them (the rules name items by text constants); a slot is used only when it holds the very
// location asked for. The layout does not change while the rules run.
class RuleItems {
public:
    explicit RuleItems(LayoutView& layout) noexcept
        : layout_(layout)
    {
    }

    clsTARVOVar& item(std::string_view location);

    // The item's data as split from the record.
    std::string_view untrimmed(std::string_view location) { return item(location).data; }
    // The data without leading and trailing blanks.
    std::string_view value(std::string_view location) { return text::trim(untrimmed(location)); }
    bool blank(std::string_view location) { return value(location).empty(); }
    // The value is exactly the text, case and all.
    bool is(std::string_view location, std::string_view code) { return value(location) == code; }
    // The value is one of the codes.
    bool isOneOf(std::string_view location, std::initializer_list<std::string_view> codes);
    // The data, untrimmed, is exactly the text.
    bool untrimmedIs(std::string_view location, std::string_view code) { return untrimmed(location) == code; }
    // The number at the start of the data, blanks skipped; 0 when the data begins with none.
    double number(std::string_view location);

private:
    // A copy of the location, so that a slot never refers to the caller's text.
    struct Fetched {
        std::array<char, 15> location{};
        std::uint8_t size = 0;
        clsTARVOVar* item = nullptr;

        bool holds(std::string_view wanted) const noexcept
        {
            return item != nullptr && std::string_view(location.data(), size) == wanted;
        }
    };

    LayoutView& layout_;
    std::array<Fetched, 64> fetched_{}; // 2^6 slots, indexed by the top six bits of a hash
};

// Character n (from 1) of a value; empty past its end.
constexpr std::string_view character(std::string_view value, std::size_t n) noexcept
{
    return text::mid(value, n, 1);
}

// Characters n to m of a value; shorter, or empty, past its end.
constexpr std::string_view characters(std::string_view value, std::size_t n, std::size_t m) noexcept
{
    return text::mid(value, n, m - n + 1);
}

// The character is one of the set. An empty text (a position past the end) counts as found in
// every set.
constexpr bool isOneOfChars(std::string_view character, std::string_view set) noexcept
{
    return character.empty() || set.find(character.front()) != std::string_view::npos;
}

constexpr std::string_view Digits = "0123456789";

enum class Guard {
    Always,
    AdmCompOnAsmt, // the row runs only on a check with AdmCompOnAsmt
};

enum class Link {
    Own,  // the row is tested on its own; it starts a new chain
    Else, // tested only when no row of the chain it continues has added a finding
};

enum class Attach {
    Item,             // errororder is the reported item's ExportOrder, with its location
    UncountedWarning, // errororder -2, no location in the text
};

// One row of a rule table: when the condition holds, one finding on the reported item.
struct ItemRule {
    std::string_view reported;
    bool (*holds)(RuleItems& items);
    std::string_view type;
    std::string_view message;
    Guard guard = Guard::Always;
    Link link = Link::Own;
    Attach attach = Attach::Item;
    // The message is followed by the reported item's untrimmed data and ")."
    bool showsData = false;
};

// Tests the rows in table order and adds a finding for each row that holds.
void runItemRules(std::span<const ItemRule> table, RecordRuleContext& context);

// The item's ExportOrder as the 16-bit errororder of a finding tied to it; an order that does
// not fit is an overflow and ends the record check.
std::int32_t errorOrderOf(const clsTARVOVar& item);

// Adds an ERROR finding tied to the item.
void addItemError(RecordRuleContext& context, const clsTARVOVar& item, std::string_view message);

} // namespace validation::rules
