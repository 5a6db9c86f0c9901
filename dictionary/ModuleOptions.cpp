/*
 * Exposes menu items to automation by member name and builds trees of them from menu text. The
 * parser is a forward scan in which the call stack mirrors the nesting: each call handles one
 * level, fills one collection, and passes child elements to a recursive call on the last item's
 * own collection. Caller and callee stay in step through the shared 1-based position, which a
 * nested call leaves just before the character its caller must read next.
 */
#include "dictionary/ModuleOptions.h"

#include <algorithm>

namespace dictionary {

using platform::automation::Arguments;
using platform::automation::Collection;
using platform::automation::MemberTable;
using platform::automation::Variant;

const MemberTable& ModuleMenuItem::members() const
{
    // Built on first use and shared by all items, since the accessors get the item as an argument.
    // xmlcol has no put, so it cannot be replaced through the table.
    static const MemberTable table = MemberTable::of<ModuleMenuItem>()
                                         .get("Name", [](ModuleMenuItem& item) { return Variant(item.Name); })
                                         .put("Name", [](ModuleMenuItem& item, const Variant& value) { item.Name = value.toString(); })
                                         .get("Value", [](ModuleMenuItem& item) { return Variant(item.Value); })
                                         .put("Value", [](ModuleMenuItem& item, const Variant& value) { item.Value = value.toString(); })
                                         .get("xmlcol", [](ModuleMenuItem& item) { return Variant(item.xmlcol); });
    return table;
}

void ModuleOptions::parse_xml_into_collection(const std::string& xmlstring, std::int32_t level,
                                              std::int32_t& currentposition, Collection& retarray,
                                              const std::string& parentlevel)
{
    const auto length = static_cast<std::int32_t>(xmlstring.size());
    std::string collected;
    std::int32_t openCount = 0;
    std::int32_t itemCount = 0;
    std::shared_ptr<ModuleMenuItem> lastItem;
    std::string lastKey;

    // pos is 1-based, as the callers count positions.
    for (std::int32_t pos = std::max<std::int32_t>(currentposition, 1); pos <= length; ++pos) {
        const char c = xmlstring[static_cast<std::size_t>(pos - 1)];
        if (c != '<') {
            // Only leading blanks are dropped, while collected is still empty; blanks inside or
            // after the text stay.
            if (collected.empty() && (c == '\r' || c == '\n' || c == ' ' || c == '\t')) {
                continue;
            }
            collected += c;
            continue;
        }
        const bool closing = pos < length && xmlstring[static_cast<std::size_t>(pos)] == '/';
        if (!closing) {
            if (openCount > 0 && lastItem) {
                // A child of the open element: one level deeper, back where that level ended.
                std::int32_t deeper = pos;
                // In "<A>x<B>y</B></A>" this call starts at 5 and comes back with 12, so the loop
                // goes on at 13, the "<" of "</A>".
                parse_xml_into_collection(xmlstring, level + 1, deeper, *lastItem->xmlcol, lastKey);
                pos = deeper;
                continue;
            }
            const auto close = xmlstring.find('>', static_cast<std::size_t>(pos));
            const std::size_t nameEnd = close == std::string::npos ? xmlstring.size() : close;
            lastItem = std::make_shared<ModuleMenuItem>();
            lastItem->Name = xmlstring.substr(static_cast<std::size_t>(pos), nameEnd - static_cast<std::size_t>(pos));
            // In the same example A gets the key "0" and B the key "00": its parent's key, then
            // its own place 0.
            lastKey = parentlevel + std::to_string(itemCount);
            retarray.Add(Variant(lastItem), lastKey);
            collected.clear();
            ++openCount;
            ++itemCount;
            // On after the ">" (pos is then the ">" itself, 1-based; the loop steps past it).
            pos = static_cast<std::int32_t>(nameEnd) + 1;
            continue;
        }
        // Closing tags are counted, not compared by name. Below zero, the tag belongs to the
        // calling level, which reads it again.
        --openCount;
        if (openCount < 0) {
            // The end of the enclosing element: this level is done.
            currentposition = pos - 1;
            return;
        }
        const auto close = xmlstring.find('>', static_cast<std::size_t>(pos));
        if (lastItem) {
            // Text before and after child elements is joined, and "^Open" becomes "&Open".
            std::string value = collected;
            std::replace(value.begin(), value.end(), '^', '&');
            lastItem->Value = value;
        }
        if (close == std::string::npos) {
            break;
        }
        pos = static_cast<std::int32_t>(close) + 1;
    }
    currentposition = length + 1;
}

} // namespace dictionary
