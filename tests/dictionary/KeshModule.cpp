/*
 * Gives each test fresh copies of the KESH files below a temporary folder named after the process
 * id. The files are built at the first request and copied from then on. A global test environment
 * creates the settings folder before the tests run and deletes everything afterwards.
 */
#include "KeshModule.h"

#include "TestDatabases.h"

#include "data/tool/DataBuild.h"
#include "shell/Settings.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <unistd.h>

namespace dictionarytest {

namespace fs = std::filesystem;

namespace {

fs::path processFolder()
{
    static const fs::path folder = [] {
        const fs::path f = fs::temp_directory_path() / ("quillet-dictionary-" + std::to_string(::getpid()));
        // An earlier process with the same id may have left its folder behind.
        fs::remove_all(f);
        fs::create_directories(f);
        return f;
    }();
    return folder;
}

// The settings folder (and with it the error log) is the process's own, never the user's.
class TestProcess : public ::testing::Environment {
public:
    void SetUp() override
    {
        const fs::path windows = processFolder() / "windows";
        fs::create_directories(windows / "KESHPRINT");
        ::setenv("QUILLET_WINDIR", windows.c_str(), 1);
    }
    void TearDown() override { fs::remove_all(processFolder()); }
};

// Registers the environment before main runs; GoogleTest takes ownership and deletes it.
const auto* const cleanUp = ::testing::AddGlobalTestEnvironment(new TestProcess);

// The files are made once per process and copied for each test.
const fs::path& madeOnce()
{
    static const fs::path folder = [] {
        const fs::path f = processFolder() / "made";
        fs::create_directories(f);
        const databuild::Module module = databuild::loadModule(QUILLET_DATA_SOURCE);
        databuild::buildApplicationFiles(module, f);
        databuild::createDataStore(module, f, {"TESTADM", "Pass1wd"});
        return f;
    }();
    return folder;
}

} // namespace

fs::path keshFolder(const std::string& name)
{
    const fs::path folder = processFolder() / name;
    // Calling again with the same name deletes the earlier copy, so its databases should no longer
    // be in use by then.
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const auto& entry : fs::directory_iterator(madeOnce())) {
        fs::copy_file(entry.path(), folder / entry.path().filename());
    }
    return folder;
}

std::string errorLog()
{
    const std::string folder = shell::settingsFolder();
    return folder.empty() ? std::string() : readFile(folder + std::string(shell::ErrorLogName));
}

std::string keshDefinition()
{
    return readFile((madeOnce() / "dictionary.xml").string());
}

} // namespace dictionarytest
