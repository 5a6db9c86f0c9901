#pragma once

// Lists as the engine keeps them: texts of items, each item followed by ";".

#include <string>
#include <vector>

namespace dictionary {

// Whether the list holds the item as a whole item (compared as written).
bool listHolds(const std::string& list, const std::string& item);

// Appends the item and ";" unless the list already holds it.
void appendItem(std::string& list, const std::string& item);

// The items in order; text after the last ";" is not an item.
std::vector<std::string> listItems(const std::string& list);

} // namespace dictionary
