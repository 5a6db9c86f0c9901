#pragma once

// An installation made from the module's own text by the data build: the application folder
// (dictionary, registry, module definition, what's new) and a data store with its first
// administrator, in a temporary folder of the test. Built once per test program and copied.

#include "ShellTestSupport.h"

#include "data/tool/DataBuild.h"
#include "shell/PasswordHash.h"
#include "tests/support/ApplicationEnvironment.h"

#include <QApplication>

#include <filesystem>
#include <memory>

namespace shell::test {

inline constexpr const char* AdminId = "ADMIN";
inline constexpr const char* AdminPassword = "pass1";

// The one application object of the test program; the shell's state, which holds windows, goes first.
inline ::testing::Environment* const applicationEnvironment = testsupport::addApplicationEnvironment(resetShellState);

class KeshFixture : public ShellTest {
protected:
    KeshFixture()
    {
        namespace fs = std::filesystem;
        fs::create_directories(appFolder());
        fs::create_directories(storeFolder());
        for (const auto& entry : fs::directory_iterator(templates().app)) {
            fs::copy_file(entry.path(), fs::path(appFolder()) / entry.path().filename());
        }
        for (const auto& entry : fs::directory_iterator(templates().store)) {
            fs::copy_file(entry.path(), fs::path(storeFolder()) / entry.path().filename());
        }
        registerDataStore(storeFolder());
    }

    std::string appFolder() const { return folder() + "app/"; }
    std::string storeFolder() const { return folder() + "store/"; }

    // The data-store folder of module KESH in FILES.MDB.
    void registerDataStore(const std::string& path)
    {
        auto registry = platform::dao::OpenDatabase(appFolder() + "FILES.MDB");
        registry.Execute("UPDATE sampreas SET datastorpath = ? WHERE studyname = 'KESH'", {platform::dao::Variant(path)});
        registry.Close();
    }

    platform::dao::Database openStore() const { return platform::dao::OpenDatabase(storeFolder() + "KESH.MDB"); }

    // Adds a user to the data store; a password stored as given when plainText, hashed otherwise.
    void addUser(const std::string& logname, const std::string& password, const std::string& tag, int specialflag = 0,
                 bool plainText = false)
    {
        auto store = openStore();
        store.Execute("INSERT INTO employee (logname, password, tag, specialflag, ison) VALUES (?, ?, ?, ?, ' ')",
                      {platform::dao::Variant(logname),
                       platform::dao::Variant(plainText ? password : hashPassword(password)),
                       platform::dao::Variant(tag), platform::dao::Variant(specialflag)});
        store.Close();
    }

    // One column of a user's row, Null as "".
    std::string userColumn(const std::string& logname, const std::string& column) const
    {
        auto store = openStore();
        auto row = store.OpenRecordset("SELECT * FROM employee WHERE logname = ?", platform::dao::dbOpenSnapshot,
                                       {platform::dao::Variant(logname)});
        const std::string value = row.EOF_() ? std::string("<no row>") : row.Fields(column).Value().toString();
        row.Close();
        store.Close();
        return value;
    }

    // Answers the next message boxes with OK.
    void expectMessages(int count)
    {
        for (int i = 0; i < count; ++i) {
            boxes.answer(platform::ui::Answer::Ok);
        }
    }

    std::vector<std::string> shownTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& box : boxes.shown()) {
            texts.push_back(box.text);
        }
        return texts;
    }

private:
    struct Templates {
        QTemporaryDir root;
        std::string app;
        std::string store;
    };

    static const Templates& templates()
    {
        static const std::unique_ptr<Templates> made = [] {
            auto t = std::make_unique<Templates>();
            t->app = t->root.path().toStdString() + "/app";
            t->store = t->root.path().toStdString() + "/store";
            const databuild::Module module = databuild::loadModule(QUILLET_DATA_SOURCE);
            std::filesystem::create_directories(t->app);
            databuild::buildApplicationFiles(module, t->app);
            databuild::createDataStore(module, t->store, {AdminId, AdminPassword});
            return t;
        }();
        return *made;
    }
};

} // namespace shell::test
