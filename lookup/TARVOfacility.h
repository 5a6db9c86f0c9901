#pragma once

// The facility storage: the one FACILITY row of the data store read into and written from a
// facility record, the key filter of the facility window's identifier boxes, and the comparing
// and copying of the facility's items into an assessment row. The routines work on the lookup
// context's data store, session (read by name), dictionary, tracked objects, tracking database
// and user, unless they take them as arguments.

#include "lookup/clsFacility.h"

#include "platform/automation/Collection.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"

#include <cstdint>
#include <memory>
#include <string>

namespace lookup {

// A new record from the FACILITY row whose key is id: ID is id and Null reads as "". Without a
// data store in the context, a row or the table, every text stays empty. Never reports.
void ReadFacility(const std::string& id, clsFacility& facility);

// Writes the 22 data texts of facility into the row of the context's CurrentFacilityID (empty as
// Null) and stamps it current, with the software version, the installation's vendor id (the row's
// SFW_ID) and the record version codes. The row is replaced only while it still equals
// readWhenFilled, the record read when the window was filled: otherwise nothing is written, the
// user is told, and the stored row becomes the context's CurrentFacility. With tracking on, event
// 5 (agent part changed) and then 4 (facility part changed) follow the change, as the flags say.
// False, after a message, when nothing was written.
bool SaveFacility(const clsFacility& facility, bool isfacdifferent, bool isagtdifferent,
                  const clsFacility& readWhenFilled);

// The identifier boxes' key filter: false when the key stays as typed (backspace, digits, capital
// letters); true with newkey the capital letter for a small one, or 0 to drop the key (blank,
// "-" and every other key).
bool FilterIdKey(std::int16_t key, std::int16_t& newkey);

// Whether the current facility (the first FACILITY row marked "*") differs from the assessment row
// of qid and reabstra in table module_id, in the items a copy would write for the row's kind:
// name, federal number and state, and for an original the facility id. Null counts as "". A
// failure (no such rows, among others) is shown, and what was found before it is the result.
bool FacilityDataDiffers(platform::dao::Database& db, const std::string& module_id, const std::string& qid,
                         const std::string& reabstra);

// Writes the current facility's items for the kind ("O" original, "M" modification or "" as one)
// into the assessment row on which ccptabl stands, when that is the row of qid and reabstra; an
// inactivation ("I") or an unknown kind writes nothing. With TrackingEnabled, event 4 follows.
// True when the row was written.
bool CopyFacilityToAssessment(platform::dao::Recordset& ccptabl, platform::dao::Database& db, bool TrackingEnabled,
                              const std::string& CurrentFacilityID, platform::dao::Database& gdbdiction,
                              const std::shared_ptr<platform::automation::Collection>& TrackedObjects,
                              platform::dao::Database& gdbtrack, const std::string& iwhoiam,
                              const std::string& TypeOfAssessment, const std::string& qid,
                              const std::string& reabstra);

} // namespace lookup
