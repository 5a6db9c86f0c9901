#pragma once

#include "platform/automation/AutomationObject.h"
#include "platform/automation/Variant.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform::automation {

// An ordered collection of values, positions counted from 1, each item optionally under a key.
// Keys are compared without regard to case. Failures are AutomationError: 5 for a key that is
// not there (or an index of no use), 9 for a position outside 1..Count, 457 for a key that is
// already there. By name it answers to Add, Item, Remove and Count.
class Collection : public AutomationObject {
public:
    // A position (number) or a key (text). A Variant index is a position when it is a number
    // and a key when it is a text.
    class Index {
    public:
        Index(std::int32_t position) : position_(position) {}
        Index(const char* key) : key_(key), isKey_(true) {}
        Index(std::string_view key) : key_(key), isKey_(true) {}
        Index(const std::string& key) : key_(key), isKey_(true) {}
        Index(const Variant& index);

        bool isKey() const noexcept { return isKey_; }
        std::int32_t position() const noexcept { return position_; }
        const std::string& key() const noexcept { return key_; }

    private:
        std::int32_t position_ = 0;
        std::string key_;
        bool isKey_ = false;
    };

    using const_iterator = std::vector<Variant>::const_iterator;

    // Adds at the end, or before or after the item named (not both). An empty key adds no key.
    void Add(Variant item, std::string_view key = {}, std::optional<Index> before = std::nullopt,
             std::optional<Index> after = std::nullopt);
    const Variant& Item(const Index& index) const;
    // Removes one item; the others keep their order.
    void Remove(const Index& index);
    std::int32_t Count() const noexcept { return static_cast<std::int32_t>(items_.size()); }
    bool Exists(std::string_view key) const;

    const_iterator begin() const noexcept { return items_.begin(); }
    const_iterator end() const noexcept { return items_.end(); }

    const MemberTable& members() const override;

private:
    // 0-based place of the item an index names; throws as Item does.
    std::size_t placeOf(const Index& index) const;
    void insertAt(std::size_t place, Variant item, std::string key);

    std::vector<Variant> items_;
    std::vector<std::string> keys_;                          // folded key of each item, "" for none
    std::unordered_map<std::string, std::size_t> placeOfKey_; // folded key -> 0-based place
};

} // namespace platform::automation
