/*
 * Decides character by character what an input box keeps: it raises letters, picks out digits or
 * asks FilterIdKey, and an empty result means that the character is dropped.
 */
#include "lookup/BoxKeys.h"

#include "lookup/TARVOfacility.h"

#include <cstdint>

namespace lookup {

QChar raised(QChar typed)
{
    // Typed "b" gives 98 - 97 + 65 = 66, which is "B"; a letter outside a to z, such as an
    // accented one, stays as typed.
    return typed >= u'a' && typed <= u'z' ? QChar(static_cast<char16_t>(typed.unicode() - u'a' + u'A')) : typed;
}

std::optional<QChar> keptCharacter(KeyClass keys, QChar typed, bool boxEmpty)
{
    switch (keys) {
    case KeyClass::Plain:
        return typed;
    case KeyClass::Raise:
        return raised(typed);
    case KeyClass::RaiseNoQuoteOrComma:
        return typed == u'\'' || typed == u',' ? std::nullopt : std::optional<QChar>(raised(typed));
    case KeyClass::Digits:
        return typed >= u'0' && typed <= u'9' ? std::optional<QChar>(typed) : std::nullopt;
    case KeyClass::IdentifierLeadingPlus:
        if (typed == u'+' && boxEmpty) {
            return typed;
        }
        [[fallthrough]];
    case KeyClass::Identifier: {
        std::int16_t replaced = 0;
        const auto code = static_cast<std::int16_t>(typed.unicode() < 0x80 ? typed.unicode() : 0);
        // A false return leaves the character as it is; after true, replaced holds the substitute,
        // or 0 when there is none.
        if (!FilterIdKey(code, replaced)) {
            return typed;
        }
        return replaced == 0 ? std::nullopt : std::optional<QChar>(QChar(static_cast<char16_t>(replaced)));
    }
    }
    return std::nullopt;
}

} // namespace lookup
