#include "SessionFixture.h"

#include "dataentry/SessionValues.h"

#include "equations/KORLAequat.h"

#include "platform/ui/Responder.h"

#include <gtest/gtest.h>

using namespace dataentry;
using namespace dataentrytest;

namespace {

class CaseValues : public SessionFixture {
protected:
    void SetUp() override
    {
        SessionFixture::SetUp();
        useCase(qid);
        platform::ui::Responder silent;
        ASSERT_TRUE(open());
    }

    bool holds(SessionValues& values, const std::string& equation)
    {
        std::string out, last, raw, tokens, tokenValues;
        std::int16_t lastResult = 0;
        return equations::KORLAequat().equation_screaming_parse(equation, out, values, last, lastResult, "GETVALUE", "",
                                                                raw, tokens, tokenValues, {}, {}, "X", 0);
    }

    const std::string qid = "000003-00001";
};

// Answers a screen's state by asking the values about the same screen again.
class ReenteringChecks : public ScreenChecks {
public:
    SessionValues* values = nullptr;
    std::vector<bool> inner;
    std::string Check_If_Screen_Empty(const std::string&) override { return "-1"; }
    void Run_Equation_Enable_Disable(const std::string&) override {}
    std::int32_t Post_Process_Screen(const std::string& screen) override
    {
        inner.push_back(values->screenState(screen, equations::CaseValueSource::ScreenTest::Filled));
        return 0;
    }
};

} // namespace

TEST_F(CaseValues, TheEvaluatorReadsTheOpenCaseAndSeesWritesAfterARequery)
{
    auto& s = dataEntryState();
    SessionValues values(s);
    EXPECT_EQ(values.fieldValue("abstraid"), "TESTADM");
    EXPECT_EQ(values.fieldValue("KESH52BA"), "");
    EXPECT_EQ(values.fieldValue("NOSUCHFIELD"), "");
    EXPECT_FALSE(holds(values, "E07(KESH52BA,x);:|T01|>|2|"));

    ASSERT_TRUE(dictionary::KORLATransact().UpdateGeneral(s.goptions->conn_live_data, qid, "0", "", nullptr, "KESH52BA",
                                                          "3", "KESH"));
    // Until the recordsets are read again the values in memory stand.
    EXPECT_EQ(values.fieldValue("KESH52BA"), "");
    Requery_Case_Recordsets();
    EXPECT_EQ(values.fieldValue("KESH52BA"), "3");
    EXPECT_TRUE(holds(values, "E07(KESH52BA,x);:|T01|>|2|"));
    EXPECT_EQ(values.fieldData("NOSUCHFIELD"), "");
}

TEST_F(CaseValues, AScreenBeingEvaluatedCountsAsNotFilled)
{
    auto checks = std::make_shared<ReenteringChecks>();
    SessionValues values(dataEntryState(), checks);
    checks->values = &values;
    EXPECT_TRUE(values.screenState("IDENT", equations::CaseValueSource::ScreenTest::Filled));
    EXPECT_EQ(checks->inner, (std::vector<bool>{false}));
    EXPECT_TRUE(values.screenState("ident", equations::CaseValueSource::ScreenTest::Empty));
    SessionValues without(dataEntryState());
    EXPECT_FALSE(without.screenState("ident", equations::CaseValueSource::ScreenTest::Filled));
}
