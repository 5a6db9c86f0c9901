#pragma once

// The value a form field shows, worked out from the layout item that feeds it, and the text as
// the FDF file holds it.

#include "platform/automation/Collection.h"

#include <memory>
#include <string>
#include <string_view>

namespace printing {

// The layout's items, read by member name (the layout belongs to the validation library).
class FormItems {
public:
    explicit FormItems(std::shared_ptr<platform::automation::Collection> layout);

    struct Item {
        std::string data;
        std::int32_t length = 0;
        std::string fld_type;
        std::string range;
    };
    // The item under the location code; a failure naming the field when there is none.
    Item item(const std::string& fieldName) const;

private:
    std::shared_ptr<platform::automation::Collection> layout_;
};

// The value of the field from its item: padded to the item's width, one character of it for a
// byte text, then the rules of check lists, codes, counts and empty values, then finishedValue.
// Throws for a field that is no layout item and for a byte text that is not a number.
std::string fieldValue(const FormItems& items, const std::string& fieldName, const std::string& byteText);

// Every value: parentheses become blanks.
std::string finishedValue(std::string value);

// The text as an FDF string holds it: UTF-8 made Latin-1 (a character Latin-1 has not becomes
// "?"), "\" escaped.
std::string fdfText(std::string_view utf8);

} // namespace printing
