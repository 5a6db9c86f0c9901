/*
 * Works out the case-mix values of an assessment record by running a grouper object, and shows
 * such values in a window. The discharge date in the record decides which grouper version runs; a
 * record with a blank date goes to the default one. The groupers are created by class id through
 * the shell state's class registry, so registerGrouperLibraries has to have made them known there.
 * Each is driven in a fixed order: record in, compute, results out. do_CMG reports its failures
 * with a message and a false result instead of letting exceptions out.
 */
#include "casemix/CMGTARVOdll.h"

#include "casemix/frmCMG.h"

#include "platform/automation/Automation.h"
#include "platform/grouper/GrouperClasses.h"
#include "platform/grouper/GrouperMembers.h"
#include "shell/ShellState.h"
#include "shell/basspeak.h"
#include "shell/shareable.h"
#include "validation/CalendarDate.h"

#include <QApplication>

#include <memory>

namespace casemix {

namespace {

namespace automation = platform::automation;
namespace grouper = platform::grouper;
using grouper::Slot;

// Returns a reference into the grouper table, not a copy. An unknown version throws; when that
// happens inside do_CMG it ends as a message to the user.
const automation::ClassIdentity& identityOf(std::string_view version)
{
    for (const grouper::GrouperClass& g : grouper::grouperClasses) {
        if (g.version == version) {
            return g.identity;
        }
    }
    throw automation::AutomationError(automation::errors::InvalidProcedureCall,
                                      "No grouper of version " + std::string(version));
}

// Columns from 1, as many as the record holds.
std::string columns(const std::string& record, std::size_t first, std::size_t count)
{
    // Column 604 is index 603. A record that ends before the first column gives empty text, where
    // substr alone would throw, and one that ends partway gives the characters it has.
    return first - 1 < record.size() ? record.substr(first - 1, count) : std::string();
}

// Members are called by name at run time, with the name looked up from the slot, so a grouper that
// lacks one fails here with an exception and not at build time.
automation::Variant call(automation::AutomationObject& object, Slot slot, std::initializer_list<automation::Variant> args = {})
{
    return automation::Invoke(object, grouper::memberName(slot), args);
}

// Steps 2 to 4 of the contract; each value lands in its argument as soon as it is read.
void runContract(automation::AutomationObject& object, const std::string& record, std::string& locCMG,
                 std::string& locCMGVer, std::string& locCMGErrorcode, std::string& locMotor,
                 std::string& locCognitive, std::string& locAge, std::string& locDLLVer)
{
    // The results are read only after Compute has worked on the record just set. If a later read
    // throws, the arguments already filled keep their new values and the rest keep their old ones,
    // so a caller should use them only when do_CMG returns true.
    call(object, Slot::SetRecord, {automation::Variant(record)});
    call(object, Slot::Compute);
    locCMG = call(object, Slot::Cmg).toStringOrEmpty();
    locCMGVer = call(object, Slot::CmgVersion).toStringOrEmpty();
    locDLLVer = call(object, Slot::GrouperVersion).toStringOrEmpty();
    locCMGErrorcode = call(object, Slot::ErrorCode).toStringOrEmpty();
    locMotor = call(object, Slot::MotorScore).toStringOrEmpty();
    locCognitive = call(object, Slot::CognitiveScore).toStringOrEmpty();
    locAge = call(object, Slot::Age).toStringOrEmpty();
}

// An AutomationError gives its own description; other exceptions give their what() text.
std::string failureText(const std::exception& failure)
{
    if (const auto* error = dynamic_cast<const automation::AutomationError*>(&failure)) {
        return error->description();
    }
    return failure.what();
}

} // namespace

std::string defaultGrouperClass()
{
    return identityOf("220").classId;
}

std::string grouperClassFor(int year, int month, int day)
{
    // Year, month and day become one number that sorts by date: 30 September 2005 is 20050930.
    const int date = year * 10000 + month * 100 + day;
    // Each limit is the first day of the next band, so 20050930 still takes "100" while 20051001
    // falls through to "200". The tests must stay in rising order, as each relies on the earlier
    // ones having failed. From 20071001 on the default class is used.
    if (date < 20051001) {
        return identityOf("100").classId;
    }
    if (date < 20061001) {
        return identityOf("200").classId;
    }
    if (date < 20071001) {
        return identityOf("210").classId;
    }
    return defaultGrouperClass();
}

// Can be called again on the same registry, since classes already registered are passed over. A
// refusal for one class is caught inside the loop, so the remaining ones still get their turn.
void registerGrouperLibraries(automation::ClassRegistry& registry)
{
    for (const grouper::GrouperClass& g : grouper::grouperClasses) {
        if (registry.isRegistered(g.identity.classId)) {
            continue;
        }
        try {
            registry.registerLibraryClass(g.identity, g.library);
        } catch (const automation::AutomationError&) {
            // The registry knows the class's library already.
        }
    }
}

bool do_CMG(const std::string& record, std::string& locCMG, std::string& locCMGVer, std::string& locCMGErrorcode,
            std::string& locMotor, std::string& locCognitive, std::string& locAge, std::string& locDLLVer)
{
    std::shared_ptr<automation::AutomationObject> defaultGrouper;
    std::shared_ptr<automation::AutomationObject> bandGrouper;
    try {
        automation::ClassRegistry& classes = *shell::shellState().Classes;
        // Created before the date is looked at, so a default grouper that cannot be created fails
        // the call even for a record of an earlier band.
        defaultGrouper = classes.CreateObject(defaultGrouperClass());
        if (shell::trimBlanks(columns(record, 604, 8)).empty()) {
            runContract(*defaultGrouper, record, locCMG, locCMGVer, locCMGErrorcode, locMotor, locCognitive, locAge,
                        locDLLVer);
            defaultGrouper.reset();
            return true;
        }
        // The record holds the date as year, month, day, while the text is put together as
        // month/day/year: 20051003 becomes "10/03/2005".
        const std::string dateText = columns(record, 608, 2) + "/" + columns(record, 610, 2) + "/" + columns(record, 604, 4);
        const auto discharge = validation::readDate(dateText);
        // An unreadable date ends the call before any grouper has run, so the output arguments are
        // left as the caller passed them.
        if (!discharge) {
            defaultGrouper.reset();
            shell::VelMsg("The discharge date value in the assessment string is invalid", shell::vbCritical, "");
            return false;
        }
        const std::string band = grouperClassFor(discharge->year(), discharge->month(), discharge->day());
        // When the date falls in the default band, the object already made is shared rather than a
        // second one being created.
        bandGrouper = band == defaultGrouperClass() ? defaultGrouper : classes.CreateObject(band);
        runContract(*bandGrouper, record, locCMG, locCMGVer, locCMGErrorcode, locMotor, locCognitive, locAge,
                    locDLLVer);
        bandGrouper.reset();
        defaultGrouper.reset();
        return true;
    } catch (const std::exception& failure) {
        // Both groupers are let go before the message, so neither is held while it is being dealt
        // with.
        bandGrouper.reset();
        defaultGrouper.reset();
        shell::VelMsg(failureText(failure), shell::vbOKOnly, "");
        return false;
    }
}

// Shows values that are already worked out and computes nothing itself. exec returns when the
// window is closed, so the window can live on the stack. Exceptions stop here, and the caller gets
// no sign that nothing was shown.
void do_view_CMG(const std::string& locCMG, const std::string& locCMGVer, const std::string& locCMGErrorcode,
                 const std::string& locMotor, const std::string& locCognitive, const std::string& locAge,
                 const std::string& locDLLVer)
{
    try {
        // Owned by the caller's active window, so that it stays off the task bar.
        frmCMG window(QApplication::activeWindow());
        window.showValues(locCMG, locCMGVer, locCMGErrorcode, locMotor, locCognitive, locAge, locDLLVer);
        window.exec();
    } catch (...) {
        // The view is passed over when it cannot be shown.
    }
}

} // namespace casemix
