#pragma once

#include "platform/automation/Collection.h"
#include "validation/FieldTraits.h"
#include "validation/clsTARVOVar.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace validation {

// Typed access to a data-record layout collection (items of clsTARVOVar), by 1-based position
// and by location key. Each item is fetched from the collection and cast on its first use and
// remembered, so that checking many records against one layout costs no look-up per field.
// The collection and the layout descriptions of its items must not be changed while a view of it
// is in use (the checks change only data and skipme).
class LayoutView {
public:
    explicit LayoutView(std::shared_ptr<platform::automation::Collection> layout);

    std::int32_t count() const noexcept { return static_cast<std::int32_t>(byPosition_.size()); }

    // The item at the position; AutomationError 9 outside 1..count, 13 for an item that is no
    // clsTARVOVar, as the collection itself answers.
    clsTARVOVar& at(std::int32_t position)
    {
        if (position >= 1 && position <= count()) {
            if (clsTARVOVar* cached = byPosition_[static_cast<std::size_t>(position - 1)].item.get()) {
                return *cached;
            }
        }
        return fetch(position);
    }
    // The item under the key; AutomationError 5 when the collection has no such key.
    clsTARVOVar& item(std::string_view location);
    // What the field checks read from the item at the position, worked out on first use.
    const FieldTraits& traits(std::int32_t position)
    {
        at(position);
        if (const auto& cached = byPosition_[static_cast<std::size_t>(position - 1)].traits) {
            return *cached;
        }
        return workOutTraits(position);
    }

    // The item under the key, or nothing.
    clsTARVOVar* find(std::string_view location);

    const std::shared_ptr<platform::automation::Collection>& collection() const noexcept { return layout_; }

private:
    clsTARVOVar& fetch(std::int32_t position);
    const FieldTraits& workOutTraits(std::int32_t position);

    std::shared_ptr<platform::automation::Collection> layout_;
    struct Entry {
        std::shared_ptr<clsTARVOVar> item;
        std::optional<FieldTraits> traits;
    };
    std::vector<Entry> byPosition_;
    std::unordered_map<std::string, std::shared_ptr<clsTARVOVar>> byKey_;
};

} // namespace validation
