#pragma once

// Filling a fillable PDF form with field values: each value set by the field's full name, the
// fields' appearances made so that every viewer and printer shows them.

#include "platform/pdfreader/FdfDocument.h"

#include <filesystem>
#include <vector>

namespace platform::pdfreader {

// Writes the filled form to output. Throws FdfError for a missing or unreadable form and for a
// value whose field the form does not have (naming the field); nothing is written then.
void fillForm(const std::filesystem::path& form, const std::vector<FdfField>& fields,
              const std::filesystem::path& output);

// The FDF file's form, filled with its values, written to output.
void fillFromFdf(const std::filesystem::path& fdfFile, const std::filesystem::path& output);

} // namespace platform::pdfreader
