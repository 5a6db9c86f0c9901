#pragma once

#include "dataentry/share_dataentry.h"

#include "equations/baspostproc.h"

#include <string>
#include <vector>

namespace dataentry {

// The outside screen post-processor as the session calls it: a new object of the option's class
// identifier, its GeneralPostProcessorScreenCall by name with the session's project path,
// connections, application folder, case key, view-only flag, variables and options. The
// variables the hook hands back replace the items of the session's collection.
class SessionScreenHook : public equations::ScreenPostProcessHook {
public:
    explicit SessionScreenHook(share_dataentry& session) : session_(session) {}

    std::vector<std::string> GeneralPostProcessorScreenCall(const std::string& interfaceOption,
                                                            const std::string& locmodule,
                                                            const std::string& screenname) override;

private:
    share_dataentry& session_;
};

} // namespace dataentry
