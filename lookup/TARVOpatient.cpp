/*
 * Reads, pages, searches, saves and deletes rows of PATIENTS, and compares or copies a patient
 * into an assessment row. Ids are stored as text but ordered and counted as numbers, which is why
 * one cast expression is shared by paging, id allocation and the largest-id query. Rows become
 * clsPatient records through PatientRowReader; saving goes the other way through the SavedTexts
 * table. Saving and deleting repeat their checks inside the transaction that writes, since another
 * user may have changed the data since the window was filled. Tracking events follow a successful
 * write, and an assessment finds its patient by the part of its qid before the "-".
 */
#include "lookup/TARVOpatient.h"

#include "lookup/LookupContext.h"
#include "lookup/LookupShell.h"
#include "lookup/StoreAccess.h"

#include "shell/basGeneral.h"
#include "shell/basspeak.h"
#include "shell/shareable.h"

#include "platform/automation/CaseFold.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Definitions.h"

#include <algorithm>
#include <array>
#include <functional>
#include <limits>

namespace lookup {

namespace {

namespace dao = platform::dao;
using store::nullIfEmpty;
using store::textOf;

// A text column and the record's property that holds it.
struct TextColumn {
    const char* column;
    // Setter and getter share one name, so a table entry names the same member twice and the
    // pointer type picks the overload.
    void (clsPatient::*write)(std::string_view);
    const std::string& (clsPatient::*read)() const;
};

// The texts SavePatient writes, in its order.
constexpr std::array<TextColumn, 15> SavedTexts{{
    {"kesh4", &clsPatient::firstname, &clsPatient::firstname},
    {"keshmidinit", &clsPatient::MiddleInitial, &clsPatient::MiddleInitial},
    {"kesh5a", &clsPatient::lastname, &clsPatient::lastname},
    {"keshSuffix", &clsPatient::Suffix, &clsPatient::Suffix},
    {"kesh8", &clsPatient::Sex, &clsPatient::Sex},
    {"kesh6", &clsPatient::DOB, &clsPatient::DOB},
    {"kesh9", &clsPatient::Race, &clsPatient::Race},
    {"kesh7", &clsPatient::SSN, &clsPatient::SSN},
    {"kesh2", &clsPatient::MedicareID, &clsPatient::MedicareID},
    {"kesh3", &clsPatient::MedicaidID, &clsPatient::MedicaidID},
    {"kesh10", &clsPatient::MaritalStatus, &clsPatient::MaritalStatus},
    {"kesh11", &clsPatient::PreviousZIP, &clsPatient::PreviousZIP},
    {"Unit", &clsPatient::Unit, &clsPatient::Unit},
    {"kesh5b", &clsPatient::FacilityID, &clsPatient::FacilityID},
    {"FAC_DOC_CD", &clsPatient::FAC_DOCC, &clsPatient::FAC_DOCC},
}};

// The patient id as its number, written as the store's index patientnumber has it.
const std::string PatientNumber = "CAST(vel_patid COLLATE BINARY AS INTEGER)";

// The columns a patient is read from, in the order the record is filled, after the id as its
// number (the order of a page).
const std::string PatientColumns =
    PatientNumber + " AS patient_number, kesh4, keshmidinit, kesh5a, keshSuffix, deleted, kesh8, kesh6, kesh9, kesh7, "
                    "kesh2, kesh3, pat_id, Unit, kesh5b, FAC_DOC_CD, archived, kesh10, kesh11";

constexpr const char* NotSaved = "Patient was not saved";
constexpr const char* CannotDelete = "Assessments exist for this Patient; therefore, the Patient cannot be deleted.";

// Null and values that do not convert to a truth value count as false, so a damaged flag does not
// stop a row from being read.
bool isTrue(const dao::Variant& value)
{
    try {
        return !value.isNull() && value.toBool();
    } catch (const std::exception&) {
        return false;
    }
}

// Fills a record from the current row of a recordset, step by step: a column the recordset does
// not have, or a value that cannot be read, is skipped. The state id is read only for a single
// patient.
class PatientRowReader {
public:
    // Looks the columns up once; the resulting fields then deliver the values of whichever row the
    // recordset stands on, so one reader serves a whole page. It must be used with the recordset
    // it was built from.
    PatientRowReader(dao::Recordset& rows, bool withStateId)
    {
        const auto text = [&rows, this](const char* column, void (clsPatient::*write)(std::string_view)) {
            if (auto field = fieldOf(rows, column)) {
                steps_.push_back({*field, write});
            }
        };
        text("kesh4", &clsPatient::firstname);
        text("keshmidinit", &clsPatient::MiddleInitial);
        text("kesh5a", &clsPatient::lastname);
        text("keshSuffix", &clsPatient::Suffix);
        // Kept apart from the steps because it is a truth value, while the steps pass text to
        // their setters.
        hidden_ = fieldOf(rows, "deleted");
        text("kesh8", &clsPatient::Sex);
        text("kesh6", &clsPatient::DOB);
        text("kesh9", &clsPatient::Race);
        text("kesh7", &clsPatient::SSN);
        text("kesh2", &clsPatient::MedicareID);
        text("kesh3", &clsPatient::MedicaidID);
        if (withStateId) {
            text("pat_id", &clsPatient::StateID);
        }
        text("Unit", &clsPatient::Unit);
        text("kesh5b", &clsPatient::FacilityID);
        text("FAC_DOC_CD", &clsPatient::FAC_DOCC);
        text("archived", &clsPatient::ArchiveStatus);
        text("kesh10", &clsPatient::MaritalStatus);
        text("kesh11", &clsPatient::PreviousZIP);
    }

    void fill(clsPatient& patient) const
    {
        // Without a deleted column the record keeps the status it had.
        if (hidden_) {
            patient.AppStatus(isTrue(hidden_->Value()));
        }
        for (const Step& step : steps_) {
            try {
                const dao::Variant value = step.field.Value();
                // A value that already is text goes to the setter directly; Null and other types
                // are turned into text first.
                if (const std::string* text = value.text()) {
                    (patient.*step.write)(*text);
                } else {
                    (patient.*step.write)(textOf(value));
                }
            } catch (const std::exception&) {
                // A value that cannot be read as text leaves its property as it was.
            }
        }
    }

private:
    struct Step {
        dao::Field field;
        void (clsPatient::*write)(std::string_view);
    };

    // A missing column is an empty result rather than an error, so the constructor can leave that
    // step out and go on.
    static std::optional<dao::Field> fieldOf(dao::Recordset& rows, const char* column)
    {
        try {
            return rows.Fields(column);
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }

    std::optional<dao::Field> hidden_;
    std::vector<Step> steps_;
};

dao::Recordset patientRow(dao::Database& db, const std::string& id)
{
    return db.OpenRecordset("SELECT " + PatientColumns + " FROM PATIENTS WHERE vel_patid = ?",
                            dao::dbOpenSnapshot, {id});
}

// The stored patient of the id, as ReadPatient reads it; none when there is no such row. Failing
// to read the row at all reaches the caller.
std::optional<clsPatient> readPatientRow(dao::Database& db, const std::string& id)
{
    dao::Recordset row = patientRow(db, id);
    if (row.EOF_()) {
        return std::nullopt;
    }
    clsPatient patient;
    // The id comes from the argument, because the reader has no step that sets it.
    patient.ID(store::idNumber(id));
    PatientRowReader(row, true).fill(patient);
    return patient;
}

// The counter of FACILITY's first row; Null, a non-numeric value or no row count as 0.
std::int64_t storedCounter(dao::Database& db)
{
    dao::Recordset row =
        db.OpenRecordset("SELECT last_pat_id FROM FACILITY ORDER BY rowid LIMIT 1", dao::dbOpenSnapshot);
    if (row.EOF_()) {
        return 0;
    }
    // The counter may be held as a number or as text. A negative number is raised to 0, so the
    // next id never starts below 1.
    const dao::Variant value = row.Fields("last_pat_id").Value();
    if (const auto* number = value.integer()) {
        return std::max<std::int64_t>(*number, 0);
    }
    return store::idNumber(textOf(value));
}

// The maximum is taken over the numeric value; compared as text, "9" would count as larger than
// "10".
std::int64_t largestIdInUse(dao::Database& db)
{
    dao::Recordset row =
        db.OpenRecordset("SELECT MAX(" + PatientNumber + ") AS largest FROM PATIENTS", dao::dbOpenSnapshot);
    // MAX over an empty table still yields one row, holding Null, so the value is tested and not
    // the end of the rows.
    const dao::Variant value = row.Fields("largest").Value();
    return value.isNull() ? 0 : std::max<std::int64_t>(value.toInteger(), 0);
}

// The first n characters of a UTF-8 text.
std::string firstCharacters(const std::string& text, std::size_t n)
{
    std::size_t at = 0;
    for (std::size_t count = 0; at < text.size() && count < n; ++count) {
        // Steps over one lead byte and then its continuation bytes, those of the form 10xxxxxx, so
        // a character is not cut in half. In "aéb" with n = 2 the position goes 1, then 3, and the
        // result is the three bytes of "aé".
        do {
            ++at;
        } while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80);
    }
    return text.substr(0, at);
}

// Yields 0 for a value that is not an integer, is not positive or does not fit 32 bits, so that
// such a row can still be listed.
std::int32_t patientNumber(const dao::Variant& number)
{
    const auto* value = number.integer();
    return value != nullptr && *value > 0 && *value <= std::numeric_limits<std::int32_t>::max()
               ? static_cast<std::int32_t>(*value)
               : 0;
}

std::string patientIdOf(const std::string& qid)
{
    // "123-4" gives "123"; a qid without "-" is returned whole.
    return qid.substr(0, qid.find('-'));
}

// The column behind a search index of Patients, and how its rows are ordered.
struct PageOrder {
    std::string key;      // the searched column; empty for the id itself
};

// Translates an index name, in upper or lower case, into a column. The column names put into the
// SQL text come from this fixed list and not from the caller; an unknown name is an error, which
// ReadPatientRows shows.
PageOrder pageOrderOf(const std::string& indexName)
{
    static const std::array<std::pair<const char*, const char*>, 5> searched{
        {{"lastname", "kesh5a"}, {"ssn", "kesh7"}, {"medicare", "kesh2"}, {"medicaid", "kesh3"}, {"facid", "kesh5b"}}};
    for (const auto& [index, column] : searched) {
        if (platform::automation::equalsIgnoringCase(indexName, index)) {
            return {column};
        }
    }
    if (platform::automation::equalsIgnoringCase(indexName, "PRIMKEY")) {
        // An empty key selects paging by the numeric id.
        return {};
    }
    throw dao::DaoError(dao::errors::indexNotFound, "'" + indexName + "' isn't an index in this table.");
}

// Refused when an assessment's qid begins with the id and "-", or the patient is archived.
bool mayDelete(dao::Database& db, const std::string& id)
{
    // The keys that begin with id + "-" are those from id + "-" up to id + ".".
    dao::Recordset assessments = db.OpenRecordset("SELECT QID FROM KESH WHERE QID >= ? AND QID < ? LIMIT 1",
                                                  dao::dbOpenSnapshot, {id + "-", id + "."});
    if (!assessments.EOF_()) {
        return false;
    }
    dao::Recordset patient =
        db.OpenRecordset("SELECT archived FROM PATIENTS WHERE vel_patid = ?", dao::dbOpenSnapshot, {id});
    // A patient without a row counts as deletable here; DeletePatient has already turned a missing
    // row away before asking.
    return patient.EOF_() || textOf(patient.Fields("archived").Value()) != "1";
}

// Applied both when copying and when comparing. Without it on both sides, a freshly copied
// "000000", written as Null, would be reported as a difference at once.
std::string storedKesh9(const std::string& race)
{
    return race == "000000" ? std::string() : race;
}

} // namespace

void ReadPatient(const std::string& id, clsPatient& patient)
{
    try {
        // Unlike ReadFacility, this does not empty the record first: when no row is found, the
        // caller keeps what it passed in.
        if (auto stored = readPatientRow(lookupContext().gdbclinicaldata, id)) {
            patient = std::move(*stored);
        }
    } catch (const std::exception&) {
        // No data store or no table: the record stays as it was.
    }
}

void ReadPatientRows(dao::Database& db, std::vector<clsPatient>& patients, const PatientPageStart& start,
                     const std::string& indexName, std::int32_t& count)
{
    // count carries the page size in and the number of rows delivered out, so the request is saved
    // before count is reset. A negative request is treated as 0.
    const std::int32_t wanted = std::max<std::int32_t>(count, 0);
    patients.clear();
    count = 0;
    try {
        const PageOrder order = pageOrderOf(indexName);
        std::string sql = "SELECT " + PatientColumns + " FROM PATIENTS WHERE ";
        dao::Params values;
        // Paging by id: a following page starts strictly after afterId and ignores start.key,
        // while a first page includes the id given in start.key.
        if (order.key.empty()) {
            sql += PatientNumber + " ";
            if (start.afterId) {
                sql += "> ?";
                values.emplace_back(*start.afterId);
            } else {
                sql += ">= ?";
                values.emplace_back(store::idNumber(start.key));
            }
            sql += " ORDER BY " + PatientNumber + ", vel_patid";
        } else {
            sql += order.key + " >= ?";
            values.emplace_back(start.key);
            // The number breaks ties between equal keys. After "Smith" with id 12, the next page
            // holds the patients named "Smith" with numbers above 12, then the later names. With
            // the name alone, a page ending among equal names would repeat or skip some of them.
            if (start.afterId) {
                sql += " AND (" + order.key + " > ? OR " + PatientNumber + " > ?)";
                values.emplace_back(start.key);
                values.emplace_back(*start.afterId);
            }
            // The order must be key and then number, matching the condition above, or continuing
            // from the last row would miss patients.
            sql += " ORDER BY " + order.key + ", " + PatientNumber;
        }
        sql += " LIMIT ?";
        // Added last, as the values are matched to the placeholders by position.
        values.emplace_back(wanted);

        dao::Recordset rows = db.OpenRecordset(sql, dao::dbOpenSnapshot, values);
        // The state id is left out for lists, so it stays unset in these records.
        const PatientRowReader reader(rows, false);
        const dao::Field number = rows.Fields("patient_number");
        patients.reserve(static_cast<std::size_t>(std::min<std::int32_t>(wanted, rows.RecordCount())));
        // count rises only after the record is in the list, so the two agree even when a later row
        // fails and its message is shown.
        for (; !rows.EOF_() && count < wanted; rows.MoveNext()) {
            clsPatient patient;
            patient.ID(patientNumber(number.Value()));
            reader.fill(patient);
            patients.push_back(std::move(patient));
            ++count;
        }
    } catch (const std::exception& failure) {
        showMessage(failure.what());
    }
}

void ReadPatientRows(std::vector<clsPatient>& patients, const std::string& start, const std::string& indexName,
                     std::int32_t& count)
{
    // Without an afterId this is a first page, which begins at start itself.
    ReadPatientRows(lookupContext().gdbclinicaldata, patients, PatientPageStart{start, std::nullopt}, indexName, count);
}

// Only a preview: nothing is reserved, and another user may take the number first. The id a new
// patient really gets is allocated during the save.
std::string NextPatientId()
{
    dao::Database& db = lookupContext().gdbclinicaldata;
    std::int64_t counter = 0;
    std::int64_t largest = 0;
    // The two sources are read in separate try blocks, so a failure of one still leaves the other
    // to count.
    try {
        counter = storedCounter(db);
    } catch (const std::exception&) {
        // An unreadable counter counts as 0.
    }
    try {
        largest = largestIdInUse(db);
    } catch (const std::exception&) {
        // So does an unreadable table.
    }
    return std::to_string(std::max(counter, largest) + 1);
}

std::int32_t AllocatePatientId(dao::Database& db)
{
    // The counter remembers ids given out to patients since deleted, and the table covers ids
    // above the counter. Counter 40 with largest id 37 gives 41; with largest id 52 it gives 53.
    // Errors are not swallowed as in NextPatientId, since a guessed id must not be stored.
    const std::int64_t next = std::max(storedCounter(db), largestIdInUse(db)) + 1;
    if (next > std::numeric_limits<std::int32_t>::max()) {
        throw dao::DaoError(dao::errors::generalError, "No patient id is left to give out.");
    }
    const auto id = static_cast<std::int32_t>(next);
    // The lowest rowid is the row storedCounter reads. Called inside the transaction of
    // SavePatient, the raised counter and the new patient are kept or undone together.
    db.Execute("UPDATE FACILITY SET last_pat_id = ? WHERE rowid = (SELECT MIN(rowid) FROM FACILITY)",
               {dao::Variant(id)}, dao::dbFailOnError);
    return id;
}

// Looks for another patient with the same names, birth date, sex and race. Failed is kept apart
// from None, so the caller can tell an unanswered search from a clear one.
DuplicateSearch FindDuplicatePatient(const clsPatient& patient, bool isNew)
{
    try {
        std::string sql = "SELECT 1 AS found FROM PATIENTS WHERE kesh5a = ? AND kesh6 = ? AND kesh8 = ? AND kesh9 = ?";
        dao::Params values{dao::Variant(shell::trimBlanks(patient.lastname())),
                           dao::Variant(shell::trimBlanks(patient.DOB())), dao::Variant(patient.Sex()),
                           dao::Variant(patient.Race())};
        // SavePatient stores an empty text as Null, and "= ?" does not match Null in SQL; a blank
        // first name or initial therefore needs IS NULL to find a row that lacks it too. The
        // condition and its value are added together to keep their order.
        const auto matchOrNull = [&](const char* column, const std::string& value) {
            const std::string trimmed = shell::trimBlanks(value);
            if (trimmed.empty()) {
                sql += std::string(" AND ") + column + " IS NULL";
            } else {
                sql += std::string(" AND ") + column + " = ?";
                values.emplace_back(trimmed);
            }
        };
        matchOrNull("kesh4", patient.firstname());
        matchOrNull("keshmidinit", patient.MiddleInitial());
        // Leaves out the row stored under the patient's own id, which would otherwise match
        // itself.
        if (!isNew) {
            sql += " AND vel_patid <> ?";
            values.emplace_back(std::to_string(patient.ID()));
        }
        sql += " LIMIT 1";
        dao::Recordset found = lookupContext().gdbclinicaldata.OpenRecordset(sql, dao::dbOpenSnapshot, values);
        return found.EOF_() ? DuplicateSearch::None : DuplicateSearch::Duplicate;
    } catch (const std::exception& failure) {
        showMessage(failure.what());
        return DuplicateSearch::Failed;
    }
}

bool SavePatient(clsPatient& patient, bool isNew, const std::string& userId, const clsPatient& readWhenFilled)
{
    LookupContext& context = lookupContext();
    dao::Database& db = context.gdbclinicaldata;
    // The key under which the row is stored now, which may differ from the id in patient when the
    // user changed it.
    const std::string currentId = context.CurrentPatientId;
    std::int32_t savedId = patient.ID();
    std::optional<clsPatient> stored;
    std::vector<store::TrackedEvent> hiddenEvents;

    const store::WriteResult result = store::writeInTransaction(db, [&] {
        // Cleared at the start, so that running the step again would not report the same change
        // twice.
        hiddenEvents.clear();
        dao::Params values;
        for (const TextColumn& text : SavedTexts) {
            values.push_back(nullIfEmpty((patient.*(text.read))()));
        }
        // The order is fixed by the statements below: 15 texts, then deleted, then the keys. The
        // insert takes 17 values and the update 18, whose last one is the old key.
        values.emplace_back(patient.AppStatus());
        if (isNew) {
            // Allocated inside the transaction, so a failed insert does not use up an id.
            savedId = AllocatePatientId(db);
            values.emplace_back(std::to_string(savedId));
            std::string columns;
            for (const TextColumn& text : SavedTexts) {
                columns += std::string(text.column) + ", ";
            }
            db.Execute("INSERT INTO PATIENTS (" + columns + "deleted, vel_patid) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                       "?, ?, ?, ?, ?, ?, ?)",
                       values, dao::dbFailOnError);
            return true;
        }

        dao::Recordset row = patientRow(db, currentId);
        if (row.EOF_()) {
            // A row deleted in the meantime is refused like a changed one; the empty record stored
            // here then becomes the context's CurrentPatient.
            stored = clsPatient{};
            return false;
        }
        stored = clsPatient{};
        stored->ID(store::idNumber(currentId));
        PatientRowReader(row, true).fill(*stored);
        // Compares the row as it is now with the record the window was filled from, not with the
        // user's edits, so a difference means that someone else wrote in between.
        if (stored->IsDifferent(readWhenFilled)) {
            return false;
        }
        // Read before the row is closed, because the old flag is still needed to tell whether the
        // patient was hidden or shown again.
        const dao::Variant wasHidden = row.Fields("deleted").Value();
        row.Close();
        // Event 12 marks a hidden patient made visible and event 11 the reverse; both carry the
        // old key. An unchanged flag, or a Null one, gives no event.
        if (!wasHidden.isNull()) {
            if (isTrue(wasHidden) && !patient.AppStatus()) {
                hiddenEvents.push_back({12, currentId + ";", patient.lastname()});
            } else if (!isTrue(wasHidden) && patient.AppStatus()) {
                hiddenEvents.push_back({11, currentId + ";", patient.lastname()});
            }
        }
        // The update may change the key itself: the row is found by currentId and receives the id
        // held in patient.
        savedId = patient.ID();
        values.emplace_back(std::to_string(savedId));
        values.emplace_back(currentId);
        std::string assignments;
        for (const TextColumn& text : SavedTexts) {
            assignments += std::string(text.column) + " = ?, ";
        }
        db.Execute("UPDATE PATIENTS SET " + assignments + "deleted = ?, vel_patid = ? WHERE vel_patid = ?", values,
                   dao::dbFailOnError);
        return true;
    });

    switch (result.outcome) {
    case store::WriteOutcome::Written:
        break;
    case store::WriteOutcome::Refused:
        // Hands the other user's version back, so the window can be filled from what is stored
        // now.
        context.CurrentPatient = stored.value_or(clsPatient{});
        showMessage("The patient data has been changed by another user.");
        showMessage(NotSaved);
        return false;
    case store::WriteOutcome::GaveUp:
        showMessage(NotSaved);
        return false;
    case store::WriteOutcome::Failed:
        shell::report_error("Function", "TARVOpatient.SavePatient", result.number, result.text);
        showMessage(NotSaved);
        return false;
    }

    // Set only after the write succeeded, so a failed save of a new patient does not leave the
    // record with an id that was never stored.
    patient.ID(savedId);
    if (sessionFlag("TrackingEnabled")) {
        std::vector<store::TrackedEvent> events = hiddenEvents;
        // Event 1 stands for a new patient and 3 for a changed one. It follows the visibility
        // events and carries the id as saved.
        events.push_back({static_cast<std::int16_t>(isNew ? 1 : 3), std::to_string(savedId) + ";", patient.lastname()});
        store::recordEvents(events, context.gdbdiction, context.TrackedObjects, context.gdbtrack, userId);
    }
    return true;
}

bool DeletePatient(const std::string& id)
{
    LookupContext& context = lookupContext();
    dao::Database& db = context.gdbclinicaldata;
    const auto unableToDelete = [](std::int32_t number) {
        showMessage("Unable to delete Patient record.  Error number is " + std::to_string(number));
    };
    try {
        // A patient that is already gone ends here without a message or a question.
        if (patientRow(db, id).EOF_()) {
            return false;
        }
        // Asked before the confirmation, so the user is not asked about a deletion that would be
        // refused anyway.
        if (!mayDelete(db, id)) {
            showMessage(CannotDelete);
            return false;
        }
    } catch (const std::exception& failure) {
        unableToDelete(shell::errorNumberOf(failure));
        return false;
    }
    if (askYesNo("Are you SURE you want to delete the currently displayed Patient?", shell::vbYesNo + shell::vbQuestion,
                 "Warning") != shell::vbYes) {
        return false;
    }

    const store::WriteResult result = store::writeInTransaction(db, [&] {
        // Checked again because the question may have stayed open for a long time, during which an
        // assessment could have been added or the patient archived.
        if (!mayDelete(db, id)) {
            return false;
        }
        db.Execute("DELETE FROM PATIENTS WHERE vel_patid = ?", {dao::Variant(id)}, dao::dbFailOnError);
        return true;
    });
    switch (result.outcome) {
    case store::WriteOutcome::Written:
        break;
    case store::WriteOutcome::Refused:
        showMessage(CannotDelete);
        return false;
    case store::WriteOutcome::GaveUp:
        return false;
    case store::WriteOutcome::Failed:
        unableToDelete(result.number);
        return false;
    }
    if (sessionFlag("TrackingEnabled")) {
        // The row no longer exists, so the name in event 2 is the one kept in the context.
        store::recordEvents({{2, id + ";", context.CurrentPatientLastName}}, context.gdbdiction, context.TrackedObjects,
                            context.gdbtrack, context.WhoIAm);
    }
    return true;
}

// Answers true in doubt: a missing row, an unreadable column or a failed query counts as a
// difference and shows no message. FacilityDataDiffers instead shows the failure and returns what
// it had found.
bool PatientDataDiffers(dao::Database& db, const std::string& module_id, const std::string& qid,
                        const std::string& reabstra)
{
    try {
        dao::Recordset patient = patientRow(db, patientIdOf(qid));
        dao::Recordset assessment =
            db.OpenRecordset("SELECT * FROM " + dao::quoteName(module_id) + " WHERE QID = ? AND REABSTRA = ? LIMIT 1",
                             dao::dbOpenSnapshot, {qid, reabstra});
        if (patient.EOF_() || assessment.EOF_()) {
            return true;
        }
        const std::string kind = store::kindOfCorrection(textOf(assessment.Fields("corr_num").Value()));
        if (kind == "I") {
            return false;
        }
        std::vector<const char*> compared;
        for (const char* column : {"kesh4", "kesh5a", "kesh5b", "kesh8", "kesh6", "kesh9", "kesh7", "kesh2", "kesh3",
                                   "kesh10", "kesh11", "FAC_DOC_CD"}) {
            static const std::array<std::string_view, 5> originalOnly{"kesh4", "kesh5a", "kesh8", "kesh6", "kesh7"};
            // An original compares all twelve columns; other kinds leave out the five that only an
            // original's copy writes, since a difference there could not be removed by copying.
            if (kind == "O" || std::find(originalOnly.begin(), originalOnly.end(), column) == originalOnly.end()) {
                compared.push_back(column);
            }
        }
        for (const char* column : compared) {
            try {
                std::string stored = textOf(patient.Fields(column).Value());
                // The patient's values get the same changes as in the copy, so that a row just
                // copied compares as equal. An untouched twelve-character kesh5b, for instance,
                // would differ from its ten-character copy every time.
                if (std::string_view(column) == "kesh9") {
                    stored = storedKesh9(stored);
                } else if (std::string_view(column) == "kesh5b") {
                    stored = firstCharacters(stored, 10);
                }
                if (stored != textOf(assessment.Fields(column).Value())) {
                    return true;
                }
            } catch (const std::exception&) {
                return true;
            }
        }
        return false;
    } catch (const std::exception&) {
        return true;
    }
}

bool CopyPatientToAssessment(dao::Recordset& ccptabl, dao::Database& db, const std::string& qid, bool TrackingEnabled,
                             dao::Database& gdbdiction,
                             const std::shared_ptr<platform::automation::Collection>& TrackedObjects,
                             dao::Database& gdbtrack, const std::string& iwhoiam, const std::string& TypeOfAssessment,
                             const std::string& reabstra)
{
    const bool original = TypeOfAssessment == "O";
    if (!original && TypeOfAssessment != "M" && !TypeOfAssessment.empty()) {
        return false;
    }
    // The patient is found through the qid and not through the context's current patient, which
    // may be someone else.
    const std::string patientId = patientIdOf(qid);
    std::string lastName;
    try {
        dao::Recordset patient = patientRow(db, patientId);
        // Thrown rather than returned, so that the missing patient is shown to the user by the
        // catch block below.
        if (patient.EOF_()) {
            throw dao::DaoError(dao::errors::noCurrentRecord, "No current record.");
        }
        // Confirms the position of the caller's recordset before Edit, as the fields would
        // otherwise go into another assessment.
        if (!store::standsOnAssessment(ccptabl, qid, reabstra)) {
            shell::report_error("Function", "TARVOpatient.CopyPatientToAssessment", 0,
                                "The assessment rows do not stand on the assessment " + qid + ".");
            return false;
        }
        const auto stored = [&patient](const char* column) { return textOf(patient.Fields(column).Value()); };
        // Kept for the tracking event, which is recorded after the patient's row has gone out of
        // scope.
        lastName = stored("kesh5a");
        const bool written = store::repeatRowStep([&] {
            ccptabl.Edit();
            // These five items go only into an original. For "M" or an empty kind the assessment
            // keeps its own values, and PatientDataDiffers leaves the same five out.
            if (original) {
                for (const char* column : {"kesh4", "kesh5a", "kesh7", "kesh8", "kesh6"}) {
                    ccptabl.Fields(column) = nullIfEmpty(stored(column));
                }
            }
            // Cut to ten characters, not bytes, before it is written; an empty result becomes
            // Null.
            ccptabl.Fields("kesh5b") = nullIfEmpty(firstCharacters(stored("kesh5b"), 10));
            ccptabl.Fields("kesh9") = nullIfEmpty(storedKesh9(stored("kesh9")));
            for (const char* column : {"kesh2", "kesh3", "kesh10", "kesh11", "FAC_DOC_CD"}) {
                ccptabl.Fields(column) = nullIfEmpty(stored(column));
            }
            ccptabl.Update();
        });
        if (!written) {
            // The step did not complete, so an edit still open on the caller's recordset is
            // dropped before returning.
            store::cancelEdit(ccptabl);
            return false;
        }
    } catch (const std::exception& failure) {
        store::cancelEdit(ccptabl);
        showMessage(failure.what());
        return false;
    }
    if (TrackingEnabled) {
        store::recordEvents({{3, patientId + ";", lastName}}, gdbdiction, TrackedObjects, gdbtrack, iwhoiam);
    }
    try {
        // Brings the context's current patient in line with the one just copied. The assessment is
        // already written, so the outcome of this read does not change the result.
        if (auto reread = readPatientRow(db, patientId)) {
            lookupContext().CurrentPatient = std::move(*reread);
        }
    } catch (const std::exception&) {
        // The row was just written; a failed re-read leaves the context's patient as it was.
    }
    return true;
}

} // namespace lookup
