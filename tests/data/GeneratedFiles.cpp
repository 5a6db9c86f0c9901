/*
 * Builds the module's files on first request and hands the same folders to every later caller in
 * the process. Each folder lies under one temporary folder named after the process id, which a
 * global test environment removes after the last test. Callers share the application folder and
 * the data store, so a test that writes should use a scratch folder of its own.
 */
#include "GeneratedFiles.h"

#include "data/tool/DataBuild.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace datatest {
namespace {

namespace fs = std::filesystem;

fs::path processFolder()
{
    static const fs::path folder = [] {
        const fs::path f = fs::temp_directory_path() / ("quillet-datafiles-" + std::to_string(::getpid()));
        // A folder left by an earlier process with the same id would otherwise mix old files into
        // this run.
        fs::remove_all(f);
        fs::create_directories(f);
        return f;
    }();
    return folder;
}

const databuild::Module& module()
{
    static const databuild::Module m = databuild::loadModule(QUILLET_DATA_SOURCE);
    return m;
}

class CleanUp : public ::testing::Environment {
public:
    void TearDown() override { fs::remove_all(processFolder()); }
};

// GoogleTest takes ownership of the environment, so it is not deleted here.
const auto* const cleanUp = ::testing::AddGlobalTestEnvironment(new CleanUp);

} // namespace

fs::path scratchFolder(const std::string& name)
{
    const fs::path folder = processFolder() / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

const fs::path& appFolder()
{
    static const fs::path folder = [] {
        const fs::path f = scratchFolder("app");
        databuild::buildApplicationFiles(module(), f);
        return f;
    }();
    return folder;
}

const fs::path& dataStoreFolder()
{
    static const fs::path folder = [] {
        const fs::path f = scratchFolder("store");
        databuild::createDataStore(module(), f, {adminId, adminPassword});
        return f;
    }();
    return folder;
}

} // namespace datatest
