/*
 * Stands between callers and the case-mix functions: a run or a view first takes over the caller's
 * folder and the speech setting, then hands its values to do_CMG or do_view_CMG. Calls by name
 * come in through the member table, which unpacks the argument array into strings, calls the same
 * two methods and writes the by-reference arguments back. The folder is kept in the object, while
 * the shell and case-mix states updated on the way live outside it.
 */
#include "casemix/TARVOCMG.h"

#include "casemix/CMGTARVOdll.h"
#include "casemix/CaseMixState.h"

#include "shell/Settings.h"
#include "shell/ShellState.h"
#include "shell/shareable.h"

namespace casemix {

namespace automation = platform::automation;

void TARVOCMG::takeCallerSettings(const std::string& apppath)
{
    // A failure in here does not stop the run or the view; whatever was assigned before the throw
    // stays.
    try {
        appPath_ = shell::QualifyPath(apppath);
        // The library's own folder for the help note it speaks.
        shell::shellState().AppPath = appPath_;
        shell::get_parameter_from_ini(2, "SAPI");
        // With speech on, HelpFile keeps the name an earlier call gave it.
        if (shell::shellState().SpeechEnabled == 0) {
            caseMixState().HelpFile = appPath_ + "keshhelp32.hlp";
        }
    } catch (...) {
        // The computation goes on with the settings it has.
    }
}

bool TARVOCMG::Run_QUILLET_CMG(std::string sStringIn, std::string& locCMG, std::string& locCMGVer,
                               std::string& locCMGErrorcode, std::string& locMotor, std::string& locCognitive,
                               std::string& locAge, std::string& apppath, std::string& locDLLVer)
{
    takeCallerSettings(apppath);
    return do_CMG(sStringIn, locCMG, locCMGVer, locCMGErrorcode, locMotor, locCognitive, locAge, locDLLVer);
}

void TARVOCMG::View_QUILLET_CMG(std::string locCMG, std::string locCMGVer, std::string locCMGErrorcode,
                                std::string locMotor, std::string locCognitive, std::string locAge,
                                std::string& apppath, std::string locDLLVer)
{
    takeCallerSettings(apppath);
    do_view_CMG(locCMG, locCMGVer, locCMGErrorcode, locMotor, locCognitive, locAge, locDLLVer);
}

const automation::MemberTable& TARVOCMG::members() const
{
    static const automation::MemberTable table =
        automation::MemberTable::of<TARVOCMG>()
            .method("Run_QUILLET_CMG", 9,
                    [](TARVOCMG& self, automation::Arguments args) {
                        std::string out[8];
                        // Argument 0 is the record, so out[i] pairs with args[i + 1]: out[6] is
                        // args[7], the folder, and out[7] is args[8], the DLL version.
                        for (int i = 0; i < 8; ++i) {
                            out[i] = args[i + 1].toStringOrEmpty();
                        }
                        const bool ran = self.Run_QUILLET_CMG(args[0].toStringOrEmpty(), out[0], out[1], out[2],
                                                              out[3], out[4], out[5], out[6], out[7]);
                        // Written back even when ran is false, so a caller by name also gets the
                        // values read before a failure.
                        for (int i = 0; i < 8; ++i) {
                            args[i + 1] = automation::Variant(out[i]);
                        }
                        return automation::Variant(ran);
                    })
            .method("View_QUILLET_CMG", 8, [](TARVOCMG& self, automation::Arguments args) {
                // The one parameter View_QUILLET_CMG takes by reference, so it needs a named
                // string and is written back below.
                std::string apppath = args[6].toStringOrEmpty();
                self.View_QUILLET_CMG(args[0].toStringOrEmpty(), args[1].toStringOrEmpty(), args[2].toStringOrEmpty(),
                                      args[3].toStringOrEmpty(), args[4].toStringOrEmpty(), args[5].toStringOrEmpty(),
                                      apppath, args[7].toStringOrEmpty());
                args[6] = automation::Variant(apppath);
            });
    return table;
}

void registerCaseMixClasses(automation::ClassRegistry& registry)
{
    registry.registerClass<TARVOCMG>(TARVOCMG::identity);
}

} // namespace casemix
