// The lookup context: what the storage routines find before a data store is stored, the caller's
// handles it holds, and a session of another deliverable read by member name.

#include "LookupStoreFixture.h"

#include "lookup/TARVOfacility.h"
#include "lookup/TARVOpatient.h"

#include "platform/automation/AutomationObject.h"

using lookup::clsFacility;
using lookup::clsPatient;
using lookuptest::Event;
using lookuptest::LookupStoreFixture;
namespace automation = platform::automation;
namespace dao = platform::dao;

namespace {

// A session object of an outside host: only the members the storage reads, by name.
class HostSession : public automation::AutomationObject {
public:
    bool tracking = true;
    std::string version = "KESH21";

    // The table is static and built once for all instances. Its getters read the session they are
    // handed at the time of the call, so a later change to tracking is seen.
    const automation::MemberTable& members() const override
    {
        static const automation::MemberTable table =
            automation::MemberTable::of<HostSession>()
                .get("TrackingEnabled", [](HostSession& s) { return automation::Variant(s.tracking); })
                .get("SoftwareVersionID", [](HostSession& s) { return automation::Variant(s.version); });
        return table;
    }
};

class LookupContextTest : public LookupStoreFixture {};

TEST_F(LookupContextTest, BeforeADataStoreIsStoredTheStorageReadsNothing)
{
    // The rows are stored before the context is reset, so the blank results below cannot come from
    // an empty store. NextPatientId likewise answers "1" despite the stored 41.
    store.Execute("UPDATE FACILITY SET fac_name = 'STORED', last_pat_id = 41");
    store.Execute("INSERT INTO PATIENTS (vel_patid, kesh5a) VALUES ('3', 'STORED')");
    lookup::resetLookupContext();

    clsFacility facility;
    lookup::ReadFacility("1", facility);
    EXPECT_EQ(facility.Name, "");
    EXPECT_EQ(facility.ID, "");

    clsPatient patient;
    lookup::ReadPatient("3", patient);
    EXPECT_EQ(patient.lastname(), "");
    EXPECT_EQ(lookup::NextPatientId(), "1");

    expectMessages(2);
    std::vector<clsPatient> patients;
    // Starts at 1000 so that the 0 expected afterwards proves the routine set it. The duplicate
    // search reports Failed, which keeps a search that could not run apart from one that found
    // nobody.
    std::int32_t count = 1000;
    lookup::ReadPatientRows(patients, "", "lastname", count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(lookup::FindDuplicatePatient(patient, true), lookup::DuplicateSearch::Failed);
}

TEST_F(LookupContextTest, ItHoldsTheCallersHandlesWhichTheCallerCloses)
{
    store.Execute("UPDATE FACILITY SET fac_name = 'STORED'");
    clsFacility facility;
    lookup::ReadFacility("1", facility);
    EXPECT_EQ(facility.Name, "STORED");

    // The context's handle refers to the same store, so closing it here closes it there too. The
    // two reads then differ: ReadFacility blanks the record it is given, while ReadPatient leaves
    // the caller's values in place.
    store.Close();
    EXPECT_FALSE(context().gdbclinicaldata.isOpen());
    lookup::ReadFacility("1", facility);
    EXPECT_EQ(facility.Name, "");
    clsPatient patient;
    patient.lastname("KEPT");
    lookup::ReadPatient("1", patient);
    EXPECT_EQ(patient.lastname(), "KEPT");
}

TEST_F(LookupContextTest, ValuesKeepWhatWasLastStored)
{
    clsFacility facility;
    lookup::ReadFacility("1", facility);
    // The save is given neither user nor module. The context must still hold those values
    // afterwards, along with an open store.
    ASSERT_TRUE(lookup::SaveFacility(facility, false, false, facility));
    EXPECT_EQ(context().CurrentFacilityID, "1");
    EXPECT_EQ(context().WhoIAm, "CLERK");
    EXPECT_EQ(context().module_id, "KESH");
    EXPECT_TRUE(context().gdbclinicaldata.isOpen());
}

TEST_F(LookupContextTest, AnOutsideHostsSessionIsReadByName)
{
    auto host = std::make_shared<HostSession>();
    context().MySession = host;
    clsFacility facility;
    lookup::ReadFacility("1", facility);
    ASSERT_TRUE(lookup::SaveFacility(facility, true, false, facility));
    // The version is stored without its leading letters: "KESH21" becomes "21".
    EXPECT_EQ(column("FACILITY", "sft_ver", "ID = '1'", {}), "21");
    EXPECT_EQ(events("Facility", "ID"), (std::vector<Event>{{"1", 4, "CLERK", "<null>"}}));

    // The context holds this same object, so the change applies to the next save. That save
    // succeeds but adds no second event.
    host->tracking = false;
    ASSERT_TRUE(lookup::SaveFacility(facility, true, false, facility));
    EXPECT_EQ(events("Facility", "ID").size(), 1u);
}

TEST_F(LookupContextTest, WithoutASessionTrackingIsOff)
{
    // Saving must work without a session. The new patient gets id 1, handed back in the record,
    // and no event is written although a user is named.
    context().MySession.reset();
    clsPatient patient;
    patient.lastname("DOE");
    ASSERT_TRUE(lookup::SavePatient(patient, true, "CLERK", clsPatient{}));
    EXPECT_EQ(patient.ID(), 1);
    EXPECT_TRUE(events("Patient", "vel_patid").empty());
}

} // namespace
