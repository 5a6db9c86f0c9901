/*
 * Pins down how two dates are compared and how the result is worded. Tables of value pairs drive
 * CheckDateOrder and CheckDateWindow, and the full text of the findings is compared, so a change
 * of wording fails as surely as a change of logic. Order findings are errors with errororder -1,
 * window findings are warnings with -2. Two separate tests cover invalid dates in the window
 * check, which go to a message box or, in silent mode, nowhere. Silent mode is shared library
 * state and has to be reset after use.
 */
#include "validation/DateChecks.h"

#include "LayoutFixture.h"

#include "platform/ui/Responder.h"
#include "validation/LibraryState.h"

#include <gtest/gtest.h>

namespace validation {
namespace {

using platform::automation::Collection;
using Texts = std::vector<std::string>;

// The operator is read from the second date to the first: with ">" the second must be later than
// the first. timeFlag is 1 in the rows whose values carry a time after the date.
struct OrderCase {
    std::string name;
    std::string first;
    std::string second;
    std::string op;
    std::int32_t timeFlag;
    Texts expected;
};

// GoogleTest finds this overload through the type's namespace and prints the row's name in place
// of its raw bytes.
void PrintTo(const OrderCase& c, std::ostream* os)
{
    *os << c.name;
}

class DateOrderTest : public ::testing::TestWithParam<OrderCase> {};

TEST_P(DateOrderTest, Findings)
{
    const OrderCase& c = GetParam();
    Collection errors;
    // The labels are the same for each row, so the expected texts differ only in dates, operator
    // and kind of finding.
    CheckDateOrder("6 - Birth Date", "12 - Admission Date", c.first, c.second, errors, c.op, c.timeFlag);
    EXPECT_EQ(testing::findings(errors), c.expected);
    // With no findings the loop does not run, so rows that expect none check the list alone.
    for (const auto& entry : errors) {
        EXPECT_EQ(entry.objectAs<clsError>()->errororder, -1);
    }
}

// The shared beginning of a failed comparison. Each row adds the second date, the operator and the
// first date.
const std::string mustBe = "ERROR:Date 12 - Admission Date(";

// Blank, empty and marker values (asterisks, ampersands, dashes) are not compared and give no
// finding. Impossible dates give one instead: 20050230 is reported as 02/30/2005. A time follows
// the date as hour, minute and AM or PM in either case, so 1200AM is midnight and comes before
// 0100AM, while 0130PM is shown as 13:30:00. An operator outside the four compares nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, DateOrderTest,
    ::testing::Values(
        OrderCase{"LaterHolds", "20050101", "20050102", ">", 0, {}},
        OrderCase{"EqualFailsLater", "20050101", "20050101", ">", 0,
                  {mustBe + "01/01/2005) must be > date 6 - Birth Date(01/01/2005)."}},
        OrderCase{"EqualHoldsLaterOrEqual", "20050101", "20050101", ">=", 0, {}},
        OrderCase{"EarlierFailsLaterOrEqual", "20050102", "20050101", ">=", 0,
                  {mustBe + "01/01/2005) must be >= date 6 - Birth Date(01/02/2005)."}},
        OrderCase{"EarlierHolds", "20050102", "20050101", "<", 0, {}},
        OrderCase{"EqualFailsEarlier", "20050102", "20050102", "<", 0,
                  {mustBe + "01/02/2005) must be < date 6 - Birth Date(01/02/2005)."}},
        OrderCase{"EqualHoldsEarlierOrEqual", "20050102", "20050102", "<=", 0, {}},
        OrderCase{"LaterFailsEarlierOrEqual", "20050102", "20050103", "<=", 0,
                  {mustBe + "01/03/2005) must be <= date 6 - Birth Date(01/02/2005)."}},
        OrderCase{"OtherOperatorComparesNothing", "20050102", "20050101", "=", 0, {}},
        OrderCase{"SlashedTextUsedAsItIs", "01/01/2005", "20041231", ">", 0,
                  {mustBe + "12/31/2004) must be > date 6 - Birth Date(01/01/2005)."}},
        OrderCase{"FirstBlank", "        ", "20050101", ">", 0, {}},
        OrderCase{"SecondEmpty", "20050101", "", ">", 0, {}},
        OrderCase{"FirstAsterisks", "********", "20050101", ">", 0, {}},
        OrderCase{"FirstAmpersands", "&&&&&&&&", "20050101", ">", 0, {}},
        OrderCase{"SecondDashes", "20050101", "--------", ">", 0, {}},
        OrderCase{"FirstNotADate", "20051301", "20050101", ">", 0,
                  {"ERROR:The value for 6 - Birth Date(13/01/2005) is not a valid date."}},
        OrderCase{"SecondNotADate", "20050101", "20050230", ">", 0,
                  {"ERROR:The value for 12 - Admission Date(02/30/2005) is not a valid date."}},
        OrderCase{"BlankMonthAndDay", "2005    ", "20050101", ">", 0,
                  {"ERROR:The value for 6 - Birth Date(  /  /2005) is not a valid date."}},
        OrderCase{"YearBelowOneHundred", "01/01/0099", "20050101", ">", 0,
                  {"ERROR:The value for 6 - Birth Date(01/01/0099) is not a valid date."}},
        OrderCase{"TimeMidnightBeforeOneAM", "200501011200AM", "200501010100AM", ">", 1, {}},
        OrderCase{"TimeNoonAfterEleven", "200501011100AM", "200501011200PM", ">", 1, {}},
        OrderCase{"TimeOnePMAfterNoon", "200501011200PM", "200501010100pm", ">", 1, {}},
        OrderCase{"TimeToTheMinute", "200501010130PM", "200501010129PM", ">", 1,
                  {mustBe + "01/01/2005 13:29:00) must be > date 6 - Birth Date(01/01/2005 13:30:00)."}},
        OrderCase{"TimeMarker", "********0100AM", "200501010100AM", ">", 1, {}}),
    [](const auto& info) { return info.param.name; });

// kind selects the rule: empty asks for exactly the given number of days, WITHIN sets an upper
// limit, and ATLEAST asks for a later date. The label is part of the row because "Now" changes the
// wording.
struct WindowCase {
    std::string name;
    std::string first;
    std::string second;
    std::int32_t days;
    std::string kind;
    std::string secondLabel;
    Texts expected;
};

void PrintTo(const WindowCase& c, std::ostream* os)
{
    *os << c.name;
}

class DateWindowTest : public ::testing::TestWithParam<WindowCase> {};

TEST_P(DateWindowTest, Warnings)
{
    const WindowCase& c = GetParam();
    Collection errors;
    // The second label is passed before the two dates, and the number of days and the kind follow
    // the error collection.
    CheckDateWindow("12 - Admission Date", c.secondLabel, c.first, c.second, errors, c.days, c.kind);
    EXPECT_EQ(testing::findings(errors), c.expected);
    for (const auto& entry : errors) {
        EXPECT_EQ(entry.objectAs<clsError>()->errororder, -2);
        EXPECT_EQ(entry.objectAs<clsError>()->errortype, "WARNING");
    }
}

const std::string ard = "13 - Assessment Reference Date";

// From 20050101 to 20050103 is 2 days and passes the exact rule. 20050104 makes 3 and 20050102
// makes 1, and both warn. The wording uses "day" for 0 and 1 and "days" from 2. With the label
// "Now" the text begins "Today's date", and the second value is given with slashes, as 01/09/2005.
INSTANTIATE_TEST_SUITE_P(
    Cases, DateWindowTest,
    ::testing::Values(
        WindowCase{"ExactlyTwoDays", "20050101", "20050103", 2, "", ard, {}},
        WindowCase{"ThreeDays", "20050101", "20050104", 2, "", ard,
                   {"WARNING:Date 13 - Assessment Reference Date (01/04/2005) should be 2 days later than 12 - Admission "
                    "Date(01/01/2005)."}},
        WindowCase{"OneDay", "20050101", "20050102", 2, "", ard,
                   {"WARNING:Date 13 - Assessment Reference Date (01/02/2005) should be 2 days later than 12 - Admission "
                    "Date(01/01/2005)."}},
        WindowCase{"OneDayWording", "20050101", "20050101", 1, "", ard,
                   {"WARNING:Date 13 - Assessment Reference Date (01/01/2005) should be 1 day later than 12 - Admission "
                    "Date(01/01/2005)."}},
        WindowCase{"ZeroDaysWording", "20050101", "20050102", 0, "", ard,
                   {"WARNING:Date 13 - Assessment Reference Date (01/02/2005) should be 0 day later than 12 - Admission "
                    "Date(01/01/2005)."}},
        WindowCase{"WithinHolds", "20050101", "20050103", 2, "WITHIN", ard, {}},
        WindowCase{"WithinFails", "20050101", "20050104", 2, "WITHIN", ard,
                   {"WARNING:Date 13 - Assessment Reference Date (01/04/2005) should be no more than 2 days later than "
                    "12 - Admission Date(01/01/2005)."}},
        WindowCase{"AtLeastOneDayAfter", "20050101", "20050102", 2, "ATLEAST", ard, {}},
        WindowCase{"AtLeastSameDay", "20050101", "20050101", 2, "ATLEAST", ard,
                   {"WARNING:Date 13 - Assessment Reference Date (01/01/2005) should be at least 2 days later than 12 - "
                    "Admission Date(01/01/2005)."}},
        WindowCase{"Today", "20050101", "01/09/2005", 2, "WITHIN", "Now",
                   {"WARNING:Today's date (01/09/2005) should be no more than 2 days later than 12 - Admission "
                    "Date(01/01/2005)."}},
        WindowCase{"BlankIsNotCompared", "20050101", "        ", 2, "", ard, {}},
        WindowCase{"MarkerIsNotCompared", "--------", "20050109", 2, "", ard, {}}),
    [](const auto& info) { return info.param.name; });

// The window check reports an invalid date in a message box and adds nothing to the errors. The
// first call has a bad first date, the second a bad second date.
TEST(DateWindow, AnInvalidDateIsShownNotReported)
{
    platform::ui::Responder responder;
    // One answer is queued for each of the two message boxes expected.
    responder.answer(platform::ui::Answer::Ok).answer(platform::ui::Answer::Ok);
    Collection errors;
    CheckDateWindow("12 - Admission Date", ard, "20050230", "20050301", errors, 2, "");
    CheckDateWindow("12 - Admission Date", ard, "20050228", "2005", errors, 2, "");
    EXPECT_EQ(errors.Count(), 0);
    ASSERT_EQ(responder.shown().size(), 2u);
    EXPECT_EQ(responder.shown()[0].text, "The value for 12 - Admission Date(02/30/2005) is not a valid date.");
    EXPECT_EQ(responder.shown()[0].title, "Warning");
    // The text 2005 has no characters for month and day, so both parts come out empty and the date
    // reads //2005.
    EXPECT_EQ(responder.shown()[1].text, "The value for 13 - Assessment Reference Date(//2005) is not a valid date.");
}

TEST(DateWindow, AnInvalidDateInABatchCheckIsNeitherShownNorKept)
{
    platform::ui::Responder responder;
    // This setting belongs to the whole library and outlives the test, so it is reset below.
    libraryState().SilentMode = true;
    Collection errors;
    CheckDateWindow("12 - Admission Date", ard, "20050230", "20050301", errors, 2, "");
    CheckDateWindow("12 - Admission Date", ard, "20050228", "2005", errors, 2, "");
    // Read before the reset, which would otherwise wipe the messages this is meant to detect.
    const bool kept = !libraryState().silencedMessages.empty();
    resetLibraryState();
    EXPECT_EQ(errors.Count(), 0);
    EXPECT_TRUE(responder.shown().empty());
    EXPECT_FALSE(kept) << "the date-order rows report the value";
}

} // namespace
} // namespace validation
