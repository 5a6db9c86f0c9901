#pragma once

#include "platform/automation/AutomationObject.h"

#include <string>

namespace dictionary {

// One screen of the open screen set, an item of the session's colScreens keyed by screen name.
class clsScreens : public platform::automation::AutomationObject {
public:
    std::string screenname;
    bool FilledOut = false;
    bool Loaded = false;
    // The screen's tag in SCREENS.
    std::string External;
    bool screenhasskips = false;
    // A screen-disable rule names the screen.
    bool screenhasdisables = false;
    // A sub-tab of the screen was added.
    bool screenisparent = false;
};

} // namespace dictionary
