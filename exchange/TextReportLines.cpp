/*
 * Gathers report text in the shell's shared ReportLines array and starts the on-screen report
 * viewer. The title page and the event tracking report only append to that array, so their lines
 * appear in the order the callers run them. For event tracking, the tracked object supplies a
 * table name and key columns, the caller supplies the key values, and the rows found are sorted by
 * time and given names from the EVENTS table. The screen report takes a separate path and leaves
 * ReportLines alone here.
 */
#include "exchange/TextReportLines.h"

#include "exchange/frmarview.h"
#include "exchange/rptObject.h"
#include "shell/Failure.h"
#include "shell/ShellState.h"
#include "shell/shareable.h"

#include "platform/automation/CaseFold.h"
#include "platform/automation/AutomationObject.h"
#include "platform/clock/Clock.h"
#include "platform/dao/Definitions.h"
#include "platform/dao/Recordset.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>

namespace exchange {

namespace dao = platform::dao;
namespace pa = platform::automation;
using shell::append_to_array;
using shell::pad_right;
using shell::trimBlanks;

namespace {

// A null column reads as empty text, so callers can trim and pad the result without a null check.
std::string fieldText(dao::Recordset& records, const char* column)
{
    const dao::Variant value = records.Fields(column).Value();
    return value.isNull() ? std::string() : value.toString();
}

// Tracking records keep their moment as "mm/dd/yyyy hh:mm:ss AM" text; ordered as text, the
// months of different years would mix.
QDateTime eventMoment(const dao::Variant& value)
{
    // A null or unreadable value gives an invalid QDateTime; the event still stays in the report.
    if (value.isNull()) {
        return {};
    }
    const QString text = QString::fromStdString(trimBlanks(value.toString()));
    // The first format that fits wins. "02/03/2024 01:05:00 PM" fits the first and becomes 13:05,
    // the same text without AM or PM falls to the 24-hour form, and a bare date counts as
    // midnight.
    for (const char* format : {"MM/dd/yyyy hh:mm:ss AP", "MM/dd/yyyy HH:mm:ss", "M/d/yyyy h:mm:ss AP", "MM/dd/yyyy"}) {
        const QDateTime moment = QLocale::c().toDateTime(text, QString::fromLatin1(format));
        if (moment.isValid()) {
            return moment;
        }
    }
    return {};
}

struct TrackedEvent {
    QDateTime moment;
    std::string eventId;
    std::string occurrence;
    std::string userName;
    std::string tag;
};

} // namespace

// Items are trimmed and keep their positions, since callers pair two lists by index: "A;;B" gives
// "A", "" and "B". A blank remainder ends the list, so "A;B; " gives just two items, and an empty
// list gives none.
std::vector<std::string> split_field_list(const std::string& list)
{
    std::vector<std::string> items;
    std::string rest = list;
    while (!rest.empty()) {
        const std::size_t end = rest.find(';');
        items.push_back(trimBlanks(rest.substr(0, end)));
        rest = end == std::string::npos ? std::string() : rest.substr(end + 1);
        if (trimBlanks(rest).empty()) {
            break;
        }
    }
    return items;
}

// These lines carry their own line ends, whereas report_event_tracking appends its lines without
// them.
void CreateTitlePage(const std::string& atitle)
{
    shell::ShellState& state = shell::shellState();
    const std::string today =
        QLocale::c().toString(platform::clock::today(), QStringLiteral("MMMM dd, yyyy")).toStdString();
    append_to_array(state.ReportLines, atitle + "\r\n");
    append_to_array(state.ReportLines, "\r\n");
    append_to_array(state.ReportLines, "Date:  " + today + "\r\n");
    append_to_array(state.ReportLines, "Requested by:  " + state.CurrentUserId + "\r\n");
}

void report_event_tracking(const pa::Variant& trackedObject, const std::string& instanceLine,
                           const std::string& instanceKeys, dao::Database& tracking, dao::Database& dictionary)
{
    shell::ReportLineArray& lines = shell::shellState().ReportLines;
    // The heading goes out before anything is looked up, so it stays in ReportLines even when
    // there are no events or a key column is refused.
    append_to_array(lines, std::string(69, '_'));
    append_to_array(lines, "EVENT TRACKING REPORT FOR " + instanceLine);
    append_to_array(lines, "");
    append_to_array(lines, "");

    // The table and its key columns come from the dictionary: they must be the tracking
    // database's own before they go into the statement.
    const dao::TableDef table = tracking.TableDefs(trimBlanks(pa::GetProperty(trackedObject, "Name").toStringOrEmpty()));
    const std::vector<std::string> columns = split_field_list(pa::GetProperty(trackedObject, "LinkFields").toStringOrEmpty());
    const std::vector<std::string> values = split_field_list(instanceKeys);
    std::string condition;
    dao::Params params;
    for (std::size_t index = 0; index < columns.size(); ++index) {
        // Case is ignored, so a dictionary name may differ from the table's own spelling in case
        // alone.
        const bool known = std::any_of(table.fields.begin(), table.fields.end(), [&](const dao::FieldDef& field) {
            return pa::equalsIgnoringCase(field.name, columns[index]);
        });
        if (!known) {
            throw shell::Failure(dao::errors::itemNotFound,
                                 "Item not found in this collection: " + table.name + "." + columns[index]);
        }
        // Names can't be bound as parameters, so they are quoted into the text while the values
        // are bound. Two columns give two "= ?" terms joined by AND, and params must grow in the
        // same order.
        condition += (condition.empty() ? "" : " AND ") + dao::quoteName(columns[index]) + " = ?";
        // Values pair with columns by position; a missing value is compared as empty text, and
        // surplus values are ignored.
        params.emplace_back(index < values.size() ? values[index] : std::string());
    }
    // With no key columns there is no WHERE, and every row of the table is reported.
    const std::string sql =
        "SELECT * FROM " + dao::quoteName(table.name) + (condition.empty() ? "" : " WHERE " + condition);
    dao::Recordset records = tracking.OpenRecordset(sql, dao::dbOpenSnapshot, params);
    std::vector<TrackedEvent> events;
    while (!records.EOF_()) {
        events.push_back({eventMoment(records.Fields("event_date").Value()), trimBlanks(fieldText(records, "event_id")),
                          trimBlanks(fieldText(records, "occurrence")), trimBlanks(fieldText(records, "UserName")),
                          trimBlanks(fieldText(records, "tag"))});
        records.MoveNext();
    }
    records.Close();
    if (events.empty()) {
        return;
    }
    // The stable sort keeps events of the same moment in the order they were read.
    std::stable_sort(events.begin(), events.end(),
                     [](const TrackedEvent& a, const TrackedEvent& b) { return a.moment < b.moment; });

    dao::Recordset names = dictionary.OpenRecordset("EVENTS", dao::dbOpenTable, {}, dao::dbReadOnly);
    // Seek works on the current index, so this must come before the loop.
    names.setIndex("EVENT_ID");
    append_to_array(lines, std::string("Event ID") + " Event Name" + " Occurrence" + " User Name" +
                               " Event Date         " + " Additional");
    append_to_array(lines, std::string("--------") + " ----------" + " ----------" + " ---------" +
                               " -------------------" + " --------------");
    for (const TrackedEvent& event : events) {
        std::string name;
        // At most nine digits are accepted: 999999999 still fits a 32-bit long, so stol can't
        // overflow. Any other id is printed with a blank name.
        bool numeric = !event.eventId.empty() && event.eventId.size() < 10 &&
                       std::all_of(event.eventId.begin(), event.eventId.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (numeric) {
            names.Seek("=", dao::Variant(static_cast<std::int64_t>(std::stol(event.eventId))));
            if (!names.NoMatch()) {
                name = trimBlanks(fieldText(names, "Name"));
            }
        }
        const std::string moment =
            QLocale::c().toString(event.moment, QStringLiteral("MM/dd/yyyy HH:mm:ss")).toStdString();
        // The widths 8, 10, 10 and 9 match the dashes under the headings, and the moment fills its
        // 19; change both together.
        append_to_array(lines, pad_right(event.eventId, 8) + " " + pad_right(name, 10) + " " +
                                   pad_right(event.occurrence, 10) + " " + pad_right(event.userName, 9) + " " +
                                   moment + " " + event.tag);
    }
    names.Close();
}

void run_screen_report(const std::string& title, const std::string& fileName)
{
    // Declared before the viewer, so the report is destroyed after it.
    rptObject report;
    report.LoadReportData(title);
    frmarview viewer;
    std::string appPath = shell::shellState().AppPath;
    // Trailing slashes are dropped, but a path of "/" alone is kept: "/opt/app//" becomes
    // "/opt/app".
    while (appPath.size() > 1 && appPath.back() == '/') {
        appPath.pop_back();
    }
    viewer.RunReport(report, appPath, fileName);
}

} // namespace exchange
