#pragma once

#include "platform/automation/Collection.h"
#include "platform/dao/Database.h"

#include <memory>
#include <string>
#include <string_view>

namespace validation {

class LayoutView;

// Compares the record's admission (item "12") and discharge (item "40") dates with the stays of
// the patient's other assessments in the assessment table tableName of the data store: the rows
// whose qid begins with the patient id (the current key up to its first "-") and "-", other than
// the current one, not superseded (corrected is Null) and not inactivations (corr_num "99"). Each
// other stay that holds this admission (OA <= A < OD) adds an ERROR on item 12, one that holds
// this discharge (OA < D <= OD) an ERROR on item 40, and one that this stay encloses (A < OA and
// OD < D) an ERROR on item 12; rows whose dates are not valid take no part. Never reports a
// failure: a missing item, table or column ends it without a finding.
void CheckOtherAssessmentDates(std::string_view record, std::string_view currentKey, platform::dao::Database& database,
                               const std::string& tableName,
                               const std::shared_ptr<platform::automation::Collection>& layout,
                               platform::automation::Collection& errorSet) noexcept;
// The same through a view of the layout.
void CheckOtherAssessmentDates(std::string_view record, std::string_view currentKey, platform::dao::Database& database,
                               const std::string& tableName, LayoutView& layout,
                               platform::automation::Collection& errorSet) noexcept;

} // namespace validation
