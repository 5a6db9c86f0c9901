#pragma once

#include "platform/automation/Date.h"

#include <compare>
#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace platform::automation {

class AutomationObject;
class Collection;

// The Null value: a value that is known to be missing (a database Null), unlike Empty.
struct NullValue {
    friend constexpr bool operator==(NullValue, NullValue) = default;
};
inline constexpr NullValue Null{};

using StringArray = std::vector<std::string>;

enum class VariantKind {
    Empty,
    Null,
    String,
    Int16,
    Int32,
    Double,
    Boolean,
    Date,
    StringArray,
    Collection,
    Object,
};

// An automation value. Collections and objects are held by reference (shared); strings, numbers,
// dates and string arrays are values. An object reference may be Nothing.
class Variant {
public:
    Variant() = default;
    Variant(NullValue) : value_(NullValue{}) {}
    Variant(std::string text) : value_(std::move(text)) {}
    Variant(std::string_view text) : value_(std::string(text)) {}
    Variant(const char* text) : value_(std::string(text)) {}
    // Any other pointer would silently become a boolean.
    template <class T>
        requires(!std::same_as<std::remove_cv_t<T>, char>)
    Variant(T*) = delete;
    Variant(std::int16_t number) : value_(number) {}
    Variant(std::int32_t number) : value_(number) {}
    Variant(double number) : value_(number) {}
    Variant(bool flag) : value_(flag) {}
    Variant(Date date) : value_(date) {}
    Variant(StringArray array) : value_(std::move(array)) {}
    // An empty pointer gives Nothing.
    Variant(std::shared_ptr<Collection> collection);
    template <std::derived_from<AutomationObject> T>
    Variant(std::shared_ptr<T> object)
        : value_(std::shared_ptr<AutomationObject>(std::move(object)))
    {
    }

    // An object reference that is set to nothing.
    static Variant nothing();

    VariantKind kind() const noexcept { return static_cast<VariantKind>(value_.index()); }
    bool isEmpty() const noexcept { return kind() == VariantKind::Empty; }
    bool isNull() const noexcept { return kind() == VariantKind::Null; }
    // Int16, Int32, Double or Boolean.
    bool isNumeric() const noexcept;
    // Object or collection, Nothing included.
    bool isObject() const noexcept;
    bool isNothing() const noexcept;

    // Conversions. Null gives error 94 (invalid use of Null), a value of no such reading
    // error 13 (type mismatch), a number that does not fit error 6 (overflow).
    //
    // Text: Empty is "", a boolean "True" or "False", a number in the shortest form of at most
    // 15 significant digits ("2.5", "-3", "1E+20"), a date in its general form (Date::toString).
    std::string toString() const;
    // As toString, but Null reads as "" (text joined to Null is the text).
    std::string toStringOrEmpty() const;
    // Number: Empty is 0, true is -1, a date its serial, a text when it is a number with blanks
    // around allowed (sign, digits, decimal point, exponent).
    double toDouble() const;
    // As toDouble, rounded half to even.
    std::int16_t toInt16() const;
    std::int32_t toInt32() const;
    // Boolean: Empty is false, a number is true when not 0, a text is "True" or "False" in any
    // case or a number.
    bool toBool() const;
    // Date: a text through the shared date parser (Date::parse), a number as a serial, Empty day 0.
    Date toDate() const;

    // The array itself, to read or to grow (error 13 when this is no array).
    const StringArray& stringArray() const;
    StringArray& stringArray();
    // The collection, or the object (a collection is one too); empty for Nothing, error 13 for
    // anything else.
    std::shared_ptr<Collection> toCollection() const;
    std::shared_ptr<AutomationObject> toObject() const;
    // The object as a class of ours (empty for Nothing; error 13 for an object of another class).
    template <std::derived_from<AutomationObject> T>
    std::shared_ptr<T> objectAs() const
    {
        auto object = toObject();
        if (!object) {
            return nullptr;
        }
        auto typed = std::dynamic_pointer_cast<T>(object);
        if (!typed) {
            throwTypeMismatch();
        }
        return typed;
    }

    // The same kind and the same value, objects and collections by identity; no conversion.
    // Comparisons with the system's conversion rules use compare().
    friend bool operator==(const Variant&, const Variant&) = default;

private:
    [[noreturn]] static void throwTypeMismatch();

    std::variant<std::monostate, NullValue, std::string, std::int16_t, std::int32_t, double, bool, Date,
                 StringArray, std::shared_ptr<Collection>, std::shared_ptr<AutomationObject>>
        value_;
};

// Binary compares text byte by byte, Text without regard to case.
enum class CompareMode { Binary, Text };

// Compares two values:
//   - Null on either side gives no result (empty);
//   - a string array, collection or object on either side is error 13;
//   - Empty reads as "" against a text and as 0 against anything else;
//   - numbers, booleans (true is -1) and dates compare as numbers (a date by its serial);
//   - two texts compare as texts, by the mode;
//   - a number against a text: when the text reads as a number, as numbers; a date against a
//     text that the date parser accepts, as dates; otherwise the number is less than the text.
std::optional<std::weak_ordering> compare(const Variant& a, const Variant& b,
                                          CompareMode mode = CompareMode::Binary);
// compare() gives equivalent; false when either side is Null.
bool equals(const Variant& a, const Variant& b, CompareMode mode = CompareMode::Binary);

// The number a text begins with (blanks skipped; digits, one decimal point, an exponent);
// 0 when it begins with none. Never fails.
double leadingNumber(std::string_view text);

} // namespace platform::automation
