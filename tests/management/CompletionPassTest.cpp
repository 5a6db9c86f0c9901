// The completion pass once the data-entry window has returned to the main window: the status, the
// dates and flags, the stored record built by the real codec and the case-mix group spliced into it.

#include "MainWindowFixture.h"

#include "dataentry/DataEntryEnded.h"
#include "exchange/TARVOimportexport.h"
#include "shell/Neighbours.h"

#include <QCoreApplication>

namespace managementtest {
namespace {

const pa::ClassIdentity CaseMixIdentity{"tarvocmg.TARVOCMG", shell::TARVOCMGClassId};

class CompletionPassTest : public MainWindowFixture {
protected:
    CompletionPassTest()
    {
        completeFacility();
        recordDataEntryStart();
        // Success is the default answer; a test that wants a failing group calls grouperSays again
        // with another code.
        grouperSays("00");
    }

    // The case-mix library's answer: a group in lower case, its version, and the error code.
    void grouperSays(const std::string& errorCode)
    {
        errorCode_ = errorCode;
        if (grouperRegistered_) {
            return;
        }
        grouperRegistered_ = true;
        // The results go back through the arguments: 1 is the group, 2 the version, 3 the error
        // code. The blanks and lower case in the group let the tests see that it is trimmed, put
        // in capitals and padded before it is stored.
        recordUnder(CaseMixIdentity, {{"Run_QUILLET_CMG", [this](pa::Arguments args) {
                                           args[1] = pa::Variant(" a0102 ");
                                           args[2] = pa::Variant("v02.20");
                                           args[3] = pa::Variant(errorCode_);
                                           return pa::Variant(true);
                                       }}});
    }
    std::string errorCode_;
    bool grouperRegistered_ = false;

    // The complete assessment 1-00001 of AMES opened for data entry from the window; data entry
    // then leaves it with the status, payers and correction number given.
    void enterData(const std::string& status, const std::string& payerA = "01", const std::string& payerB = "",
                   const std::string& number = "00")
    {
        addPatient("1", "AMES");
        addCompleteAssessment("1-00001", "2", "");
        // There is no WHERE here or in the update below, so this helper relies on KESH holding
        // just the one row.
        store().Execute("UPDATE KESH SET corr_num = ?", {dao::Variant(number)});
        openWindow();
        clickCell(*patients(), 1, 1);
        button("cmdOpenCase")->click();
        // A failed ASSERT in a helper leaves only the helper, so the calling test would still run
        // on.
        ASSERT_TRUE(window().DataEntryPending);
        // An empty string in a test row stands for a column that data entry left Null.
        const auto nullable = [](const std::string& text) {
            return text.empty() ? dao::Variant(dao::null) : dao::Variant(text);
        };
        // These are the traces of a finished visit: the new status, the payers and the in-use mark
        // taken off.
        store().Execute("UPDATE KESH SET ACTIONRS = ?, isinuse = NULL, kesh20a = ?, kesh20b = ?",
                        {nullable(status), nullable(payerA), nullable(payerB)});
        // Empties the tracking table so that the events a test reads afterwards come from the pass
        // alone.
        shell::shellState().TrackingDb.Execute("DELETE FROM Assessment");
    }

    void dataEntryEnds()
    {
        // Qt takes ownership of a posted event, so it must be on the heap. Sending the posted
        // events at once means the pass has been triggered before this method returns.
        QCoreApplication::postEvent(&window(), new QEvent(dataentry::dataEntryEndedEventType()));
        QCoreApplication::sendPostedEvents(&window());
    }

    std::string column(const std::string& name)
    {
        // A column name cannot be a bound parameter, so it is joined into the statement; pass only
        // literal names. A Null column reads as "<null>".
        return value("SELECT " + name + " FROM KESH WHERE QID = '1-00001'");
    }

    // The record the codec builds from the row as it is stored now.
    std::string builtRecord()
    {
        // Reading the row again after the pass means the comparison also covers columns the pass
        // itself changed, such as the group.
        dao::Recordset row =
            store().OpenRecordset("SELECT * FROM KESH WHERE QID = '1-00001'", dao::dbOpenSnapshot);
        std::string record;
        exchange::build_TARVO_export_string(row, shell::shellState().TarvoVars, record);
        return record;
    }

    std::size_t groupings() const
    {
        return static_cast<std::size_t>(
            std::count_if(log->begin(), log->end(), [](const Call& call) { return call.member == "Run_QUILLET_CMG"; }));
    }
};

TEST_F(CompletionPassTest, TheStatusThePayersAndTheCorrectionNumberDecideWhatIsStored)
{
    // Status 5 with payer A "01" and no payer B becomes 6, while payer A "02" or a payer B of "51"
    // keeps it at 5. Statuses 5 and 6 are grouped and record event 24, except that number "99"
    // still turns 5 into 6 but skips the grouping. Status 1 records event 22 and status 0 records
    // nothing.
    const struct {
        const char* status;
        const char* payerA;
        const char* payerB;
        const char* number;
        const char* after;
        bool grouped;
        std::vector<std::string> events;
    } rows[] = {
        {"5", "02", "", "00", "5", true, {"24"}},
        {"5", "01", "", "00", "6", true, {"24"}},
        {"5", "01", "51", "00", "5", true, {"24"}},
        {"6", "", "", "01", "6", true, {"24"}},
        {"1", "01", "", "00", "1", false, {"22"}},
        {"0", "01", "", "00", "0", false, {}},
        {"5", "01", "", "99", "6", false, {"24"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.status) + " " + row.payerA + "/" + row.payerB + " #" + row.number);
        // Each round adds the same patient and key again, so the rows of the last round must go
        // first, and the log is cleared so that groupings starts from zero.
        store().Execute("DELETE FROM KESH");
        store().Execute("DELETE FROM PATIENTS");
        log->clear();
        enterData(row.status, row.payerA, row.payerB, row.number);
        dataEntryEnds();

        EXPECT_EQ(column("ACTIONRS"), row.after);
        EXPECT_EQ(groupings(), row.grouped ? 1U : 0U);
        EXPECT_EQ(events("Assessment"), row.events);
        EXPECT_EQ(column("KESHsysdt"), "03/03/2005") << "the assessment date is kesh13";
        EXPECT_EQ(column("VERSIONI"), "KESH17");
        // Only the round that ends data entry at status 1 sets the flag; the higher statuses leave
        // it Null.
        EXPECT_EQ(column("adm_comp"), std::string(row.status) == "1" ? "Y" : "<null>");
        const std::string stored = column("keshexprt");
        // This has to be an ASSERT, because substr below throws if the record is shorter than its
        // start position.
        ASSERT_EQ(stored.size(), 1260U);
        EXPECT_EQ(stored, builtRecord());
        if (row.grouped) {
            EXPECT_EQ(column("cmg"), "A0102     ");
            EXPECT_EQ(column("cmg_ver"), "V02.20    ");
            // The position counts from zero: ten characters of group, then ten of version, each
            // padded with blanks.
            EXPECT_EQ(stored.substr(753, 20), "A0102     V02.20    ");
        } else {
            EXPECT_EQ(column("cmg"), "A0101");
        }
        EXPECT_FALSE(window().DataEntryPending);
        EXPECT_FALSE(shell::shellState().MySession->ViewOnly);
    }
}

TEST_F(CompletionPassTest, ANewAssessmentLosesItsRecordAndIsDatedToday)
{
    enterData("2");
    // A record is planted after data entry, so the Null below shows that the pass removed it and
    // not that it was missing all along.
    store().Execute("UPDATE KESH SET keshexprt = 'OLD'");
    dataEntryEnds();
    EXPECT_EQ(column("keshexprt"), "<null>");
    EXPECT_EQ(column("KESHsysdt"), clock.now().toString(QStringLiteral("MM/dd/yyyy")).toStdString());
    EXPECT_EQ(column("VERSIONI"), "KESH17");
    EXPECT_TRUE(events("Assessment").empty());
}

TEST_F(CompletionPassTest, AnEmptyAssessmentDateBecomesToday)
{
    enterData("1");
    // Status 1 otherwise takes its date from kesh13, so with that column Null the pass has to fall
    // back on the clock.
    store().Execute("UPDATE KESH SET kesh13 = NULL");
    dataEntryEnds();
    EXPECT_EQ(column("KESHsysdt"), clock.now().toString(QStringLiteral("MM/dd/yyyy")).toStdString());
}

TEST_F(CompletionPassTest, AViewOnlyVisitWritesNothing)
{
    // enterData is not used here, because the box has to be ticked before the case opens and the
    // row must stay as it was.
    addPatient("1", "AMES");
    addCompleteAssessment("1-00001", "5", "");
    openWindow();
    clickCell(*patients(), 1, 1);
    find<QCheckBox>("ChkViewOnly")->click();
    button("cmdOpenCase")->click();
    ASSERT_TRUE(window().DataEntryPending);
    dataEntryEnds();
    EXPECT_EQ(column("ACTIONRS"), "5");
    EXPECT_EQ(column("keshexprt"), "<null>");
    // The pass stamps this column even for status 2, so Null shows that nothing at all was
    // written.
    EXPECT_EQ(column("VERSIONI"), "<null>");
    EXPECT_EQ(groupings(), 0U);
    EXPECT_FALSE(window().DataEntryPending);
}

TEST_F(CompletionPassTest, AFailedGroupLeavesTheAssessmentAdmCompleteWithoutARecord)
{
    grouperSays("03");
    // With payer "02" a good group would leave the status at 5, so the 1 below comes from the
    // failure.
    enterData("5", "02");
    store().Execute("UPDATE KESH SET keshexprt = 'OLD'");
    boxes.answer(Answer::Ok);
    dataEntryEnds();
    EXPECT_EQ(shownTexts().back(), "The assessment record could not be completed, so the assessment is not export ready.");
    EXPECT_EQ(column("ACTIONRS"), "1");
    EXPECT_EQ(column("keshexprt"), "<null>");
    EXPECT_EQ(column("cmg"), "A0101");
    // The event is the one for status 1, not the 24 of a completed record.
    EXPECT_EQ(events("Assessment"), std::vector<std::string>{"22"});
}

TEST_F(CompletionPassTest, OnePassPerReturnWhicheverNoticeComesFirst)
{
    enterData("5", "02");
    // The window can learn of the return by being activated or by the end event. Here it gets an
    // activation and two end events, and only one of them may run the pass.
    QEvent activation(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&window(), &activation);
    dataEntryEnds();
    dataEntryEnds();
    // Lets anything the activation queued run before the counts are taken.
    QCoreApplication::processEvents();
    EXPECT_EQ(groupings(), 1U);
    EXPECT_EQ(events("Assessment"), std::vector<std::string>{"24"});
}

TEST_F(CompletionPassTest, TheReturnSelectsTheRowOfTheAssessment)
{
    addPatient("1", "AMES");
    addAssessment("1-00002", "3");
    addCompleteAssessment("1-00001", "2", "");
    openWindow();
    clickCell(*patients(), 1, 1);
    // The assessment added as 1-00001 stands in the second row, so a return that merely selected
    // the first row would fail.
    clickCell(*assessments(), 2, 1);
    button("cmdOpenCase")->click();
    // Two assessments are stored here, so the update names its key.
    store().Execute("UPDATE KESH SET ACTIONRS = '1', isinuse = NULL WHERE QID = '1-00001'");
    dataEntryEnds();
    EXPECT_EQ(assessments()->activeRow(), 2);
    EXPECT_EQ(column("adm_comp"), "Y");
    EXPECT_EQ(assessments()->text(2, cases::AsmtStatus).toStdString(), "Adm Complete");
    EXPECT_EQ(find<QLineEdit>("gocase")->text().toStdString(), "1-00001");
}

} // namespace
} // namespace managementtest
