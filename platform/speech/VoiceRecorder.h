#pragma once

#include "platform/speech/Voice.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::speech {

// The test seam of speech: while a recorder lives, createVoice() hands out voices that record
// what they are asked to speak instead of making a sound (or, for a recorder made with speech
// absent, no voice at all). Voices made meanwhile keep recording into it for as long as they live.
class VoiceRecorder {
public:
    struct Utterance {
        std::string text;
        SpeakFlags flags = SpeakSync;
        friend bool operator==(const Utterance&, const Utterance&) = default;
    };

    explicit VoiceRecorder(bool speechPresent = true);
    ~VoiceRecorder();
    VoiceRecorder(const VoiceRecorder&) = delete;
    VoiceRecorder& operator=(const VoiceRecorder&) = delete;

    // Every call of speak, in order, purges with empty texts included.
    const std::vector<Utterance>& utterances() const { return *log_; }
    // The texts that were spoken, without the empty ones.
    std::vector<std::string> spokenTexts() const;
    void clear() { log_->clear(); }

    // The voice createVoice() hands out while this recorder is installed.
    std::unique_ptr<Voice> makeVoice() const;

private:
    std::shared_ptr<std::vector<Utterance>> log_ = std::make_shared<std::vector<Utterance>>();
    bool speechPresent_;
    VoiceRecorder* previous_;
};

} // namespace platform::speech
