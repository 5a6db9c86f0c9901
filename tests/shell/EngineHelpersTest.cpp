#include "shell/EngineHelpers.h"

#include <gtest/gtest.h>

namespace {

TEST(EngineHelpers, SystemFields)
{
    EXPECT_TRUE(shell::is_system_field(QStringLiteral(" qid ")));
    EXPECT_TRUE(shell::is_system_field(QStringLiteral("ActionRS")));
    EXPECT_FALSE(shell::is_system_field(QStringLiteral("QIDX")));
    EXPECT_FALSE(shell::is_system_field(QString()));
}

TEST(EngineHelpers, ScreenSetKind)
{
    const struct {
        const char* name;
        const char* kind;
    } cases[] = {{"kesh", "S"}, {" KESH ", "S"}, {"KESHS1", "MS"}, {"KESHS", ""}, {"KESHML1", "M"},
                 {"keshml", "M"}, {"KESHX1", ""}, {"XKESH", ""}, {"", ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(shell::screen_set_kind(QString::fromUtf8(c.name), QStringLiteral("KESH")), QString::fromUtf8(c.kind))
            << c.name;
    }
}

TEST(EngineHelpers, TagItems)
{
    const QString tag = QStringLiteral("LEN:5;EXTERNAL:FIELD:ABC;X");
    EXPECT_EQ(shell::get_tag_item(tag, QStringLiteral("EXTERNAL:"), QStringLiteral(";")),
              QStringLiteral("EXTERNAL:FIELD:ABC"));
    EXPECT_EQ(shell::get_tag_item(tag, QStringLiteral("LEN:"), QStringLiteral(";")), QStringLiteral("LEN:5"));
    EXPECT_EQ(shell::get_tag_item(tag, QStringLiteral("external:"), QStringLiteral(";")), QString());
    EXPECT_EQ(shell::get_tag_item(tag, QStringLiteral("X"), QStringLiteral("#")), QString());
    EXPECT_EQ(shell::get_tag_item(tag, QStringLiteral("MISSING"), QStringLiteral(";")), QString());
}

TEST(EngineHelpers, StripCdata)
{
    EXPECT_EQ(shell::strip_cdata(QStringLiteral("<![CDATA[abc]]>")), QStringLiteral("abc"));
    EXPECT_EQ(shell::strip_cdata(QStringLiteral("plain")), QStringLiteral("plain"));
    EXPECT_EQ(shell::strip_cdata(QStringLiteral("CDATA[]")), QString());
}

TEST(EngineHelpers, ConnectionPathIgnoresConnection)
{
    EXPECT_EQ(shell::connection_path(QStringLiteral("anything"), QStringLiteral("/data/")), QStringLiteral("/data/"));
}

TEST(EngineHelpers, PreferencesTextWithAllFlagsOff)
{
    EXPECT_EQ(shell::build_preferences_xml(false, false, QString(), false),
              QStringLiteral("<Menus>    <Invisible>    </Invisible></Menus><Preferences>"
                             "   <CheckOnPickOne>False</CheckOnPickOne></Preferences>"));
}

TEST(EngineHelpers, PreferencesTextWithAllFlagsOn)
{
    EXPECT_EQ(shell::build_preferences_xml(true, true, QStringLiteral("<b>x</b>"), true),
              QStringLiteral("<Menus>    <Invisible>         &Attestation    </Invisible></Menus><Preferences>"
                             "   <NoTabColors>True</NoTabColors>   <CheckOnPickOne>True</CheckOnPickOne>"
                             "</Preferences><MainWindowProperties>   <FirstScreenTopElement><b>x</b>"
                             "</FirstScreenTopElement></MainWindowProperties>"));
}

} // namespace
