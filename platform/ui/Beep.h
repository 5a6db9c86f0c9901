#pragma once

namespace platform::ui {

// The one sound of a refusal: a key a field does not take. Rings the desktop's bell; while a
// BeepRecorder lives, the beep is counted there instead and nothing sounds.
void beep();

// The test seam of beeps: counts the beeps made while it lives.
class BeepRecorder {
public:
    BeepRecorder();
    ~BeepRecorder();
    BeepRecorder(const BeepRecorder&) = delete;
    BeepRecorder& operator=(const BeepRecorder&) = delete;

    int count() const { return count_; }
    void clear() { count_ = 0; }

    // Called by beep.
    void record() { ++count_; }

private:
    int count_ = 0;
    BeepRecorder* previous_;
};

} // namespace platform::ui
