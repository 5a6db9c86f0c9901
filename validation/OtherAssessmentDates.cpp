/*
 * Compares the admission and discharge dates of a record with those of other stored records whose
 * keys share its prefix, and adds a finding for each date that conflicts. The dates are cut from
 * the record text by the layout items 12 and 40, while the other stays come from a query on the
 * given table. A missing item, an unreadable date or a key without a dash ends the check without a
 * finding.
 */
#include "validation/OtherAssessmentDates.h"

#include "platform/dao/dao.h"
#include "validation/CalendarDate.h"
#include "validation/CheckResults.h"
#include "validation/LayoutView.h"
#include "validation/RecordText.h"

namespace validation {

namespace pa = platform::automation;
namespace dao = platform::dao;

namespace {

std::string recordDate(std::string_view record, const clsTARVOVar& item)
{
    // Negative values are replaced before the cast, which would turn them into huge unsigned
    // numbers.
    const auto start = static_cast<std::size_t>(item.StartPos < 1 ? 0 : item.StartPos);
    const auto width = static_cast<std::size_t>(item.length < 0 ? 0 : item.length);
    return text::recordDateAsText(text::mid(record, start, width));
}

void addConflict(pa::Collection& errors, const clsTARVOVar& item, const std::string& otherReferenceDate)
{
    AddError(item.ExportOrder,
             "Value conflicts with previous dates of " + std::string(text::trim(otherReferenceDate)) +
                 " assessment for this patient.",
             "ERROR", errors, item.location, item.form_desc);
}

} // namespace

void CheckOtherAssessmentDates(std::string_view record, std::string_view currentKey, dao::Database& database,
                               const std::string& tableName, const std::shared_ptr<pa::Collection>& layout,
                               pa::Collection& errorSet) noexcept
{
    try {
        // This view serves one call only. A caller with many records should pass its own view to
        // the other overload, so that the look-ups are remembered.
        LayoutView items(layout);
        CheckOtherAssessmentDates(record, currentKey, database, tableName, items, errorSet);
    } catch (...) {
        // A layout that cannot be read gives no finding.
    }
}

void CheckOtherAssessmentDates(std::string_view record, std::string_view currentKey, dao::Database& database,
                               const std::string& tableName, LayoutView& items, pa::Collection& errorSet) noexcept
{
    try {
        const clsTARVOVar* admissionItem = items.find("12");
        const clsTARVOVar* dischargeItem = items.find("40");
        if (admissionItem == nullptr || dischargeItem == nullptr) {
            return;
        }
        const auto admission = readDate(recordDate(record, *admissionItem));
        const auto discharge = readDate(recordDate(record, *dischargeItem));
        const std::size_t dash = currentKey.find('-');
        if (!admission || !discharge || dash == std::string_view::npos) {
            return;
        }
        // The dash stays in the prefix: the key "123-2" gives "123-", which does not match
        // "1234-1".
        const std::string prefix(currentKey.substr(0, dash + 1));
        // The keys from the prefix up to the next one ("-" followed by "."): a range the key's
        // index serves; the prefix test itself keeps the match exact.
        std::string nextPrefix = prefix;
        ++nextPrefix.back();
        // The values are bound in the order of the question marks; a table name cannot be bound,
        // so it is quoted instead. The coalesce keeps rows whose corr_num is null, which a plain
        // <> would drop.
        dao::Recordset others = database.OpenRecordset(
            "SELECT \"kesh12\", \"kesh40\", \"kesh13\" FROM " + dao::quoteName(tableName) +
                " WHERE \"qid\" >= ? AND \"qid\" < ? AND substr(\"qid\", 1, ?) = ? AND trim(\"qid\") <> ?"
                " AND \"corrected\" IS NULL AND coalesce(\"corr_num\", '') <> '99'",
            dao::dbOpenSnapshot,
            {prefix, nextPrefix, static_cast<std::int64_t>(prefix.size()), prefix,
             std::string(text::trim(currentKey))});
        for (; !others.EOF_(); others.MoveNext()) {
            const auto otherAdmission = readDate(others.Fields(0).Value().toString());
            const auto otherDischarge = readDate(others.Fields(1).Value().toString());
            if (!otherAdmission || !otherDischarge) {
                continue;
            }
            const std::string reference = others.Fields(2).Value().toString();
            // The bounds let stays touch. Against another stay from day 10 to day 20, an admission
            // on day 20 or a discharge on day 10 passes, while an admission on day 10 or a
            // discharge on day 20 conflicts.
            const bool holdsAdmission = *otherAdmission <= *admission && *admission < *otherDischarge;
            const bool holdsDischarge = *otherAdmission < *discharge && *discharge <= *otherDischarge;
            // Catches a stay from day 5 to day 25 around one from day 10 to day 20, where neither
            // date falls inside the other stay. It is reported once, at the admission item.
            const bool enclosed = *admission < *otherAdmission && *otherDischarge < *discharge;
            if (holdsAdmission || enclosed) {
                addConflict(errorSet, *admissionItem, reference);
            }
            // Tested apart from the admission, so a stay from day 12 to day 18 within day 10 to
            // day 20 gives two findings for the one row.
            if (holdsDischarge) {
                addConflict(errorSet, *dischargeItem, reference);
            }
        }
    } catch (...) {
        // Dates that cannot be compared give no finding.
    }
}

} // namespace validation
