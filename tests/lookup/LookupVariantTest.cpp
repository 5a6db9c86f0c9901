// The lookup library's variant of the records and storage, chosen by its context: 62 state codes,
// its own names for two patient properties, and plain, silent boxes under its own title.

#include "LookupStoreFixture.h"

#include "lookup/LookupShell.h"
#include "lookup/TARVOpatient.h"

#include "platform/automation/AutomationError.h"
#include "platform/automation/AutomationObject.h"

using lookup::clsFacility;
using lookup::clsPatient;
using lookup::LookupVariant;
using lookuptest::LookupStoreFixture;
namespace automation = platform::automation;
namespace dao = platform::dao;
namespace ui = platform::ui;

namespace {

// Runs the shared store fixture in the library variant and checks where that variant departs from
// the program: accepted state codes, automation names, and message boxes. The constructor stores
// patient 1 without an assessment and patient 17 with one, so a deletion can be led either to the
// question or to the refusal. Two tests then set the variant in the context to the program and
// repeat a call on the same data, which shows that the context decides the outcome. Answers to
// boxes are scripted before the call that shows them.
class LookupVariantTest : public LookupStoreFixture {
protected:
    LookupVariantTest() : LookupStoreFixture(LookupVariant::Library)
    {
        // Unit and document code are stored in lower case, so the upper-case answers expected
        // later show that reading raises them.
        store.Execute("INSERT INTO PATIENTS (vel_patid, kesh5a, Unit, FAC_DOC_CD) VALUES ('1', 'ONE', 'east', 'doc')");
        store.Execute("INSERT INTO PATIENTS (vel_patid, kesh5a) VALUES ('17', 'SEVENTEEN')");
        // The assessment's QID starts with the patient id and a dash. "17-00001" must block
        // patient 17 but not patient 1, although it also begins with a 1.
        store.Execute("INSERT INTO KESH (QID, REABSTRA, CORR_NUM) VALUES ('17-00001', '0', '00')");
        // Speech is on here, so an empty list of spoken texts means that the library stays silent,
        // not that speech was off.
        shell::shellState().SpeechEnabled = -1;
    }
};

// A facility whose other values pass the checks. The state goes into both the facility and the
// agent, so one bad code gives two messages.
clsFacility facilityIn(const std::string& state)
{
    clsFacility f;
    f.FedID = "123456";
    f.LocalID = "LOCAL1";
    f.Name = "REHAB";
    f.StreetAddress1 = "1 MAIN ST";
    f.City = "HAGATNA";
    f.State = state;
    f.ZipCode = "96910";
    f.Contact = "PAT DOE";
    f.ContactPhone = "6715550100";
    f.AgentState = state;
    return f;
}

TEST_F(LookupVariantTest, GuamPassesTheChecksOfTheLibraryOnly)
{
    std::vector<std::string> messages;
    EXPECT_TRUE(facilityIn("GU").Validate(messages));

    context().variant = LookupVariant::Program;
    EXPECT_FALSE(facilityIn("GU").Validate(messages));
    // Unlike the patient's list of messages, this one has no empty element 0.
    EXPECT_EQ(messages, (std::vector<std::string>{"The value for facility state is not a valid state. (GU)",
                                                  "The value for agent state is not a valid state. (GU)"}));
}

TEST_F(LookupVariantTest, TheUnitAndDocumentCodeAnswerByTheLibrarysNames)
{
    auto patient = std::make_shared<clsPatient>();
    lookup::ReadPatient("1", *patient);
    EXPECT_EQ(automation::GetProperty(*patient, "unit").toString(), "EAST");
    EXPECT_EQ(automation::GetProperty(*patient, "FACDOCCD").toString(), "DOC");
    // The program's name must raise an error here; reaching the line after the call is the
    // failure.
    try {
        automation::GetProperty(*patient, "FAC_DOCC");
        ADD_FAILURE() << "FAC_DOCC answered in the library";
    } catch (const automation::AutomationError& error) {
        EXPECT_EQ(error.number(), automation::errors::MemberNotSupported);
    }
}

TEST_F(LookupVariantTest, MessagesAndQuestionsArePlainSilentBoxesUnderTheLibrarysTitle)
{
    // Answers are used in the order of the boxes: Ok for the refusal of patient 17, No for the
    // question about patient 1.
    boxes.answer(ui::Answer::Ok).answer(ui::Answer::No);
    EXPECT_FALSE(lookup::DeletePatient("17"));
    EXPECT_FALSE(lookup::DeletePatient("1"));

    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[0].title, "tarvolookup");
    EXPECT_EQ(boxes.shown()[0].text, "Assessments exist for this Patient; therefore, the Patient cannot be deleted.");
    EXPECT_EQ(boxes.shown()[0].buttons, ui::Buttons::Ok);
    EXPECT_EQ(boxes.shown()[0].icon, ui::Icon::None);
    EXPECT_EQ(boxes.shown()[1].title, "tarvolookup");
    EXPECT_EQ(boxes.shown()[1].buttons, ui::Buttons::YesNo);
    EXPECT_EQ(boxes.shown()[1].icon, ui::Icon::Question);
    EXPECT_TRUE(voices.spokenTexts().empty());
}

TEST_F(LookupVariantTest, TheProgramSpeaksTheSameMessageInItsWarningBox)
{
    context().variant = LookupVariant::Program;
    boxes.answer(ui::Answer::Ok);
    EXPECT_FALSE(lookup::DeletePatient("17"));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].title, "Warning");
    // The spoken text is the message with ". ok to continue" added, hence the two periods in a
    // row.
    EXPECT_EQ(voices.spokenTexts(),
              std::vector<std::string>{
                  "Assessments exist for this Patient; therefore, the Patient cannot be deleted.. ok to continue"});
}

TEST_F(LookupVariantTest, TheLockQuestionComesAfterThirtySecondsInAPlainBox)
{
    dao::Database otherUser = dao::OpenDatabase(storeFolder() + "KESH.MDB");
    // The open transaction on a second connection is what keeps the save below from writing.
    otherUser.BeginTrans();
    // One number for each pause. Seven pauses of 5 seconds make 35, so exactly 30 after the sixth
    // does not yet bring the question.
    clock.scriptRandom({0.99, 0.99, 0.99, 0.99, 0.99, 0.99, 0.99});
    // No declines another try; Ok closes the message that follows.
    boxes.answer(ui::Answer::No).answer(ui::Answer::Ok);

    clsPatient patient;
    patient.lastname("DOE");
    EXPECT_FALSE(lookup::SavePatient(patient, true, "CLERK", clsPatient{}));
    otherUser.Rollback();
    otherUser.Close();

    EXPECT_EQ(clock.pauses(), std::vector<std::chrono::milliseconds>(7, std::chrono::seconds(5)));
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[0].title, "tarvolookup");
    EXPECT_TRUE(boxes.shown()[0].text.starts_with(
        "The database is currently locked by another user. Try again (recommended)?("));
    // Only the start and the end of the text are compared; what stands between is printed if the
    // check fails.
    EXPECT_TRUE(boxes.shown()[0].text.ends_with(" 3212)")) << boxes.shown()[0].text;
    EXPECT_EQ(boxes.shown()[0].buttons, ui::Buttons::YesNo);
    EXPECT_EQ(boxes.shown()[1].text, "Patient was not saved");
    EXPECT_EQ(boxes.shown()[1].title, "tarvolookup");
    // The two rows are those of the constructor, so the refused save added none.
    EXPECT_EQ(column("PATIENTS", "COUNT(*)", "1 = 1", {}), "2");
    EXPECT_TRUE(voices.spokenTexts().empty());
}

} // namespace
