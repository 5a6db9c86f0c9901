// Writing a submission file from stored records: the records, production and test effects, an
// earlier set written again, records that cannot be exported, and what is left when the history,
// the folder or the facility row fails.

#include "SubmissionFixture.h"

#include "exchange/SubmissionExport.h"

#include <QFile>

#include <sys/stat.h>

#include <algorithm>

namespace exchangetest {
namespace {

using exchange::ExportOutcome;
using exchange::ExportRequest;

// Runs exports inside the test process against a fresh installation and compares everything an
// export touches: the submission file, the assessment statuses, the export history, the tracking
// events and the message boxes. A test builds a request, passes it to run, and reads the results
// back from the databases and the folder. Two assessments are plain and the third carries
// correction number 99, which is written as an inactivation. The failure tests hold a lock, plant
// a trigger or spoil a value first, then check which of these effects remain.
class SubmissionExportTest : public SubmissionFixture {
protected:
    SubmissionExportTest()
    {
        setFacility();
        addStored("1-00001", crlf(recordOf("ANN", "AMES", "111223333")));
        addStored("2-00001", crlf(recordOf("BOB", "BAKER", "222334444")));
        addStored("3-00002", crlf(recordOf("CAL", "CHAN", "333445555", {{"CORRECTION_NUM", "99"}})), "5", "99");
    }

    // Production or test is chosen here, while newExport keeps its default; a test that writes an
    // earlier set again changes it on the returned request.
    ExportRequest request(std::vector<std::string> keys, bool production = true)
    {
        ExportRequest made;
        made.path = folder() + "SUBMIT.TXT";
        made.description = "JANUARY";
        made.production = production;
        made.keys = std::move(keys);
        return made;
    }

    // The progress pairs pile up over all runs of one test, so after several runs back() belongs
    // to the last.
    exchange::ExportResult run(const ExportRequest& made)
    {
        return exchange::WriteSubmissionFile(made, [this](std::int64_t done, std::int64_t total) {
            progress.emplace_back(done, total);
        });
    }

    // Ordering by rowid gives the events as they were inserted, so a comparison also checks the
    // order in which assessments were tracked.
    std::vector<std::string> exportEvents()
    {
        return values(shell::shellState().TrackingDb,
                      "SELECT QID || ';' || REABSTRA || ';' FROM Assessment WHERE event_id = 21 ORDER BY rowid");
    }

    // Counts the direct entries only. Files the databases make beside themselves in the app and
    // store folders do not disturb the number, while a temporary file next to SUBMIT.TXT does.
    std::size_t filesInFolder() const
    {
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder()),
                                                      std::filesystem::directory_iterator()));
    }

    std::vector<std::pair<std::int64_t, std::int64_t>> progress;
};

std::string goldenFile(const std::string& name)
{
    return shell::test::readFile(std::string(EXCHANGE_FIXTURES) + "/" + name);
}

TEST_F(SubmissionExportTest, ThreeAssessmentsOneAnInactivationGiveTheFiveLinesOfTheGoldenFile)
{
    const auto result = run(request({"3-00002", "1-00001", "2-00001"}));
    EXPECT_EQ(result.outcome, ExportOutcome::Exported);
    EXPECT_EQ(result.written, 3);
    const std::string written = slurp(folder() + "SUBMIT.TXT");
    EXPECT_EQ(written, goldenFile("export-three.txt"));

    // Each line is 1,258 characters and a two-character line end, so line n starts at (n - 1) *
    // 1260. Three assessments with header and trailer make five lines.
    ASSERT_EQ(written.size(), 5u * 1260u);
    const std::string header = written.substr(0, 1258);
    EXPECT_EQ(header.substr(0, 2), "A2");
    EXPECT_EQ(header.substr(2, 12), "140001      ") << "FED_ID in its 12 characters";
    EXPECT_EQ(header.substr(587, 8), "20240110");
    EXPECT_EQ(header.substr(595, 1), "1");
    // The blanks run from offset 596 to 1256; the last character, at 1257, is left to the golden
    // file comparison.
    EXPECT_EQ(header.substr(596, 661), std::string(661, ' '));
    const std::string inactivation = written.substr(1260, 1258);
    const std::string stored = recordOf("CAL", "CHAN", "333445555", {{"CORRECTION_NUM", "99"}});
    std::string expected(1258, ' ');
    expected.replace(0, 2, "X2");
    // The pairs are first and last columns, counted from 1 and both included. For 42 to 57 that
    // means offset 41 and 57 - 42 + 1 = 16 characters, copied to the same place they had in the
    // stored record.
    for (const auto& [from, to] : {std::pair{42, 57}, {246, 293}, {307, 314}, {604, 611}}) {
        expected.replace(from - 1, to - from + 1, stored.substr(from - 1, to - from + 1));
    }
    expected.back() = '%';
    EXPECT_EQ(inactivation, expected);
    EXPECT_EQ(written.substr(2520, 1258), recordOf("ANN", "AMES", "111223333"));
    // The trailer counts all lines, itself and the header too: 3 + 2 = 5. It is the fifth line, at
    // 4 * 1260 = 5040.
    EXPECT_EQ(written.substr(5040, 8), "Z2000005");
    EXPECT_EQ(written.substr(5040 + 1257, 3), "%\r\n");
}

TEST_F(SubmissionExportTest, ProductionMarksTheWrittenExportedAndRecordsTheSetWithItsEvents)
{
    // Status 1 is not ready for export, so this assessment costs one message and is left out. It
    // stands between the two good ones in the request, which shows that the run goes on after it.
    addStored("4-00001", crlf(recordOf("DEE", "DAY", "444556666")), "1");
    expectMessages(1);
    const auto result = run(request({"1-00001", "4-00001", "2-00001"}));
    EXPECT_EQ(result.written, 2);
    EXPECT_EQ(statuses(), (std::vector<std::string>{"1-00001=3", "2-00001=3", "3-00002=5", "4-00001=1"}));
    // Id 1 is the first in a history that was empty, and the date is the fixture's clock, not the
    // day the test runs.
    EXPECT_EQ(history("SELECT exportid || '|' || exportdesc || '|' || exportfile || '|' || exportdate FROM EXPORTS"),
              std::vector<std::string>{"1|JANUARY|" + folder() + "SUBMIT.TXT|01/10/2024"});
    EXPECT_EQ(history("SELECT qid || '|' || reabstra || '|' || exportid FROM EXPORTLIST ORDER BY qid"),
              (std::vector<std::string>{"1-00001|0|1", "2-00001|0|1", "4-00001|0|1"}))
        << "every chosen assessment, written or not";
    EXPECT_EQ(exportEvents(),
              (std::vector<std::string>{"1-00001;0;", "2-00001;0;"}));
    // Progress counts what was chosen, not what was written: three keys, header and trailer give
    // 5, though the file below has only four lines.
    EXPECT_EQ(progress.back(), (std::pair<std::int64_t, std::int64_t>{5, 5}));
    // Header and two records take 3 * 1260 characters, so the trailer starts there and counts 4.
    EXPECT_EQ(slurp(folder() + "SUBMIT.TXT").substr(2 * 1260 + 1260, 8), "Z2000004");
    struct stat status {};
    ASSERT_EQ(::stat((folder() + "SUBMIT.TXT").c_str(), &status), 0);
    // Only the owner may read or write the file, which holds patients' names and numbers.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST_F(SubmissionExportTest, ATestSubmissionChangesNothingButTheEvents)
{
    const auto result = run(request({"1-00001", "2-00001"}, false));
    EXPECT_EQ(result.outcome, ExportOutcome::Exported);
    // Offset 595 of the header is 1 for production and 0 for a test submission.
    EXPECT_EQ(slurp(folder() + "SUBMIT.TXT").substr(595, 1), "0");
    EXPECT_EQ(statuses(), (std::vector<std::string>{"1-00001=5", "2-00001=5", "3-00002=5"}));
    EXPECT_TRUE(history("SELECT exportid FROM EXPORTS").empty());
    EXPECT_EQ(exportEvents(),
              (std::vector<std::string>{"1-00001;0;", "2-00001;0;"}));
}

TEST_F(SubmissionExportTest, APreviousSetWrittenAgainAddsItsExportsRowOnly)
{
    // The first run makes the set and marks both assessments 3; the second then starts from
    // assessments that are already exported.
    run(request({"1-00001", "2-00001"}));
    ExportRequest again = request({"2-00001", "1-00001"});
    again.newExport = false;
    again.description = "AGAIN";
    EXPECT_EQ(run(again).written, 2) << "exported assessments are written again";
    EXPECT_EQ(history("SELECT exportid || '|' || exportdesc FROM EXPORTS ORDER BY exportid"),
              (std::vector<std::string>{"1|JANUARY", "2|AGAIN"}));
    // The second run adds a row to EXPORTS but none to EXPORTLIST, which still holds the two of
    // the first.
    EXPECT_EQ(history("SELECT count(*) FROM EXPORTLIST"), std::vector<std::string>{"2"});
    EXPECT_EQ(statuses(), (std::vector<std::string>{"1-00001=3", "2-00001=3", "3-00002=5"}));
}

TEST_F(SubmissionExportTest, RecordsThatAreNotReadyOrOfTheWrongLengthAreToldAndLeftOut)
{
    // Each key fails differently: status 6 is neither ready nor exported, the 8-character record
    // has a good status but the wrong length, and 9-00009 has no row. The last one is passed over
    // without a message, hence two boxes for three keys left out.
    addStored("4-00001", crlf(recordOf("DEE", "DAY", "444556666")), "6");
    addStored("5-00001", "B2 SHORT", "5");
    expectMessages(2);
    const auto result = run(request({"4-00001", "1-00001", "5-00001", "9-00009"}));
    EXPECT_EQ(result.written, 1);
    EXPECT_EQ(shownTexts(),
              (std::vector<std::string>{
                  "The record could not be exported. (4-00001)  The record is not Export Ready or Exported.  Please "
                  "reload the assessment in data entry and mark as complete again.",
                  "The record could not be exported. (5-00001)  The length of the export record is incorrect.  Please "
                  "reload the assessment in data entry and mark as complete again."}));
    const std::string written = slurp(folder() + "SUBMIT.TXT");
    // One record is left between header and trailer: three lines, and the trailer counts 3.
    EXPECT_EQ(written.size(), 3u * 1260u);
    EXPECT_EQ(written.substr(2 * 1260, 8), "Z2000003");
    EXPECT_EQ(statuses(), (std::vector<std::string>{"1-00001=3", "2-00001=5", "3-00002=5", "4-00001=6", "5-00001=5"}));
}

TEST_F(SubmissionExportTest, AnExportThatWritesNoRecordLeavesNoFileAndRecordsNothing)
{
    addStored("4-00001", crlf(recordOf("DEE", "DAY", "444556666")), "1");
    shell::test::writeFile(folder() + "SUBMIT.TXT", "EARLIER");
    // Counted after the earlier file is in place, so that the number afterwards must be exactly
    // the same.
    const std::size_t files = filesInFolder();
    expectMessages(1);
    const auto result = run(request({"4-00001"}));
    EXPECT_EQ(result.outcome, ExportOutcome::NothingExported);
    EXPECT_EQ(slurp(folder() + "SUBMIT.TXT"), "EARLIER");
    EXPECT_TRUE(history("SELECT exportid FROM EXPORTS").empty());
    EXPECT_TRUE(exportEvents().empty());
    EXPECT_EQ(filesInFolder(), files) << "no temporary file is left";
}

// Only the history is locked, so the file and the statuses go through before the failure. They
// stay, and the outcome is still Exported; the user is told that the history lacks the set.
TEST_F(SubmissionExportTest, AHistoryThatCannotBeWrittenAfterTheStatusesIsTold)
{
    dao::Database other = dao::OpenDatabase(historyPath());
    other.BeginTrans(); // another export holds the history's write lock
    clock.scriptRandom({0.99, 0.99, 0.99, 0.99, 0.99, 0.99, 0.99, 0.99});
    // No turns down the question about the locked transaction, Ok closes the message that follows.
    boxes.answer(platform::ui::Answer::No).answer(platform::ui::Answer::Ok);
    EXPECT_EQ(run(request({"1-00001"})).outcome, ExportOutcome::Exported);
    other.Rollback();
    other.Close();
    ASSERT_EQ(shownTexts().size(), 2u);
    EXPECT_EQ(shownTexts()[0].substr(0, 43), "The SQL transaction could not be completed.");
    EXPECT_EQ(shownTexts()[1].rfind("The export history could not be written. (" + historyPath() + ")", 0), 0u)
        << shownTexts()[1];
    EXPECT_EQ(statuses(), (std::vector<std::string>{"1-00001=3", "2-00001=5", "3-00002=5"}));
    EXPECT_EQ(slurp(folder() + "SUBMIT.TXT").size(), 3u * 1260u);
}

TEST_F(SubmissionExportTest, AStoreAnotherUserIsWritingIsAskedAboutAndGivenUpOnLeavesEverythingAsItWas)
{
    shell::test::writeFile(folder() + "SUBMIT.TXT", "EARLIER");
    // Here the lock is on the store, so the statuses themselves cannot be marked. Unlike a failing
    // history this fails the whole export, and the earlier file must survive.
    dao::Database other = dao::OpenDatabase(storeFolder() + "KESH.MDB");
    other.BeginTrans(); // another workstation holds the store's write lock
    clock.scriptRandom({0.99, 0.99, 0.99, 0.99, 0.99, 0.99, 0.99, 0.99});
    boxes.answer(platform::ui::Answer::No).answer(platform::ui::Answer::Ok);
    EXPECT_EQ(run(request({"1-00001", "2-00001"})).outcome, ExportOutcome::Failed);
    // The lock is let go before the checks and before the fixture closes its databases.
    other.Rollback();
    other.Close();
    ASSERT_EQ(shownTexts().size(), 2u);
    EXPECT_EQ(shownTexts()[0].substr(0, 43), "The SQL transaction could not be completed.");
    EXPECT_EQ(shownTexts()[1], "The export statuses could not be written; no assessment was marked Exported. (" +
                                   folder() + "SUBMIT.TXT)  The file was not written.");
    EXPECT_EQ(slurp(folder() + "SUBMIT.TXT"), "EARLIER");
    EXPECT_EQ(statuses(), (std::vector<std::string>{"1-00001=5", "2-00001=5", "3-00002=5"}));
    EXPECT_TRUE(history("SELECT exportid FROM EXPORTS").empty());
    EXPECT_TRUE(exportEvents().empty());
}

TEST_F(SubmissionExportTest, AStatusThatCannotBeMarkedUndoesEveryStatusAndTheHistoryAndNamesNoFile)
{
    // More assessments than one statement marks, so that the refusal comes after statuses marked
    // and a history written.
    std::vector<std::string> keys;
    // The keys run from 10-00001 to 2509-00001, 2,500 in all. The refused one, 2500-00001, is the
    // 2,491st, so many come before it.
    for (int n = 10; n < 2510; ++n) {
        keys.push_back(std::to_string(n) + "-00001");
        addStored(keys.back(), crlf(recordOf("ANN", "AMES", std::to_string(100000000 + n))));
    }
    // RAISE(ABORT) takes back only the statement that met it and leaves the transaction open.
    // Statuses marked by earlier statements vanish only if the export rolls back itself, which is
    // what the counts below prove.
    store().Execute("CREATE TRIGGER refused BEFORE UPDATE OF ACTIONRS ON KESH WHEN NEW.QID = '2500-00001' "
                    "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    shell::test::writeFile(folder() + "SUBMIT.TXT", "EARLIER");
    expectMessages(1);
    EXPECT_EQ(run(request(keys)).outcome, ExportOutcome::Failed);
    ASSERT_EQ(shownTexts().size(), 1u);
    EXPECT_EQ(shownTexts()[0].rfind("The export statuses could not be written; no assessment was marked Exported.", 0),
              0u)
        << shownTexts()[0];
    EXPECT_EQ(slurp(folder() + "SUBMIT.TXT"), "EARLIER");
    // The three assessments of the constructor also have status 5, so the count of others must be
    // 0 over the whole table.
    EXPECT_EQ(values(store(), "SELECT count(*) FROM KESH WHERE ACTIONRS <> '5'"), std::vector<std::string>{"0"});
    EXPECT_TRUE(history("SELECT exportid FROM EXPORTS").empty());
    EXPECT_TRUE(history("SELECT qid FROM EXPORTLIST").empty());
    EXPECT_TRUE(exportEvents().empty());

    // Without the refusal every one of them is marked, in whichever statement it falls.
    store().Execute("DROP TRIGGER refused");
    const auto result = run(request(keys));
    EXPECT_EQ(result.written, 2500);
    EXPECT_EQ(values(store(), "SELECT count(*) FROM KESH WHERE ACTIONRS = '3'"), std::vector<std::string>{"2500"});
    // Exactly 2,500 rows also shows that the refused attempt left none behind.
    EXPECT_EQ(history("SELECT count(*) FROM EXPORTLIST"), std::vector<std::string>{"2500"});
}

TEST_F(SubmissionExportTest, AFacilityValueLongerThanItsHeaderFieldIsNamed)
{
    // Twenty letters fill the column, but as bytes they are longer than the header's 20 columns.
    std::string city;
    for (int i = 0; i < 20; ++i) {
        city += "\xc3\x89"; // E with an acute accent: one character, two bytes
    }
    // The row marked with an asterisk supplies the header. The 20 letters take 40 bytes, twice the
    // field, and a header that cannot be built stops the export, where a faulty assessment is
    // merely left out.
    store().Execute("UPDATE FACILITY SET FAC_CITY = ? WHERE curfacil = '*'", {dao::Variant(city)});
    expectMessages(1);
    EXPECT_EQ(run(request({"1-00001"})).outcome, ExportOutcome::Failed);
    ASSERT_EQ(shownTexts().size(), 1u);
    EXPECT_NE(shownTexts()[0].find("FAC_CITY"), std::string::npos) << shownTexts()[0];
    EXPECT_FALSE(std::filesystem::exists(folder() + "SUBMIT.TXT"));
    EXPECT_EQ(statuses(), (std::vector<std::string>{"1-00001=5", "2-00001=5", "3-00002=5"}));
}

// Both functions work on their arguments alone, so no installation is needed.
TEST(SubmissionExportRecords, TheTrailerCountsInSixDigitsAndTheInactivationKeepsOnlyItsColumns)
{
    // 8 characters, 1,249 blanks and the closing sign make 1,258. Six digits end at 999,999, so a
    // million has to throw rather than widen the field.
    EXPECT_EQ(exchange::trailerRecord(5), "Z2000005" + std::string(1249, ' ') + "%");
    EXPECT_THROW(exchange::trailerRecord(1'000'000), exchange::ExportFailure);
    // A record made of one letter lets the kept columns be counted: 16 + 48 + 8 + 8 = 80. Any S
    // beyond that would be a column that should have been blanked.
    std::string stored(1258, 'S');
    const std::string inactivation = exchange::inactivationRecord(stored);
    EXPECT_EQ(inactivation.size(), 1258u);
    EXPECT_EQ(std::count(inactivation.begin(), inactivation.end(), 'S'), (57 - 42 + 1) + (293 - 246 + 1) + 8 + 8);
    EXPECT_EQ(inactivation.substr(0, 2), "X2");
    EXPECT_EQ(inactivation.substr(603, 8), "SSSSSSSS");
    EXPECT_EQ(inactivation.back(), '%');
}

} // namespace
} // namespace exchangetest
