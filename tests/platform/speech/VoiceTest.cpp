/*
 * Checks that a live VoiceRecorder takes the place of the system voice in createVoice(), and how
 * the system voice behaves when there is no recorder. The recorder acts through its lifetime: it
 * has to exist before createVoice() is called, and it gives way again when its scope ends. The
 * last tests work without one and accept a machine that has no sound.
 */
#include "platform/speech/Voice.h"
#include "platform/speech/VoiceRecorder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace ps = platform::speech;
using Utterance = ps::VoiceRecorder::Utterance;

namespace {

TEST(VoiceRecorderTest, RecordsEveryCallInsteadOfSpeaking)
{
    const ps::VoiceRecorder recorder;
    const std::unique_ptr<ps::Voice> voice = ps::createVoice();
    ASSERT_NE(voice, nullptr);
    voice->speak("", ps::PurgeBeforeSpeak);
    voice->speak("Enter last name", ps::SpeakAsync);
    voice->speak("Done", ps::SpeakSync);
    EXPECT_EQ(recorder.utterances(), (std::vector<Utterance>{{"", ps::PurgeBeforeSpeak},
                                                             {"Enter last name", ps::SpeakAsync},
                                                             {"Done", ps::SpeakSync}}));
    // The empty text that came with the purge is recorded as a call but does not count as spoken.
    EXPECT_EQ(recorder.spokenTexts(), (std::vector<std::string>{"Enter last name", "Done"}));
}

TEST(VoiceRecorderTest, ClearingStartsANewRecord)
{
    ps::VoiceRecorder recorder;
    const std::unique_ptr<ps::Voice> voice = ps::createVoice();
    voice->speak("one", ps::SpeakAsync);
    // The voice made before the clearing stays attached and goes on recording into the same
    // recorder.
    recorder.clear();
    voice->speak("two", ps::SpeakAsync);
    EXPECT_EQ(recorder.spokenTexts(), std::vector<std::string>{"two"});
}

TEST(VoiceRecorderTest, SpeechCanBeMadeAbsent)
{
    // With false the recorder makes createVoice() return null, as on a machine without speech.
    const ps::VoiceRecorder recorder(false);
    EXPECT_EQ(ps::createVoice(), nullptr);
}

TEST(VoiceRecorderTest, TheInnerRecorderWinsAndTheOuterComesBack)
{
    const ps::VoiceRecorder outer;
    {
        // The block ends this recorder's life before the next voice is made, so the outer one is
        // in charge again.
        const ps::VoiceRecorder inner(false);
        EXPECT_EQ(ps::createVoice(), nullptr);
    }
    const std::unique_ptr<ps::Voice> voice = ps::createVoice();
    ASSERT_NE(voice, nullptr);
    voice->speak("back", ps::SpeakAsync);
    EXPECT_EQ(outer.spokenTexts(), std::vector<std::string>{"back"});
}

// There is nothing to read back once the recorder is gone. The test passes if the call to speak()
// returns normally.
TEST(VoiceRecorderTest, AVoiceOutlivingItsRecorderStaysHarmless)
{
    std::unique_ptr<ps::Voice> voice;
    {
        const ps::VoiceRecorder recorder;
        voice = ps::createVoice();
    }
    ASSERT_NE(voice, nullptr);
    voice->speak("after", ps::SpeakAsync);
}

// Without a recorder the system voice is made. This machine may have no audio output, in which
// case speech is absent; either way nothing fails and nothing audible is asked for.
TEST(SystemVoiceTest, IsMadeOrAbsentWithoutFailing)
{
    const std::unique_ptr<ps::Voice> first = ps::createVoice();
    const std::unique_ptr<ps::Voice> second = ps::createVoice();
    EXPECT_EQ(first == nullptr, second == nullptr) << "presence is decided once";
    if (first) {
        first->speak("", ps::PurgeBeforeSpeak | ps::SpeakAsync);
        second->speak("", ps::PurgeBeforeSpeak);
    }
}

// The first system voice of a process probes the sound output. Whatever the sound libraries
// say about a missing or busy device stays off standard error, and standard error works again
// afterwards.
TEST(SystemVoiceTest, ProbingTheSoundOutputWritesNothingOnStandardError)
{
    // mkstemp writes the final name over the X characters, so the string must be writable.
    std::string path = (std::filesystem::temp_directory_path() / "voice-stderr-XXXXXX").string();
    const int capture = ::mkstemp(path.data());
    ASSERT_GE(capture, 0);
    // Sends out what is already buffered, so that it does not land in the capture file.
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    ASSERT_GE(::dup2(capture, STDERR_FILENO), 0);
    const std::unique_ptr<ps::Voice> voice = ps::createVoice();
    // Goes through the redirected descriptor and so proves that standard error works again after
    // the voice was made.
    std::fputs("after the probe\n", stderr);
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);

    std::string written(4096, '\0');
    // Reads from offset 0 explicitly, because the duplicated descriptors share one file position
    // and the writing has moved it to the end.
    const ssize_t length = ::pread(capture, written.data(), written.size(), 0);
    ::close(capture);
    ::unlink(path.c_str());
    ASSERT_GE(length, 0);
    written.resize(static_cast<std::size_t>(length));
    EXPECT_EQ(written, "after the probe\n");
}

} // namespace
