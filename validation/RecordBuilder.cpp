/*
 * Turns one database row into an export record by running the shared field writer over the layout,
 * with a reader that looks up each column by name. Trouble is reported through message texts from
 * the string table. While the library is silent tell drops them, which leaves the return value as
 * the sign of failure.
 */
#include "validation/RecordBuilder.h"

#include "platform/dao/dao.h"
#include "platform/ui/WaitCursor.h"
#include "resources/StringTable.h"
#include "validation/LibraryMessages.h"
#include "validation/LibraryState.h"
#include "validation/RecordFormat.h"

namespace validation {

namespace dao = platform::dao;

namespace {

constexpr int CriticalStyle = 16;
constexpr int LengthTooLongText = 103;
constexpr int BuildFailedText = 104;

void tell(const std::string& text)
{
    if (!libraryState().SilentMode) {
        showMessage(text, CriticalStyle);
    }
}

// A column of the row for the failure message; what the row does not have reads as empty.
std::string columnOrEmpty(dao::Recordset& row, std::string_view column)
{
    // The failure message is put together outside the try block of BuildExportRecord, which is
    // noexcept, so an unreadable column must not throw from here.
    try {
        return row.Fields(column).Value().toString();
    } catch (...) {
        return {};
    }
}

void tellBuildFailed(dao::Recordset& row)
{
    tell(resources::loadStringOr(BuildFailedText, "The build of the export string failed.") + "(" +
         columnOrEmpty(row, "qid") + ", " + columnOrEmpty(row, "TARVOaa1c") + ")");
}

} // namespace

bool BuildExportRecord(dao::Recordset& locTARVO, const std::shared_ptr<platform::automation::Collection>& TARVO_vars,
                       std::string& locexportrecord, dao::Database*) noexcept
{
    platform::ui::WaitCursor hourglass;
    try {
        LayoutView layout(TARVO_vars);
        writeRecordFields(
            layout, [&locTARVO](const std::string& column) { return locTARVO.Fields(column).Value().toString(); },
            locexportrecord, [](const clsTARVOVar& item) {
                tell(resources::loadStringOr(LengthTooLongText, "The length of the data is too long.") + "(" +
                     item.fieldname + ")");
            });
        // The size is that of the whole string, so the caller must pass it empty: one leftover
        // character before a good record gives 1261 and a failure.
        if (locexportrecord.size() == RecordWidth) {
            return true;
        }
    } catch (...) {
        // The build stops at the failing field; the message says so.
    }
    tellBuildFailed(locTARVO);
    return false;
}

} // namespace validation
