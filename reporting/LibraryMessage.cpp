/*
 * Forwards the caller's text unchanged to the platform message box, with fixed settings.
 */
#include "reporting/LibraryMessage.h"

#include "platform/ui/MessageBox.h"

namespace reporting {

void showLibraryMessage(const std::string& text)
{
    platform::ui::show(LibraryTitle, text, platform::ui::Buttons::Ok, platform::ui::Icon::None);
}

} // namespace reporting
