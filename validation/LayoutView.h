#pragma once

#include "platform/automation/Collection.h"
#include "validation/clsTARVOVar.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace validation {

struct LayoutPlan;

// Typed access to a data-record layout collection (items of clsTARVOVar), by 1-based position
// and by location key. Each item is fetched from the collection and cast on its first use and
// remembered, so that checking many records against one layout costs no look-up per field; what
// the checks read of the layout is worked out once, on the first check (plan).
// The collection and the layout descriptions of its items must not be changed while a view of it
// is in use (the checks change only data and skipme).
class LayoutView {
public:
    explicit LayoutView(std::shared_ptr<platform::automation::Collection> layout);
    ~LayoutView();
    LayoutView(const LayoutView&) = delete;
    LayoutView& operator=(const LayoutView&) = delete;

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
    // What the checks read of the layout.
    const LayoutPlan& plan();

    // The item under the key, or nothing.
    clsTARVOVar* find(std::string_view location);

    const std::shared_ptr<platform::automation::Collection>& collection() const noexcept { return layout_; }

private:
    clsTARVOVar& fetch(std::int32_t position);

    std::shared_ptr<platform::automation::Collection> layout_;
    struct Entry {
        std::shared_ptr<clsTARVOVar> item;
    };
    std::vector<Entry> byPosition_;
    // The items found by key so far, in an open-addressing table: keys are compared as the
    // collection compares them, without making a folded copy of the key, since the rules of a
    // record look up hundreds of items.
    struct KeySlot {
        std::size_t hash = 0;
        std::string key;
        clsTARVOVar* item = nullptr; // empty slot when null
    };
    static std::size_t hashOf(std::string_view key) noexcept;
    KeySlot* slotFor(std::string_view key, std::size_t hash) noexcept;
    void remember(std::string_view key, std::size_t hash, std::shared_ptr<clsTARVOVar> item);

    std::vector<KeySlot> byKey_;
    std::size_t keysRemembered_ = 0;
    std::vector<std::shared_ptr<clsTARVOVar>> keptByKey_; // keeps the items found by key alive
    std::unique_ptr<LayoutPlan> plan_;
};

} // namespace validation
