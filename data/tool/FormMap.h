#pragma once

// The assessment form: its field map printer.mdb (table printer, rows in data/printer/) and the
// fillable form TARVOFORM.PDF drawn from the same rows: three Letter pages with the labels and
// boxes of the map and one text field per field row, named as the FDF file names it.

#include "data/tool/DataBuild.h"
#include "data/tool/TextTable.h"

#include <filesystem>
#include <string>
#include <vector>

namespace databuild {

inline constexpr double FormPageWidth = 612;  // Letter, in points
inline constexpr double FormPageHeight = 792;

// One row of the field map, read from its text.
struct FormRow {
    std::string formname;
    int formid = 0;
    int objectid = 0;
    std::string fieldname;
    std::string byte;
    bool hasBox = false;
    double x = 0, y = 0, width = 0, height = 0; // from the page's top left
    std::string label;
    int line = 0;

    // The form field's name: the field name, with "_SS" and the byte for a one-character field.
    std::string formFieldName() const { return byte.empty() ? fieldname : fieldname + "_SS" + byte; }
};

// The map's rows in objectid order.
std::vector<FormRow> formRows(const TextTable& printer);

// Every problem of the map against the record layout, one sentence each: a name that is neither a
// layout item nor one of the form's own names (5B, DATA_END, the page's own name in its first
// row), a byte past the item's width, a form field twice, a box off its page or over another,
// a page other than fullpage1 to fullpage3 or with rows under two form ids.
std::vector<std::string> formMapProblems(const TextTable& printer, const std::vector<RecordField>& layout);

// Writes printer.mdb at a path that must not exist yet.
void writeFieldMap(const Module& module, const std::filesystem::path& file);
// Writes TARVOFORM.PDF (deterministic: the same rows give the same bytes).
void writeForm(const Module& module, const std::filesystem::path& file);

} // namespace databuild
