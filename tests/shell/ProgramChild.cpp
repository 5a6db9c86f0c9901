// The program as kesh32 runs it (the same engine, start-up, termination handling and event loop),
// for tests that drive it as a process. Message boxes are answered OK by the responder and listed
// on standard output when the program has ended; speech is absent.
//
//   shell_program_child APPFOLDER [USERID PASSWORD [CASEKEY]]
//
// With a user id the user logs on right after start-up; with a case key that case is created and
// opened in data entry. Then "ready" is written on standard output, and the program runs until it
// is ended.

#include "shell/ShellState.h"
#include "shell/TARVOgeneral.h"
#include "shell/basBrenlow.h"

#include "dataentry/basSaveCase.h"
#include "dataentry/korla_dataentry.h"
#include "dataentry/share_dataentry.h"
#include "dictionary/KORLATransact.h"

#include "platform/speech/VoiceRecorder.h"
#include "platform/ui/Responder.h"

#include <QApplication>

#include <cstdio>
#include <string>

namespace {

bool openCase(const std::string& caseKey)
{
    dataentry::share_dataentry& s = dataentry::dataEntryState();
    s.CurrentUserId = shell::shellState().CurrentUserId;
    s.SessionQid = platform::automation::Variant(caseKey);
    s.SessionReabstra = platform::automation::Variant("0");
    return dictionary::KORLATransact().CreateCase(false, false, "KESH", caseKey, "0", false, {}, {}, *s.goptions,
                                                  *s.fields_collection) == "NEW" &&
           dataentry::OpenModule_Case(0, 0, -1, "KESH", caseKey, "0", "KESHORIG", s.CurrentUserId, false,
                                      shell::shellState().AppPath, "");
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2 && argc != 4 && argc != 5) {
        std::fputs("usage: shell_program_child APPFOLDER [USERID PASSWORD [CASEKEY]]\n", stderr);
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    const platform::speech::VoiceRecorder noSpeech(false);
    platform::ui::Responder boxes;
    for (int i = 0; i < 20; ++i) {
        boxes.answer(platform::ui::Answer::Ok);
    }

    dataentry::registerEngineClasses(*shell::shellState().Classes);
    shell::shellState().LeaveDataEntry = [] { dataentry::leaveCaseMarkedInUse(); };
    const auto termination = shell::handleTerminationSignals();
    shell::Main(argv[1]);
    if (argc >= 4 && !shell::shellState().ProgramEnded) {
        if (!shell::validate_login(shell::shellState().MySession->datastorepath, argv[2], argv[3])) {
            std::fputs("the user could not log on\n", stderr);
            return 3;
        }
        if (argc == 5 && !openCase(argv[4])) {
            std::fputs("the case could not be opened\n", stderr);
            return 3;
        }
        std::fputs("ready\n", stdout);
        std::fflush(stdout);
    }
    const int status = shell::runProgram();
    shell::resetShellState();
    dataentry::resetDataEntryState();
    for (const platform::ui::ShownBox& box : boxes.shown()) {
        std::printf("box: %s\n", box.text.c_str());
    }
    return status;
}
