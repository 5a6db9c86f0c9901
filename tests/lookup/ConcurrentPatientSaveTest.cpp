// Workstations sharing one data store, as processes: this test program starts itself as the
// other workstation, which saves patients, holds the write lock or changes a patient.

#include "LookupStoreFixture.h"

#include "lookup/TARVOpatient.h"

#include "support/ChildWorkstation.h"
#include "support/LockClocks.h"

#include "platform/clock/Clock.h"
#include "platform/ui/Responder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

using lookup::clsPatient;
using lookuptest::LookupStoreFixture;
namespace dao = platform::dao;

namespace {

// The parent sets these variables when it starts a child, and the child reads them back by the
// same names. After that the two sides talk in lines over the child's standard input and output.
const char* const AppVariable = "QUILLET_LOOKUP_CHILD_APP";
const char* const StoreVariable = "QUILLET_LOOKUP_CHILD_STORE";
const char* const NameVariable = "QUILLET_LOOKUP_CHILD_NAME";
const char* const PatientVariable = "QUILLET_LOOKUP_CHILD_PATIENT";
// The parent derives its totals from this number: two children make 100 patients with ids 1 to
// 100.
const int PatientsPerChild = 50;

// The other workstation's context on the store the parent names.
class ChildWorkstation {
public:
    // Call this after runByTheParent has returned true, since a std::string cannot be built from
    // the null that getenv gives for an unset variable. The folders are joined to the file names
    // as they are, so they must end in a separator.
    ChildWorkstation()
    {
        const std::string app = std::getenv(AppVariable);
        const std::string store = std::getenv(StoreVariable);
        lookup::LookupContext& context = lookup::lookupContext();
        context.gdbclinicaldata = dao::OpenDatabase(store + "KESH.MDB");
        context.gdbdiction = dao::OpenDatabase(app + "KESHDICT.MDB");
        context.gdbtrack = dao::OpenDatabase(store + "KESHTRACK.MDB");
        // The tracked objects are read from the dictionary, so gdbdiction has to be open by now.
        context.TrackedObjects = shell::read_tracked_objects(context.gdbdiction);
        auto session = std::make_shared<shell::clsSession>();
        // The parent checks the events of the child's saves, so tracking must be on here.
        session->TrackingEnabled = true;
        context.MySession = session;
        context.CurrentFacilityID = "1";
    }
    // Clears the context while the test is still ending, so that the databases are not left to the
    // end of the process. Copying is deleted because a copy's destructor would reset the context
    // under the original.
    ~ChildWorkstation() { lookup::resetLookupContext(); }
    ChildWorkstation(const ChildWorkstation&) = delete;
    ChildWorkstation& operator=(const ChildWorkstation&) = delete;
};

// In an ordinary run of the test program the variables are unset and the child tests skip
// themselves. Name and patient are not checked here, since not each child test needs them.
bool runByTheParent()
{
    return std::getenv(AppVariable) != nullptr && std::getenv(StoreVariable) != nullptr;
}

// Blocks until the parent sends a line. It also returns, with an empty string, when the input is
// closed, so a child does not hang on a parent that has gone. The callers ignore the text.
std::string waitForLine()
{
    std::string line;
    std::getline(std::cin, line);
    return line;
}

} // namespace

// ---- The other workstation: each runs only as a child of the tests below ----------------------

TEST(PatientSaveChild, SavesFiftyNewPatients)
{
    if (!runByTheParent()) {
        GTEST_SKIP() << "run by ConcurrentPatientSaveTest";
    }
    ChildWorkstation workstation;
    const std::string name = std::getenv(NameVariable);
    // The parent waits for this word, so it must be flushed, which std::endl does. Opening the
    // databases comes first so that the saving loops of both children start close together.
    std::cout << "READY" << std::endl;
    waitForLine();

    testsupport::YieldingClock clock;
    platform::ui::Responder noBoxes;
    for (int i = 1; i <= PatientsPerChild; ++i) {
        clsPatient patient;
        // Gives ALPHA1 to ALPHA50, for example. The name must stay free of blanks because the
        // parent reads it back as a single word.
        patient.lastname(name + std::to_string(i));
        patient.firstname("ANN");
        patient.Sex("2");
        ASSERT_TRUE(lookup::SavePatient(patient, true, name, clsPatient{}));
        // SavePatient has put the new id into the patient by now. The parent collects these lines
        // to compare them with the store.
        std::cout << "SAVED " << patient.ID() << " " << patient.lastname() << std::endl;
    }
}

TEST(PatientSaveChild, HoldsTheWriteLockUntilTold)
{
    if (!runByTheParent()) {
        GTEST_SKIP() << "run by ConcurrentPatientSaveTest";
    }
    dao::Database store = dao::OpenDatabase(std::string(std::getenv(StoreVariable)) + "KESH.MDB");
    // HOLDING may be printed only once the transaction has begun, as the parent starts its own
    // save on that word and expects to find the store locked.
    store.BeginTrans();
    std::cout << "HOLDING" << std::endl;
    waitForLine();
    // Nothing was written, so the rollback merely gives up the lock and leaves the store as the
    // parent set it up.
    store.Rollback();
    store.Close();
    std::cout << "RELEASED" << std::endl;
}

TEST(PatientSaveChild, ChangesThePatientOnceTold)
{
    if (!runByTheParent()) {
        GTEST_SKIP() << "run by ConcurrentPatientSaveTest";
    }
    ChildWorkstation workstation;
    std::cout << "READY" << std::endl;
    waitForLine();
    platform::ui::Responder noBoxes;
    lookup::LookupContext& context = lookup::lookupContext();
    context.CurrentPatientId = std::getenv(PatientVariable);
    clsPatient whenFilled;
    // Reading after the go means this child starts from the current data, so its own save is
    // accepted. The unchanged copy goes along as the state the edit was based on.
    lookup::ReadPatient(context.CurrentPatientId, whenFilled);
    clsPatient changed = whenFilled;
    changed.MedicaidID("CHILDS");
    ASSERT_TRUE(lookup::SavePatient(changed, false, "OTHER", whenFilled));
    std::cout << "CHANGED" << std::endl;
}

// ---- The tests --------------------------------------------------------------------------------

namespace {

// One other workstation: this program started with one child test.
class Workstation : public testsupport::ChildWorkstation {
public:
    Workstation(const std::string& test, const std::map<std::string, std::string>& variables)
        : ChildWorkstation("PatientSaveChild." + test, variables)
    {
    }
};

class ConcurrentPatientSaveTest : public LookupStoreFixture {
protected:
    // PatientVariable is left out, and the one test that needs it adds it once the id is known.
    std::map<std::string, std::string> childVariables(const std::string& name = "CHILD")
    {
        return {{AppVariable, appFolder()}, {StoreVariable, storeFolder()}, {NameVariable, name}};
    }
};

TEST_F(ConcurrentPatientSaveTest, TwoWorkstationsSavingAtOnceGetDistinctIds)
{
    std::vector<std::unique_ptr<Workstation>> children;
    for (const char* name : {"ALPHA", "BETA"}) {
        children.push_back(std::make_unique<Workstation>("SavesFiftyNewPatients", childVariables(name)));
    }
    // Starting, waiting and releasing are separate loops on purpose. Telling the first child to go
    // before the second is ready could let it finish alone, and the saves would never compete.
    for (auto& child : children) {
        ASSERT_TRUE(child->waitFor("READY")) << "the child did not get ready";
    }
    for (auto& child : children) {
        child->tell("go");
    }
    std::map<int, std::string> saved;
    for (auto& child : children) {
        ASSERT_TRUE(child->finish()) << child->errors();
        std::istringstream lines(child->output());
        // The output also holds the test framework's own lines, so the words are scanned and just
        // those after SAVED are taken. A second emplace for the same id fails, which exposes an id
        // given twice.
        for (std::string word; lines >> word;) {
            int id = 0;
            std::string name;
            if (word == "SAVED" && lines >> id >> name) {
                EXPECT_TRUE(saved.emplace(id, name).second) << "id " << id << " given twice";
            }
        }
    }

    ASSERT_EQ(saved.size(), 2u * PatientsPerChild);
    // With 100 distinct ids, a lowest of 1 and a highest of 100 leave no room for a gap.
    EXPECT_EQ(saved.begin()->first, 1);
    EXPECT_EQ(saved.rbegin()->first, 2 * PatientsPerChild);
    EXPECT_EQ(column("PATIENTS", "COUNT(*)", "1 = 1", {}), std::to_string(2 * PatientsPerChild));
    EXPECT_EQ(column("FACILITY", "last_pat_id", "ID = '1'", {}), std::to_string(2 * PatientsPerChild));
    std::map<int, std::string> recorded;
    for (const auto& event : events("Patient", "vel_patid")) {
        EXPECT_EQ(event.number, 1);
        EXPECT_TRUE(recorded.emplace(std::stoi(event.key), event.tag).second) << event;
    }
    // Equal maps mean that each saved patient has one event carrying its own id and last name,
    // with none lost or mixed up between the two workstations.
    EXPECT_EQ(recorded, saved);
    for (const auto& [id, name] : saved) {
        EXPECT_EQ(column("PATIENTS", "kesh5a", "vel_patid = ?", {std::to_string(id)}), name);
    }
}

TEST_F(ConcurrentPatientSaveTest, ASaveWaitsSilentlyForTheWriteLockAsksAfterThirtySecondsAndLands)
{
    Workstation holder("HoldsTheWriteLockUntilTold", childVariables());
    ASSERT_TRUE(holder.waitFor("HOLDING"));
    // The clock has to be in place before the save starts, because it lets the holder go while the
    // save is waiting.
    testsupport::LetGoAfterThirtySeconds clock(holder);
    // Lets the clock note how many boxes have been shown at each pause, which is what proves the
    // first seven waits silent.
    clock.shownBoxes = [this] { return boxes.shown().size(); };
    boxes.answer(platform::ui::Answer::Yes);

    clsPatient patient;
    patient.lastname("WAITER");
    EXPECT_TRUE(lookup::SavePatient(patient, true, "CLERK", clsPatient{}));

    EXPECT_TRUE(clock.released);
    EXPECT_EQ(clock.boxesBeforePause, std::vector<std::size_t>(7, 0)) << "the retries before 30 s ask nothing";
    ASSERT_EQ(boxes.shown().size(), 1u);
    // Just the beginning is compared, as the text goes on in the parenthesis with details this
    // test does not fix.
    EXPECT_TRUE(boxes.shown()[0].text.starts_with(
        "The database is currently locked by another user. Try again (recommended)?("));
    EXPECT_EQ(boxes.shown()[0].title, "Warning");
    // The id is still 1, so the attempts that met the lock used up no number.
    EXPECT_EQ(patient.ID(), 1);
    EXPECT_EQ(column("PATIENTS", "kesh5a", "vel_patid = '1'", {}), "WAITER");
    EXPECT_TRUE(holder.finish()) << holder.errors();
}

TEST_F(ConcurrentPatientSaveTest, AChangeByAnotherWorkstationSinceReadingRefusesTheSave)
{
    clsPatient original;
    original.lastname("DOE");
    original.firstname("JANE");
    original.MedicaidID("FIRST");
    ASSERT_TRUE(lookup::SavePatient(original, true, "CLERK", clsPatient{}));
    const std::string id = std::to_string(original.ID());
    context().CurrentPatientId = id;
    // This is the state the later edit is measured against, so it must be read before the other
    // workstation makes its change.
    clsPatient whenFilled;
    lookup::ReadPatient(id, whenFilled);

    auto variables = childVariables();
    variables[PatientVariable] = id;
    Workstation other("ChangesThePatientOnceTold", variables);
    ASSERT_TRUE(other.waitFor("READY"));
    other.tell("go");
    ASSERT_TRUE(other.waitFor("CHANGED"));
    ASSERT_TRUE(other.finish()) << other.errors();

    // The edit touches the first name while the other workstation changed the Medicaid number. The
    // save is refused even so: changes to different fields are not merged.
    clsPatient edited = whenFilled;
    edited.firstname("JANET");
    expectMessages(2);
    EXPECT_FALSE(lookup::SavePatient(edited, false, "CLERK", whenFilled));
    EXPECT_EQ(shownTexts(),
              (std::vector<std::string>{"The patient data has been changed by another user.",
                                        "Patient was not saved"}));

    clsPatient stored;
    lookup::ReadPatient(id, stored);
    EXPECT_EQ(stored.MedicaidID(), "CHILDS");
    EXPECT_EQ(stored.firstname(), "JANE");
    // The refusal also brings the context up to date, so CurrentPatient shows the other
    // workstation's value and not the one read earlier.
    EXPECT_EQ(context().CurrentPatient.MedicaidID(), "CHILDS");
    const auto recorded = events("Patient", "vel_patid");
    // One event is from the first save and one from the other workstation. The refused save leaves
    // none.
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_EQ(recorded[1], (lookuptest::Event{id, 3, "OTHER", "DOE"}));
}

} // namespace
