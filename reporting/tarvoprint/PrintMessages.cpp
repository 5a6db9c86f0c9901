/*
 * Puts the printing library's messages and questions on screen through the platform message box,
 * all under one shared title. The functions differ in icon and buttons, and askYesNo treats any
 * answer other than Yes as a no.
 */
#include "reporting/tarvoprint/PrintMessages.h"

#include "platform/ui/MessageBox.h"

namespace printing {

namespace ui = platform::ui;

namespace {
constexpr const char* Title = "Warning";
}

void showPlainMessage(const std::string& text)
{
    ui::show(Title, text, ui::Buttons::Ok, ui::Icon::None);
}

void showCriticalMessage(const std::string& text)
{
    ui::show(Title, text, ui::Buttons::Ok, ui::Icon::Critical);
}

void tellPrintingDisabled()
{
    showCriticalMessage(
        "Printing disabled; the location of the Acrobat Reader must be specified by the Systems Administrator.");
}

bool askYesNo(const std::string& question)
{
    return ui::show(Title, question, ui::Buttons::YesNo, ui::Icon::Question) == ui::Answer::Yes;
}

} // namespace printing
