// quillet-mkdata: makes the KESH module's database files from the text under data/.
//
//   quillet-mkdata check      [--data DIR]
//   quillet-mkdata app        [--data DIR] [--out DIR]
//   quillet-mkdata form       [--data DIR] [--out DIR]
//   quillet-mkdata datastore  [--data DIR] [--folder DIR] [--admin USERID] [--password-stdin]
//
// DIR of --out and --folder defaults to the folder of this program (the application folder).

#include "data/tool/DataBuild.h"
#include "data/tool/DataError.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// parse returns nothing for a command line it cannot accept, and main then prints this text to
// standard error and exits with 2.
constexpr const char* usage =
    "usage: quillet-mkdata check     [--data DIR]\n"
    "       quillet-mkdata app       [--data DIR] [--out DIR]\n"
    "       quillet-mkdata form      [--data DIR] [--out DIR]\n"
    "       quillet-mkdata datastore [--data DIR] [--folder DIR] [--admin USERID] [--password-stdin]\n";

// The parsed command line. An empty out or admin means the option was absent, which run and
// askAdministrator tell apart from a given value.
struct Options {
    std::string command;
    fs::path data = QUILLET_DATA_SOURCE;
    std::optional<fs::path> out;
    std::optional<std::string> admin;
    bool passwordFromStdin = false;
};

// Reads the link that Linux keeps to the running executable, so the result does not depend on the
// current directory. A link that cannot be read throws.
fs::path programFolder()
{
    return fs::read_symlink("/proc/self/exe").parent_path();
}

// Options are accepted in any order after the command, and with any command, even one that ignores
// them. A repeated option keeps its last value.
std::optional<Options> parse(const std::vector<std::string>& args)
{
    if (args.empty())
        return std::nullopt;
    Options options;
    options.command = args[0];
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        // An option that needs a value but stands last is refused: for "app --out", i is 1 and the
        // size 2, so 2 < 2 is false and the chain falls through to the final else.
        const bool hasValue = i + 1 < args.size();
        if (a == "--data" && hasValue)
            options.data = args[++i];
        else if ((a == "--out" || a == "--folder") && hasValue)
            options.out = fs::path(args[++i]);
        else if (a == "--admin" && hasValue)
            options.admin = args[++i];
        else if (a == "--password-stdin")
            options.passwordFromStdin = true;
        else
            return std::nullopt;
    }
    if (options.command != "check" && options.command != "app" && options.command != "form" &&
        options.command != "datastore")
        return std::nullopt;
    return options;
}

// One line from the terminal; with echo off for a password.
std::string askTerminal(const std::string& prompt, bool secret)
{
    // Opens the controlling terminal itself, so the questions still work when standard input or
    // output is redirected.
    std::FILE* tty = std::fopen("/dev/tty", "r+");
    if (!tty)
        throw databuild::DataError("no terminal to ask on; give the user id with --admin and the password with --password-stdin");
    std::fputs(prompt.c_str(), tty);
    // The prompt has no newline, so it must be flushed to appear before the read waits.
    std::fflush(tty);
    termios saved{};
    const int fd = fileno(tty);
    // saved holds real settings only if tcgetattr succeeded, so hide also decides whether there is
    // anything to restore below.
    const bool hide = secret && tcgetattr(fd, &saved) == 0;
    if (hide) {
        termios quiet = saved;
        quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
        tcsetattr(fd, TCSAFLUSH, &quiet);
    }
    std::string line;
    // End of input closes the answer just as a newline does, so the result may be empty.
    for (int c = std::fgetc(tty); c != EOF && c != '\n'; c = std::fgetc(tty))
        line += static_cast<char>(c);
    if (hide) {
        // The terminal keeps its settings after the program ends, so echo must be switched back on
        // here. The user's own Enter was not echoed, hence the extra newline.
        tcsetattr(fd, TCSAFLUSH, &saved);
        std::fputs("\n", tty);
    }
    std::fclose(tty);
    return line;
}

// Takes each answer from the options where given and asks on the terminal for the rest.
databuild::Administrator askAdministrator(const Options& options)
{
    databuild::Administrator admin;
    admin.userId = options.admin ? *options.admin : askTerminal("User ID of the first systems administrator: ", false);
    // The result is dropped: admin keeps the id as entered, and run calls the function again for
    // its closing message.
    databuild::checkedUserId(admin.userId);
    if (options.passwordFromStdin) {
        // Reads a single line without asking twice. If there is none, the password stays empty and
        // goes to the check below in that state.
        std::getline(std::cin, admin.password);
    } else {
        admin.password = askTerminal("Password (1 to 8 letters and digits): ", true);
        databuild::checkPassword(admin.password);
        if (askTerminal("Password again: ", true) != admin.password)
            throw databuild::DataError("the two passwords differ; nothing was created");
    }
    databuild::checkPassword(admin.password);
    return admin;
}

// Loads the module before looking at the command, so check does the same loading as the commands
// that write.
int run(const Options& options)
{
    const databuild::Module module = databuild::loadModule(options.data);
    if (options.command == "check") {
        std::cout << "The KESH module's data is consistent: " << module.layout.variables.size() << " variables in "
                  << module.layout.tables.size() << " storage tables.\n";
        return 0;
    }
    const fs::path folder = options.out.value_or(programFolder());
    if (options.command == "app") {
        databuild::buildApplicationFiles(module, folder);
        return 0;
    }
    if (options.command == "form") {
        databuild::buildForm(module, folder);
        return 0;
    }
    // parse admits four commands, so only datastore gets this far. The administrator is settled
    // first, so two differing passwords end the run before anything is created.
    const databuild::Administrator admin = askAdministrator(options);
    databuild::createDataStore(module, folder, admin);
    std::cout << "Created the data store in " << folder.string() << " with the systems administrator "
              << databuild::checkedUserId(admin.userId) << ".\n";
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const auto options = parse(std::vector<std::string>(argv + 1, argv + argc));
    if (!options) {
        std::cerr << usage;
        return 2;
    }
    // Exceptions from loading, asking and building end here as one message and exit code 1,
    // distinct from 2 for wrong usage.
    try {
        return run(*options);
    } catch (const std::exception& e) {
        std::cerr << "quillet-mkdata: " << e.what() << "\n";
        return 1;
    }
}
