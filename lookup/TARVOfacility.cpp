/*
 * Moves facility data between the FACILITY table, a clsFacility record and an assessment row.
 * Reading and saving walk one table of column and member pairs, so a text goes back to the column
 * it came from. A save rereads the row, compares it with the record the window started from and
 * marks it current, all in one transaction; comparing and copying then find the facility by that
 * mark, not by an id. Tracking events are recorded only after a successful write, so a refused or
 * failed one leaves none.
 */
#include "lookup/TARVOfacility.h"

#include "lookup/LookupContext.h"
#include "lookup/LookupShell.h"
#include "lookup/StoreAccess.h"

#include "shell/basGeneral.h"

#include "platform/dao/DaoError.h"
#include "platform/dao/Definitions.h"

#include <array>
#include <optional>

namespace lookup {

namespace {

namespace dao = platform::dao;
using store::textOf;

// Pairs a FACILITY column with the member that holds its text. A new stored text needs only one
// more entry in the table below, and its array size raised to match.
struct ColumnOf {
    const char* column;
    std::string clsFacility::*text;
};

// The 22 stored texts in the order they are written: the facility part, then the agent part.
constexpr std::array<ColumnOf, 22> StoredTexts{{
    {"fed_id", &clsFacility::FedID},
    {"st_id", &clsFacility::StateID},
    {"fac_id", &clsFacility::LocalID},
    {"fac_name", &clsFacility::Name},
    {"fac_addr_1", &clsFacility::StreetAddress1},
    {"fac_addr_2", &clsFacility::StreetAddress2},
    {"fac_city", &clsFacility::City},
    {"fac_st", &clsFacility::State},
    {"fac_zip", &clsFacility::ZipCode},
    {"fac_cntct", &clsFacility::Contact},
    {"fac_phone", &clsFacility::ContactPhone},
    {"fac_exten", &clsFacility::ContactPhoneExt},
    {"agt_id", &clsFacility::AgentID},
    {"agt_name", &clsFacility::AgentName},
    {"agt_addr_1", &clsFacility::AgentAddress1},
    {"agt_addr_2", &clsFacility::AgentAddress2},
    {"agt_city", &clsFacility::AgentCity},
    {"agt_st", &clsFacility::AgentState},
    {"agt_zip", &clsFacility::AgentZipCode},
    {"agt_cntct", &clsFacility::AgentContact},
    {"agt_phone", &clsFacility::AgentContactPhone},
    {"agt_exten", &clsFacility::AgentContactPhoneExt},
}};

// Both codes are stamped into the FACILITY row by a save and travel from there into the assessment
// when the facility is copied.
constexpr const char* RecordVersionCode1 = "1.0A";
constexpr const char* RecordVersionCode2 = "1.01A";

// The row of the key as a record, none when there is no such row. A column that cannot be read
// leaves its text empty; failing to read the row at all reaches the caller.
std::optional<clsFacility> readFacilityRow(dao::Database& db, const std::string& id)
{
    dao::Recordset row = db.OpenRecordset("SELECT * FROM FACILITY WHERE ID = ?", dao::dbOpenSnapshot, {id});
    if (row.EOF_()) {
        return std::nullopt;
    }
    clsFacility facility;
    facility.ID = id;
    for (const ColumnOf& stored : StoredTexts) {
        // The try sits inside the loop so that one unreadable column costs only its own text and
        // the columns after it are still read.
        try {
            facility.*(stored.text) = textOf(row.Fields(stored.column).Value());
        } catch (const std::exception&) {
            // A column the row does not have reads as empty.
        }
    }
    return facility;
}

// The version digits of the session's version id ("17" for "KESH17").
std::string versionDigits()
{
    std::string version = sessionText("SoftwareVersionID");
    // An id without this exact prefix is returned whole.
    if (version.starts_with("KESH")) {
        version.erase(0, 4);
    }
    return version;
}

// Turns an empty result into an error, so that a missing row ends in the same catch block as a
// failed query.
void requireRow(const dao::Recordset& rows)
{
    if (rows.EOF_()) {
        throw dao::DaoError(dao::errors::noCurrentRecord, "No current record.");
    }
}

dao::Recordset currentFacilityRow(dao::Database& db)
{
    // Should several rows carry the mark, the lowest rowid wins, so comparing and copying settle
    // on the same facility.
    dao::Recordset facility =
        db.OpenRecordset("SELECT * FROM FACILITY WHERE curfacil = '*' ORDER BY rowid LIMIT 1", dao::dbOpenSnapshot);
    requireRow(facility);
    return facility;
}

} // namespace

void ReadFacility(const std::string& id, clsFacility& facility)
{
    // Emptied before the read, so that texts of a previously shown facility cannot survive a
    // missing row or a failure.
    facility = clsFacility{};
    try {
        if (auto stored = readFacilityRow(lookupContext().gdbclinicaldata, id)) {
            facility = std::move(*stored);
        }
    } catch (const std::exception&) {
        // No data store, table or row: the record stays empty.
    }
}

bool SaveFacility(const clsFacility& facility, bool isfacdifferent, bool isagtdifferent,
                  const clsFacility& readWhenFilled)
{
    LookupContext& context = lookupContext();
    // Taken once, so that the check, the update and the events all name the same row.
    const std::string id = context.CurrentFacilityID;
    std::optional<clsFacility> stored;
    const store::WriteResult result = store::writeInTransaction(context.gdbclinicaldata, [&] {
        // Reread inside the transaction, so the comparison is made against what the update would
        // replace. The variable lives outside the step because the refusal below hands this row
        // back.
        stored = readFacilityRow(context.gdbclinicaldata, id);
        if (!stored) {
            throw dao::DaoError(dao::errors::noCurrentRecord, "No current record.");
        }
        bool agentChanged = false;
        // The call returns one part of the comparison and sets agentChanged for the other, so the
        // flag must be tested after the call. A difference in either part refuses the save.
        if (stored->IsDifferent(readWhenFilled, agentChanged) || agentChanged) {
            return false;
        }
        std::string statement = "UPDATE FACILITY SET ";
        dao::Params values;
        // Column text and value are appended together, because the placeholders are matched to the
        // values by position.
        for (const ColumnOf& column : StoredTexts) {
            statement += std::string(column.column) + " = ?, ";
            values.push_back(store::nullIfEmpty(facility.*(column.text)));
        }
        // SFW_ID is a column of the same row and takes no value. The 22 texts, three stamps and
        // the key make 26 placeholders.
        statement += "curfacil = '*', sft_ver = ?, sftw_id = SFW_ID, version_cd1 = ?, version_cd2 = ? WHERE ID = ?";
        values.insert(values.end(), {dao::Variant(versionDigits()), dao::Variant(RecordVersionCode1),
                                     dao::Variant(RecordVersionCode2), dao::Variant(id)});
        context.gdbclinicaldata.Execute(statement, values, dao::dbFailOnError);
        return true;
    });

    switch (result.outcome) {
    case store::WriteOutcome::Written:
        break;
    case store::WriteOutcome::Refused:
        // A refusal comes only after the row was found, since a missing row throws instead; stored
        // therefore holds a record here.
        context.CurrentFacility = *stored;
        showMessage("The facility data has been changed by another user.");
        return false;
    case store::WriteOutcome::GaveUp:
        return false;
    case store::WriteOutcome::Failed:
        showMessage(result.text);
        return false;
    }

    if (sessionFlag("TrackingEnabled")) {
        std::vector<store::TrackedEvent> events;
        if (isagtdifferent) {
            events.push_back({5, id + ";", ""});
        }
        if (isfacdifferent) {
            events.push_back({4, id + ";", ""});
        }
        store::recordEvents(events, context.gdbdiction, context.TrackedObjects, context.gdbtrack, context.WhoIAm);
    }
    return true;
}

bool FilterIdKey(std::int16_t key, std::int16_t& newkey)
{
    // newkey is left untouched when the key is kept, so callers may use it only after a true
    // result.
    const bool keeps = key == 8 || (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z');
    if (keeps) {
        return false;
    }
    // For example 'k' (107) becomes 107 - 97 + 65 = 75, which is 'K', while '-' becomes 0.
    newkey = key >= 'a' && key <= 'z' ? static_cast<std::int16_t>(key - 'a' + 'A') : std::int16_t{0};
    return true;
}

bool FacilityDataDiffers(dao::Database& db, const std::string& module_id, const std::string& qid,
                         const std::string& reabstra)
{
    // Declared outside the try, so a difference already found still counts when a later column
    // fails.
    bool different = false;
    try {
        dao::Recordset facility = currentFacilityRow(db);
        dao::Recordset assessment = db.OpenRecordset(
            "SELECT kesh1a, kesh1b, state_cd, fac_id, corr_num FROM " + dao::quoteName(module_id) +
                " WHERE QID = ? AND REABSTRA = ? LIMIT 1",
            dao::dbOpenSnapshot, {qid, reabstra});
        requireRow(assessment);
        const std::string kind = store::kindOfCorrection(textOf(assessment.Fields("corr_num").Value()));
        // A copy writes nothing for this kind, so there is nothing to report as different.
        if (kind == "I") {
            return false;
        }
        std::vector<std::pair<const char*, const char*>> compared{
            {"fac_name", "kesh1a"}, {"fed_id", "kesh1b"}, {"fac_st", "state_cd"}};
        if (kind == "O") {
            compared.emplace_back("fac_id", "fac_id");
        }
        for (const auto& [stored, copied] : compared) {
            if (textOf(facility.Fields(stored).Value()) != textOf(assessment.Fields(copied).Value())) {
                different = true;
            }
        }
    } catch (const std::exception& failure) {
        showMessage(failure.what());
    }
    return different;
}

bool CopyFacilityToAssessment(dao::Recordset& ccptabl, dao::Database& db, bool TrackingEnabled,
                              const std::string& CurrentFacilityID, dao::Database& gdbdiction,
                              const std::shared_ptr<platform::automation::Collection>& TrackedObjects,
                              dao::Database& gdbtrack, const std::string& iwhoiam,
                              const std::string& TypeOfAssessment, const std::string& qid,
                              const std::string& reabstra)
{
    const bool original = TypeOfAssessment == "O";
    // An empty kind passes and is treated like "M"; only "O" also carries the facility id over.
    if (!original && TypeOfAssessment != "M" && !TypeOfAssessment.empty()) {
        return false;
    }
    try {
        dao::Recordset facility = currentFacilityRow(db);
        // Checked before Edit, because the fields are written to whichever row the caller's
        // recordset stands on.
        if (!store::standsOnAssessment(ccptabl, qid, reabstra)) {
            shell::report_error("Function", "TARVOfacility.CopyFacilityToAssessment", 0,
                                "The assessment rows do not stand on the assessment " + qid + ".");
            return false;
        }
        const auto stored = [&facility](const char* column) { return facility.Fields(column).Value(); };
        // The step runs from Edit through Update, so each run sets all the fields anew.
        const bool written = store::repeatRowStep([&] {
            ccptabl.Edit();
            ccptabl.Fields("kesh1a") = store::nullIfEmpty(textOf(stored("fac_name")));
            ccptabl.Fields("kesh1b") = store::nullIfEmpty(textOf(stored("fed_id")));
            ccptabl.Fields("sftw_id") = store::nullIfEmpty(textOf(stored("sftw_id")));
            // The version columns are copied as stored, so a Null stays Null.
            ccptabl.Fields("sft_ver") = stored("sft_ver");
            ccptabl.Fields("version_cd1") = stored("version_cd1");
            ccptabl.Fields("version_cd2") = stored("version_cd2");
            if (original) {
                ccptabl.Fields("fac_id") = stored("fac_id");
            }
            // Unlike the name and number above, a missing state is written as an empty text and
            // not as Null.
            ccptabl.Fields("state_cd") = dao::Variant(textOf(stored("fac_st")));
            ccptabl.Update();
        });
        if (!written) {
            // Ends the edit that the step may have left open on the caller's recordset.
            store::cancelEdit(ccptabl);
            return false;
        }
    } catch (const std::exception& failure) {
        store::cancelEdit(ccptabl);
        shell::report_error("Function", "TARVOfacility.CopyFacilityToAssessment", shell::errorNumberOf(failure),
                            failure.what());
        return false;
    }
    if (TrackingEnabled) {
        store::recordEvents({{4, CurrentFacilityID + ";", " "}}, gdbdiction, TrackedObjects, gdbtrack, iwhoiam);
    }
    return true;
}

} // namespace lookup
