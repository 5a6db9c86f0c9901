/*
 * Checks that a skip rule, once the user agrees to it, disables the field between the rule's
 * source and its target and removes that field's stored value. The test writes its own rule row
 * into the dictionary database, for three fields it finds at run time. The order of steps matters:
 * the rule has to be in the database before the module is opened again, and the value has to be
 * stored before the rule runs, or the null found at the end would prove nothing.
 */
#include "SessionFixture.h"

#include "dataentry/SessionRules.h"
#include "dataentry/share_dataentry.h"

#include "dictionary/ModuleVariable.h"
#include "equations/EnableDisable.h"

#include "platform/ui/Responder.h"

#include <gtest/gtest.h>

using namespace dataentry;
using namespace dataentrytest;
using platform::ui::Answer;
using platform::ui::Responder;

namespace {

const char* const qid = "000004-00001";

// Three neighbours in load order, all plain columns of the module's own table.
std::vector<std::shared_ptr<dictionary::ModuleVariable>> threeNeighbours(const platform::automation::Collection& fields)
{
    // Holds the current unbroken streak. A field that fails the test empties it, so the three
    // fields returned are truly adjacent and no other field lies between source and target.
    std::vector<std::shared_ptr<dictionary::ModuleVariable>> run;
    for (const auto& item : fields) {
        auto variable = item.objectAs<dictionary::ModuleVariable>();
        const bool plain = variable->pcfile == "KESH" && !variable->multchild && !variable->readonly &&
                           variable->fieldname != "QID" && variable->fieldname != "REABSTRA";
        if (!plain) {
            run.clear();
            continue;
        }
        run.push_back(variable);
        if (run.size() == 3) {
            return run;
        }
    }
    // Empty when no such streak exists; the caller asserts a size of 3 before it indexes.
    return {};
}

class SkippingInACase : public SessionFixture {};

TEST_F(SkippingInACase, AFiredSkipClearsTheSkippedValueInTheDataStore)
{
    useCase(qid);
    const auto neighbours = threeNeighbours(*dataEntryState().fields_collection);
    ASSERT_EQ(neighbours.size(), 3u);
    // The names are copied as strings because the module is loaded again below, and the fields are
    // then looked up by name in the new collection.
    const std::string source = neighbours[0]->fieldname;
    const std::string skipped = neighbours[1]->fieldname;
    const std::string skipTarget = neighbours[2]->fieldname;
    {
        namespace dao = platform::dao;
        dao::Database dictionary = dao::OpenDatabase(folder + "KESHDICT.MDB");
        dictionary.Execute("INSERT INTO EQUATIONS (EquationId, fieldname, eventtype, \"order\", screenname, equation, "
                           "actionfieldname) VALUES ('SK01', ?, 'OESKIP', 1, 'allall', ?, ?)",
                           {dao::Variant(source), dao::Variant("E07(" + source + ",x);:|T01|=|ANY|"),
                            dao::Variant(skipTarget)});
    }
    Responder responder;
    // The module is loaded again so that its variables know the rule.
    ASSERT_TRUE(open(-1));
    auto& s = dataEntryState();
    SessionRuleTarget target(s);
    target.saveValue(skipped, "9");
    ASSERT_EQ(storedValue(folder + "KESH.MDB", skipped, qid), "9");

    responder.answer(Answer::Yes);
    SessionRuleRun run(s, folder);
    bool bEDChange = false;
    bool resetvalue = false;
    EXPECT_TRUE(equations::Run_Equation_Enable_Disable(source, "casehead", false, bEDChange, "7", false, true,
                                                       resetvalue, target, s.RuleEngine, s.Rules, run.call()));
    EXPECT_TRUE(bEDChange);
    EXPECT_FALSE(resetvalue);
    // The one box shown is the question that was answered with Yes.
    EXPECT_EQ(responder.shown().size(), 1u);
    const auto variable = [&](const std::string& name) {
        return s.fields_collection->Item(name).objectAs<dictionary::ModuleVariable>();
    };
    EXPECT_EQ(variable(skipped)->Enabled, "N");
    EXPECT_EQ(variable(skipTarget)->Enabled, "Y");
    EXPECT_EQ(storedValue(folder + "KESH.MDB", skipped, qid), "<null>");
}

} // namespace
