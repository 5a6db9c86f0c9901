// A program that is not Quillet: it knows the case-mix library only by its file, its class
// identity and its member names. It loads libtarvocmg.so from the application folder through the
// class registry, and the library groups records with the real groupers beside it.

#include "platform/automation/Automation.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

namespace pa = platform::automation;

constexpr const char* TARVOCMGId = "{FAA42C90-B18F-4CBC-8564-618527681D1B}";

// A discharged assessment: stroke (0001.1), motor 44 (five items at 4, eight at 3), cognitive 20,
// born 03/15/1940, admitted 01/10/2005, the discharge date at 604.
std::string assessment(const std::string& discharge)
{
    std::string r(1258, ' ');
    const auto put = [&r](std::size_t column, const std::string& value) { r.replace(column - 1, value.size(), value); };
    put(1, "B2");
    put(276, "19400315");
    put(307, "20050110");
    put(336, "0001.1");
    put(444, "444443333333W3");
    put(458, "4 4 444");
    put(604, discharge);
    put(1258, "%");
    return r;
}

class CaseMixComponent : public ::testing::Test {
protected:
    testsupport::TempFolder windows;
    pa::ClassRegistry registry{CASEMIX_LIBRARY_FOLDER};

    void SetUp() override
    {
        ::setenv("QUILLET_WINDIR", windows.path().c_str(), 1);
        registry.registerLibraryClass({"tarvocmg.TARVOCMG", TARVOCMGId}, "tarvocmg");
    }
    void TearDown() override { ::unsetenv("QUILLET_WINDIR"); }

    // The result and the seven values: CMG, CMG version, error code, motor, cognitive, age, DLL version.
    std::vector<std::string> run(const std::string& record)
    {
        const auto cmg = registry.CreateObject(TARVOCMGId);
        std::vector<pa::Variant> args{record, "", "", "", "", "", "", std::string(CASEMIX_LIBRARY_FOLDER), ""};
        const bool ran = pa::Invoke(*cmg, "Run_QUILLET_CMG", args).toBool();
        std::vector<std::string> values{ran ? "true" : "false"};
        for (std::size_t i : {1, 2, 3, 4, 5, 6, 8})
            values.push_back(args[i].toString());
        return values;
    }
};

TEST_F(CaseMixComponent, GroupsARecordWithTheGrouperOfItsDischargeDate)
{
    using V = std::vector<std::string>;
    EXPECT_EQ(run(assessment("20050930")), (V{"true", "A0102", "V01.00", "00", "44", "20", "64", "1.0.0"}));
    EXPECT_EQ(run(assessment("20060930")), (V{"true", "A0103", "V02.00", "00", "44", "20", "64", "2.0.0"}));
    EXPECT_EQ(run(assessment("20071001")), (V{"true", "A0103", "V02.20", "00", "44", "20", "64", "2.2.0"}));
    EXPECT_EQ(run(assessment("        ")), (V{"true", "A0103", "V02.20", "00", "44", "20", "64", "2.2.0"}));
}

TEST_F(CaseMixComponent, ARecordItCannotGroupGetsItsErrorCode)
{
    using V = std::vector<std::string>;
    // Too short to hold a discharge date: the default grouper refuses the record.
    EXPECT_EQ(run("B2"), (V{"true", "", "V02.20", "01", "", "", "", "2.2.0"}));
    std::string blankMotor = assessment("20061231");
    blankMotor[443] = ' ';
    EXPECT_EQ(run(blankMotor), (V{"true", "", "V02.10", "03", "", "", "", "2.1.0"}));
}

} // namespace
