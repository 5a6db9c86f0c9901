/*
 * Checks what the shell says aloud and which message boxes it shows. A recorder takes the place of
 * the voice and a responder that of the boxes, so the tests compare recorded texts and box
 * properties. Whether most prompts are spoken depends on SpeechEnabled in the shell state, which
 * is off after a reset. Answers must be scripted before the call that shows the box.
 */
#include "shell/ShellState.h"
#include "shell/basspeak.h"

#include "platform/speech/VoiceRecorder.h"
#include "platform/ui/Responder.h"

#include <gtest/gtest.h>

namespace {

using platform::speech::VoiceRecorder;
using platform::ui::Answer;
using platform::ui::Responder;

class SpeechTest : public ::testing::Test {
protected:
    // The state is shared by the whole process, so it is reset before and after each test to keep
    // speech from staying on in the next one.
    void SetUp() override { shell::resetShellState(); }
    void TearDown() override { shell::resetShellState(); }

    // On is -1 and not 1, the value that the SAPI setting also stores.
    static void speechOn() { shell::shellState().SpeechEnabled = -1; }

    VoiceRecorder recorder;
    Responder responder;
};

TEST_F(SpeechTest, SpeakPurgesThenSpeaksAsyncWithoutAngleBracketsAndWithTheAcronymSpelled)
{
    shell::Speak("Call (Ostrel) <now>");
    using U = VoiceRecorder::Utterance;
    // An empty utterance with the purge flag comes first and stops what is still being said. Of
    // the angle brackets only the opening one is dropped, and the parentheses stay.
    EXPECT_EQ(recorder.utterances(), (std::vector<U>{{"", platform::speech::PurgeBeforeSpeak},
                                                     {"Call (O S T R E L) now>", platform::speech::SpeakAsync}}));
}

TEST_F(SpeechTest, SpeakItemOnlyWhileSpeechIsOn)
{
    shell::SpeakItem("quiet");
    EXPECT_TRUE(recorder.spokenTexts().empty());
    speechOn();
    shell::SpeakItem("loud");
    EXPECT_EQ(recorder.spokenTexts(), std::vector<std::string>{"loud"});
}

TEST_F(SpeechTest, SpeechAbsentIsSilentNotAnError)
{
    // Created after the fixture's recorder, it takes over as a voice that is not available. Speak
    // must then record nothing and leave SpeechVoice unset.
    VoiceRecorder absent(false);
    speechOn();
    shell::Speak("nothing");
    EXPECT_TRUE(absent.utterances().empty());
    EXPECT_FALSE(shell::shellState().SpeechVoice);
}

// Each character is followed by a blank, a blank itself included, so "A B" has three blanks
// between its letters. Empty text and text of blanks alone are spoken as "not entered".
TEST(SpeakSpaced, SpellsEveryCharacter)
{
    EXPECT_EQ(shell::SpeakSpaced("AB1"), "A B 1 ");
    EXPECT_EQ(shell::SpeakSpaced("A B"), "A   B ");
    EXPECT_EQ(shell::SpeakSpaced(""), "not entered");
    EXPECT_EQ(shell::SpeakSpaced("   "), "not entered");
}

// Kind 1 reads its state from "True" and "False", kind 2 from "1" and "0", with empty as
// unchecked. Kinds 18 and 19 add the value unless it is blank, and kinds 0 and 3 stay silent.
TEST_F(SpeechTest, EntryItemPrompts)
{
    speechOn();
    const struct {
        std::int16_t kind;
        const char* value;
        const char* spoken; // nullptr: nothing
    } cases[] = {
        {1, "True", "Select Box checked"},   {1, "False", "Select Box unchecked"},
        {2, "1", "Select Box checked"},      {2, "0", "Select Box unchecked"},
        {2, "", "Select Box unchecked"},     {18, "   ", "Enter Box"},
        {18, "42", "Enter Box value is 42"}, {19, "A", "Select Box value is A"},
        {20, "", "Box"},                     {3, "x", nullptr},
        {0, "x", nullptr},
    };
    for (const auto& c : cases) {
        // The recorder keeps adding up, so it is cleared to let each row see its own speech alone.
        recorder.clear();
        shell::Speak_Entry_Item(c.kind, c.value, "Box");
        const auto spoken = recorder.spokenTexts();
        if (c.spoken == nullptr) {
            EXPECT_TRUE(spoken.empty()) << c.kind;
        } else {
            EXPECT_EQ(spoken, std::vector<std::string>{c.spoken}) << c.kind << " " << c.value;
        }
    }
}

// Speech is never switched on here, yet the call of kind 2 is spoken. The one of kind 18 is not,
// so just one text is recorded.
TEST_F(SpeechTest, EntryItem2SpeaksEvenWhileSpeechIsOff)
{
    shell::Speak_Entry_Item2(2, "1", "Speak");
    shell::Speak_Entry_Item2(18, "1", "Other");
    EXPECT_EQ(recorder.spokenTexts(), std::vector<std::string>{"Select Speak checked"});
}

TEST_F(SpeechTest, HelpFileNote)
{
    // The path is set without a closing slash, and the message puts one in before the file name.
    shell::shellState().AppPath = "/opt/quillet";
    EXPECT_EQ(shell::GetSAPIHelpFileMsg(),
              "The help file is available at /opt/quillet/keshhelp32.hlp. This is a standard help file and can be "
              "opened and read using a 3rd party reader software tool such as JAWS.");
}

// An empty title becomes "Warning" and also drops the requested style: vbInformation was asked
// for, but the box has no icon.
TEST_F(SpeechTest, VelMsgWithoutTitleIsAnOkOnlyWarningAndSpeaksNothingWhileOff)
{
    responder.answer(Answer::Ok);
    shell::VelMsg("Saved", shell::vbInformation, "");
    ASSERT_EQ(responder.shown().size(), 1U);
    const auto& box = responder.shown()[0];
    EXPECT_EQ(box.title, "Warning");
    EXPECT_EQ(box.text, "Saved");
    EXPECT_EQ(box.buttons, platform::ui::Buttons::Ok);
    EXPECT_EQ(box.icon, platform::ui::Icon::None);
    EXPECT_TRUE(recorder.spokenTexts().empty());
}

// With a title the style is kept, so the critical icon appears. The spoken text gets ". ok to
// continue" added, which the title is not part of.
TEST_F(SpeechTest, VelMsgSpeaksFirstWhileOnAndKeepsTheStyleUnderATitle)
{
    speechOn();
    responder.answer(Answer::Ok);
    shell::VelMsg("Disk full", shell::vbCritical, "Backup");
    EXPECT_EQ(recorder.spokenTexts(), std::vector<std::string>{"Disk full. ok to continue"});
    const auto& box = responder.shown().at(0);
    EXPECT_EQ(box.title, "Backup");
    EXPECT_EQ(box.icon, platform::ui::Icon::Critical);
}

TEST_F(SpeechTest, YesNoAndOkCancelWhileSpeechIsOff)
{
    // Answers are used in order: No goes to the first box and Cancel to the second.
    responder.answer(Answer::No).answer(Answer::Cancel);
    EXPECT_EQ(shell::VelYesNoMsg("Save?", shell::vbYesNo + shell::vbQuestion, "Warning"), shell::vbNo);
    EXPECT_EQ(shell::VelOKCancelMsg("Go on?", shell::vbExclamation, "Warning"), shell::vbCancel);
    ASSERT_EQ(responder.shown().size(), 2U);
    EXPECT_EQ(responder.shown()[0].buttons, platform::ui::Buttons::YesNo);
    EXPECT_EQ(responder.shown()[0].icon, platform::ui::Icon::Question);
    // The call passed just an icon, so VelOKCancelMsg itself supplies the two buttons.
    EXPECT_EQ(responder.shown()[1].buttons, platform::ui::Buttons::OkCancel);
    EXPECT_EQ(responder.shown()[1].icon, platform::ui::Icon::Exclamation);
    EXPECT_TRUE(recorder.spokenTexts().empty());
}

} // namespace
