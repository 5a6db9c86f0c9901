#pragma once

// The lines of the program's text reports in ReportLines (shell state): the title page and the
// event tracking report; and the showing of those lines in the report viewer.

#include "platform/automation/Variant.h"
#include "platform/dao/Database.h"

#include <string>
#include <vector>

namespace exchange {

// The items of a ";"-list, trimmed: a last item without ";" counts, an empty rest does not.
std::vector<std::string> split_field_list(const std::string& list);

// Appends the title, an empty line, "Date:  " with today and "Requested by:  " with the user.
void CreateTitlePage(const std::string& atitle);

// Appends the event tracking report of one instance of a tracked object (a clsTrack): its
// events from the tracking database, oldest first, with their names from the dictionary's
// EVENTS. instanceKeys holds the instance's key values, each closed by ";", in the order of the
// object's LinkFields. An event whose id is not in EVENTS is listed with a blank name. Failures
// (an unknown tracking table or key column, a database error) reach the caller.
void report_event_tracking(const platform::automation::Variant& trackedObject, const std::string& instanceLine,
                           const std::string& instanceKeys, platform::dao::Database& tracking,
                           platform::dao::Database& dictionary);

// Shows ReportLines under the title in the program's report viewer, modally; fileName names the
// PDF that the speech mode offers ("quillet_data", "quillet_track").
void run_screen_report(const std::string& title, const std::string& fileName);

} // namespace exchange
