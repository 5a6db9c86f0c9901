// Importing submission files: originals with their patients, duplicates, modifications and
// inactivations with every reason of a refusal, lines that are stored whole or not at all, and
// the bad input a file may hold.

#include "SubmissionFixture.h"

#include "exchange/SubmissionExport.h"
#include "exchange/SubmissionFileCheck.h"
#include "exchange/SubmissionImport.h"

#include <fstream>

namespace exchangetest {
namespace {

using exchange::ImportEnd;
using exchange::ImportOptions;

// Takes a run's reports; asks to stop after the given line (never for 0).
class RecordedProgress : public exchange::FileRunProgress {
public:
    // Each report overwrites the one before, so after a run this holds the final position, such as
    // {5, 5} for a file of five lines.
    void advanced(std::int64_t done, std::int64_t total) override { last = {done, total}; }
    void describe(const std::string& text) override { described.push_back(text); }
    // With stopAfter 2 the first call counts to 1 and goes on, the second counts to 2 and stops.
    // The count is not reset between runs, so a second import in the same test would be stopped at
    // its first call; with stopAfter 0 nothing is counted.
    bool cancelRequested() override { return stopAfter != 0 && ++linesDone >= stopAfter; }

    int stopAfter = 0;
    int linesDone = 0;
    std::pair<std::int64_t, std::int64_t> last;
    std::vector<std::string> described;
};

// Builds small submission files in the fixture's folder, imports them with the real import code
// and reads the stored rows back as text. The usual path is record texts to submission(), its path
// to import(), then rows(), column() or count() for the outcome.
class SubmissionImportTest : public SubmissionFixture {
protected:
    // A file of a header, the records and a trailer.
    std::string submission(const std::string& name, const std::vector<std::string>& records)
    {
        std::vector<std::string> lines{exchange::headerRecord(store(), true, QDate(2024, 1, 10))};
        lines.insert(lines.end(), records.begin(), records.end());
        // The trailer counts itself: a header and three records make 4 lines, so 5 is passed.
        lines.push_back(exchange::trailerRecord(static_cast<std::int64_t>(lines.size()) + 1));
        const std::string path = folder() + name;
        shell::test::writeFile(path, fileOf(lines));
        return path;
    }

    exchange::ImportResult import(const std::string& path, const ImportOptions& options = {})
    {
        // The line count is taken first because the import needs the total for its progress
        // reports. All imports of one test report to the same progress object, so its described
        // texts pile up.
        return exchange::ImportSubmissionFile(path, exchange::countSubmissionLines(path), options, progress);
    }

    // The clean record's patient with another correction number (and other changes).
    static std::string correction(const std::string& number, FieldValues changes = {})
    {
        changes.emplace("CORRECTION_NUM", number);
        return record(changes);
    }
    static std::string inactivation(const std::string& stored)
    {
        // The inactivation record is derived from the text of the assessment it withdraws, so pass
        // the same line that was imported as the target.
        return exchange::inactivationRecord(stored);
    }

    // The clean record imported as an exported original; its key.
    std::string exportedOriginal(const std::string& line = record())
    {
        ImportOptions exported;
        // Corrections are refused unless their target has Exported status, so the original is
        // imported with this option, which stores ACTIONRS 3 instead of 5.
        exported.exportedStatus = true;
        EXPECT_EQ(import(submission("ORIGINAL.TXT", {line}), exported).imported, 1);
        // The newest row is read by rowid, because a test may already have stored other
        // assessments with keys that sort differently.
        return value("SELECT QID FROM KESH ORDER BY rowid DESC LIMIT 1");
    }

    std::string column(const std::string& qid, const std::string& name)
    {
        // A column name cannot be bound as a parameter, so it is quoted into the statement, while
        // the key is bound. A null column comes back as the text "<null>".
        return value("SELECT " + dao::quoteName(name) + " FROM KESH WHERE QID = ?", {dao::Variant(qid)});
    }

    std::vector<std::string> rows()
    {
        // In SQL, joining a null with || makes the whole result null, so the columns that may be
        // empty go through coalesce. An uncorrected original without a parent reads
        // "1-00001|00|5||": key, correction number, status, correction mark, key of the corrected
        // assessment.
        return values(store(), "SELECT QID || '|' || coalesce(corr_num, '') || '|' || coalesce(ACTIONRS, '') || '|' || "
                               "coalesce(corrected, '') || '|' || coalesce(p_qid, '') FROM KESH ORDER BY QID");
    }

    std::string count(const std::string& table) { return value("SELECT count(*) FROM " + table); }

    // The key the patient of an assessment gets for its next one.
    static std::string nextOf(const std::string& qid) { return qid.substr(0, qid.find('-')) + "-00002"; }

    RecordedProgress progress;
};

TEST_F(SubmissionImportTest, AHeaderThreeOriginalsAndATrailerImportThreeAssessmentsOfNewPatients)
{
    const std::string path = submission("THREE.TXT", {recordOf("ANN", "AMES", "111223333"),
                                                       recordOf("BOB", "BAKER", "222334444"),
                                                       recordOf("CAL", "CHAN", "333445555")});
    const auto result = import(path);
    EXPECT_EQ(result.end, ImportEnd::Completed);
    EXPECT_EQ(result.imported, 3);
    EXPECT_EQ(exchange::importClosingMessage(result), "Import complete.  Records Imported:  3");
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(shownTexts().empty()) << shownTexts().front();
    EXPECT_EQ(values(store(), "SELECT vel_patid || '|' || kesh4 || '|' || kesh5a || '|' || kesh6 FROM PATIENTS "
                              "ORDER BY kesh5a"),
              (std::vector<std::string>{"1|ANN|AMES|01/01/1950", "2|BOB|BAKER|01/01/1950", "3|CAL|CHAN|01/01/1950"}));
    // The part before the dash is the patient's vel_patid and the part after it numbers that
    // patient's assessments, so three new patients each begin at 00001.
    EXPECT_EQ(rows(), (std::vector<std::string>{"1-00001|00|5||", "2-00001|00|5||", "3-00001|00|5||"}));
    EXPECT_EQ(column("2-00001", "adm_comp"), "Y");
    EXPECT_EQ(column("2-00001", "KESHsysdt"), "12/03/2023");
    // The incoming record is kept whole beside the columns taken from it; the inactivation test
    // below relies on this text as well.
    EXPECT_EQ(column("2-00001", "keshexprt"), crlf(recordOf("BOB", "BAKER", "222334444")));
    // The last name is reported at the full width of its field, so the trailing blanks belong to
    // the expected text.
    EXPECT_EQ(progress.described,
              (std::vector<std::string>{"Importing header", "Importing Original assessment for patient AMES              ",
                                        "Importing Original assessment for patient BAKER             ",
                                        "Importing Original assessment for patient CHAN              ",
                                        "Importing trailer"}));
    // All five lines count as progress: the header, three records and the trailer.
    EXPECT_EQ(progress.last, (std::pair<std::int64_t, std::int64_t>{5, 5}));
    EXPECT_EQ(events("Patient"), (std::vector<std::string>{"1", "1", "1"}));
}

TEST_F(SubmissionImportTest, ASecondImportOfTheSameFileIsRefusedAsDuplicates)
{
    const std::string path =
        submission("TWO.TXT", {recordOf("ANN", "AMES", "111223333"), recordOf("BOB", "BAKER", "222334444")});
    EXPECT_EQ(import(path).imported, 2);
    // The first import ran without expecting a box; the two refusals of the second one each show
    // one, so they are announced before it starts.
    expectMessages(2);
    const auto again = import(path);
    EXPECT_EQ(again.imported, 0);
    EXPECT_EQ(shownTexts(),
              std::vector<std::string>(2, "The assessment could not be imported because it is a duplicate assessment."));
    EXPECT_EQ(count("KESH"), "2");
    // The refused records must not add their patients a second time either.
    EXPECT_EQ(count("PATIENTS"), "2");
}

TEST_F(SubmissionImportTest, ExportedStatusAndErrorsDecideTheStatus)
{
    ImportOptions exported;
    exported.exportedStatus = true;
    // The second record carries 7 in field 8, which is an error. Errors outrank the exported
    // option: the clean record gets status 3, the faulty one 0 and no adm_comp mark.
    const auto result = import(submission("TWO.TXT", {recordOf("ANN", "AMES", "111223333"),
                                                       recordOf("BOB", "BAKER", "222334444", {{"8", "7"}})}),
                               exported);
    EXPECT_EQ(result.imported, 2) << "a record with errors is stored too";
    EXPECT_EQ(rows(), (std::vector<std::string>{"1-00001|00|3||", "2-00001|00|0||"}));
    EXPECT_EQ(column("2-00001", "adm_comp"), "<null>");
}

TEST_F(SubmissionImportTest, ModificationsTakeTheNextNumberAndMarkTheirTarget)
{
    // The target is always an original numbered 00, so 01 is the next free number. 01 is stored as
    // it stands with or without renumbering; 02 skips a number and is refused, unless renumbering
    // turns it into 01.
    const struct {
        const char* number;
        bool renumber;
        const char* storedAs; // empty: refused
    } cases[] = {
        {"01", false, "01"},
        {"01", true, "01"},
        {"02", false, ""},
        {"02", true, "01"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(std::string(each.number) + (each.renumber ? " renumbered" : ""));
        // Each case starts from empty tables, since a correction left by the case before would
        // change both the next free number and the rows that match.
        store().Execute("DELETE FROM KESH");
        store().Execute("DELETE FROM PATIENTS");
        const std::string target = exportedOriginal();
        ImportOptions options;
        options.renumberCorrections = each.renumber;
        // Without this option the refusal would be silent and there would be no text to compare.
        options.showModificationFailures = true;
        if (std::string(each.storedAs).empty()) {
            expectMessages(1);
        }
        const auto result = import(submission("MODIFY.TXT", {correction(each.number)}), options);
        if (std::string(each.storedAs).empty()) {
            EXPECT_EQ(result.imported, 0);
            EXPECT_EQ(shownTexts().back(), "The modification request could not be processed.  The correction number "
                                           "for the incoming assessment is not the next available correction number.");
            // A refusal leaves the table as it was: one row, with the target's correction mark
            // still empty.
            EXPECT_EQ(rows(), std::vector<std::string>{target + "|00|3||"});
            continue;
        }
        EXPECT_EQ(result.imported, 1);
        // The correction belongs to the target's patient and takes that patient's next key, so
        // 1-00001 is followed by 1-00002.
        const std::string added = nextOf(target);
        EXPECT_EQ(rows(), (std::vector<std::string>{target + "|00|3|Y|",
                                                    added + "|" + std::string(each.storedAs) + "|5||" + target}));
        // The correction number stands in the two characters after the record type, at offset 2.
        // With 02 renumbered to 01, the stored text must agree with the corr_num column.
        EXPECT_EQ(column(added, "keshexprt").substr(2, 2), each.storedAs) << "the stored record is renumbered too";
        EXPECT_EQ(count("PATIENTS"), "1");
    }
}

TEST_F(SubmissionImportTest, EveryReasonARefusedCorrectionIsToldAndItsTargetStaysUnmarked)
{
    const std::string original = exportedOriginal();
    // This row is put in directly with status 5, so it can be found as a target but is not
    // exported. It serves the last two cases; the original above serves the others.
    store().Execute("INSERT INTO KESH (QID, REABSTRA, ACTIONRS, corr_num, kesh4, kesh5a, kesh6, kesh7, kesh8, kesh12, "
                    "kesh40) VALUES ('9-00001', '0', '5', '00', 'NED', 'NOEL', '01/01/1950', '999887777', '2', "
                    "'12/01/2023', '12/15/2023')");
    // Gives the clean record the identity of the inserted row. Its dates are already those of that
    // row, so the match succeeds and the status alone causes the refusal.
    const auto of = [](const std::string& first, const std::string& last, const std::string& ssn,
                       FieldValues changes) {
        changes.emplace("4", first);
        changes.emplace("5A", last);
        changes.emplace("7", ssn);
        return record(changes);
    };
    const struct {
        std::string line;
        std::string said;
    } cases[] = {
        {correction("01", {{"4", ""}}), "The modification request could not be processed.  The patient match section "
                                        "of the assessment is incomplete."},
        {correction(" 0"), "The modification request could not be processed.  Correction number must be greater than "
                           "zero."},
        {correction("01", {{"40", "20231220"}}),
         "The modification request could not be processed.  A matching assessment could not be found."},
        {of("NED", "NOEL", "999887777", {{"CORRECTION_NUM", "01"}}),
         "The modification request could not be processed.  The matching assessment does not have Exported status."},
        {inactivation(of("NED", "NOEL", "999887777", {})),
         "The inactivation request could not be processed.  The matching assessment does not have Exported status."},
    };
    // The last case is an inactivation, whose refusals have an option of their own, so both are
    // switched on.
    ImportOptions told;
    told.showModificationFailures = true;
    told.showInactivationFailures = true;
    for (const auto& each : cases) {
        SCOPED_TRACE(each.said);
        expectMessages(1);
        EXPECT_EQ(import(submission("REFUSED.TXT", {each.line}), told).imported, 0);
        EXPECT_EQ(shownTexts().back(), each.said);
    }
    // Five refusals later both rows are unchanged and neither has been marked as corrected.
    EXPECT_EQ(rows(), (std::vector<std::string>{original + "|00|3||", "9-00001|00|5||"}));
    // Without the boxes the same refusals say nothing.
    for (const auto& each : cases) {
        EXPECT_EQ(import(submission("REFUSED.TXT", {each.line})).imported, 0);
    }
    // The shown texts add up over the whole test. Five cases showed one box each in the first
    // loop, so a total of five means the second loop showed none.
    EXPECT_EQ(shownTexts().size(), std::size(cases));
}

TEST_F(SubmissionImportTest, TwoMatchesAnInactivatedTargetAndACorrectionAfter98AreRefused)
{
    ImportOptions told;
    told.showModificationFailures = true;
    // With renumbering on, a wrong number in the incoming record would be replaced, so it cannot
    // be what causes the refusals below.
    told.renumberCorrections = true;
    // Two exported originals of the same stay.
    const std::string first = exportedOriginal();
    // The first original's kesh12 is moved a day back while the second is imported, then restored.
    // Without the detour the second would be refused as a duplicate; afterwards the two rows fit
    // the same correction, which makes the match ambiguous.
    store().Execute("UPDATE KESH SET kesh12 = '11/30/2023' WHERE QID = ?", {dao::Variant(first)});
    const std::string second = exportedOriginal();
    store().Execute("UPDATE KESH SET kesh12 = '12/01/2023' WHERE QID = ?", {dao::Variant(first)});
    store().Execute("UPDATE KESH SET ACTIONRS = '3'"); // the second overlapped the first when it was checked
    expectMessages(1);
    import(submission("MODIFY.TXT", {correction("01")}), told);
    EXPECT_EQ(shownTexts().back(),
              "The modification request could not be processed.  More than one matching assessment was found.");

    // Marking the first as corrected takes it out of the search, so the second is the single
    // match. Its number 98 leaves 99 as the next, but 99 is the number of an inactivation, so the
    // modification is refused even though it asks for exactly that number.
    store().Execute("UPDATE KESH SET corrected = 'Y' WHERE QID = ?", {dao::Variant(first)});
    store().Execute("UPDATE KESH SET corr_num = '98' WHERE QID = ?", {dao::Variant(second)});
    expectMessages(1);
    import(submission("MODIFY.TXT", {correction("99")}), told);
    EXPECT_EQ(shownTexts().back(), "The modification request could not be processed.  The correction number for the "
                                   "incoming assessment is not the next available correction number.");

    // A current row numbered 99 is an inactivation, and nothing may be corrected after it.
    store().Execute("UPDATE KESH SET corr_num = '99' WHERE QID = ?", {dao::Variant(second)});
    expectMessages(1);
    import(submission("MODIFY.TXT", {correction("01")}), told);
    EXPECT_EQ(shownTexts().back(),
              "The modification request could not be processed.  The assessment has already been inactivated.");
    // The second row was the target of both later attempts and must still be unmarked.
    EXPECT_EQ(column(second, "corrected"), "<null>");
}

TEST_F(SubmissionImportTest, AnInactivationBecomesACopyOfItsTargetNumbered99)
{
    const struct {
        bool exported;
        char dataEnd; // anything but "%" is an error of the inactivation record
        const char* status;
    } cases[] = {{false, '%', "5"}, {true, '%', "3"}, {false, ' ', "0"}};
    // The cases cover the three statuses an inactivation can get here: 5 by default, 3 with the
    // exported option and 0 when its record has an error.
    for (const auto& each : cases) {
        SCOPED_TRACE(each.status);
        store().Execute("DELETE FROM KESH");
        store().Execute("DELETE FROM PATIENTS");
        // The same text is used twice: imported as the target, then turned into the inactivation
        // that has to match it.
        const std::string stored = record();
        const std::string target = exportedOriginal(stored);
        store().Execute("UPDATE KESH SET ACTIONRS = '3' WHERE QID = ?", {dao::Variant(target)});
        ImportOptions options;
        options.exportedStatus = each.exported;
        std::string line = inactivation(stored);
        // The last character is the mark that ends the data. '%' leaves the record valid; a blank
        // makes it faulty, yet it is still stored.
        line.back() = each.dataEnd;
        EXPECT_EQ(import(submission("INACTIVATE.TXT", {line}), options).imported, 1);
        const std::string added = nextOf(target);
        // The target is marked and linked in all three cases, also when the inactivation itself
        // has status 0.
        EXPECT_EQ(rows(), (std::vector<std::string>{target + "|00|3|Y|",
                                                    added + "|99|" + std::string(each.status) + "||" + target}));
        // The new row holds the original's record text, not the inactivation line that was read
        // from the file.
        EXPECT_EQ(column(added, "keshexprt"), crlf(stored)) << "the target's columns are copied";
        EXPECT_EQ(column(added, "kesh22"), column(target, "kesh22"));
        EXPECT_EQ(column(added, "KESHsysdt"), "01/10/2024") << "an inactivation has no assessment date";
    }
}

TEST_F(SubmissionImportTest, ARefusedCorrectionLeavesItsTargetUnmarked)
{
    // The correction finds this row as its target. The row inserted below has the same person and
    // kesh12 but a kesh40 five days later, 12/20 instead of 12/15, so it is no second target but
    // still collides with the new assessment.
    const std::string target = exportedOriginal();
    // Another current assessment of the stay, ended later: the modification's duplicate.
    store().Execute("INSERT INTO KESH (QID, REABSTRA, ACTIONRS, corr_num, kesh4, kesh5a, kesh6, kesh7, kesh8, kesh12, "
                    "kesh40) VALUES ('1-00007', '0', '5', '00', 'MARY', 'SMITH', '01/01/1950', '987654321', '2', "
                    "'12/01/2023', '12/20/2023')");
    // The duplicate box appears although no failure option is set; those options govern the
    // modification and inactivation refusals.
    expectMessages(1);
    EXPECT_EQ(import(submission("MODIFY.TXT", {correction("01")})).imported, 0);
    EXPECT_EQ(shownTexts(),
              std::vector<std::string>{"The assessment could not be imported because it is a duplicate assessment."});
    // The target is found before the duplicate is noticed, so this guards against a mark that
    // outlives the refusal.
    EXPECT_EQ(column(target, "corrected"), "<null>");
    EXPECT_EQ(count("KESH"), "2");
}

TEST_F(SubmissionImportTest, ARowThatCannotBeWrittenLeavesNoRowPatientOrMark)
{
    const std::string target = exportedOriginal();
    // The trigger breaks an update of kesh22, not the insert of the row. The failure therefore
    // comes when part of the work is already done, and the import has to take that part back. trim
    // is needed because the field arrives with a leading blank.
    store().Execute("CREATE TRIGGER refuse_write BEFORE UPDATE OF kesh22 ON KESH WHEN trim(NEW.kesh22) = '436.' "
                    "BEGIN SELECT RAISE(ABORT, 'the disk is full'); END");
    expectMessages(2);
    // One new original and one correction fail in the same file, which covers both messages and
    // shows that the run goes on after the first failure.
    EXPECT_EQ(import(submission("FAILS.TXT", {recordOf("ANN", "AMES", "111223333", {{"22", " 436."}}),
                                              correction("01", {{"22", " 436."}})}))
                  .imported,
              0);
    EXPECT_EQ(shownTexts(), (std::vector<std::string>{"The creation of the assessment failed.",
                                                       "The creation of the correction assessment failed."}));
    EXPECT_EQ(rows(), std::vector<std::string>{target + "|00|3||"});
    // The one patient left is the target's; the one added for ANN AMES is gone again, and so is
    // its tracking event, as the next check shows.
    EXPECT_EQ(count("PATIENTS"), "1");
    EXPECT_TRUE(events("Patient").size() == 1u);
}

TEST_F(SubmissionImportTest, APatientTheUserWillNotAddRefusesItsAssessmentSilently)
{
    ImportOptions ask;
    ask.askBeforeAddingPatient = true;
    // The answers are used in the order of the file: No for ANN, Yes for BOB.
    boxes.answer(platform::ui::Answer::No).answer(platform::ui::Answer::Yes);
    const auto result = import(
        submission("TWO.TXT", {recordOf("ANN", "AMES", "111223333"), recordOf("BOB", "BAKER", "222334444")}), ask);
    EXPECT_EQ(result.imported, 1);
    // Two questions and nothing else: turning down a patient brings no further message. ASSERT
    // stops the test here when the list is too short for the index below.
    ASSERT_EQ(shownTexts().size(), 2u);
    // The question quotes the values as they stand in the record, so the birth date reads 19500101
    // and not 01/01/1950 as in the table.
    EXPECT_EQ(shownTexts()[0], "Must add patient firstname='ANN' and lastname='AMES' and gender='2' and "
                               "birthdate='19500101' to be able to add assessment, OK ?");
    EXPECT_EQ(values(store(), "SELECT kesh5a FROM PATIENTS"), std::vector<std::string>{"BAKER"});
}

TEST_F(SubmissionImportTest, BadLinesAreAskedAboutAndALineOfTheWrongLengthIsStoredWithErrors)
{
    const std::string header = exchange::headerRecord(store(), true, QDate(2024, 1, 10));
    const std::string good = recordOf("ANN", "AMES", "111223333");
    // A record is 1258 characters, or 1260 with its CR and LF. This one is cut to 1200 but keeps
    // its record type, so it is stored with status 0 and nobody is asked.
    const std::string shortLine = recordOf("BOB", "BAKER", "222334444").substr(0, 1200);
    std::string junk(100'000, '\x01');
    junk[50] = '\0';
    // LF-only line ends, a binary line with no end in sight, a wrong type, and no last line end.
    shell::test::writeFile(folder() + "BAD.TXT", header + "\n" + good + "\n" + shortLine + "\r\n" + junk + "\n" +
                                                     "Q2" + std::string(1256, ' ') + "\r\n" +
                                                     recordOf("CAL", "CHAN", "333445555"));
    // Yes to both questions skips the two bad lines, and the run reaches the last record, which
    // has no line end.
    boxes.answer(platform::ui::Answer::Yes).answer(platform::ui::Answer::Yes);
    const auto result = import(folder() + "BAD.TXT");
    EXPECT_EQ(result.end, ImportEnd::Completed);
    EXPECT_EQ(result.imported, 3);
    EXPECT_EQ(shownTexts(), (std::vector<std::string>{"The data on line 4 is not 1260 in length.  Ignoring. Continue?",
                                                       "Line 5 does not start with A2, B2, X2, or Z2. Continue?"}));
    EXPECT_EQ(rows(), (std::vector<std::string>{"1-00001|00|5||", "2-00001|00|0||", "3-00001|00|5||"}));

    boxes.answer(platform::ui::Answer::Ok).answer(platform::ui::Answer::Ok).answer(platform::ui::Answer::No);
    const auto stopped = import(folder() + "BAD.TXT");
    EXPECT_EQ(stopped.end, ImportEnd::Stopped);
    EXPECT_EQ(shownTexts().back(), "The data on line 4 is not 1260 in length.  Ignoring. Continue?");
    EXPECT_EQ(count("KESH"), "3");
}

TEST_F(SubmissionImportTest, AStopAfterALineKeepsWhatWasImportedSoFar)
{
    // The header is the first line and ANN AMES the second, so the stop leaves one assessment
    // stored; lines already imported are not taken back.
    progress.stopAfter = 2;
    const auto result = import(submission("THREE.TXT", {recordOf("ANN", "AMES", "111223333"),
                                                         recordOf("BOB", "BAKER", "222334444"),
                                                         recordOf("CAL", "CHAN", "333445555")}));
    EXPECT_EQ(result.end, ImportEnd::Cancelled);
    EXPECT_EQ(result.imported, 1);
    EXPECT_EQ(exchange::importClosingMessage(result), "Import cancelled by user.  Records Imported:  1");
    EXPECT_EQ(count("KESH"), "1");
}

TEST_F(SubmissionImportTest, OneLineOnItsOwnStoresOrRefusesWhole)
{
    std::string line = record();
    std::string reason;
    // With -1 there is no patient to store the assessment under, so the call fails and leaves no
    // row.
    std::string patient = "-1";
    EXPECT_FALSE(exchange::ProcessValidTARVOString(line, false, false, false, false, reason, patient, false));
    EXPECT_EQ(count("KESH"), "0");
    // Once a patient 5 exists and is named in the call, the same line is stored under that patient
    // as 5-00001.
    store().Execute("INSERT INTO PATIENTS (vel_patid, kesh5a) VALUES ('5', 'SMITH')");
    patient = "5";
    EXPECT_TRUE(exchange::ProcessValidTARVOString(line, false, false, false, false, reason, patient, false));
    EXPECT_EQ(rows(), std::vector<std::string>{"5-00001|00|5||"});
    // A header is accepted by the same function, although it has no assessment to store.
    std::string header = exchange::headerRecord(store(), true, QDate(2024, 1, 10));
    EXPECT_TRUE(exchange::ProcessValidTARVOString(header, false, false, false, false, reason, patient, false));
}

} // namespace
} // namespace exchangetest

namespace exchangetest {
namespace {

// As a new user would: three assessments imported, exported in production, imported into an empty
// store, and the file checked: all clean.
TEST_F(SubmissionImportTest, AnExportedFileImportsIntoAnEmptyStoreAndChecksClean)
{
    setFacility();
    EXPECT_EQ(import(submission("FIRST.TXT", {recordOf("ANN", "AMES", "111223333"),
                                              recordOf("BOB", "BAKER", "222334444"), record()}))
                  .imported,
              3);
    exchange::ExportRequest request;
    request.path = folder() + "EXPORTED.TXT";
    request.description = "ROUND TRIP";
    // All three stored assessments are exported, in the order of their keys.
    request.keys = values(store(), "SELECT QID FROM KESH ORDER BY QID");
    EXPECT_EQ(exchange::WriteSubmissionFile(request, [](std::int64_t, std::int64_t) {}).written, 3);

    // Both tables are emptied, as the assessments would otherwise be refused as duplicates and the
    // patients would not be created anew.
    store().Execute("DELETE FROM KESH");
    store().Execute("DELETE FROM PATIENTS");
    const auto again = import(folder() + "EXPORTED.TXT");
    EXPECT_EQ(exchange::importClosingMessage(again), "Import complete.  Records Imported:  3");
    EXPECT_TRUE(shownTexts().empty());
    // The status is set by the import options and not by the file's origin, so exported records
    // arrive with 5 here.
    EXPECT_EQ(values(store(), "SELECT ACTIONRS FROM KESH"), std::vector<std::string>(3, "5"));
    EXPECT_EQ(values(store(), "SELECT count(*) FROM PATIENTS"), std::vector<std::string>{"3"});

    std::vector<std::string> listed;
    // The total of 5 is the header, three records and the trailer. The callback collects the
    // report, and an error found in the file would appear as an additional line in it.
    exchange::checkSubmissionLines(folder() + "EXPORTED.TXT", 5, {}, progress,
                                   [&listed](const std::string& line) { listed.push_back(line); });
    EXPECT_EQ(listed, (std::vector<std::string>{"Error check complete.  Records checked:  5",
                                                "  Header records checked:  1", "  Data records checked:  3",
                                                "  Trailer records checked:  1"}));
}

} // namespace
} // namespace exchangetest

namespace exchangetest {
namespace {

// A file of more than 2 GB without a single line end is read in blocks: one line, kept short,
// asked about like any line of no record type.
TEST_F(SubmissionImportTest, AHugeFileWithoutLineEndsIsStreamedAndAskedAbout)
{
    const std::string path = folder() + "HUGE.TXT";
    {
        // The inner block closes the stream before the file is counted and imported.
        std::ofstream huge(path, std::ios::binary);
        // Seeking past the end and writing one byte sets the size without writing the gap, which
        // reads as zeros. The file has 2,147,487,745 bytes, more than a signed 32-bit offset can
        // address.
        huge.seekp((std::int64_t{2} << 30) + 4096);
        huge.put('x');
    }
    // Text without a line end still counts as one line.
    EXPECT_EQ(exchange::countSubmissionLines(path), 1);
    // No at the single question ends the run, so the result is Stopped and not Completed.
    boxes.answer(platform::ui::Answer::No);
    const auto result = import(path);
    EXPECT_EQ(result.end, ImportEnd::Stopped);
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"The data on line 1 is not 1260 in length.  Ignoring. Continue?"});
    EXPECT_EQ(count("KESH"), "0");
}

} // namespace
} // namespace exchangetest
