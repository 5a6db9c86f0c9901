/*
 * Keeps values in order and lets an item be found by position or by a case-folded key. Two
 * parallel vectors hold the items and their keys, and a map leads from each non-empty key to its
 * 0-based place, so every insertion or removal has to renumber the map. Positions and keys are
 * both turned into a place by one lookup, which throws before anything is changed. Late-bound
 * calls reach the same methods through a member table.
 */
#include "platform/automation/Collection.h"

#include "platform/automation/AutomationError.h"
#include "platform/automation/CaseFold.h"

namespace platform::automation {

namespace {

// A late-bound argument left out arrives as Empty.
std::optional<Collection::Index> givenIndex(const Variant& argument)
{
    if (argument.isEmpty()) {
        return std::nullopt;
    }
    return Collection::Index(argument);
}

} // namespace

Collection::Index::Index(const Variant& index)
{
    if (index.kind() == VariantKind::String) {
        key_ = index.toString();
        isKey_ = true;
    } else {
        // Any kind but text goes through toInt32, which rounds half to even: 2.5 names position 2.
        // Empty becomes 0, which placeOf rejects.
        position_ = index.toInt32();
    }
}

std::size_t Collection::placeOf(const Index& index) const
{
    if (index.isKey()) {
        const auto found = placeOfKey_.find(foldCase(index.key()));
        if (found == placeOfKey_.end()) {
            throw AutomationError(errors::InvalidProcedureCall);
        }
        return found->second;
    }
    // Checked while still signed, since position 0 less 1 would wrap to a huge size_t.
    if (index.position() < 1 || index.position() > Count()) {
        throw AutomationError(errors::SubscriptOutOfRange);
    }
    return static_cast<std::size_t>(index.position() - 1);
}

void Collection::Add(Variant item, std::string_view key, std::optional<Index> before, std::optional<Index> after)
{
    if (before && after) {
        throw AutomationError(errors::InvalidProcedureCall);
    }
    std::string folded = foldCase(key);
    if (!folded.empty() && placeOfKey_.contains(folded)) {
        throw AutomationError(errors::KeyAlreadyAssociated);
    }
    std::size_t place = items_.size();
    if (before) {
        // Before position 2 gives place 1, after position 2 gives place 2. A bad index throws
        // here, with nothing changed yet.
        place = placeOf(*before);
    } else if (after) {
        place = placeOf(*after) + 1;
    }
    insertAt(place, std::move(item), std::move(folded));
}

void Collection::insertAt(std::size_t place, Variant item, std::string key)
{
    // Everything that allocates comes first, so a failure leaves the collection as it was.
    items_.reserve(items_.size() + 1);
    keys_.reserve(keys_.size() + 1);
    // The key is copied into the map because the original is moved into keys_ below. The new entry
    // already holds its final place, so the loop skips it; inserting at place 1 of three keyed
    // items moves the old places 1 and 2 to 2 and 3.
    const auto added = key.empty() ? placeOfKey_.end() : placeOfKey_.emplace(key, place).first;
    for (auto entry = placeOfKey_.begin(); entry != placeOfKey_.end(); ++entry) {
        if (entry != added && entry->second >= place) {
            ++entry->second;
        }
    }
    const auto offset = static_cast<std::ptrdiff_t>(place);
    items_.insert(items_.begin() + offset, std::move(item));
    keys_.insert(keys_.begin() + offset, std::move(key));
}

const Variant& Collection::Item(const Index& index) const
{
    // The reference points into items_, so a later Add or Remove can invalidate it.
    return items_[placeOf(index)];
}

void Collection::Remove(const Index& index)
{
    const std::size_t place = placeOf(index);
    if (!keys_[place].empty()) {
        // Must come before keys_ is erased, as the map entry is found through the key stored
        // there.
        placeOfKey_.erase(keys_[place]);
    }
    const auto offset = static_cast<std::ptrdiff_t>(place);
    items_.erase(items_.begin() + offset);
    keys_.erase(keys_.begin() + offset);
    // The size is already the reduced one, so equality means the last item went and no place needs
    // lowering.
    if (place != items_.size()) {
        for (auto& entry : placeOfKey_) {
            if (entry.second > place) {
                --entry.second;
            }
        }
    }
}

const MemberTable& Collection::members() const
{
    // Built on the first call and shared by all collections; each handler gets its collection as
    // an argument.
    static const MemberTable table =
        MemberTable::of<Collection>()
            .method("Add", {1, 4},
                    [](Collection& c, Arguments args) {
                        const std::string key = args.size() > 1 ? args[1].toString() : std::string();
                        c.Add(args[0], key, args.size() > 2 ? givenIndex(args[2]) : std::nullopt,
                              args.size() > 3 ? givenIndex(args[3]) : std::nullopt);
                    })
            .method("Item", 1, [](Collection& c, Arguments args) { return c.Item(args[0]); })
            .method("Remove", 1, [](Collection& c, Arguments args) { c.Remove(args[0]); })
            .get("Count", [](Collection& c) { return c.Count(); });
    return table;
}

bool Collection::Exists(std::string_view key) const
{
    return !key.empty() && placeOfKey_.contains(foldCase(key));
}

} // namespace platform::automation
