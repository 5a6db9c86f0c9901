/*
 * Fetches layout items from the collection on first use and answers later requests from two
 * caches, a vector by position and a hash table by key. Both keep shared ownership of what they
 * hand out, so the returned references and pointers last as long as the view. The plan is built on
 * demand from the view itself and points into these caches.
 */
#include "validation/LayoutView.h"

#include "platform/automation/AutomationError.h"
#include "platform/automation/CaseFold.h"
#include "validation/LayoutPlan.h"

namespace validation {

namespace pa = platform::automation;

LayoutView::LayoutView(std::shared_ptr<pa::Collection> layout)
    : layout_(std::move(layout))
{
    if (!layout_) {
        throw pa::AutomationError(pa::errors::ObjectNotSet);
    }
    // Fixes count() for the life of the view; the entries stay empty until fetch fills them.
    byPosition_.resize(static_cast<std::size_t>(layout_->Count()));
}

// Defined here because destroying plan_ needs the complete LayoutPlan, which the header only
// declares.
LayoutView::~LayoutView() = default;

const LayoutPlan& LayoutView::plan()
{
    if (!plan_) {
        // If the constructor throws, plan_ stays null and the next call tries again.
        plan_ = std::make_unique<LayoutPlan>(*this);
    }
    return *plan_;
}

clsTARVOVar& LayoutView::fetch(std::int32_t position)
{
    if (position < 1 || position > count()) {
        throw pa::AutomationError(pa::errors::SubscriptOutOfRange);
    }
    auto& cached = byPosition_[static_cast<std::size_t>(position - 1)].item;
    if (!cached) {
        cached = layout_->Item(position).objectAs<clsTARVOVar>();
        if (!cached) {
            throw pa::AutomationError(pa::errors::ObjectNotSet);
        }
    }
    return *cached;
}

// Folds case before hashing, so keys that equalsIgnoringCase treats as equal get equal hashes. If
// the two disagreed, a remembered key would not be found again.
std::size_t LayoutView::hashOf(std::string_view key) noexcept
{
    std::size_t hash = 14695981039346656037ULL;
    for (const char c : key) {
        hash = (hash ^ static_cast<unsigned char>(pa::foldChar(c))) * 1099511628211ULL;
    }
    // Mixed, so that the low bits that pick a slot differ for keys alike but for one character.
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdULL;
    hash ^= hash >> 33;
    return hash;
}

// Returns the slot that holds the key, or else the empty slot where it belongs; null only while
// there is no table. Slots are never emptied, so reaching an empty one proves the key absent.
LayoutView::KeySlot* LayoutView::slotFor(std::string_view key, std::size_t hash) noexcept
{
    if (byKey_.empty()) {
        return nullptr;
    }
    // Works as a remainder only because the size is a power of two. With 64 slots, the probe goes
    // from slot 63 back to 0.
    const std::size_t mask = byKey_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        KeySlot& slot = byKey_[i];
        if (slot.item == nullptr || (slot.hash == hash && pa::equalsIgnoringCase(slot.key, key))) {
            return &slot;
        }
    }
}

void LayoutView::remember(std::string_view key, std::size_t hash, std::shared_ptr<clsTARVOVar> item)
{
    // At most half full, so that every probe ends at an empty slot.
    if (2 * (keysRemembered_ + 1) > byKey_.size()) {
        // The 33rd key doubles a table of 64, since 2 * 33 exceeds 64. Slots move, so slotFor must
        // be asked again afterwards.
        std::vector<KeySlot> earlier = std::move(byKey_);
        byKey_.assign(earlier.empty() ? 64 : 2 * earlier.size(), KeySlot{});
        for (KeySlot& slot : earlier) {
            if (slot.item != nullptr) {
                *slotFor(slot.key, slot.hash) = std::move(slot);
            }
        }
    }
    KeySlot* slot = slotFor(key, hash);
    slot->hash = hash;
    slot->key = std::string(key);
    slot->item = item.get();
    keptByKey_.push_back(std::move(item));
    ++keysRemembered_;
}

clsTARVOVar* LayoutView::find(std::string_view location)
{
    const std::size_t hash = hashOf(location);
    if (const KeySlot* slot = slotFor(location, hash); slot != nullptr && slot->item != nullptr) {
        return slot->item;
    }
    // Missing keys are not remembered, so each look-up of one asks the collection again.
    if (!layout_->Exists(location)) {
        return nullptr;
    }
    auto item = layout_->Item(location).objectAs<clsTARVOVar>();
    if (!item) {
        throw pa::AutomationError(pa::errors::ObjectNotSet);
    }
    // Taken before item is moved into remember, which leaves it null.
    clsTARVOVar* found = item.get();
    remember(location, hash, std::move(item));
    return found;
}

clsTARVOVar& LayoutView::item(std::string_view location)
{
    clsTARVOVar* found = find(location);
    if (found == nullptr) {
        // The collection's own answer for a missing key.
        layout_->Item(std::string(location));
        throw pa::AutomationError(pa::errors::InvalidProcedureCall);
    }
    return *found;
}

} // namespace validation
