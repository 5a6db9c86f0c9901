// Correct Assessment: the dialog, the numbering, the copy of the exported assessment into its
// correction, the new original from an inactivation, and what is refused or fails.

#include "MainWindowFixture.h"

#include "management/AssessmentLife.h"
#include "management/Correction.h"
#include "management/TARVOassessment.h"

#include "shell/basspeak.h"

#include <QRadioButton>

namespace managementtest {
namespace {

using management::CorrectionOutcome;

// Presses Correct Assessment on an exported assessment and checks the rows, the messages and the
// data-entry start that follow. The fixture stores one patient with assessment 1-00001, and a test
// picks its correction number and answers the dialog or message boxes. Answers are queued before
// the button is pressed, because the boxes come up while the press is still being handled. Whole
// rows are compared as maps of column name to text, so a column that fails to copy shows up
// without being named in a test. Some tests call CorrectAssessment directly to see the new row
// before data entry touches it.
class CorrectionTest : public MainWindowFixture {
protected:
    CorrectionTest()
    {
        completeFacility();
        // Records the start of data entry, which is what starts() later finds in the log.
        recordDataEntryStart();
        addPatient("1", "AMES");
        // Number 1 is taken by the exported assessment, so the next key handed out is 1-00002.
        store().Execute("UPDATE PATIENTS SET last_asmt_id = 1");
    }

    // The exported complete assessment 1-00001 with the number, and its stored record.
    void addExported(const std::string& number = "00")
    {
        // A record of 1260 equal letters is easy to recognise again in the copy.
        addCompleteAssessment("1-00001", "3", std::string(1260, 'R'));
        store().Execute("UPDATE KESH SET CORR_NUM = ?", {dao::Variant(number)});
    }

    // Correct Assessment pressed on the selected row; the dialog answered with the option (none:
    // Cancel).
    void pressCorrect(std::optional<int> option)
    {
        openWindow();
        clickCell(*patients(), 1, 1);
        // The handler has to be in place before the button is clicked, since it answers the dialog
        // from within that click.
        whenShown([option](QDialog& dialog) {
            EXPECT_EQ(dialog.objectName(), QStringLiteral("Correction"));
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Correction Type"));
            EXPECT_TRUE(control<QRadioButton>(dialog, "optcorr(0)")->isChecked());
            dialog.grab().save(QStringLiteral("Correction.png"));
            // Option 0 is the modification and 1 the inactivation; cmdCorr(1) accepts the choice
            // and cmdCorr(0) cancels.
            if (option) {
                control<QRadioButton>(dialog, ("optcorr(" + std::to_string(*option) + ")").c_str())->click();
                control<QPushButton>(dialog, "cmdCorr(1)")->click();
            } else {
                control<QPushButton>(dialog, "cmdCorr(0)")->click();
            }
        });
        button("cmdCorrectAsmt")->click();
    }

    // Every column of a KESH row, by name.
    std::map<std::string, std::string> row(const std::string& qid)
    {
        std::map<std::string, std::string> columns;
        dao::Recordset r = store().OpenRecordset("SELECT * FROM KESH WHERE QID = ?", dao::dbOpenSnapshot, {qid});
        // A missing row gives an empty map. Tests assert that the map is not empty before they
        // call at(), which throws for an absent column.
        if (r.EOF_()) {
            return columns;
        }
        for (int i = 0; i < r.FieldCount(); ++i) {
            const dao::Variant each = r.Fields(i).Value();
            // Names are put in capitals, so lookups do not depend on how the table spells them.
            columns[shell::toUpperAscii(r.Fields(i).Name())] = each.isNull() ? "<null>" : each.toString();
        }
        return columns;
    }

    // The columns of a copy that may differ from the corrected row.
    static std::map<std::string, std::string> without(std::map<std::string, std::string> columns)
    {
        for (auto it = columns.begin(); it != columns.end();) {
            const std::string& name = it->first;
            // ISINUSE is deliberately not in this list, so a copy that took over an in-use mark
            // would differ from an original without one.
            if (name == "QID" || name == "CORR_NUM" || name == "P_QID" || name == "CORRECTED" || name == "ACTIONRS") {
                // erase returns the iterator after the removed element, so only the other branch
                // may step forward.
                it = columns.erase(it);
            } else {
                ++it;
            }
        }
        return columns;
    }

    std::vector<Call> starts() const
    {
        // Gathers the calls in the order they were made, with their arguments.
        std::vector<Call> found;
        for (const Call& call : *log) {
            if (call.member == "DataEntryStart") {
                found.push_back(call);
            }
        }
        return found;
    }
};

TEST_F(CorrectionTest, TheNextNumberIsPaddedBelowTen)
{
    // "08" gives "09" with its zero kept, while "09" gives "10" without one. The highest step
    // tried is 97 to 98.
    const std::pair<const char*, const char*> numbers[] = {{"00", "01"}, {"08", "09"}, {"09", "10"}, {"10", "11"},
                                                           {"97", "98"}};
    for (const auto& [number, next] : numbers) {
        EXPECT_EQ(management::NextCorrectionNumber(number), next) << number;
    }
}

TEST_F(CorrectionTest, AModificationCopiesTheRowIntoANewOneAndOpensItForDataEntry)
{
    // Starting from "09" makes the correction cross into two digits, hence the "10" below.
    addExported("09");
    const auto before = row("1-00001");
    pressCorrect(0);

    const auto old = row("1-00001");
    const auto made = row("1-00002");
    ASSERT_FALSE(made.empty());
    EXPECT_EQ(old.at("CORRECTED"), "Y");
    // The original stays exported; only its corrected mark changes.
    EXPECT_EQ(old.at("ACTIONRS"), "3");
    EXPECT_EQ(made.at("CORR_NUM"), "10");
    EXPECT_EQ(made.at("P_QID"), "1-00001");
    EXPECT_EQ(made.at("CORRECTED"), "<null>");
    // Opened at once: Enter Data took the new row from "2" into data entry.
    EXPECT_EQ(made.at("ACTIONRS"), "0");
    // The stored record comes along with the other columns.
    EXPECT_EQ(made.at("KESHEXPRT"), std::string(1260, 'R'));
    EXPECT_EQ(made.at("KESH5A"), before.at("KESH5A"));
    EXPECT_EQ(made.at("SCREENS"), "2");
    ASSERT_EQ(starts().size(), 1U);
    EXPECT_EQ(starts()[0].args[1], "1-00002");
    EXPECT_EQ(starts()[0].args[8], "QUILLET Data Entry - Modification");
    EXPECT_TRUE(window().SelectFirstRowOnReturn);
}

TEST_F(CorrectionTest, TheCopyTakesEveryColumnButFiveAndIsNeverBornInUse)
{
    addExported("00");
    // The stored key now ends in five blanks while the correction below asks for it without them,
    // so the lookup has to match the two.
    store().Execute("UPDATE KESH SET QID = '1-00001     '");
    // The derived values sit in their own table and must be copied under the new key as well.
    store().Execute("INSERT INTO DERIVE (QID, REABSTRA, keshage, keshlos) VALUES ('1-00001', '0', 64, 17)");
    const auto before = row("1-00001     ");
    // Without the dialog no data entry opens, so the new row still shows the "2" it was created
    // with.
    const auto result = management::CorrectAssessment("1", "1-00001", "01");
    ASSERT_EQ(result.outcome, CorrectionOutcome::Made) << result.errorText;
    EXPECT_EQ(result.newQid, "1-00002");
    auto made = row("1-00002");
    EXPECT_EQ(made.at("ACTIONRS"), "2");
    EXPECT_EQ(made.at("ISINUSE"), "<null>");
    // The five columns that may differ are left out on both sides; everything else must be equal.
    EXPECT_EQ(without(made), without(before));
    EXPECT_EQ(row("1-00001     ").at("CORRECTED"), "Y");
    EXPECT_EQ(values(store(), "SELECT QID || '/' || REABSTRA || '/' || keshage || '/' || keshlos FROM DERIVE ORDER BY QID"),
              (std::vector<std::string>{"1-00001/0/64/17", "1-00002/0/64/17"}));

    // The copy has status "2", not the exported "3", so it cannot itself be corrected yet.
    const auto inactivation = management::CorrectAssessment("1", "1-00002", "99");
    EXPECT_EQ(inactivation.outcome, CorrectionOutcome::NotCurrent) << "a new row is not exported";
}

TEST_F(CorrectionTest, AnInactivationAsksFirstAndOpensOnlyItsCaseStatus)
{
    addExported("00");
    // The confirmation comes after the dialog is accepted, and the answer must be waiting for it.
    boxes.answer(Answer::Yes);
    pressCorrect(1);
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"Are you sure you wish to inactivate the assessment?  "});
    const auto made = row("1-00002");
    ASSERT_FALSE(made.empty());
    // An inactivation always carries 99, whatever number the original had; here it was 00.
    EXPECT_EQ(made.at("CORR_NUM"), "99");
    EXPECT_EQ(made.at("KESHEXPRT"), std::string(1260, 'R'));
    ASSERT_EQ(starts().size(), 1U);
    // Arguments 5 and 6 are what limits this visit to the case status.
    EXPECT_EQ(starts()[0].args[5], "True");
    EXPECT_EQ(starts()[0].args[6], "True");
    EXPECT_EQ(row("1-00001").at("CORRECTED"), "Y");
}

TEST_F(CorrectionTest, CancelNoAndAnAssessmentInUseChangeNothing)
{
    // Each row gives the option chosen, the in-use mark, the answers to queue and the messages
    // expected. The last one shows that an assessment in use is refused before the inactivation is
    // confirmed, since only one message appears.
    const struct {
        std::optional<int> option;
        const char* open;
        std::vector<Answer> answers;
        std::vector<std::string> shown;
    } rows[] = {
        {std::nullopt, "", {}, {}},
        {1, "", {Answer::No}, {"Are you sure you wish to inactivate the assessment?  "}},
        {0, "*", {Answer::Ok}, {management::InUseCorrectionMessage("NURSE")}},
        {1, "*", {Answer::Ok}, {management::InUseCorrectionMessage("NURSE")}},
    };
    for (const auto& each : rows) {
        SCOPED_TRACE(each.shown.size());
        store().Execute("DELETE FROM KESH");
        addExported("00");
        // Marked open elsewhere after the window listed it.
        for (Answer answer : each.answers) {
            boxes.answer(answer);
        }
        // The list of shown boxes grows over all rounds, so only those from this index on belong
        // to the current one.
        const std::size_t before = boxes.shown().size();
        openWindow();
        clickCell(*patients(), 1, 1);
        // The window has already read the row as free, so the refusal has to come from looking at
        // the store again when the button is pressed.
        store().Execute("UPDATE KESH SET isinuse = ?, ABSTRAID = 'NURSE'",
                        {std::string(each.open).empty() ? dao::Variant(dao::null) : dao::Variant(each.open)});
        whenShown([&each](QDialog& dialog) {
            if (each.option) {
                control<QRadioButton>(dialog, ("optcorr(" + std::to_string(*each.option) + ")").c_str())->click();
                control<QPushButton>(dialog, "cmdCorr(1)")->click();
            } else {
                control<QPushButton>(dialog, "cmdCorr(0)")->click();
            }
        });
        button("cmdCorrectAsmt")->click();
        std::vector<std::string> shown;
        for (std::size_t i = before; i < boxes.shown().size(); ++i) {
            shown.push_back(boxes.shown()[i].text);
        }
        EXPECT_EQ(shown, each.shown);
        EXPECT_EQ(value("SELECT COUNT(*) FROM KESH"), "1");
        EXPECT_EQ(value("SELECT corrected FROM KESH"), "<null>");
        // An abandoned correction must not use up an assessment number either.
        EXPECT_EQ(value("SELECT last_asmt_id FROM PATIENTS"), "1");
        EXPECT_TRUE(starts().empty());
    }
}

TEST_F(CorrectionTest, NinetyEightCanOnlyBeInactivated)
{
    // The number after 98 is 99, which marks an inactivation, so no modification can follow it.
    addExported("98");
    boxes.answer(Answer::Ok);
    pressCorrect(0);
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"An assessment with correction number 98 can only be inactivated."});
    EXPECT_EQ(value("SELECT COUNT(*) FROM KESH"), "1");

    // The refusal left the row correctable, so a second press with the other option goes through.
    boxes.answer(Answer::Yes);
    pressCorrect(1);
    EXPECT_EQ(value("SELECT CORR_NUM FROM KESH WHERE QID = '1-00002'"), "99");
}

TEST_F(CorrectionTest, AnExportedInactivationGivesANewOriginalWithItsData)
{
    addExported("99");
    boxes.answer(Answer::Yes);
    openWindow();
    clickCell(*patients(), 1, 1);
    // No dialog handler is registered: for number 99 the button leads straight to the question.
    button("cmdCorrectAsmt")->click();
    EXPECT_EQ(shownTexts(),
              std::vector<std::string>{"Create a new assessment containing data from the inactivated assessment?"});
    const auto old = row("1-00001");
    const auto made = row("1-00002");
    ASSERT_FALSE(made.empty());
    EXPECT_EQ(made.at("CORR_NUM"), "00");
    // A new original does not point back to the row it was made from, unlike a correction.
    EXPECT_EQ(made.at("P_QID"), "<null>");
    EXPECT_EQ(made.at("ACTIONRS"), "2");
    EXPECT_EQ(without(made), without(old));
    // The inactivated row is not marked corrected.
    EXPECT_EQ(old.at("CORRECTED"), "<null>");
    // The new original is only listed; it is not opened for data entry.
    EXPECT_TRUE(starts().empty());
    // Both are listed.
    EXPECT_EQ(column(*assessments(), cases::AsmtKey), (std::vector<std::string>{"1-00002", "1-00001"}));
}

TEST_F(CorrectionTest, AFailureAfterTheInsertLeavesNothing)
{
    addExported("00");
    // The trigger lets the copy be inserted and fails the later step that sets its status to "2",
    // so the correction breaks off half done.
    store().Execute("CREATE TRIGGER broken BEFORE UPDATE OF ACTIONRS ON KESH WHEN NEW.ACTIONRS = '2' BEGIN SELECT "
                    "RAISE(ABORT, 'the disk is full'); END");
    boxes.answer(Answer::Ok);
    pressCorrect(0);
    ASSERT_EQ(shownTexts().size(), 1U);
    // The message must carry the database's own text, not just its fixed opening.
    EXPECT_NE(shownTexts()[0].find("Error is:  "), std::string::npos);
    EXPECT_NE(shownTexts()[0].find("the disk is full"), std::string::npos);
    // One row, no corrected mark and an unchanged counter together show that the insert, the mark
    // and the new number were all taken back.
    EXPECT_EQ(value("SELECT COUNT(*) FROM KESH"), "1");
    EXPECT_EQ(value("SELECT corrected FROM KESH"), "<null>");
    EXPECT_EQ(value("SELECT last_asmt_id FROM PATIENTS"), "1");
    EXPECT_TRUE(starts().empty());
}

} // namespace
} // namespace managementtest

namespace managementtest {
namespace {

TEST_F(CorrectionTest, TheDialogSpeaksItsControlsAndF1ShowsTheSpokenHelp)
{
    shell::shellState().SpeechEnabled = -1;
    management::Correction dialog;
    dialog.show();
    dialog.activateWindow();
    // Focus changes are spoken only if they take effect, and a widget gets keyboard focus only in
    // an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    control<QRadioButton>(dialog, "optcorr(1)")->setFocus();
    QApplication::processEvents();
    ASSERT_FALSE(voices.spokenTexts().empty());
    // Only the end of the sentence is compared: the caption of the group and then the option
    // itself.
    EXPECT_NE(voices.spokenTexts().back().find(" the type of correction to be made:, Inactivate the assessment"),
              std::string::npos)
        << voices.spokenTexts().back();
    auto* cancel = control<QPushButton>(dialog, "cmdCorr(0)");
    cancel->setFocus();
    QApplication::processEvents();
    // A button outside the group is spoken by its own caption alone.
    EXPECT_EQ(voices.spokenTexts().back(), "Cancel");
    expectMessages(1);
    // The help answers the release of F1, so the test sends a release and no press.
    QTest::keyRelease(cancel, Qt::Key_F1);
    ASSERT_EQ(boxes.shown().size(), 1U);
    EXPECT_EQ(boxes.shown()[0].text, shell::GetSAPIHelpFileMsg());
    control<QRadioButton>(dialog, "optcorr(1)")->click();
    control<QPushButton>(dialog, "cmdCorr(1)")->click();
    // The choice can still be read once the dialog has been accepted, and it is the index of the
    // option as text.
    EXPECT_EQ(dialog.CorrectionChoice(), "1");
}

} // namespace
} // namespace managementtest
