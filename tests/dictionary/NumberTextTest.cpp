/*
 * Checks how text is turned into numbers: a lenient reading that takes the number a text starts
 * with, and a rounded 32-bit reading that yields no value when the number does not fit.
 */
#include "dictionary/NumberText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace dictionary;

TEST(LeadingValue, ReadsTheNumberATextBeginsWith)
{
    // Blanks are skipped even between digits, and &H80000008 wraps to a signed 32-bit value:
    // 2147483656 - 4294967296 = -2147483640.
    const std::vector<std::pair<std::string, double>> cases{
        {"", 0},           {"abc", 0},        {"120", 120},          {" 1 2 0 ;", 120},   {"120;MORE", 120},
        {"-12.5x", -12.5}, {"+7", 7},         {".5", 0.5},           {"1e3", 1000},       {"2D2", 200},
        {"3e", 3},         {"&HFF", 255},     {"&hff", 255},         {"&O17", 15},        {"&H80000008", -2147483640.0},
        {"&HG", 0},        {"&X12", 0},       {"&H1FFFFFFFF", 0},    {"8421504", 8421504}, {"\r\n 42\t", 42},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_DOUBLE_EQ(leadingValue(text), expected) << '"' << text << '"';
    }
}

TEST(LeadingInt32, RefusesValuesBeyond32Bits)
{
    EXPECT_EQ(leadingInt32("2147483647"), 2147483647);
    EXPECT_EQ(leadingInt32("-2147483648"), -2147483647 - 1);
    EXPECT_EQ(leadingInt32("2147483648"), std::nullopt);
    // Halves go to the even neighbour, so 2.5 gives 2 while 3.5 gives 4.
    EXPECT_EQ(leadingInt32("2.5"), 2);
    EXPECT_EQ(leadingInt32("3.5"), 4);
    EXPECT_EQ(leadingInt32(""), 0);
}
