#pragma once

// Medication names and groups turned into lists of drug-category codes, and the search for the
// outside option file of a field.

#include "platform/automation/Variant.h"
#include "platform/dao/Database.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace equations {

// From the first occurrence of the key up to and including the next ";"; empty when the key is
// absent or no ";" follows it.
std::string Get_List_Item_At(const std::string& text, const std::string& key);

// The leaf categories under the category, depth first in the database's order, each as quote,
// code, quote, separator; with collect each leaf's code is appended to codes as well. A category
// with sub-categories is walked once per call, so a cycle in the table cannot loop.
std::string Add_Sub_Categories(platform::dao::Database& meds, std::int16_t category_id, const std::string& quote,
                               const std::string& separator, std::vector<std::string>& codes, bool collect);

// The codes after the first marker, each followed by "," (a text without "," gets one), each
// replaced by its leaf categories; joined by the separator without a trailing one. outList gets the
// same in parentheses.
std::string Expand_Medication_Categories(platform::dao::Database& meds, const std::string& item,
                                         const std::string& marker, std::string& outList, const std::string& quote,
                                         const std::string& separator);

// The category codes of one medication (with collect; codes starts as "none") and its display
// name handed to addItem (with addToList). layout is the module's MedicationDatabase.
void Build_Medication_Code_List(std::vector<std::string>& codes, const std::string& medication, bool addToList,
                                const std::function<void(const std::string&)>& addItem, std::int16_t layout,
                                bool collect, platform::dao::Database& meds);

// Splits an option field's FieldData into file, table and two columns, and finds the file in the
// first folder or else in the second (which then becomes the first). Without it, one message per
// folder; false.
bool Check_External_Option_Files(const std::string& FieldData, std::string& file, std::string& table,
                                 std::string& column2, std::string& column3, std::string& firstFolder,
                                 const std::string& secondFolder);

} // namespace equations
