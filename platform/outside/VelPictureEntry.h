#pragma once

// The outside picture entry that data entry creates by its class identifier for a picture field:
// a window showing the picture of the option chosen, in which the user enters the text the
// field keeps for it.

#include "platform/automation/AutomationObject.h"
#include "platform/automation/ClassRegistry.h"

#include <string>

namespace outside {

inline constexpr const char* pictureEntryProgId = "VelPictureEntry.vel_pictureedit";

class vel_pictureedit : public platform::automation::AutomationObject {
public:
    // Shows the option's picture (the listIndex-th of the ";"-list pictures, from folder) under
    // the option's caption, with the stored text to change. The text entered after OK; the
    // stored text after Cancel.
    std::string EditPicture(const std::string& storedText, const std::string& pictures, const std::string& caption,
                            int listIndex, const std::string& folder);

    // The 9 arguments in order: the stored text, the pictures, the caption, the list index, the
    // folder, a flag, the application folder, the help file and its topic (the last four are not
    // read).
    const platform::automation::MemberTable& members() const override;
};

} // namespace outside
