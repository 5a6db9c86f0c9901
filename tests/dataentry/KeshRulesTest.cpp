// The KESH module's enable rules over cases, against what the record check asks of the items they
// steer: an item the check wants blank is disabled, one it wants answered is enabled.

#include "SessionFixture.h"

#include "dataentry/SessionRules.h"
#include "dataentry/share_dataentry.h"

#include "dictionary/ModuleVariable.h"

#include "platform/dao/dao.h"
#include "platform/ui/Responder.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>

using namespace dataentry;
using namespace dataentrytest;

namespace {

// One row of the table below. The values are written over the stored case before it is opened, so
// an empty map means the case is used as useCase left it. The states are the expected outcome,
// compared as strings with the Enabled member of each item.
struct RuleCase {
    const char* screen;
    std::map<std::string, std::string> values;
    // Items and "Y" (enabled) or "N" (disabled).
    std::map<std::string, std::string> states;
    const char* recordCheck; // what the record check says of the items
};

// The test library finds this by argument-dependent lookup when it names a parameter in a failure.
// Without it a failing row would be printed as raw bytes.
void PrintTo(const RuleCase& c, std::ostream* out)
{
    *out << c.screen << ": " << c.recordCheck;
}

class KeshRules : public SessionFixture, public testing::WithParamInterface<RuleCase> {};

// Each row runs on a fixture of its own, so values written for one row do not reach the next.
TEST_P(KeshRules, EnableTheItemsTheRecordCheckWantsAnswered)
{
    const RuleCase& c = GetParam();
    useCase("000005-00001");
    {
        // The inner block closes the database before open() reads the case, and the writes must
        // come first because the rules work on the values loaded then.
        platform::dao::Database db = platform::dao::OpenDatabase(folder + "KESH.MDB");
        // A column name cannot be bound as a statement parameter, so it is quoted into the text,
        // while the value and the case number are bound.
        for (const auto& [column, value] : c.values) {
            db.Execute("UPDATE KESH SET " + platform::dao::quoteName(column) + " = ? WHERE QID = ?",
                       {value, "000005-00001"});
        }
    }
    platform::ui::Responder silent;
    ASSERT_TRUE(open());
    auto& s = dataEntryState();
    // The rules of the one named screen run directly on the session state, with no window. Their
    // result is left in the Enabled members of fields_collection, which the loop below reads.
    SessionScreenChecks(s, folder, false).Run_Equation_Enable_Disable(c.screen);
    for (const auto& [item, state] : c.states) {
        EXPECT_EQ(s.fields_collection->Item(item).objectAs<dictionary::ModuleVariable>()->Enabled, state) << item;
    }
}

// The same date fills whichever of 43A to 43E a row needs, so those rows differ in which items are
// filled and not in how the dates compare.
const std::string date = "03/05/2005";

// Several rows test a chain, where an item opens once the one before it is filled. With 42 at 1
// and 43A filled, 43B is "Y", but 43C stays "N" because 43B is still blank. A stored value does
// not keep an item enabled: with 42 at 0, 43A is "N" although it holds a date.
INSTANTIATE_TEST_SUITE_P(
    Items, KeshRules,
    testing::Values(
        RuleCase{"admit", {{"KESH16", "01"}}, {{"KESH17", "Y"}}, "17 cannot be blank when 16 is 01"},
        RuleCase{"admit", {{"KESH16", "10"}, {"KESH17", ""}}, {{"KESH17", "N"}}, "17 must be blank when 16 is not 01"},
        RuleCase{"admit", {}, {{"KESH17", "N"}, {"KESH19", "N"}}, "17 and 19 blank without 16 and 18"},
        RuleCase{"admit", {{"KESH18", "04"}}, {{"KESH19", "Y"}}, "19 cannot be blank when 18 is 01-04"},
        RuleCase{"admit", {{"KESH18", "05"}}, {{"KESH19", "N"}}, "19 must be blank when 18 is 05, 06 or 07"},
        RuleCase{"funcmod", {}, {{"KESH34A", "Y"}, {"KESH34D", "Y"}}, "34 must not be blank if 33 is blank"},
        RuleCase{"funcmod", {{"KESH33A", "5"}, {"KESH33D", "4"}}, {{"KESH34A", "N"}, {"KESH34D", "N"}},
                 "34 must be blank when 33 is not blank"},
        RuleCase{"disch", {{"KESH42", "1"}}, {{"KESH43A", "Y"}, {"KESH43B", "N"}}, "43A must not be blank when 42 is 1"},
        RuleCase{"disch", {{"KESH42", "1"}, {"KESH43A", date}}, {{"KESH43B", "Y"}, {"KESH43C", "N"}},
                 "43B must not be blank when 43A is not blank"},
        RuleCase{"disch", {{"KESH42", "1"}, {"KESH43A", date}, {"KESH43B", date}, {"KESH43C", date}, {"KESH43D", date},
                           {"KESH43E", date}},
                 {{"KESH43C", "Y"}, {"KESH43D", "Y"}, {"KESH43E", "Y"}, {"KESH43F", "Y"}},
                 "43D and 43F must not be blank when 43C and 43E are not blank"},
        RuleCase{"disch", {{"KESH42", "0"}, {"KESH43A", date}}, {{"KESH43A", "N"}, {"KESH43B", "N"}},
                 "43A to 43F must be blank when 42 is 0"},
        RuleCase{"disch", {{"KESH44A", "01"}}, {{"KESH44B", "Y"}, {"KESH45", "Y"}},
                 "44B is 0 or 1 and 45 not blank when 44A is 01"},
        RuleCase{"disch", {{"KESH44A", "14"}}, {{"KESH44B", "Y"}, {"KESH45", "N"}},
                 "44B is 0 or 1 when 44A is 14; 45 blank when 44A is not 01"},
        RuleCase{"disch", {{"KESH44A", "04"}}, {{"KESH44B", "N"}, {"KESH45", "N"}}, "44B must be blank if 44A is 04-13"},
        RuleCase{"disch", {{"KESH47A", "401.9"}}, {{"KESH47B", "Y"}, {"KESH47C", "N"}},
                 "47C must not be set while 47B is blank"},
        RuleCase{"medical", {{"KESH24A", "401.9"}, {"KESH24B", "250.00"}}, {{"KESH24B", "Y"}, {"KESH24C", "Y"}, {"KESH24D", "N"}},
                 "24C must not be set while 24B is blank, 24D while 24C is"},
        RuleCase{"quality", {{"KESH52AA", "02"}, {"KESH52AD", "00"}},
                 {{"KESH52BA", "Y"}, {"KESH52FA", "Y"}, {"KESH52BD", "N"}, {"KESH52FD", "N"}},
                 "the counts are needed when 52A is a stage and blank when it is 00"},
        RuleCase{"quality", {}, {{"KESH52CA", "N"}, {"KESH52ED", "N"}}, "the counts must be blank when 52A is blank"}));

} // namespace
