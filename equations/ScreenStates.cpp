/*
 * Guards the computation of a screen's state against re-entering itself, by holding the trimmed
 * upper-case names of the screens under way.
 */
#include "equations/ScreenStates.h"

#include "equations/EquationText.h"
#include "shell/shareable.h"

namespace equations {

bool ScreenStates::evaluate(const std::string& screenname, const std::function<bool()>& compute)
{
    const std::string key = shell::toUpperAscii(text::trim(screenname));
    if (!inProgress_.insert(key).second) {
        return false;
    }
    // Erases the name on exceptions too; otherwise a throwing compute would block the screen.
    struct Release {
        std::set<std::string>& screens;
        const std::string& key;
        ~Release() { screens.erase(key); }
    } release{inProgress_, key};
    return compute();
}

bool ScreenStates::inProgress(const std::string& screenname) const
{
    return inProgress_.count(shell::toUpperAscii(text::trim(screenname))) > 0;
}

} // namespace equations
