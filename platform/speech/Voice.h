#pragma once

#include <memory>
#include <string_view>

namespace platform::speech {

// Flags of Voice::speak, with the values of the classic voice interface.
using SpeakFlags = unsigned;
inline constexpr SpeakFlags SpeakSync = 0;        // return when the text has been spoken
inline constexpr SpeakFlags SpeakAsync = 1;       // return at once; the voice speaks meanwhile
inline constexpr SpeakFlags PurgeBeforeSpeak = 2; // first cut off whatever is still being spoken

// A speaking voice. Speaking never fails to the caller: a voice that cannot speak is silent.
class Voice {
public:
    virtual ~Voice() = default;
    // Speaks the UTF-8 text as plain text (no markup); an empty text only applies the flags.
    virtual void speak(std::string_view text, SpeakFlags flags) = 0;
};

// The system voice over espeak-ng, or nothing when speech is absent: the library does not
// initialise, its voice data do not load or no audio output opens. Whether speech is present is
// decided once per process. While a VoiceRecorder lives, its recording voice instead.
std::unique_ptr<Voice> createVoice();

class VoiceRecorder;

namespace detail {
// Makes the recorder the one createVoice() uses, or none again for nullptr; returns the one
// installed before. For VoiceRecorder.
VoiceRecorder* install(VoiceRecorder* recorder);
} // namespace detail

} // namespace platform::speech
