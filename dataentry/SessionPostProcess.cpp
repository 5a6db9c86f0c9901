/*
 * Asks an outside object for the warnings of one screen and brings its results back into the
 * session. The object is created anew on each call and gets its input as a positional argument
 * list. Two entries are read after the call: the variables, which go into the session's
 * collection, and the warnings, which are returned. Exceptions are not caught here and reach the
 * caller.
 */
#include "dataentry/SessionPostProcess.h"

#include "dataentry/KORLAGeneralFunctions.h"

#include "shell/ShellState.h"

#include "platform/automation/AutomationObject.h"
#include "platform/automation/Variant.h"

namespace dataentry {

namespace {

// Where the hook's arguments stand in its list.
constexpr std::size_t warningsArgument = 1;
// Counts from 0 in the list built below, where the field collection is the seventeenth entry. A
// new argument placed before it moves this number.
constexpr std::size_t fieldsArgument = 16;

} // namespace

std::vector<std::string> SessionScreenHook::GeneralPostProcessorScreenCall(const std::string& interfaceOption,
                                                                           const std::string& locmodule,
                                                                           const std::string& screenname)
{
    using platform::automation::Variant;
    const dictionary::ModuleOptions& o = *session_.goptions;
    const std::shared_ptr<platform::automation::AutomationObject> hook =
        shell::shellState().Classes->CreateObject(hookProgId(interfaceOption));
    // The order is the hook's calling contract. The warnings start as an array with one blank
    // element, so messages are read from index 1.
    std::vector<Variant> arguments{Variant(hookFunctionOption(interfaceOption)),
                                   Variant(platform::automation::StringArray{""}),
                                   Variant(o.path_project),
                                   Variant(locmodule),
                                   Variant(o.conn_data),
                                   Variant(o.conn_dict),
                                   Variant(o.conn_meds),
                                   Variant(o.conn_mmeds),
                                   Variant(o.conn_employee),
                                   Variant(o.conn_clindata),
                                   Variant(o.conn_project),
                                   Variant(session_.SessionAppPath),
                                   Variant(session_.SessionQid.toStringOrEmpty()),
                                   Variant(session_.SessionReabstra.toStringOrEmpty()),
                                   Variant(screenname),
                                   Variant(session_.gl_view_only),
                                   Variant(session_.fields_collection),
                                   Variant(session_.goptions)};
    // The options at the end of the list are passed in but not taken back.
    platform::automation::Invoke(*hook, "GeneralPostProcessorScreenCall", arguments);

    // Taken back into the session's own collection: the running pass holds it by address.
    const auto fields = arguments[fieldsArgument].toCollection();
    if (fields != nullptr && fields != session_.fields_collection) {
        *session_.fields_collection = *fields;
    }
    std::vector<std::string> lines;
    const Variant& warnings = arguments[warningsArgument];
    if (warnings.kind() == platform::automation::VariantKind::StringArray) {
        const platform::automation::StringArray& array = warnings.stringArray();
        // An array of size 1 holds only the start element and gives no lines; {"", "A", "B"} gives
        // A and B.
        if (array.size() > 1) {
            lines.assign(array.begin() + 1, array.end());
        }
    }
    return lines;
}

} // namespace dataentry
