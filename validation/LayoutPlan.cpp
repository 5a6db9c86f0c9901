/*
 * Walks a layout once by position to record each item's width, traits and starting column, then
 * resolves the items that are looked up by location to positions. The last step collects the
 * positions to skip between REC_ID and LN_FD. The order matters: the location look-ups go through
 * the pointer map that the first walk fills.
 */
#include "validation/LayoutPlan.h"

#include "validation/LayoutView.h"
#include "validation/RecordLayout.h"

#include <algorithm>
#include <unordered_map>

namespace validation {

// Must not call layout.plan(): the view stores its plan only after this constructor returns, so
// such a call would recurse.
LayoutPlan::LayoutPlan(LayoutView& layout)
    : count(layout.count())
{
    std::unordered_map<const clsTARVOVar*, std::int32_t> positionOf;
    bool negativeWidth = false;
    bool repeated = false;
    std::size_t column = 0;
    fields.reserve(static_cast<std::size_t>(count));
    spans.reserve(static_cast<std::size_t>(count));
    for (std::int32_t position = 1; position <= count; ++position) {
        clsTARVOVar* item = nullptr;
        try {
            item = &layout.at(position);
        } catch (...) {
            unusable = position;
            break;
        }
        // A negative length would become a huge value in the unsigned cast. As 0 it leaves the
        // next column unmoved.
        const std::size_t width = static_cast<std::size_t>(item->length < 0 ? 0 : item->length);
        negativeWidth = negativeWidth || item->length < 0;
        Field& field = fields.emplace_back();
        field.item = item;
        field.width = width;
        field.traits = traitsOf(*item);
        field.oneCharacter = item->length == 1 && !field.traits.checklist;
        // Widths 3, 2 and 4 give the starts 0, 3 and 5.
        spans.push_back({static_cast<std::uint32_t>(column), static_cast<std::uint32_t>(width),
                         isExtraDataField(item->fieldname)});
        column += width;
        // The emplace stands first so that it still runs once a repeat was seen. A repeated item
        // keeps its first position.
        repeated = !positionOf.emplace(item, position).second || repeated;
    }
    regular = unusable == 0 && !negativeWidth && !repeated;

    const auto found = [&layout](std::string_view location) -> clsTARVOVar* {
        try {
            return layout.find(location);
        } catch (...) {
            return nullptr; // no layout item: a use asks again and fails
        }
    };
    const auto positionUnder = [&](std::string_view location) -> std::int32_t {
        // Matches by object identity, so find and at must give the same object for an item. A null
        // from found is never a key in the map and ends as 0.
        const auto place = positionOf.find(found(location));
        return place == positionOf.end() ? 0 : place->second;
    };
    recordType = positionUnder("REC_ID");
    for (std::size_t i = 0; i < ruleItemLocations.size(); ++i) {
        ruleItems[i] = positionUnder(ruleItemLocations[i]);
    }

    const clsTARVOVar* recId = found("REC_ID");
    const clsTARVOVar* lineFeed = found("LN_FD");
    marksSkips = recId != nullptr && lineFeed != nullptr;
    if (marksSkips) {
        // Positions outside the layout, and those that hold no layout item, are passed over.
        const std::int32_t first = std::max(recId->ExportOrder, 1);
        const std::int32_t last = std::min(lineFeed->ExportOrder, count);
        for (std::int32_t p = first; p <= last; ++p) {
            const clsTARVOVar* held = nullptr;
            try {
                held = &layout.at(p);
            } catch (...) {
                continue;
            }
            const clsTARVOVar& item = *held;
            if (item.status_x == "I") {
                skippedOnInactivation.push_back(p);
            }
            if (item.status_adm == "I") {
                skippedOnAdmission.push_back(p);
            }
        }
    }
}

} // namespace validation
