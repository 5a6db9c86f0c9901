#pragma once

// The KESH module's own assessment layout, loaded by the library from the dictionary that the
// data build writes from data/ into the application folder, and assessment records written on it
// field by field.

#include "platform/automation/Collection.h"
#include "validation/LayoutView.h"

#include <map>
#include <memory>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace validation::testing {

// The folder of a copy of the module's dictionary, KESHDICT.MDB, for the checks that load the
// layouts themselves (shared by the tests of one program).
std::string moduleDictionaryFolder();

// A fresh copy of the module's assessment layout (one per call, so that tests do not share data).
std::shared_ptr<platform::automation::Collection> moduleLayout();

// Field values by location, each padded with blanks to its field's width (or cut to it).
using FieldValues = std::map<std::string, std::string>;

// An assessment of 2023 that no field check and no record rule finds fault with, when checked
// with today 2024-01-10: admitted 2023-12-01, assessed 2023-12-03, discharged 2023-12-15.
const FieldValues& cleanAssessment();

// The record line (1258 characters) of the layout for the values; every other field blank.
std::string recordLine(const platform::automation::Collection& layout, const FieldValues& values);

// The clean assessment with the changes (a value replaces the clean one; "" blanks the field).
FieldValues cleanAssessmentWith(const FieldValues& changes);

// The text of an ERROR finding tied to the layout's item.
std::string itemError(const platform::automation::Collection& layout, const std::string& location,
                      const std::string& message);

// A finding as the tests compare it: its errororder and its errorstring.
using Finding = std::pair<std::int32_t, std::string>;
using Findings = std::vector<Finding>;

Findings findingsOf(const platform::automation::Collection& errors);

// A finding a case expects, written by the item it is tied to or as a whole-record text.
struct Expected {
    std::string location; // the item of an ERROR tied to it; empty for the others
    std::string text;     // the message of an item's ERROR; the whole errorstring of the others
    std::int32_t order = 0;
};

// An ERROR on the item: errororder its ExportOrder, the text with its location and description.
Expected on(std::string location, std::string message);
// An uncounted warning (errororder -2).
Expected warning(const std::string& message);
// An ERROR about the whole record (errororder -1), as the date comparisons add them.
Expected wholeRecord(const std::string& message);

Findings resolve(const platform::automation::Collection& layout, const std::vector<Expected>& expected);

// The findings of the record rules alone (the table the record check runs) on the module's
// layout split from the values' record line.
Findings ruleFindings(const FieldValues& values, bool AdmCompOnAsmt, bool show_warn);

} // namespace validation::testing
