/*
 * Checks the message box functions without showing a window. While a Responder is alive, pu::show
 * and pu::inputBox take their replies from its script and record what they were asked, so a test
 * scripts the answers first, makes the calls and then reads shown() and pending(). The remaining
 * tests cover splitting a style number, the answer given by closing a box, and the abort on a box
 * that the script does not fit.
 */
#include "platform/ui/MessageBox.h"
#include "platform/ui/Responder.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace pu = platform::ui;
using pu::Answer;
using pu::Buttons;
using pu::DefaultButton;
using pu::Icon;

namespace {

struct StyleCase {
    int style;
    pu::MessageBoxStyle expected;
};

// Names the failing row by its number; GoogleTest finds the overload through the struct's
// namespace.
void PrintTo(const StyleCase& c, std::ostream* out)
{
    *out << "style " << c.style;
}

class SplitStyleTest : public testing::TestWithParam<StyleCase> {};

TEST_P(SplitStyleTest, SplitsTheClassicNumber)
{
    EXPECT_EQ(pu::splitStyle(GetParam().style), GetParam().expected);
}

// The sums add one part for the buttons, one for the icon and one for the default button: 64 + 3 +
// 512 gives Information, YesNoCancel and Third. Parts without a meaning here are dropped or fall
// back: 4096 leaves no trace, and 9 + 128 ends as a plain Ok box.
INSTANTIATE_TEST_SUITE_P(
    Styles, SplitStyleTest,
    testing::Values(StyleCase{0, {Buttons::Ok, Icon::None, DefaultButton::First}},
                    StyleCase{16, {Buttons::Ok, Icon::Critical, DefaultButton::First}},
                    StyleCase{36, {Buttons::YesNo, Icon::Question, DefaultButton::First}},
                    StyleCase{48 + 5, {Buttons::RetryCancel, Icon::Exclamation, DefaultButton::First}},
                    StyleCase{64 + 3 + 512, {Buttons::YesNoCancel, Icon::Information, DefaultButton::Third}},
                    StyleCase{1 + 256 + 4096, {Buttons::OkCancel, Icon::None, DefaultButton::Second}},
                    StyleCase{9 + 128, {Buttons::Ok, Icon::None, DefaultButton::First}}));

TEST(ResponderTest, RecordsEachBoxAndAnswersFromTheScript)
{
    pu::Responder responder;
    // Answers are used up in the order given, one for each box.
    responder.answer(Answer::No).answer(Answer::Ok);
    EXPECT_EQ(pu::show("Warning", "Try again?", 36), Answer::No);
    EXPECT_EQ(pu::show("Error", "It failed.", Buttons::OkCancel, Icon::Critical, DefaultButton::Second), Answer::Ok);
    EXPECT_EQ(responder.pending(), 0u);

    // An assertion that stops the test, because the lines below index into the list.
    ASSERT_EQ(responder.shown().size(), 2u);
    const pu::ShownBox& first = responder.shown()[0];
    EXPECT_EQ(first.kind, pu::ShownBox::Kind::Message);
    EXPECT_EQ(first.title, "Warning");
    EXPECT_EQ(first.text, "Try again?");
    EXPECT_EQ(first.buttons, Buttons::YesNo);
    EXPECT_EQ(first.icon, Icon::Question);
    const pu::ShownBox& second = responder.shown()[1];
    EXPECT_EQ(second.buttons, Buttons::OkCancel);
    EXPECT_EQ(second.icon, Icon::Critical);
    EXPECT_EQ(second.defaultButton, DefaultButton::Second);
}

TEST(ResponderTest, AnswersInputBoxesInTheSameScript)
{
    pu::Responder responder;
    // Message and input boxes share one queue, so the calls below must come in this order.
    // cancelInput makes the input box return no value.
    responder.type("ARCH01").answer(Answer::Yes).cancelInput();
    EXPECT_EQ(pu::inputBox("Archive name:", "Archive", "NEW"), std::optional<std::string>("ARCH01"));
    EXPECT_EQ(pu::show("Warning", "Create it?", 4), Answer::Yes);
    EXPECT_EQ(pu::inputBox("Archive name:", "Archive"), std::nullopt);

    ASSERT_EQ(responder.shown().size(), 3u);
    EXPECT_EQ(responder.shown()[0].kind, pu::ShownBox::Kind::Input);
    EXPECT_EQ(responder.shown()[0].text, "Archive name:");
    EXPECT_EQ(responder.shown()[0].title, "Archive");
    EXPECT_EQ(responder.shown()[0].defaultText, "NEW");
}

TEST(ResponderTest, LeavesUnusedAnswersToBeSeen)
{
    pu::Responder responder;
    responder.answer(Answer::Ok).answer(Answer::Ok);
    pu::show("", "Once", 0);
    // One of two answers was used. A test can check pending() to notice a box that never came up.
    EXPECT_EQ(responder.pending(), 1u);
}

TEST(ResponderTest, TheInnerResponderWinsAndTheOuterComesBack)
{
    pu::Responder outer;
    outer.answer(Answer::Cancel);
    {
        // The newest responder takes the boxes until the block ends and it is destroyed.
        pu::Responder inner;
        inner.answer(Answer::Retry);
        EXPECT_EQ(pu::show("t", "inner", 5), Answer::Retry);
    }
    EXPECT_EQ(pu::show("t", "outer", 5), Answer::Cancel);
    // The inner box is not recorded here; the outer responder saw only its own.
    EXPECT_EQ(outer.shown().size(), 1u);
}

struct CloseCase {
    Buttons buttons;
    Answer expected;
};

void PrintTo(const CloseCase& c, std::ostream* out)
{
    *out << "buttons " << static_cast<int>(c.buttons);
}

class CloseAnswerTest : public testing::TestWithParam<CloseCase> {};

TEST_P(CloseAnswerTest, IsCancelWhereTheBoxHasIt)
{
    EXPECT_EQ(pu::closeAnswer(GetParam().buttons), GetParam().expected);
    // Whatever closing returns must also be a button of that box.
    EXPECT_TRUE(pu::hasButton(GetParam().buttons, GetParam().expected));
}

// Sets with Cancel give Cancel. The others have their own answer: Ok for a single button, No for
// YesNo and Ignore for AbortRetryIgnore.
INSTANTIATE_TEST_SUITE_P(Sets, CloseAnswerTest,
                         testing::Values(CloseCase{Buttons::Ok, Answer::Ok}, CloseCase{Buttons::OkCancel, Answer::Cancel},
                                         CloseCase{Buttons::AbortRetryIgnore, Answer::Ignore},
                                         CloseCase{Buttons::YesNoCancel, Answer::Cancel},
                                         CloseCase{Buttons::YesNo, Answer::No},
                                         CloseCase{Buttons::RetryCancel, Answer::Cancel}));

TEST(ResponderTest, KnowsWhichButtonsABoxHas)
{
    EXPECT_FALSE(pu::hasButton(Buttons::Ok, Answer::Cancel));
    EXPECT_FALSE(pu::hasButton(Buttons::YesNo, Answer::Ok));
    EXPECT_TRUE(pu::hasButton(Buttons::YesNoCancel, Answer::No));
}

using ResponderDeathTest = testing::Test;

// GoogleTest runs suites whose names end in DeathTest ahead of the others. The statement runs in a
// child process, so the abort leaves this one alive, and the pattern is matched against the
// child's error output.
TEST_F(ResponderDeathTest, AnUnexpectedBoxFailsLoudly)
{
    // In this style the child starts the test program afresh instead of only forking, which is
    // more robust when threads exist. GoogleTest restores flags after each test, so each death
    // test sets it again.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            pu::Responder responder;
            pu::show("Warning", "Nobody expects this", 0);
        },
        "unexpected message box.*script is empty.*Nobody expects this");
}

// The script is not empty, but its next entry is for a message box, so an input box must not use
// it up.
TEST_F(ResponderDeathTest, AnAnswerForTheOtherKindOfBoxFailsLoudly)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            pu::Responder responder;
            responder.answer(Answer::Ok);
            pu::inputBox("Name:", "Ask");
        },
        "unexpected input box.*expects a message box");
}

TEST_F(ResponderDeathTest, AButtonTheBoxDoesNotHaveFailsLoudly)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            pu::Responder responder;
            responder.answer(Answer::Yes);
            pu::show("Info", "Only OK here", 64);
        },
        "not on the box");
}

} // namespace
