// Archive databases and the moves of a patient between the data store and the archive: the empty
// copy of the store's structure, archiving and restoring every row of every storage table, what
// blocks archiving, and a workstation stopped between the two commits of a move.

#include "ManagementFixture.h"

#include "management/Archives.h"
#include "management/TARVOassessment.h"

#include "support/ChildWorkstation.h"

#include "platform/clock/Clock.h"
#include "platform/dao/Definitions.h"
#include "platform/ui/Responder.h"

#include <QDateTime>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <thread>

namespace managementtest {
namespace {

// These two environment variables carry the folders from the parent test to its child process.
// Their absence tells the child test that it was started in an ordinary run.
const char* const AppVariable = "QUILLET_ARCHIVE_CHILD_APP";
const char* const StoreVariable = "QUILLET_ARCHIVE_CHILD_STORE";

// Every row of a table (columns by name, Null as "<null>"), in key order.
using Rows = std::vector<std::map<std::string, std::string>>;

// The condition is appended as it stands, so it must be empty or begin with a space. Sorting by
// the first two columns makes two results comparable whatever order the rows were stored in, and
// the text for Null keeps it distinct from an empty string.
Rows rowsOf(dao::Database& db, const std::string& table, const std::string& where, const dao::Params& params)
{
    Rows rows;
    for (dao::Recordset r = db.OpenRecordset("SELECT * FROM " + dao::quoteName(table) + where + " ORDER BY 1, 2",
                                             dao::dbOpenSnapshot, params);
         !r.EOF_(); r.MoveNext()) {
        std::map<std::string, std::string> row;
        for (int i = 0; i < r.FieldCount(); ++i) {
            const dao::Variant each = r.Fields(i).Value();
            row[r.Fields(i).Name()] = each.isNull() ? "<null>" : each.toString();
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// The child process runs without the fixture, so it must open the databases that the move uses
// itself. File names are joined directly, so both folders must end with a separator.
void openArchive(const std::string& app, const std::string& store)
{
    shell::ShellState& state = shell::shellState();
    state.DataDb = dao::OpenDatabase(store + "KESH.MDB");
    state.ArchiveDb = dao::OpenDatabase(store + "ARC1.MDB");
    state.DictionaryDb = dao::OpenDatabase(app + "KESHDICT.MDB");
}

// The lock rule's first pause says so; time then moves a microsecond a pause.
class SaysWhenWaiting final : public platform::clock::Clock {
public:
    // Takes the place of the process clock and remembers the one before it; the destructor puts
    // that one back. The object must therefore outlive the move it is timing.
    SaysWhenWaiting() : previous_(platform::clock::detail::install(this)) {}
    ~SaysWhenWaiting() override { platform::clock::detail::install(previous_); }
    QDateTime now() override { return QDateTime(QDate(2024, 5, 2), QTime(8, 0)); }
    double elapsedSeconds() override { return elapsed_; }
    // The requested length is ignored. Each pause adds a millionth of a second, so a time limit of
    // one second would take a million pauses, which leaves the parent ample time to act while the
    // lock is awaited.
    void pause(std::chrono::milliseconds) override
    {
        if (elapsed_ == 0) {
            // Printed at the first pause only, since elapsed_ is no longer 0 afterwards. endl
            // flushes the line, without which the parent could wait for text still held in a
            // buffer.
            std::cout << "WAITING" << std::endl;
        }
        elapsed_ += 1e-6;
        std::this_thread::yield();
    }
    void randomize() override {}
    double rnd() override { return 0.0; }

private:
    double elapsed_ = 0;
    platform::clock::Clock* previous_;
};

TEST(ArchiveChild, MovesThePatientsAssessments)
{
    // In a normal run of the tests there are no folders to work on, so the test is skipped instead
    // of failing.
    if (std::getenv(AppVariable) == nullptr || std::getenv(StoreVariable) == nullptr) {
        GTEST_SKIP() << "run by ArchiveMoveTest";
    }
    openArchive(std::getenv(AppVariable), std::getenv(StoreVariable));
    SaysWhenWaiting clock;
    platform::ui::Responder noBoxes;
    std::cout << "READY" << std::endl;
    // While the parent holds the store's write lock, this call cannot finish, and the last line
    // below is not reached.
    management::MoveAssessments({"1-00001", "1-00002"});
    std::cout << "MOVED" << std::endl;
}

// Patient 1 has three assessments that may be archived and patient 2 has one, as a control. The
// tests call the archiving functions directly, without a window, and compare whole rows before and
// after, so a column that is lost or altered on the way shows up.
class ArchiveMoveTest : public ManagementFixture {
protected:
    ArchiveMoveTest()
    {
        // The file has to be made before it can be opened as the archive below.
        EXPECT_TRUE(management::make_db_copy(store(), storeFolder() + "ARC1.MDB"));
        shell::ShellState& state = shell::shellState();
        state.ArchiveDb = dao::OpenDatabase(storeFolder() + "ARC1.MDB");
        state.MySession->ArchivePath = storeFolder();
        state.MySession->ArchiveDB = "ARC1";
        store().Execute("INSERT INTO ARCHIVES (ArcName, arcpath, isactive) VALUES ('ARC1', ?, '*')",
                        {dao::Variant(storeFolder())});
        addPatient("1", "AMES", 3);
        addPatient("2", "BOYD", 1);
        // Restoring sets the flag to 0. Starting from 0 instead of Null lets the patient's whole
        // row be compared before and after.
        store().Execute("UPDATE PATIENTS SET archived = '0'");
        store().Execute("UPDATE FACILITY SET fac_name = 'QUILL REHAB'");
        addRow("1-00001", "3", "00", "Y");
        addRow("1-00002", "3", "01", "");
        addRow("1-00003", "6", "00", "");
        addRow("2-00001", "3", "00", "");
        // DERIVE gets rows for two of the three assessments, so the move also meets a key that has
        // nothing in one of the tables.
        store().Execute("INSERT INTO DERIVE (QID, REABSTRA, keshage, keshlos) VALUES ('1-00001', '0', 64, 17), "
                        "('1-00003', '0', 70, 9)");
    }

    // An empty correction mark is stored as Null, so both Null and real values have to survive the
    // move. The 1260 characters in keshexprt do the same for a long text.
    void addRow(const std::string& qid, const std::string& status, const std::string& number,
                const std::string& corrected)
    {
        store().Execute("INSERT INTO KESH (QID, REABSTRA, ACTIONRS, corr_num, corrected, kesh5a, keshexprt, cmg) "
                        "VALUES (?, '0', ?, ?, ?, 'AMES', ?, 'A0101')",
                        {dao::Variant(qid), dao::Variant(status), dao::Variant(number),
                         corrected.empty() ? dao::Variant(dao::null) : dao::Variant(corrected),
                         dao::Variant(std::string(1260, 'R'))});
    }

    // Every storage table's rows of patient 1 in the database.
    std::map<std::string, Rows> patientRows(dao::Database& db)
    {
        std::map<std::string, Rows> all;
        for (const std::string& table : management::AssessmentStorageTables()) {
            // In character order '.' comes directly after '-', so this range holds exactly the
            // keys that begin with "1-". A key such as 10-00001 lies outside, because '0' sorts
            // after '.'.
            all[table] = rowsOf(db, table, " WHERE QID >= '1-' AND QID < '1.'", {});
        }
        return all;
    }

    // The steps run in this order and stop at the first failure: the patient row is marked only
    // after the assessments have moved. An active archive must exist, since its id is used without
    // a check.
    bool archivePatientOne()
    {
        const auto found = management::ReadPatientAssessments("1", false);
        return !found.blocked && management::MoveAssessments(found.keys) &&
               management::ArchivePatientRow("1", *management::ActiveArchiveId(store()), "AMES");
    }

    // Archive mode: the archive is the data database and the data store the archive database.
    void swapRoles()
    {
        // Exchanging the handles turns the direction of MoveAssessments around, so the same call
        // restores. A second call undoes the first; in between, archive() gives the data store.
        shell::ShellState& state = shell::shellState();
        std::swap(state.DataDb, state.ArchiveDb);
        state.MySession->ArchiveMode = !state.MySession->ArchiveMode;
    }

    dao::Database& archive() { return shell::shellState().ArchiveDb; }
};

TEST_F(ArchiveMoveTest, AnArchiveCopyHasTheStoresTablesColumnsAndIndexesAndNoRows)
{
    const auto source = store().TableDefs();
    const auto copy = archive().TableDefs();
    // The sizes are asserted first because the loop uses one index for both lists. Tables, fields
    // and indexes are compared by position, so their order counts too.
    ASSERT_EQ(copy.size(), source.size());
    for (std::size_t i = 0; i < source.size(); ++i) {
        SCOPED_TRACE(source[i].name);
        EXPECT_EQ(copy[i].name, source[i].name);
        ASSERT_EQ(copy[i].fields.size(), source[i].fields.size());
        for (std::size_t f = 0; f < source[i].fields.size(); ++f) {
            EXPECT_EQ(copy[i].fields[f].name, source[i].fields[f].name);
            EXPECT_EQ(copy[i].fields[f].type, source[i].fields[f].type);
            EXPECT_EQ(copy[i].fields[f].size, source[i].fields[f].size);
        }
        ASSERT_EQ(copy[i].indexes.size(), source[i].indexes.size());
        for (std::size_t x = 0; x < source[i].indexes.size(); ++x) {
            EXPECT_EQ(copy[i].indexes[x].name, source[i].indexes[x].name);
            // Indexes are compared by name and number of fields; which fields they cover is not
            // checked here.
            EXPECT_EQ(copy[i].indexes[x].fields.size(), source[i].indexes[x].fields.size());
        }
        EXPECT_TRUE(rowsOf(archive(), copy[i].name, "", {}).empty());
    }
    // A second copy to the same path must return false and leave the file alone, since an archive
    // in use could already hold patients.
    EXPECT_FALSE(management::make_db_copy(store(), storeFolder() + "ARC1.MDB")) << "an existing file stays";
}

TEST_F(ArchiveMoveTest, ArchivingThenRestoringLeavesEveryRowAsItWas)
{
    const auto before = patientRows(store());
    // Makes sure there is something to lose: without rows in DERIVE, the later comparisons would
    // pass for that table without proving anything.
    ASSERT_EQ(before.at("DERIVE").size(), 2U);
    const auto patientBefore = rowsOf(store(), "PATIENTS", " WHERE vel_patid = '1'", {});
    ASSERT_TRUE(archivePatientOne());

    for (const auto& [table, rows] : patientRows(store())) {
        EXPECT_TRUE(rows.empty()) << table;
    }
    EXPECT_EQ(patientRows(archive()), before);
    // The first value is the archived flag, the second the id of the archive that holds the
    // patient, here the only ARCHIVES row.
    EXPECT_EQ(value("SELECT archived || '/' || arc_id FROM PATIENTS WHERE vel_patid = '1'"), "1/1");
    EXPECT_EQ(rowsOf(archive(), "PATIENTS", "", {}).size(), 1U);
    // The facility goes along with the patient, so the archive can be used as a data database by
    // itself.
    EXPECT_EQ(values(archive(), "SELECT fac_name FROM FACILITY"), std::vector<std::string>{"QUILL REHAB"});
    EXPECT_EQ(value("SELECT COUNT(*) FROM KESH WHERE QID = '2-00001'"), "1");

    swapRoles();
    // The second argument is true when reading from an archive and false when reading from the
    // store. The keys come back in ascending order.
    const auto found = management::ReadPatientAssessments("1", true);
    EXPECT_EQ(found.keys, (std::vector<std::string>{"1-00001", "1-00002", "1-00003"}));
    ASSERT_TRUE(management::MoveAssessments(found.keys));
    ASSERT_TRUE(management::RestorePatientRow("1", "AMES"));
    // The roles are put back before comparing, so that archive() below means the archive again.
    swapRoles();

    EXPECT_EQ(patientRows(store()), before);
    EXPECT_TRUE(rowsOf(archive(), "PATIENTS", "", {}).empty());
    auto patientAfter = rowsOf(store(), "PATIENTS", " WHERE vel_patid = '1'", {});
    EXPECT_EQ(patientAfter, patientBefore);
    EXPECT_EQ(events("Patient"), (std::vector<std::string>{"28", "10"}));
}

TEST_F(ArchiveMoveTest, WhatIsNotExportedOrCompletedBlocksButARowWithoutStatusStays)
{
    // These are all the known codes except 3 and 6: Export Ready, Hidden, In Use, Adm Complete and
    // New. Each of them alone must block the patient.
    for (const char* status : {"5", "4", "0", "1", "2"}) {
        SCOPED_TRACE(status);
        store().Execute("UPDATE KESH SET ACTIONRS = ? WHERE QID = '1-00003'", {dao::Variant(status)});
        EXPECT_TRUE(management::ReadPatientAssessments("1", false).blocked);
    }
    // A row without a status is neither a block nor part of the move. It is left out of the keys,
    // so the patient is archived while 1-00003 remains in the store.
    store().Execute("UPDATE KESH SET ACTIONRS = NULL WHERE QID = '1-00003'");
    const auto found = management::ReadPatientAssessments("1", false);
    EXPECT_FALSE(found.blocked);
    EXPECT_EQ(found.keys, (std::vector<std::string>{"1-00001", "1-00002"}));
    ASSERT_TRUE(archivePatientOne());
    EXPECT_EQ(values(store(), "SELECT QID FROM KESH WHERE QID LIKE '1-%'"), std::vector<std::string>{"1-00003"});
}

TEST_F(ArchiveMoveTest, TheFacilityIsCopiedOnce)
{
    ASSERT_TRUE(archivePatientOne());
    const auto second = management::ReadPatientAssessments("2", false);
    ASSERT_TRUE(management::MoveAssessments(second.keys));
    ASSERT_TRUE(management::ArchivePatientRow("2", 1, "BOYD"));
    // The store's own count is the expected value. A second copy of the facility, made when
    // patient 2 followed, would make the archive's count larger.
    EXPECT_EQ(value("SELECT COUNT(*) FROM FACILITY"), values(archive(), "SELECT COUNT(*) FROM FACILITY").at(0));
    EXPECT_EQ(rowsOf(archive(), "PATIENTS", "", {}).size(), 2U);
}

TEST_F(ArchiveMoveTest, AWorkstationKilledBetweenTheTwoCommitsLeavesAMoveThatARerunFinishes)
{
    const auto before = patientRows(store());
    // The data store's write lock held here: the child's rows reach the archive, and its removal
    // from the store waits.
    dao::Database holder = openStore();
    // The lock is taken before the child starts. The archive is a separate file, so the child can
    // still commit there and then gets stuck at the store.
    holder.BeginTrans();
    {
        testsupport::ChildWorkstation child("ArchiveChild.MovesThePatientsAssessments",
                                            {{AppVariable, appFolder()}, {StoreVariable, storeFolder()}});
        // The first pause means that the child has reached the locked store. Leaving the block at
        // this point ends the child between its two commits.
        ASSERT_TRUE(child.waitFor("WAITING")) << child.errors();
        // Killed (SIGKILL) as it leaves.
    }
    // The lock is released only after the child is gone; released earlier, it would let the child
    // finish the move.
    holder.Rollback();
    holder.Close();
    // The derive table moves first: its rows were committed in the archive, and are still in the store.
    EXPECT_EQ(value("SELECT COUNT(*) FROM DERIVE WHERE QID = '1-00001'"), "1") << "the store still has it";
    EXPECT_EQ(values(archive(), "SELECT COUNT(*) FROM DERIVE WHERE QID = '1-00001'").at(0), "1");
    EXPECT_EQ(value("SELECT COUNT(*) FROM KESH WHERE QID = '1-00001'"), "1");

    // The rerun finds the keys still in the store and starts over. It must cope with rows that the
    // stopped run had already put in the archive.
    ASSERT_TRUE(archivePatientOne());
    for (const auto& [table, rows] : patientRows(store())) {
        EXPECT_TRUE(rows.empty()) << table;
    }
    EXPECT_EQ(patientRows(archive()), before) << "no row lost or doubled";
}

TEST_F(ArchiveMoveTest, ATargetWithoutAColumnOfTheSourceIsRefused)
{
    // The archive's KESH is rebuilt with just two columns, so most of the source row would have
    // nowhere to go.
    archive().Execute("DROP TABLE KESH");
    archive().Execute("CREATE TABLE KESH (QID TEXT, REABSTRA TEXT)");
    EXPECT_FALSE(management::GoArchive(store(), archive(), "KESH", "QID", dao::Variant("1-00001"), true, true, true));
    // The refusal has to come before anything is removed; otherwise the values without a target
    // column would be lost.
    EXPECT_EQ(value("SELECT COUNT(*) FROM KESH WHERE QID = '1-00001'"), "1");
}

} // namespace
} // namespace managementtest
