/*
 * Sets up the session's fixed values and publishes its properties by name through a member table.
 * Each table entry pairs a name with small functions that read or write one field and convert
 * between Variant and the field's type. The table is built at the first call of members() and then
 * shared by every session object, as the functions receive the session they work on as an
 * argument.
 */
#include "shell/clsSession.h"

#include "platform/clock/Clock.h"

#include <QDateTime>

#include <type_traits>

namespace shell {

namespace {

// Converts the platform clock's moment to an automation date, to the whole second; milliseconds
// are dropped. If the calendar conversion gives no value, a default Date is used in its place.
platform::automation::Date now()
{
    const QDateTime moment = platform::clock::now();
    const QDate day = moment.date();
    const QTime time = moment.time();
    return platform::automation::Date::fromCalendar(day.year(), day.month(), day.day(), time.hour(), time.minute(),
                                                    time.second())
        .value_or(platform::automation::Date());
}

} // namespace

// Both dates are const members and can only be set in this list. The version date is a fixed,
// valid calendar day, so the conversion result is dereferenced directly.
clsSession::clsSession()
    : start(now())
    , SoftwareVersionDate(*platform::automation::Date::fromCalendar(2007, 10, 1))
{
}

namespace {

using platform::automation::MemberTable;
using platform::automation::Variant;

// Registers a readable and writable property. The member pointer is captured by value, since the
// functions are called long after this one has returned.
template <class Field>
void addField(MemberTable::Builder<clsSession>& table, const char* name, Field clsSession::*field)
{
    table.get(name, [field](clsSession& session) { return Variant(session.*field); });
    table.put(name, [field](clsSession& session, const Variant& value) {
        // The branch is chosen at compile time from the field's type: ArchiveSize goes through
        // toInt32, TrackingEnabled through toBool. What is neither bool nor 32-bit integer is
        // taken as text, so a field of another type needs a branch of its own.
        if constexpr (std::is_same_v<Field, bool>) {
            session.*field = value.toBool();
        } else if constexpr (std::is_same_v<Field, std::int32_t>) {
            session.*field = value.toInt32();
        } else {
            session.*field = value.toString();
        }
    });
}

MemberTable buildMembers()
{
    auto table = MemberTable::of<clsSession>();
    // These six get a reader only. Their fields are const, so addField, which also writes, would
    // not compile for them.
    table.get("start", [](clsSession& session) { return Variant(session.start); });
    table.get("SoftwareName", [](clsSession& session) { return Variant(session.SoftwareName); });
    table.get("SoftwareEXE", [](clsSession& session) { return Variant(session.SoftwareEXE); });
    table.get("SoftwareVersion", [](clsSession& session) { return Variant(session.SoftwareVersion); });
    table.get("SoftwareVersionDate", [](clsSession& session) { return Variant(session.SoftwareVersionDate); });
    table.get("SoftwareVersionID", [](clsSession& session) { return Variant(session.SoftwareVersionID); });
    // The quoted name is what lookups by name use, and nothing ties it to the field beside it;
    // keep the two in step when renaming. A new field can't be reached by name until it is added
    // to this list.
    addField(table, "TrackingEnabled", &clsSession::TrackingEnabled);
    addField(table, "WarnIfArchiveSizeExceeded", &clsSession::WarnIfArchiveSizeExceeded);
    addField(table, "ArchiveSize", &clsSession::ArchiveSize);
    addField(table, "ShowColorTabs", &clsSession::ShowColorTabs);
    addField(table, "PrintSilent", &clsSession::PrintSilent);
    addField(table, "RestrictNextAssessment", &clsSession::RestrictNextAssessment);
    addField(table, "DisplayAssessmentWarnings", &clsSession::DisplayAssessmentWarnings);
    addField(table, "UserOpenInUseAssessment", &clsSession::UserOpenInUseAssessment);
    addField(table, "ViewOnly", &clsSession::ViewOnly);
    addField(table, "ViewOnly_Except_CaseStatus", &clsSession::ViewOnly_Except_CaseStatus);
    addField(table, "ArchivePath", &clsSession::ArchivePath);
    addField(table, "INIPath", &clsSession::INIPath);
    addField(table, "datastorepath", &clsSession::datastorepath);
    addField(table, "LocationName", &clsSession::LocationName);
    addField(table, "LocationPhone", &clsSession::LocationPhone);
    addField(table, "PrintPath", &clsSession::PrintPath);
    addField(table, "ImportPath", &clsSession::ImportPath);
    addField(table, "BackupPath", &clsSession::BackupPath);
    addField(table, "ExportPath", &clsSession::ExportPath);
    addField(table, "ReportPath", &clsSession::ReportPath);
    addField(table, "AcrobatPathFilename", &clsSession::AcrobatPathFilename);
    addField(table, "UserTag", &clsSession::UserTag);
    addField(table, "ArchiveMode", &clsSession::ArchiveMode);
    addField(table, "UserMultipleLogon", &clsSession::UserMultipleLogon);
    addField(table, "ArchiveDB", &clsSession::ArchiveDB);
    addField(table, "ZipCodeLookupOn", &clsSession::ZipCodeLookupOn);
    addField(table, "CompressMDB", &clsSession::CompressMDB);
    addField(table, "BackupToEXE", &clsSession::BackupToEXE);
    return table;
}

} // namespace

const MemberTable& clsSession::members() const
{
    // A local static is initialised once, even when several threads arrive together, and the
    // returned reference stays valid until the program ends.
    static const MemberTable table = buildMembers();
    return table;
}

} // namespace shell
