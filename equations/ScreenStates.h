#pragma once

#include <functional>
#include <set>
#include <string>

namespace equations {

// The screens whose state is being computed for screen tokens. Computing a screen's state
// evaluates its rules, which may hold a token on the same screen; that inner token reads as
// "not filled" and "not empty" instead of starting the computation again.
class ScreenStates {
public:
    // The result of compute, unless the screen (compared without regard to case) is being
    // computed already: then false, without calling compute.
    bool evaluate(const std::string& screenname, const std::function<bool()>& compute);

    bool inProgress(const std::string& screenname) const;

private:
    std::set<std::string> inProgress_;
};

} // namespace equations
