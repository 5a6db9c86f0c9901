#include "platform/ui/Beep.h"

#include <QApplication>

#include <utility>

namespace platform::ui {

namespace detail {

// One slot per process, as the responder's: a default-visibility static of an inline function is
// unified by the dynamic linker across the shared libraries that link this library.
[[gnu::visibility("default")]] inline BeepRecorder*& beepRecorderSlot()
{
    static BeepRecorder* installed = nullptr;
    return installed;
}

} // namespace detail

BeepRecorder::BeepRecorder()
    : previous_(std::exchange(detail::beepRecorderSlot(), this))
{
}

BeepRecorder::~BeepRecorder()
{
    detail::beepRecorderSlot() = previous_;
}

void beep()
{
    if (BeepRecorder* recorder = detail::beepRecorderSlot()) {
        recorder->record();
        return;
    }
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
        QApplication::beep();
    }
}

} // namespace platform::ui
