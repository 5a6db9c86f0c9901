#pragma once

// What the benchmarks that run on an installation share: its making, once per process.

#include "data/tool/DataBuild.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

namespace benchsupport {

// A fresh installation for one benchmark process: the application files and an empty data store
// made by the data build in a temporary folder named after the benchmark and the process, with
// the settings folder inside it.
inline std::filesystem::path makeInstallation(const std::string& name)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("quillet-bench-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "windows");
    ::setenv("QUILLET_WINDIR", (folder / "windows").c_str(), 1);
    const databuild::Module module = databuild::loadModule(QUILLET_DATA_SOURCE);
    databuild::buildApplicationFiles(module, folder);
    databuild::createDataStore(module, folder, {"BENCH", "Bench1"});
    return folder;
}

// The module definition the data build wrote into the installation.
inline std::string moduleDefinition(const std::filesystem::path& folder)
{
    std::ifstream in(folder / "dictionary.xml", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace benchsupport
