/*
 * Message, question, lock and state-code calls look at the context's variant each time they run
 * and go either to the shell's routines or to plain boxes under the library's title. Nothing is
 * kept here between calls, so the variant must stand in the context before the first of them. Help
 * topics take one path for both and report a failure through showMessage.
 */
#include "lookup/LookupShell.h"

#include "lookup/LookupContext.h"

#include "shell/basGeneral.h"
#include "shell/basspeak.h"
#include "shell/shareable.h"

#include "platform/clock/Clock.h"
#include "platform/help/Help.h"
#include "platform/ui/MessageBox.h"

#include <optional>
#include <string_view>

namespace lookup {

namespace {

bool inLibrary()
{
    return lookupContext().variant == LookupVariant::Library;
}

// The library's list: the armed forces and freely associated codes before the program's 53.
constexpr std::string_view LibraryStateCodes =
    ";AA;AE;AP;FM;MH;PW;GU;MP;AS;AL;AK;AZ;AR;CA;CO;CT;DE;DC;FL;GA;HI;ID;IL;IN;IA;KS;KY;LA;ME;MD;MA;MI;MN;MS;MO;MT;"
    "NE;NV;NH;NJ;NM;NY;NC;ND;OH;OK;OR;PA;PR;RI;SC;SD;TN;TX;UT;VT;VA;WA;WV;WI;WY;VI;";

} // namespace

void showMessage(const std::string& prompt, int buttons)
{
    if (inLibrary()) {
        platform::ui::show(LibraryTitle, prompt, buttons);
    } else {
        shell::VelMsg(prompt, buttons, "");
    }
}

int askYesNo(const std::string& prompt, int buttons, const std::string& title)
{
    if (inLibrary()) {
        return static_cast<int>(platform::ui::show(LibraryTitle, prompt, buttons));
    }
    return shell::VelYesNoMsg(prompt, buttons, title);
}

bool retryAfterLock(std::int32_t number, const std::string& errorText, double start)
{
    if (!inLibrary()) {
        return shell::error_locks(shell::DatabaseLockedPrompt, number, shell::LockTimeout, errorText, start);
    }
    // The pause comes before the time test. start has to be read once, before the first try: a new
    // reading for each retry would keep the difference small and the user would not be asked.
    try {
        shell::wait_seconds(shell::random_between(1, 5));
        if (platform::clock::elapsedSeconds() - start > shell::LockTimeout) {
            return askYesNo(std::string(shell::DatabaseLockedPrompt) + "(" + errorText + " " + std::to_string(number) +
                                ")",
                            shell::vbYesNo + shell::vbQuestion, "Warning") == shell::vbYes;
        }
        return true;
    } catch (const std::exception& failure) {
        shell::report_error("Function", "LookupShell.retryAfterLock", shell::errorNumberOf(failure), failure.what());
        return false;
    }
}

bool isValidStateCode(const std::string& code)
{
    if (inLibrary()) {
        // The list ends in ";" so that its last code is found like the others: "VI" is looked up
        // as "VI;".
        return LibraryStateCodes.find(code + ';') != std::string_view::npos;
    }
    return shell::is_valid_state_code(code);
}

void showHelpTopic(QWidget& window, std::int32_t contextId)
{
    const std::string& helpFile = lookupContext().HelpFile;
    if (contextId == 0 || helpFile.empty()) {
        return;
    }
    if (const std::optional<platform::help::HelpError> failure =
            platform::help::showContext(&window, helpFile, contextId)) {
        showMessage(failure->description());
    }
}

} // namespace lookup
