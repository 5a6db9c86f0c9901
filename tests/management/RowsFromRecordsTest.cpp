// Patient and facility rows as the main window and imported records reach them: a page of
// patients, the facility's identification, whether a patient exists.

#include "ManagementFixture.h"

#include "management/basTransaction.h"

#include <gtest/gtest.h>

namespace managementtest {
namespace {

class RowsFromRecordsTest : public ManagementFixture {
protected:
    std::vector<std::string> page(const lookup::PatientPageStart& start, std::int32_t wanted,
                                  std::int32_t* read = nullptr)
    {
        std::vector<lookup::clsPatient> patients;
        std::int32_t count = wanted;
        management::LoadPatientPage(patients, start, "lastname", count);
        if (read != nullptr) {
            *read = count;
        }
        std::vector<std::string> names;
        for (const auto& patient : patients) {
            names.push_back(patient.lastname() + "/" + std::to_string(patient.ID()));
        }
        return names;
    }

    void fillFacility()
    {
        store().Execute("UPDATE FACILITY SET fac_id = 'F1', fac_st = 'IL', fed_id = '123456', fac_name = 'QUILL', "
                        "fac_addr_1 = '1 MAIN', fac_city = 'SPRINGFIELD', fac_zip = '62701'");
    }
};

TEST_F(RowsFromRecordsTest, APageGoesOnAfterTheLastRowRead)
{
    addPatient("3", "BAKER");
    addPatient("1", "ADAMS");
    addPatient("2", "BAKER");
    addPatient("10", "BAKER");
    addPatient("4", "COLE");
    std::vector<lookup::clsPatient> patients;
    std::int32_t count = 3;
    management::LoadPatientPage(patients, {"B", std::nullopt}, "lastname", count);
    ASSERT_EQ(count, 3);
    const auto next = management::NextPatientPageStart(patients);
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(next->key, "BAKER");
    EXPECT_EQ(next->afterId, 10);
    EXPECT_EQ(page(*next, 1000), (std::vector<std::string>{"COLE/4"}));
    EXPECT_EQ(page({"A", std::nullopt}, 2), (std::vector<std::string>{"ADAMS/1", "BAKER/2"}));
    EXPECT_FALSE(management::NextPatientPageStart({}).has_value());
}

TEST_F(RowsFromRecordsTest, AStartAfterTheLastKeyReadsNoPatient)
{
    addPatient("1", "ADAMS");
    std::int32_t count = -1;
    EXPECT_TRUE(page({"ZZZ", std::nullopt}, 1000, &count).empty());
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(RowsFromRecordsTest, FacilityIdentificationMissingOrComplete)
{
    EXPECT_TRUE(management::NoFacDataExists());
    EXPECT_TRUE(boxes.shown().empty());
    fillFacility();
    EXPECT_FALSE(management::NoFacDataExists());
    store().Execute("UPDATE FACILITY SET fac_zip = '   '");
    EXPECT_TRUE(management::NoFacDataExists());
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(RowsFromRecordsTest, NoCurrentFacilityRowShowsString101)
{
    store().Execute("UPDATE FACILITY SET curfacil = NULL");
    expectMessages(1);
    EXPECT_TRUE(management::NoFacDataExists());
    EXPECT_EQ(shownTexts(), (std::vector<std::string>{
                                "Please go to the 'Maintain Facility Database' menu choice and fill out the required items."}));
}

TEST_F(RowsFromRecordsTest, AFacilityThatCannotBeReadCountsAsMissing)
{
    fillFacility();
    store().Execute("ALTER TABLE FACILITY RENAME TO FACILITY_GONE");
    expectMessages(1);
    EXPECT_TRUE(management::NoFacDataExists());
    ASSERT_EQ(shownTexts().size(), 1U);
    EXPECT_TRUE(shownTexts()[0].starts_with("Error occurred in function NoFacDataExists: ")) << shownTexts()[0];
}

TEST_F(RowsFromRecordsTest, PatientExistsGivesTheStoredId)
{
    addPatient("12", "ADAMS");
    std::string found = "x";
    EXPECT_TRUE(management::PatientExists("12", found));
    EXPECT_EQ(found, "12");
    EXPECT_FALSE(management::PatientExists("1", found));
    EXPECT_EQ(found, "");
    store().Execute("ALTER TABLE PATIENTS RENAME TO PATIENTS_GONE");
    found = "x";
    EXPECT_FALSE(management::PatientExists("12", found));
    EXPECT_EQ(found, "");
    EXPECT_TRUE(boxes.shown().empty());
}

} // namespace
} // namespace managementtest
