#pragma once

// The outside screen and variable picker that data entry creates by its class identifier: a
// window listing the screens of a module's screen set (or of all its screen sets), from which the
// user picks the screen to load.

#include "platform/automation/AutomationObject.h"
#include "platform/automation/ClassRegistry.h"

#include <string>
#include <vector>

namespace outside {

inline constexpr const char* pickVariableProgId = "VelVariableSelect.vel_pickvariable";

// One screen the picker offers.
struct PickableScreen {
    std::string screensetname;
    std::string screenname;
    std::string title;
};

class vel_pickvariable : public platform::automation::AutomationObject {
public:
    // The screens of the screen set (mode 4), or of every screen set of the module (mode 6), as
    // the module's dictionary lists them; the dictionary is found through the registry FILES.MDB
    // of the project folder. Empty when none can be read.
    static std::vector<PickableScreen> screensOf(const std::string& projectFolder, const std::string& appFolder,
                                                 const std::string& module, const std::string& screenset,
                                                 int mode);

    // Shows the window titled title over the screens; the chosen screen (empty after Cancel or
    // without screens) goes back through screen, its screen set through screenset.
    void GetModule_Screenset_Screen_Variable(int mode, std::string& module, std::string& screenset,
                                             std::string& screen, std::string& variable, const std::string& title,
                                             const std::string& projectFolder, const std::string& appFolder);

    // The 18 arguments by name: mode, module, screen set, screen, variable, five the picker does
    // not read, the title, one more, the project folder, four more, the application folder, the
    // help file and its topic.
    const platform::automation::MemberTable& members() const override;
};

// Registers the picker and the picture entry.
void registerOutsideClasses(platform::automation::ClassRegistry& registry);

} // namespace outside
