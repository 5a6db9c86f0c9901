/*
 * Connects the shell to classes that live in separate libraries, creating them through the class
 * registry in the shell's state and calling them by member name. Registration comes first, because
 * the layout loader asks that registry for a class by an identity entered here. The engine and the
 * three layout collections are kept in the shell's state for later use. Errors from creating or
 * calling these objects end here, as a false result or ignored.
 */
#include "shell/Neighbours.h"

#include "shell/ShellState.h"

#include "platform/automation/Automation.h"
#include "platform/dao/Recordset.h"

#include <vector>

namespace shell {

namespace automation = platform::automation;
namespace dao = platform::dao;

void registerLibraryClasses()
{
    automation::ClassRegistry& classes = *shellState().Classes;
    classes.setLibraryFolder(shellState().AppPath);
    // Several classes can share one library; the class identity, not the library name, decides
    // whether an entry is already known.
    const struct {
        const char* progId;
        const char* classId;
        const char* library;
    } known[] = {
        {"tarvovalidation.TARVOValidate", TARVOValidateClassId, "tarvovalidation"},
        {"tarvovalidation.EasyValidate", "{2CD72ADD-D431-4728-A806-BD08DA0F3533}", "tarvovalidation"},
        {"tarvovalidation.clsError", "{AFDB37BD-1574-4CFC-966D-538CA28990BD}", "tarvovalidation"},
        {"tarvoreport.QUILLETReport", QUILLETReportClassId, "tarvoreport"},
        {"tarvoprint.TARVOPrint", TARVOPrintClassId, "tarvoprint"},
        {"tarvocmg.TARVOCMG", TARVOCMGClassId, "tarvocmg"},
    };
    for (const auto& entry : known) {
        // An identity that is already registered keeps its existing entry.
        if (!classes.isRegistered(entry.classId)) {
            classes.registerLibraryClass({entry.progId, entry.classId}, entry.library);
        }
    }
}

bool loadDataEntryEngine(const std::string& definitionText)
{
    ShellState& state = shellState();
    try {
        state.DataEntryEngine = state.Classes->CreateObject(DataEntryEngineProgId);
    } catch (const std::exception&) {
        // A failed creation leaves the old pointer in place, so an engine from an earlier load is
        // dropped here; after false the state holds none.
        state.DataEntryEngine.reset();
        return false;
    }
    try {
        // In archive mode the engine works on the active archive instead of the data store.
        const bool archive = state.MySession->ArchiveMode;
        // The arguments go by position, so their order and number must stay as the engine expects.
        // In archive mode an ArchiveDB of "A1" is passed as "A1.MDB" together with its path;
        // otherwise both are empty text.
        std::vector<automation::Variant> args{automation::Variant(state.AppPath),
                                              automation::Variant("KESH"),
                                              automation::Variant(state.AppPath),
                                              automation::Variant(definitionText),
                                              automation::Variant(true),
                                              automation::Variant(archive ? state.MySession->ArchiveDB + ".MDB" : ""),
                                              automation::Variant(archive ? state.MySession->ArchivePath : ""),
                                              automation::Variant(""),
                                              automation::Variant("KESH")};
        automation::Invoke(*state.DataEntryEngine, "ModuleLoad", args);
    } catch (const std::exception&) {
        // The engine keeps what it could load; its result is not tested.
    }
    // True means that the engine exists, not that the module loaded: an error from ModuleLoad also
    // ends here.
    return true;
}

void releaseDataEntryEngine()
{
    ShellState& state = shellState();
    // With no engine there is nothing to tell, so a second call does no harm. The engine is told
    // before the pointer is dropped, as it cannot be reached afterwards.
    if (state.DataEntryEngine) {
        try {
            automation::Invoke(*state.DataEntryEngine, "TerminateClasss");
        } catch (const std::exception&) {
            // Releasing goes on whatever the engine says.
        }
    }
    state.DataEntryEngine.reset();
}

bool loadRecordLayouts(const std::string& dictionaryPath)
{
    ShellState& state = shellState();
    try {
        const auto validate = state.Classes->CreateObject(TARVOValidateClassId);
        std::vector<automation::Variant> args{automation::Variant(dictionaryPath), automation::Variant("")};
        // The collections are loaded into the validation object first; the three properties read
        // below hand them over to the state, where they outlast this local object.
        automation::Invoke(*validate, "LoadCollections", args);
        state.TarvoVars = automation::GetProperty(*validate, "TARVOVars").toCollection();
        state.TarvoHeaderVars = automation::GetProperty(*validate, "HeaderVars").toCollection();
        state.TarvoTrailerVars = automation::GetProperty(*validate, "TrailerVars").toCollection();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace shell
