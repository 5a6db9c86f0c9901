/*
 * Checks how folders and file names are worked out: the settings folder from the environment, the
 * program's own folder, the joining of a folder and a name, and the search for a file whose name
 * differs in case. The environment tests put their variables in place through scoped guards, so no
 * setting leaks into the next test. The file name tests work on real files in a temporary folder
 * and need a file system that tells upper from lower case.
 */
#include "platform/win/Folders.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

namespace pw = platform::win;

namespace {

// Sets or removes an environment variable for one test and puts it back afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value)
        : name_(name)
    {
        // The old value is copied before set() runs, because the pointer from getenv() may no
        // longer hold it once the variable is changed.
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        set(value);
    }
    // A variable that was unset before has no old value, and set() then removes it again instead
    // of leaving it empty.
    ~ScopedEnv() { set(old_); }
    // A copy would put the old value back a second time, possibly in the middle of another test.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void set(const std::optional<std::string>& value)
    {
        // No value and an empty value are different cases: the first removes the variable, the
        // second sets it to "".
        if (value) {
            ::setenv(name_, value->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    // The pointer is kept, not the text, so the name must outlive this object; the callers pass
    // string literals.
    const char* name_;
    std::optional<std::string> old_;
};

// In the three inputs nullopt stands for a variable that is not set, which is not the same as an
// empty one.
struct WindowsFolderCase {
    std::optional<std::string> windir;
    std::optional<std::string> xdg;
    std::optional<std::string> home;
    std::string expected;
};

// GoogleTest finds this by the type of its argument and uses it to describe a failing case.
void PrintTo(const WindowsFolderCase& c, std::ostream* out)
{
    const auto show = [](const std::optional<std::string>& v) { return v ? "\"" + *v + "\"" : std::string("unset"); };
    *out << "windir " << show(c.windir) << ", xdg " << show(c.xdg) << ", home " << show(c.home);
}

class WindowsFolderTest : public testing::TestWithParam<WindowsFolderCase> {};

TEST_P(WindowsFolderTest, FollowsTheEnvironment)
{
    const WindowsFolderCase& c = GetParam();
    // All three guards must be alive during the call below, so that none of the tester's own
    // settings can decide the result.
    const ScopedEnv windir("QUILLET_WINDIR", c.windir);
    const ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
    const ScopedEnv home("HOME", c.home);
    EXPECT_EQ(pw::windowsFolder(), c.expected);
}

// The rows run down the order of preference. A non-empty QUILLET_WINDIR is taken as it is; then an
// absolute XDG_CONFIG_HOME with "quillet" added; then ".config/quillet" under HOME. An empty first
// variable counts as unset, a relative XDG path is passed over, and with nothing set the result is
// empty.
INSTANTIATE_TEST_SUITE_P(
    Environments, WindowsFolderTest,
    testing::Values(WindowsFolderCase{"/srv/win", "/cfg", "/home/u", "/srv/win"},
                    WindowsFolderCase{"", "/cfg", "/home/u", "/cfg/quillet"},
                    WindowsFolderCase{std::nullopt, "/cfg/", "/home/u", "/cfg/quillet"},
                    WindowsFolderCase{std::nullopt, "relative/cfg", "/home/u", "/home/u/.config/quillet"},
                    WindowsFolderCase{std::nullopt, std::nullopt, "/home/u", "/home/u/.config/quillet"},
                    WindowsFolderCase{std::nullopt, std::nullopt, std::nullopt, ""}));

TEST(ApplicationFolderTest, IsTheFolderOfThisProgram)
{
    const std::string folder = pw::applicationFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.front(), '/');
    EXPECT_NE(folder.back(), '/');
    // The C library's short name of the running program, joined to the folder, must lead to a real
    // file. That shows the folder is the program's and not merely the current one.
    EXPECT_TRUE(std::filesystem::is_regular_file(pw::joinPath(folder, program_invocation_short_name)));
}

struct JoinCase {
    std::string folder;
    std::string name;
    std::string expected;
};

void PrintTo(const JoinCase& c, std::ostream* out)
{
    *out << '"' << c.folder << "\" + \"" << c.name << '"';
}

class JoinPathTest : public testing::TestWithParam<JoinCase> {};

TEST_P(JoinPathTest, PutsOneSeparatorBetween)
{
    EXPECT_EQ(pw::joinPath(GetParam().folder, GetParam().name), GetParam().expected);
}

// Slashes at the joint collapse into one, so "/data//" and "/MAIN.DB" give "/data/MAIN.DB". An
// empty folder adds no slash, which would turn a relative name into an absolute one, and an empty
// name leaves the folder with a closing slash.
INSTANTIATE_TEST_SUITE_P(Paths, JoinPathTest,
                         testing::Values(JoinCase{"/data", "MAIN.DB", "/data/MAIN.DB"},
                                         JoinCase{"/data/", "MAIN.DB", "/data/MAIN.DB"},
                                         JoinCase{"/data//", "/MAIN.DB", "/data/MAIN.DB"},
                                         JoinCase{"/", "etc", "/etc"},
                                         JoinCase{"", "MAIN.DB", "MAIN.DB"},
                                         JoinCase{"rel/Dir", "Sub/File.txt", "rel/Dir/Sub/File.txt"},
                                         JoinCase{"/data", "", "/data/"}));

TEST(ResolveFileNameTest, FindsAnotherSpellingInsideItsFolder)
{
    const TempFolder folder;
    writeFile(folder.path("APPDICT.DB"), "x");
    EXPECT_EQ(pw::resolveFileName(folder.path("AppDict.db")), folder.path("APPDICT.DB"));
    EXPECT_EQ(pw::resolveFileName(folder.path("APPDICT.DB")), folder.path("APPDICT.DB"));
}

TEST(ResolveFileNameTest, PrefersTheExactSpellingThenTheFirstName)
{
    const TempFolder folder;
    writeFile(folder.path("main.db"), "x");
    writeFile(folder.path("Main.db"), "x");
    writeFile(folder.path("MAIN.DB"), "x");
    EXPECT_EQ(pw::resolveFileName(folder.path("Main.db")), folder.path("Main.db"));
    // No file is spelled "main.DB", while all three match without regard to case. "MAIN.DB" wins
    // as the first in byte order, where capitals come before small letters, so the answer does not
    // hang on the order of the directory listing.
    EXPECT_EQ(pw::resolveFileName(folder.path("main.DB")), folder.path("MAIN.DB"));
}

TEST(ResolveFileNameTest, LeavesAMissingFileAsTyped)
{
    const TempFolder folder;
    writeFile(folder.path("other.db"), "x");
    EXPECT_EQ(pw::resolveFileName(folder.path("MAIN.DB")), folder.path("MAIN.DB"));
    // A folder that cannot be listed is no error; the path comes back as given.
    EXPECT_EQ(pw::resolveFileName(folder.path("nofolder/MAIN.DB")), folder.path("nofolder/MAIN.DB"));
    EXPECT_EQ(pw::resolveFileName(""), "");
}

TEST(ResolveFileNameTest, MatchesOnlyTheLastElement)
{
    const TempFolder folder;
    std::filesystem::create_directory(folder.path("Data"));
    writeFile(folder.path("Data/FILES.DB"), "x");
    EXPECT_EQ(pw::resolveFileName(folder.path("Data/files.db")), folder.path("Data/FILES.DB"));
    // The folder is called "Data", so "data" is not found and the path stays unchanged, even
    // though the file name alone would have matched.
    EXPECT_EQ(pw::resolveFileName(folder.path("data/files.db")), folder.path("data/files.db"));
}

} // namespace
