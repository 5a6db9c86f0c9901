#pragma once

#include <stdexcept>
#include <string>

namespace platform::help {

// Why a help look-up failed, with a description for the user.
class HelpError : public std::runtime_error {
public:
    enum class Kind {
        NotFound,       // no file of that name (in any letter case)
        Unreadable,     // the file exists but cannot be read
        Malformed,      // the file is not a help file of this form
        UnknownContext, // the file has no topic for the context id
        NoDisplay,      // there is no window system to show help in
    };

    HelpError(Kind kind, const std::string& description);

    Kind kind() const { return kind_; }
    std::string description() const { return what(); }

private:
    Kind kind_;
};

} // namespace platform::help
