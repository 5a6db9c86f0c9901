/*
 * Checks the shell's text helpers, date test and program launcher by calling each with literal
 * input and comparing the result. The tests share no fixture or state, so their order does not
 * matter. Where a helper finds nothing to return, the expected result is an empty string, not an
 * exception.
 */
#include "shell/EngineHelpers.h"

#include <gtest/gtest.h>

namespace {

TEST(EngineHelpers, SystemFields)
{
    // Outer spaces and letter case are ignored, but the whole name has to match: QIDX is refused
    // although it begins with QID.
    EXPECT_TRUE(shell::is_system_field(std::string(" qid ")));
    EXPECT_TRUE(shell::is_system_field(std::string("ActionRS")));
    EXPECT_FALSE(shell::is_system_field(std::string("QIDX")));
    EXPECT_FALSE(shell::is_system_field(std::string()));
}

TEST(EngineHelpers, ScreenSetKind)
{
    // The base name must come first, so XKESH yields nothing. What follows it decides the kind:
    // KESHS1 gives MS while KESHS without a digit gives an empty string, and ML is accepted with
    // or without a digit.
    const struct {
        const char* name;
        const char* kind;
    } cases[] = {{"kesh", "S"}, {" KESH ", "S"}, {"KESHS1", "MS"}, {"KESHS", ""}, {"KESHML1", "M"},
                 {"keshml", "M"}, {"KESHX1", ""}, {"XKESH", ""}, {"", ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(shell::screen_set_kind(std::string(c.name), std::string("KESH")), std::string(c.kind))
            << c.name;
    }
}

TEST(EngineHelpers, TagItems)
{
    const std::string tag = std::string("LEN:5;EXTERNAL:FIELD:ABC;X");
    // The result includes the key and ends before the next delimiter, so the inner colon of
    // FIELD:ABC survives.
    EXPECT_EQ(shell::get_tag_item(tag, std::string("EXTERNAL:"), std::string(";")),
              std::string("EXTERNAL:FIELD:ABC"));
    EXPECT_EQ(shell::get_tag_item(tag, std::string("LEN:"), std::string(";")), std::string("LEN:5"));
    EXPECT_EQ(shell::get_tag_item(tag, std::string("external:"), std::string(";")), std::string());
    // X occurs in the tag but # does not. Without a closing delimiter the result is empty, not the
    // rest of the tag.
    EXPECT_EQ(shell::get_tag_item(tag, std::string("X"), std::string("#")), std::string());
    EXPECT_EQ(shell::get_tag_item(tag, std::string("MISSING"), std::string(";")), std::string());
}

TEST(EngineHelpers, StripCdata)
{
    EXPECT_EQ(shell::strip_cdata(std::string("<![CDATA[abc]]>")), std::string("abc"));
    EXPECT_EQ(shell::strip_cdata(std::string("plain")), std::string("plain"));
    // The opening bracket and the closing marks may be missing; an empty body gives an empty
    // string.
    EXPECT_EQ(shell::strip_cdata(std::string("CDATA[]")), std::string());
}

TEST(EngineHelpers, ValidDates)
{
    EXPECT_FALSE(shell::is_valid_date("01/01/0099"));
    EXPECT_TRUE(shell::is_valid_date("01/01/1999"));
    EXPECT_FALSE(shell::is_valid_date("13/40/2000"));
    EXPECT_FALSE(shell::is_valid_date("02/29/2007"));
    // Single-digit months are accepted, and 2008 is a leap year, unlike 2007 above.
    EXPECT_TRUE(shell::is_valid_date("2/29/2008"));
    EXPECT_FALSE(shell::is_valid_date(""));
}

TEST(EngineHelpers, ConnectionPathIgnoresConnection)
{
    EXPECT_EQ(shell::connection_path(std::string("anything"), std::string("/data/")), std::string("/data/"));
}

TEST(EngineHelpers, RunProgramStartsWithoutWaiting)
{
    auto running = shell::run_program("/bin/sh", {"-c", "exit 3"});
    ASSERT_TRUE(running.started());
    // A nonzero exit code shows that the real status is passed on, not a default of 0.
    const auto result = running.waitFor(std::chrono::seconds(10));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->exitCode, 3);
    EXPECT_FALSE(shell::run_program("/nonexistent/reader", {}).started());
}

TEST(EngineHelpers, PreferencesTextWithAllFlagsOff)
{
    // CheckOnPickOne is written even when off, whereas NoTabColors and the MainWindowProperties
    // block are left out entirely.
    EXPECT_EQ(shell::build_preferences_xml(false, false, std::string(), false),
              std::string("<Menus>    <Invisible>    </Invisible></Menus><Preferences>"
                             "   <CheckOnPickOne>False</CheckOnPickOne></Preferences>"));
}

TEST(EngineHelpers, PreferencesTextWithAllFlagsOn)
{
    EXPECT_EQ(shell::build_preferences_xml(true, true, std::string("<b>x</b>"), true),
              std::string("<Menus>    <Invisible>         &Attestation    </Invisible></Menus><Preferences>"
                             "   <NoTabColors>True</NoTabColors>   <CheckOnPickOne>True</CheckOnPickOne>"
                             "</Preferences><MainWindowProperties>   <FirstScreenTopElement><b>x</b>"
                             "</FirstScreenTopElement></MainWindowProperties>"));
}

} // namespace
