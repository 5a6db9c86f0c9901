#include "platform/speech/Voice.h"

#include "platform/speech/VoiceRecorder.h"

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <string>

namespace platform::speech {

namespace detail {

enum class Presence { Unknown, Present, Absent };

// espeak-ng is one engine per process. Its state and the installed recorder live in one slot
// per process, even when this library is linked into several shared libraries of the program:
// a default-visibility static of an inline function is unified by the dynamic linker.
struct EngineSlot {
    std::mutex mutex;
    Presence presence = Presence::Unknown;
    VoiceRecorder* recorder = nullptr;
};

[[gnu::visibility("default")]] inline EngineSlot& engineSlot()
{
    static EngineSlot slot;
    return slot;
}

VoiceRecorder* install(VoiceRecorder* recorder)
{
    EngineSlot& slot = engineSlot();
    const std::lock_guard lock(slot.mutex);
    VoiceRecorder* previous = slot.recorder;
    slot.recorder = recorder;
    return previous;
}

} // namespace detail

namespace {

constexpr const char* VoiceName = "en-us";

// Standard error goes to /dev/null while the object lives. The sound libraries under the engine
// (ALSA, PulseAudio) report a missing sound device on standard error themselves; whether speech
// is present is our decision, and the probe must not fill the terminal of a machine without sound.
class SilencedStandardError {
public:
    SilencedStandardError()
    {
        std::fflush(stderr);
        saved_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) {
            ::dup2(null, STDERR_FILENO);
        }
        if (null >= 0) {
            ::close(null);
        }
    }
    ~SilencedStandardError()
    {
        std::fflush(stderr);
        if (saved_ >= 0) {
            ::dup2(saved_, STDERR_FILENO);
            ::close(saved_);
        }
    }
    SilencedStandardError(const SilencedStandardError&) = delete;
    SilencedStandardError& operator=(const SilencedStandardError&) = delete;

private:
    int saved_ = -1;
};

bool initialise()
{
    espeak_ng_ERROR_CONTEXT context = nullptr;
    const espeak_ng_STATUS status = espeak_ng_Initialize(&context);
    espeak_ng_ClearErrorContext(&context);
    return status == ENS_OK;
}

// The engine is first tried in synchronous mode, the one mode in which a failure to open the
// audio output comes back as a result: an empty text still opens it. Then it is started afresh
// for asynchronous speech, which the engine speaks from a thread of its own.
bool startEngine()
{
    const SilencedStandardError quiet;
    espeak_ng_InitializePath(nullptr);
    if (!initialise()) {
        return false;
    }
    const bool audioOpens =
        espeak_ng_InitializeOutput(static_cast<espeak_ng_OUTPUT_MODE>(ENOUTPUT_MODE_SYNCHRONOUS | ENOUTPUT_MODE_SPEAK_AUDIO), 0,
                                   nullptr)
            == ENS_OK
        && espeak_ng_SetVoiceByName(VoiceName) == ENS_OK
        && espeak_ng_Synthesize("", 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr) == ENS_OK;
    espeak_ng_Terminate();
    if (!audioOpens || !initialise()) {
        return false;
    }
    if (espeak_ng_InitializeOutput(ENOUTPUT_MODE_SPEAK_AUDIO, 0, nullptr) != ENS_OK
        || espeak_ng_SetVoiceByName(VoiceName) != ENS_OK) {
        espeak_ng_Terminate();
        return false;
    }
    return true;
}

class EspeakVoice final : public Voice {
public:
    void speak(std::string_view text, SpeakFlags flags) override
    {
        const std::lock_guard lock(detail::engineSlot().mutex);
        if (flags & PurgeBeforeSpeak) {
            espeak_ng_Cancel();
        }
        if (!text.empty()) {
            const std::string copy(text);
            espeak_ng_Synthesize(copy.c_str(), copy.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
        }
        if (!(flags & SpeakAsync)) {
            espeak_ng_Synchronize();
        }
    }
};

} // namespace

std::unique_ptr<Voice> createVoice()
{
    detail::EngineSlot& slot = detail::engineSlot();
    const std::lock_guard lock(slot.mutex);
    if (slot.recorder) {
        return slot.recorder->makeVoice();
    }
    if (slot.presence == detail::Presence::Unknown) {
        slot.presence = startEngine() ? detail::Presence::Present : detail::Presence::Absent;
    }
    if (slot.presence == detail::Presence::Absent) {
        return nullptr;
    }
    return std::make_unique<EspeakVoice>();
}

} // namespace platform::speech
