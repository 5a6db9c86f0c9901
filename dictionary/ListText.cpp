/*
 * Searches, extends and splits texts in which ";" ends each item.
 */
#include "dictionary/ListText.h"

namespace dictionary {

bool listHolds(const std::string& list, const std::string& item)
{
    // The added leading ";" lets the first item match and keeps partial matches out: "B" is not
    // found in "AB;C;".
    return (";" + list).find(";" + item + ";") != std::string::npos;
}

void appendItem(std::string& list, const std::string& item)
{
    if (!listHolds(list, item)) {
        list += item + ";";
    }
}

std::vector<std::string> listItems(const std::string& list)
{
    std::vector<std::string> items;
    std::size_t start = 0;
    for (auto end = list.find(';'); end != std::string::npos; end = list.find(';', start)) {
        items.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return items;
}

} // namespace dictionary
