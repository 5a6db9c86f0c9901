#pragma once

// The machinery of the cross-item rule tables: the words the conditions are written in, one row
// of a table, and the walk over a table that adds the findings.

#include "validation/LayoutPlan.h"
#include "validation/LayoutView.h"
#include "validation/RecordFields.h"
#include "validation/RecordRules.h"
#include "validation/RecordText.h"
#include "validation/RuleItem.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

namespace validation::rules {

// The record's items as the conditions read them. The rules name their items as RuleItem, which
// the layout's plan has resolved to positions: a read is the record's field at that position
// (the record check's fields, or the item's data), without a look-up. An item the layout does
// not have at a position of its own is asked of the layout at each use, so that a location
// missing from the layout throws there and ends the record check. Any item of the layout can be
// fetched by its location text too.
class RuleItems {
public:
    explicit RuleItems(LayoutView& layout);
    explicit RuleItems(RecordRuleContext& context);

    clsTARVOVar& item(std::string_view location);
    clsTARVOVar& itemOf(RuleItem named);

    // The item's data as split from the record. (The conditions are many small functions that
    // read items: the reads go inline into them.)
    [[gnu::always_inline]] std::string_view untrimmed(RuleItem named)
    {
        const std::int32_t position = positions_[named.index()];
        if (position == 0) {
            return unplaced(named);
        }
        return fields_ != nullptr ? fields_->text(position) : std::string_view(layout_.at(position).data);
    }
    // The data without leading and trailing blanks.
    [[gnu::always_inline]] std::string_view value(RuleItem named) { return text::trim(untrimmed(named)); }
    [[gnu::always_inline]] bool blank(RuleItem named) { return text::isBlankText(untrimmed(named)); }
    // The value is exactly the text, case and all.
    bool is(RuleItem named, std::string_view code) { return value(named) == code; }
    // The value is one of the codes.
    bool isOneOf(RuleItem named, std::initializer_list<std::string_view> codes);
    // The data, untrimmed, is exactly the text.
    bool untrimmedIs(RuleItem named, std::string_view code) { return untrimmed(named) == code; }
    // The number at the start of the data, blanks skipped; 0 when the data begins with none.
    double number(RuleItem named);

private:
    std::string_view unplaced(RuleItem named);

    LayoutView& layout_;
    const std::int32_t* positions_;
    const RecordFields* fields_ = nullptr;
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
    RuleItem reported;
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
