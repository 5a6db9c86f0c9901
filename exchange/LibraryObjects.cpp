/*
 * Creates objects of other classes through the registry in the shell state and turns check results
 * into plain strings. The two creating functions treat failure differently: newValidator throws to
 * its caller, while viewText catches the exception and reports it.
 */
#include "exchange/LibraryObjects.h"

#include "lookup/TARVOLookup.h"
#include "shell/ShellState.h"
#include "shell/basGeneral.h"
#include "shell/shareable.h"

#include "platform/automation/Automation.h"

namespace exchange {

namespace automation = platform::automation;

std::shared_ptr<validation::TARVOValidate> newValidator()
{
    auto made = automation::Variant(shell::shellState().Classes->CreateObject(validation::TARVOValidate::identity.classId))
                    .objectAs<validation::TARVOValidate>();
    // An empty pointer becomes error 429 here, so callers get either a usable object or an
    // exception and need no null check.
    if (!made) {
        throw automation::AutomationError(429, "The validation class could not be created.");
    }
    return made;
}

void viewText(const std::string& textOrFile, const std::string& title, std::int16_t mode)
{
    try {
        auto lookup = automation::Variant(shell::shellState().Classes->CreateObject(lookup::TARVOLookup::identity.classId))
                          .objectAs<lookup::TARVOLookup>();
        if (!lookup) {
            throw automation::AutomationError(429, "The lookup class could not be created.");
        }
        // ViewText is given local copies, so whatever it does with its arguments leaves the
        // caller's strings unchanged.
        std::string text = textOrFile;
        std::string caption = title;
        std::int16_t shownMode = mode;
        std::string folder = shell::shellState().AppPath;
        lookup->ViewText(text, caption, shownMode, folder);
    } catch (const std::exception& failure) {
        shell::report_error("Sub", "TARVOLookup.ViewText", shell::errorNumberOf(failure), failure.what());
    }
}

std::vector<std::string> resultTexts(const automation::Collection& results, bool trimmed)
{
    std::vector<std::string> texts;
    texts.reserve(static_cast<std::size_t>(results.Count()));
    // Each result adds one text, even a blank one, so position i in the list still belongs to
    // result i.
    for (const automation::Variant& result : results) {
        std::string text = automation::GetProperty(result, "errorstring").toStringOrEmpty();
        texts.push_back(trimmed ? shell::trimBlanks(text) : text);
    }
    return texts;
}

} // namespace exchange
