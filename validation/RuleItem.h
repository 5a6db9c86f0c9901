#pragma once

// The items that the record rules name. Each is known at compile time by its place in one list,
// so that a layout resolves all of them to its positions once (LayoutPlan) and a rule reads an
// item by that place, without a look-up by its location.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace validation {

inline constexpr auto ruleItemLocations = std::to_array<std::string_view>({
    "2",   "6",   "7",   "9A",  "9B",  "9C",  "9D",  "9E",  "9F",  "12",  "13",  "16",  "17",  "18",  "19",
    "20A", "20B", "21A", "21D", "22",  "23",  "24A", "24B", "24C", "24D", "24E", "24F", "24G", "24H", "24I",
    "24J", "33A", "33D", "34A", "34D", "40",  "42",  "43A", "43B", "43C", "43D", "43E", "43F", "44A", "44B",
    "45",  "47A", "47B", "47C", "47D", "47E", "47F", "52AA", "52BA", "52CA", "52DA", "52EA", "52FA", "52AD",
    "52BD", "52CD", "52DD", "52ED", "52FD",
});

// An item a rule names, written as its location: RuleItem("20A"). A location missing from the list
// does not compile.
class RuleItem {
public:
    template <std::size_t N>
    consteval RuleItem(const char (&location)[N])
        : index_(indexOf(std::string_view(location, N - 1)))
    {
    }

    constexpr std::size_t index() const noexcept { return index_; }
    constexpr std::string_view location() const noexcept { return ruleItemLocations[index_]; }

private:
    static consteval std::uint8_t indexOf(std::string_view location)
    {
        for (std::size_t i = 0; i < ruleItemLocations.size(); ++i) {
            if (ruleItemLocations[i] == location) {
                return static_cast<std::uint8_t>(i);
            }
        }
        throw "a location the rule items do not list";
    }

    std::uint8_t index_;
};

} // namespace validation
