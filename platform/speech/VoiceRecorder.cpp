/*
 * Implements a voice that appends each speak call to a log shared with its recorder, so either of
 * the two may be destroyed first.
 */
#include "platform/speech/VoiceRecorder.h"

#include <utility>

namespace platform::speech {

namespace {

class RecordingVoice final : public Voice {
public:
    explicit RecordingVoice(std::shared_ptr<std::vector<VoiceRecorder::Utterance>> log)
        : log_(std::move(log))
    {
    }

    void speak(std::string_view text, SpeakFlags flags) override { log_->push_back({std::string(text), flags}); }

private:
    std::shared_ptr<std::vector<VoiceRecorder::Utterance>> log_;
};

} // namespace

// previous_ is the last member, so the recorder is installed once its other members are ready.
VoiceRecorder::VoiceRecorder(bool speechPresent)
    : speechPresent_(speechPresent)
    , previous_(detail::install(this))
{
}

// Recorders nest, so they must end in reverse order of creation for the right one to be put back.
VoiceRecorder::~VoiceRecorder()
{
    detail::install(previous_);
}

std::vector<std::string> VoiceRecorder::spokenTexts() const
{
    std::vector<std::string> texts;
    for (const Utterance& utterance : *log_) {
        if (!utterance.text.empty()) {
            texts.push_back(utterance.text);
        }
    }
    return texts;
}

std::unique_ptr<Voice> VoiceRecorder::makeVoice() const
{
    if (!speechPresent_) {
        return nullptr;
    }
    return std::make_unique<RecordingVoice>(log_);
}

} // namespace platform::speech
