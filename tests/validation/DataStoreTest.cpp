// The library against the KESH module's own databases, made from data/: an assessment row of the
// data store builds into a record that passes the record check, and the dates of a patient's
// assessments are compared in the data store's assessment table.

#include "validation/TARVOValidate.h"

#include "DictionaryFixture.h"
#include "LayoutFixture.h"

#include "data/tool/DataBuild.h"
#include "platform/dao/dao.h"

#include <gtest/gtest.h>

#include <map>

namespace validation {
namespace {

namespace dao = platform::dao;
using platform::automation::Collection;

class ModuleDataStoreTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        module_ = std::make_unique<databuild::Module>(databuild::loadModule(QUILLET_DATA_SOURCE));
    }
    static void TearDownTestSuite() { module_.reset(); }

    void SetUp() override
    {
        databuild::writeDictionary(*module_, folder / "KESHDICT.MDB");
        databuild::createDataStore(*module_, folder.path(), {"ADMIN", "pass1"});
        store = dao::OpenDatabase(folder / "KESH.MDB");
        std::string dictionary = (folder / "KESHDICT.MDB").string();
        std::string table;
        validator->LoadCollections(dictionary, table);
        layout = validator->TARVOVars();
    }

    // A new assessment row: the key, then the stored values of the columns given.
    void addAssessment(const std::string& qid, const std::map<std::string, std::string>& values)
    {
        store.Execute("INSERT INTO KESH (QID, REABSTRA) VALUES (?, '0')", {qid});
        for (const auto& [column, value] : values) {
            store.Execute("UPDATE KESH SET " + dao::quoteName(column) + " = ? WHERE QID = ?", {value, qid});
        }
    }

    static std::map<std::string, std::string> completeAssessment()
    {
        return {{"REC_ID", "B2"},       {"CORR_NUM", "00"},     {"KESH1B", "140123"},    {"STATE_CD", "IL"},
                {"SFTW_ID", "987654320"}, {"SFT_VER", "17"},     {"VERSION_CD1", "1.0A"}, {"FAC_ID", "QUILLET01"},
                {"VERSION_CD2", "1.01A"}, {"KESH1A", "Quillet Rehabilitation Center"}, {"KESH2", "123456789A"},
                {"KESH4", "Ann"},        {"KESH5A", "Ames"},     {"KESH6", "02/15/1940"}, {"KESH7", "123456780"},
                {"KESH8", "2"},          {"KESH9", "100000"},    {"KESH10", "02"},        {"KESH11", "62701"},
                {"KESH12", "03/01/2005"}, {"KESH13", "03/03/2005"}, {"KESH14", "1"},     {"KESH15", "01"},
                {"KESH16", "01"},        {"KESH17", "2"},        {"KESH18", "05"},        {"KESH20A", "02"},
                {"KESH21A", "0001.1;"},  {"KESH22", "436."},     {"KESH23", "02/25/2005"}, {"KESH24A", "401.9"},
                {"KESH21D", "0001.1;"},  {"KESH52AA", "00"},     {"KESH52FA", "00"},      {"KESH52AD", "00"},
                {"KESH40", "03/20/2005"}, {"KESH44A", "01"},     {"KESH44B", "1"},        {"KESH45", "2"},
                {"KESH34A", "5"},        {"KESH34D", "6"},       {"CMG", "A0101"},        {"CMG_VER", "2.00"}};
    }

    // Every one-character score and code the layout requires, with the first value it allows.
    std::map<std::string, std::string> withScores(std::map<std::string, std::string> values)
    {
        for (const auto& entry : *layout) {
            const auto item = entry.objectAs<clsTARVOVar>();
            const bool required = item->range.find("SP") == std::string::npos;
            if (required && item->length == 1 && item->fld_type == "CODE" && !values.contains(item->fieldname)) {
                values[item->fieldname] = item->range.substr(0, item->range.find(','));
            }
        }
        return values;
    }

    static inline std::unique_ptr<databuild::Module> module_;
    testing::TempFolder folder;
    dao::Database store;
    std::shared_ptr<TARVOValidate> validator = newTARVOValidate();
    std::shared_ptr<Collection> layout;
};

TEST_F(ModuleDataStoreTest, AnAssessmentRowBuildsIntoARecordThatPassesTheChecks)
{
    addAssessment("1001-00001", withScores(completeAssessment()));
    dao::Recordset row = store.OpenRecordset("SELECT * FROM KESH WHERE QID = '1001-00001'", dao::dbOpenDynaset);
    std::string record;
    const auto whole = validator->Init_ArrayData_from_TARVO_MDB(row, layout, record, store);
    EXPECT_EQ(whole.kind(), platform::automation::VariantKind::Boolean);
    ASSERT_TRUE(whole.toBool());
    ASSERT_EQ(record.size(), 1260u);
    EXPECT_EQ(record.substr(0, 4), "B200");
    EXPECT_EQ(record.substr(306, 8), "20050301") << "the admission date at columns 307-314";
    EXPECT_EQ(record.substr(603, 8), "20050320") << "the discharge date at columns 604-611";
    EXPECT_EQ(record.substr(293, 6), "000001") << "the race check list: 9A-9E, then 9F from its first character";
    EXPECT_EQ(record.substr(1257), "%\r\n");

    auto errors = std::make_shared<Collection>();
    bool buildset = false;
    bool ignore = true;
    bool showWarn = true;
    bool complete = true;
    validator->Errorcheck_TARVO(record, layout, errors, buildset, ignore, showWarn, complete);
    EXPECT_EQ(testing::findings(*errors), std::vector<std::string>{});
}

TEST_F(ModuleDataStoreTest, DatesAgainstThePatientsOtherAssessments)
{
    auto other = completeAssessment();
    other["KESH12"] = "02/25/2005";
    other["KESH40"] = "03/05/2005";
    other["KESH13"] = "02/27/2005";
    addAssessment("1001-00001", other);
    auto superseded = other;
    superseded["CORRECTED"] = "Y";
    addAssessment("1001-00002", superseded);

    std::string record = "B2";
    record.resize(1260, ' ');
    record.replace(306, 8, "20050301");
    record.replace(603, 8, "20050320");
    auto errors = std::make_shared<Collection>();
    std::string table = "KESH";
    validator->Compare_TARVO_Dates(record, "1001-00003", store, table, layout, errors);
    EXPECT_EQ(testing::findings(*errors),
              std::vector<std::string>{"ERROR:Value conflicts with previous dates of 02/27/2005 assessment for this "
                                       "patient. (12.Admission Date)"});
}

} // namespace
} // namespace validation
