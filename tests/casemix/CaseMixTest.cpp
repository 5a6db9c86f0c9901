// The case-mix computation against recording groupers registered under the grouper identities:
// which grouper a discharge date reaches, the order of the contract, the invalid date and the
// failures, and the library's settings.

#include "RecordingGrouper.h"

#include "casemix/CMGTARVOdll.h"
#include "casemix/CaseMixState.h"
#include "casemix/TARVOCMG.h"
#include "platform/ui/Responder.h"
#include "shell/ShellState.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

using casemixtest::Log;
using casemixtest::RecordingGrouper;
namespace ui = platform::ui;

// A record whose columns 604-611 hold the discharge date.
std::string recordDischarged(const std::string& yyyymmdd)
{
    // Blank-filled to full length, so the discharge date is the only varying content.
    std::string record(1258, ' ');
    record.replace(0, 2, "B2");
    // Column 604 is offset 603. Equal lengths are exchanged, so the record keeps its 1258
    // characters; an empty date replaces nothing and leaves the same blanks as eight spaces do.
    record.replace(603, yyyymmdd.size(), yyyymmdd);
    return record;
}

// "old" marks a value as unwritten: a test that still finds it knows the computation did not reach
// that output.
struct Values {
    std::string cmg = "old", cmgVer = "old", errorCode = "old", motor = "old", cognitive = "old", age = "old",
                dllVer = "old";
};

bool group(const std::string& record, Values& v)
{
    return casemix::do_CMG(record, v.cmg, v.cmgVer, v.errorCode, v.motor, v.cognitive, v.age, v.dllVer);
}

// The nine calls a chosen grouper must receive, in this order: record in, compute, then the
// results. For "210" the list runs from "210 SetRecord" to "210 Age".
Log contractOn(const std::string& version)
{
    Log calls;
    for (const char* member : {"SetRecord", "Compute", "Cmg", "CmgVersion", "GrouperVersion", "ErrorCode", "MotorScore",
                               "CognitiveScore", "Age"})
        calls.push_back(version + " " + member);
    return calls;
}

// The log is shared with the registered groupers, which write their calls into it. Shell state is
// reset before and after each test, so class registrations do not carry over to the next one.
class CaseMixTest : public ::testing::Test {
protected:
    std::shared_ptr<Log> log = std::make_shared<Log>();
    ui::Responder responder;

    void SetUp() override { shell::resetShellState(); }
    void TearDown() override { shell::resetShellState(); }
};

TEST_F(CaseMixTest, EachDischargeDateReachesItsBandThroughTheContract)
{
    RecordingGrouper::registerAll(*shell::shellState().Classes, log);
    // Dates on both sides of each change of band: 30 September still belongs to the earlier
    // grouper, 1 October to the next. Blank and empty dates fall to the default, "220".
    const struct {
        const char* discharge;
        const char* version;
    } cases[] = {{"20050930", "100"}, {"20051001", "200"}, {"20060930", "200"}, {"20061001", "210"},
                 {"20070930", "210"}, {"20071001", "220"}, {"        ", "220"}, {"", "220"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("discharge \"") + c.discharge + "\"");
        // The groupers stay registered for the whole loop, so earlier rounds' calls must be
        // cleared.
        log->clear();
        Values v;
        EXPECT_TRUE(group(recordDischarged(c.discharge), v));
        // The default grouper first, whatever the date; released last.
        Log expected{"220 created"};
        const std::string band = c.version;
        // When the default is itself the chosen grouper, no second one is created. The log then
        // holds 11 entries, against 13 for another band.
        if (band != "220")
            expected.push_back(band + " created");
        for (const std::string& call : contractOn(band))
            expected.push_back(call);
        if (band != "220")
            expected.push_back(band + " released");
        expected.push_back("220 released");
        EXPECT_EQ(*log, expected);
        EXPECT_EQ(v.cmg, "Cmg of " + band);
        EXPECT_EQ(v.cmgVer, "CmgVersion of " + band);
        EXPECT_EQ(v.dllVer, "GrouperVersion of " + band);
        EXPECT_EQ(v.errorCode, "ErrorCode of " + band);
        // The three scores are the same for each band, so only the text values above tell which
        // grouper answered.
        EXPECT_EQ(v.motor, "10");
        EXPECT_EQ(v.cognitive, "14");
        EXPECT_EQ(v.age, "3");
    }
    EXPECT_TRUE(responder.shown().empty());
}

TEST_F(CaseMixTest, ADischargeDateThatIsNoDateGivesItsMessageAndNoGrouperCall)
{
    RecordingGrouper::registerAll(*shell::shellState().Classes, log);
    // Letters in the month, letters in the day, month 13, 30 February, and a date only partly
    // blank, which must not pass for the blank date that selects the default.
    for (const char* discharge : {"2005AB01", "200510XX", "20051301", "20050230", "2005 10 "}) {
        SCOPED_TRACE(discharge);
        log->clear();
        responder.answer(ui::Answer::Ok);
        Values v;
        EXPECT_FALSE(group(recordDischarged(discharge), v));
        // The default grouper is created before the date is examined and is released even though
        // the call fails; no contract member is reached.
        EXPECT_EQ(*log, (Log{"220 created", "220 released"}));
        EXPECT_EQ(v.cmg, "old");
        // Stops the test here if no box was shown, since back() on an empty list is undefined.
        ASSERT_FALSE(responder.shown().empty());
        const ui::ShownBox& box = responder.shown().back();
        EXPECT_EQ(box.text, "The discharge date value in the assessment string is invalid");
        EXPECT_EQ(box.title, "Warning");
        EXPECT_EQ(box.buttons, ui::Buttons::Ok);
        EXPECT_EQ(box.icon, ui::Icon::None);
    }
}

TEST_F(CaseMixTest, WithoutTheDefaultGrouperEveryDateFailsWithItsText)
{
    // Registers the groupers except "220". The 2004 date belongs to band "100", yet it fails too,
    // because the default is created first for any date.
    RecordingGrouper::registerAll(*shell::shellState().Classes, log, {"220"});
    responder.answer(ui::Answer::Ok);
    Values v;
    EXPECT_FALSE(group(recordDischarged("20040615"), v));
    // The streamed front() is evaluated only when the check fails, that is, when the log has an
    // entry.
    EXPECT_TRUE(log->empty()) << log->front();
    ASSERT_EQ(responder.shown().size(), 1u);
    // The message has to name the class identity that could not be created.
    EXPECT_NE(responder.shown()[0].text.find("{E7C6539F-6B19-4CED-8AEF-B0B660856629}"), std::string::npos)
        << responder.shown()[0].text;
    EXPECT_EQ(responder.shown()[0].title, "Warning");
    EXPECT_EQ(v.cmg, "old");
}

TEST_F(CaseMixTest, AFailingMemberShowsItsTextAndKeepsTheValuesReadBeforeIt)
{
    // Leaves no grouper out but makes MotorScore fail, the fifth value read in the contract. The
    // four read before it keep the new texts; motor, cognitive and age stay "old".
    RecordingGrouper::registerAll(*shell::shellState().Classes, log, {}, "MotorScore");
    responder.answer(ui::Answer::Ok);
    Values v;
    EXPECT_FALSE(group(recordDischarged("20060101"), v));
    ASSERT_EQ(responder.shown().size(), 1u);
    EXPECT_EQ(responder.shown()[0].text, "The grouper failed in MotorScore");
    EXPECT_EQ(v.cmg, "Cmg of 200");
    EXPECT_EQ(v.cmgVer, "CmgVersion of 200");
    EXPECT_EQ(v.dllVer, "GrouperVersion of 200");
    EXPECT_EQ(v.errorCode, "ErrorCode of 200");
    EXPECT_EQ(v.motor, "old");
    EXPECT_EQ(v.cognitive, "old");
    EXPECT_EQ(v.age, "old");
    // Both groupers are released.
    EXPECT_EQ(log->back(), "220 released");
    // The chosen grouper goes before the default, the reverse of their creation, also after a
    // failure.
    EXPECT_EQ((*log)[log->size() - 2], "200 released");
}

// Run_QUILLET_CMG reads the speech setting of the library's settings at every call and keeps the
// caller's folder; with speech off it names the help file there.
TEST_F(CaseMixTest, RunReadsTheSpeechSettingAndKeepsTheFolder)
{
    testsupport::TempFolder windows;
    ::setenv("QUILLET_WINDIR", windows.path().c_str(), 1);
    std::filesystem::create_directories(windows / "KESHPRINT");
    const auto writeSapi = [&](const char* value) {
        // Each call replaces the whole file, and the temporary stream closes at the end of the
        // statement, so the settings are on disk before the next run reads them.
        std::ofstream(windows.path() / "KESHPRINT" / "KESH.INI", std::ios::trunc) << "[KESH]\r\nSAPI=" << value << "\r\n";
    };
    RecordingGrouper::registerAll(*shell::shellState().Classes, log);
    // The fixture resets only the shell's state; the library's HelpFile needs its own reset for
    // the empty check below.
    casemix::resetCaseMixState();
    casemix::TARVOCMG cmg;
    Values v;
    // Given without a closing "/", to show that the kept folder has one added.
    std::string folder = "/opt/quillet";

    writeSapi("YES");
    EXPECT_TRUE(cmg.Run_QUILLET_CMG(recordDischarged("20061001"), v.cmg, v.cmgVer, v.errorCode, v.motor, v.cognitive,
                                    v.age, folder, v.dllVer));
    // YES is held as -1 and NO as 0, so the checks compare numbers rather than truth values.
    EXPECT_EQ(shell::shellState().SpeechEnabled, -1);
    EXPECT_EQ(cmg.applicationFolder(), "/opt/quillet/");
    EXPECT_EQ(casemix::caseMixState().HelpFile, "");
    EXPECT_EQ(v.cmg, "Cmg of 210");

    // The same object is used again: the changed setting must take effect without creating a new
    // one.
    writeSapi("NO");
    EXPECT_TRUE(cmg.Run_QUILLET_CMG(recordDischarged(""), v.cmg, v.cmgVer, v.errorCode, v.motor, v.cognitive, v.age,
                                    folder, v.dllVer));
    EXPECT_EQ(shell::shellState().SpeechEnabled, 0);
    EXPECT_EQ(casemix::caseMixState().HelpFile, "/opt/quillet/keshhelp32.hlp");
    EXPECT_EQ(v.cmg, "Cmg of 220");
    ::unsetenv("QUILLET_WINDIR");
}

} // namespace
