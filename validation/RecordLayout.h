#pragma once

#include "platform/automation/Collection.h"
#include "validation/LayoutView.h"

#include <memory>
#include <string>
#include <string_view>

namespace validation {

// Appends the assessment layout, read from the dictionary database at locdictpath, to TARVO_vars:
// one clsTARVOVar per row of KESH_d100 joined with MASTER in export order (or of the table or saved
// query loctablename, when not empty), keyed by its location. Widths give the running columns.
// The first failure (database, table or column missing, an empty checklistcnt, edittype or
// PCFile, a location already in the collection) stops the load and is shown in the library's
// message box; what was loaded before it stays. The collection is not emptied first.
void LoadRecordLayout(platform::automation::Collection& TARVO_vars, const std::string& locdictpath,
                      const std::string& loctablename) noexcept;

// Replaces target with a new collection holding the header layout (KESH_h100, header true) or the
// trailer layout (KESH_t100): one clsHeaderTrailer per row in export order, keyed by its location.
// A failure is shown; one before the first row leaves target as it was, a later one leaves the
// rows before it.
void LoadHeaderTrailerLayout(const std::string& locdictpath, std::shared_ptr<platform::automation::Collection>& target,
                             bool header) noexcept;

// Fills data of every item of the data-record layout from the record, in collection order: each
// field takes length characters from where the one before it ended (fewer, or none, where the
// record ends first). A field made only of "*" becomes empty; with IgnoreExtraData the extra-data
// fields (CNT_FILLER, FILLER_END and the OSTREL_OTH fields, names in any case) become empty too. Nothing is trimmed.
// A failure is shown in the library's message box; the fields after it keep their data.
void SplitRecordIntoFields(std::string_view record, const std::shared_ptr<platform::automation::Collection>& TARVO_vars,
                           bool IgnoreExtraData) noexcept;
void SplitRecordIntoFields(std::string_view record, LayoutView& TARVO_vars, bool IgnoreExtraData) noexcept;

// The split itself; a failure propagates.
void splitRecord(std::string_view record, LayoutView& layout, bool IgnoreExtraData);

// CNT_FILLER, FILLER_END (blanks around allowed) or a name containing OSTREL_OTH in any case.
bool isExtraDataField(std::string_view fieldname) noexcept;

} // namespace validation
