#pragma once

#include <QApplication>

#include <memory>

namespace platform::ui::testing {

// The one application of the control tests, made by the first suite that needs it.
inline void ensureApplication()
{
    static int argc = 1;
    static char name[] = "platform_ui_control_tests";
    static char* argv[] = {name, nullptr};
    static std::unique_ptr<QApplication> app;
    if (QApplication::instance() == nullptr) {
        app = std::make_unique<QApplication>(argc, argv);
    }
}

} // namespace platform::ui::testing
