/*
 * Checks that text is measured as the plain sum of its characters' widths, and that characters are
 * counted by code point and not by byte.
 */
#include "platform/win/CharWidths.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QGuiApplication>

#include <memory>

namespace pw = platform::win;

namespace {

class CharWidthsTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The application keeps references to argc and argv for its whole life, so they are static
        // and not locals of this function.
        static int argc = 1;
        static char name[] = "platform_win_tests";
        static char* argv[] = {name, nullptr};
        if (!QGuiApplication::instance()) {
            app = std::make_unique<QGuiApplication>(argc, argv);
        }
    }
    // Destroying the application here keeps it from living on into the destruction of static
    // objects.
    static void TearDownTestSuite() { app.reset(); }

    static inline std::unique_ptr<QGuiApplication> app;
    QFont font{"DejaVu Sans", 10};
};

TEST_F(CharWidthsTest, MeasuresEachCharacterOnItsOwn)
{
    EXPECT_GT(pw::charWidth(font, U'W'), pw::charWidth(font, U'i'));
    // The sum holds because each character is measured alone, without kerning between neighbours:
    // W, i, space and i make one W, two i and one space.
    EXPECT_EQ(pw::textWidth(font, "Wi i"), pw::charWidth(font, U'W') + 2 * pw::charWidth(font, U'i')
                                               + pw::charWidth(font, U' '));
    EXPECT_EQ(pw::textWidth(font, ""), 0);
}

TEST_F(CharWidthsTest, CountsAnAccentedLetterOnce)
{
    // The two bytes C3 A4 are the UTF-8 form of the single character U+00E4, so they must measure
    // as one width.
    EXPECT_EQ(pw::textWidth(font, "\xC3\xA4"), pw::charWidth(font, U'\u00E4'));
    EXPECT_GT(pw::charWidth(font, U'\u00E4'), 0);
}

} // namespace
