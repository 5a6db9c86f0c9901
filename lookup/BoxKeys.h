#pragma once

// The key classes of the facility and patient windows' boxes: what a box keeps of a typed,
// pasted or dropped character.

#include <QChar>

#include <optional>

namespace lookup {

enum class KeyClass {
    Plain,                 // every character as typed
    Raise,                 // letters raised
    RaiseNoQuoteOrComma,   // letters raised; "'" and "," dropped
    Digits,                // digits only
    Identifier,            // the identifier filter (FilterIdKey)
    IdentifierLeadingPlus, // the identifier filter, and "+" as the first character
};

// The character a box of this class keeps for the typed one, or nothing when it drops it.
std::optional<QChar> keptCharacter(KeyClass keys, QChar typed, bool boxEmpty);

// A letter raised to its capital; anything else as it is.
QChar raised(QChar typed);

} // namespace lookup
