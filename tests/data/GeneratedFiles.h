#pragma once

// The files the build makes, made once per test process from data/ into a temporary folder with
// the same library the build uses.

#include <filesystem>
#include <string>

namespace datatest {

// The application folder's files (KESHDICT.MDB, FILES.MDB, EXPORT.MDB, ICD9.MDB, ...).
const std::filesystem::path& appFolder();

// A fresh data store (KESH.MDB, KESHTRACK.MDB, KESHARCH.MDB) with the administrator below.
const std::filesystem::path& dataStoreFolder();

inline const std::string adminId = "testadm";
inline const std::string adminPassword = "Pass1wd";

// A new empty folder of this process's temporary folder.
std::filesystem::path scratchFolder(const std::string& name);

} // namespace datatest
