/*
 * Builds print layouts in memory and moves whole files to and from strings for tests. layoutOf
 * lays hand-written specs end to end as layout items, and the two file helpers work in binary
 * mode, so line ends reach the disk and come back unchanged.
 */
#pragma once

// What the printing tests share: layouts made of hand-set items, files, and an installation with
// the field map, the form and the dictionary of the data build.

#include "tests/support/TempFolder.h"

#include "platform/automation/Automation.h"
#include "validation/clsTARVOVar.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace printingtest {

struct ItemSpec {
    std::string location;
    std::string fld_type;
    std::int32_t length;
    std::string data;
    std::string range;
};

inline std::shared_ptr<platform::automation::Collection> layoutOf(const std::vector<ItemSpec>& items)
{
    auto layout = std::make_shared<platform::automation::Collection>();
    std::int32_t start = 1;
    for (const ItemSpec& spec : items) {
        auto item = std::make_shared<validation::clsTARVOVar>();
        item->location = spec.location;
        item->fld_type = spec.fld_type;
        item->length = spec.length;
        item->data = spec.data;
        item->range = spec.range;
        item->StartPos = start;
        // Both ends are inclusive and counting starts at 1: lengths 3 and 2 give positions 1 to 3
        // and 4 to 5. A length of 0 would put the end one before the start.
        item->EndPos = start + spec.length - 1;
        start += spec.length;
        layout->Add(platform::automation::Variant(item), spec.location);
    }
    return layout;
}

inline void writeFile(const std::filesystem::path& path, const std::string& bytes)
{
    // An existing file is emptied first, so nothing of an earlier run is left.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

} // namespace printingtest
