#pragma once

// An application folder made by the data build (dictionary, field map, form) in a temporary
// folder, a print folder, fake reader programs that record their arguments, and the record layout
// loaded from the dictionary through the validation class.

#include "PrintingFixture.h"

#include "data/tool/DataBuild.h"
#include "platform/ui/Responder.h"
#include "reporting/tarvoprint/PrintState.h"
#include "shell/Neighbours.h"
#include "shell/ShellState.h"
#include "validation/ValidationClasses.h"

#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace printingtest {

namespace fs = std::filesystem;

class PrintInstallation : public ::testing::Test {
protected:
    PrintInstallation()
    {
        printing::resetPrintState();
        auto& classes = *shell::shellState().Classes;
        if (!classes.isRegistered(shell::TARVOValidateClassId)) {
            validation::registerValidationClasses(classes);
        }
        fs::create_directories(app());
        fs::create_directories(print());
        for (const auto& entry : fs::directory_iterator(templateFolder())) {
            fs::copy_file(entry.path(), app() / entry.path().filename());
        }
    }
    ~PrintInstallation() override { printing::resetPrintState(); }

    fs::path app() const { return folder / "app"; }
    fs::path print() const { return folder / "print"; }
    fs::path argumentLog() const { return folder / "reader-arguments.txt"; }

    // A reader that records its arguments (joined by "|") and the FDF file it was given, then
    // behaves as the body says.
    fs::path fakeReader(const std::string& name, const std::string& body) const
    {
        const fs::path program = folder / name;
        writeFile(program, "#!/bin/sh\nprintf '%s|' \"$@\" >> '" + argumentLog().string() +
                               "'\necho >> '" + argumentLog().string() + "'\ncat \"$2\" > '" +
                               (folder / "given.fdf").string() + "' 2>/dev/null\n" + body + "\n");
        ::chmod(program.c_str(), 0700);
        return program;
    }
    // Opens its window and keeps it open until it is asked to end.
    fs::path keptOpenReader() const { return fakeReader("kept-open", "echo ready\nexec sleep 600"); }
    // Opens its window, and the person closes it at once.
    fs::path closingReader() const { return fakeReader("closing", "echo ready\nexit 0"); }
    // Never opens its window.
    fs::path neverReadyReader() const { return fakeReader("never-ready", "exec sleep 600"); }

    std::vector<std::string> readerCalls() const
    {
        std::vector<std::string> calls;
        std::istringstream lines(readFile(argumentLog()));
        for (std::string line; std::getline(lines, line);) {
            calls.push_back(line);
        }
        return calls;
    }
    std::string givenFdf() const { return readFile(folder / "given.fdf"); }

    // The assessment layout of the dictionary, through the validation class.
    static std::shared_ptr<platform::automation::Collection> dictionaryLayout(const fs::path& appFolder)
    {
        namespace automation = platform::automation;
        const auto validate = shell::shellState().Classes->CreateObject(shell::TARVOValidateClassId);
        std::vector<automation::Variant> args{automation::Variant((appFolder / "KESHDICT.MDB").string()),
                                              automation::Variant("")};
        automation::Invoke(*validate, "LoadCollections", args);
        return automation::GetProperty(*validate, "TARVOVars").toCollection();
    }

    // A line of the given record type with the patient's last name and birth date in their places.
    static std::string recordLine(const std::string& type, const std::string& lastName)
    {
        namespace automation = platform::automation;
        static const auto layout = dictionaryLayout(templateFolder());
        std::string line(1258, ' ');
        line.replace(0, 2, type);
        const auto place = [&](const char* location, const std::string& value) {
            const automation::Variant item = layout->Item(location);
            line.replace(static_cast<std::size_t>(automation::GetProperty(item, "StartPos").toInt32() - 1), value.size(),
                         value);
        };
        place("5A", lastName);
        place("6", "19400102");
        place("9A", "1");
        line[1257] = '%';
        return line;
    }

    testsupport::TempFolder folder;
    // A box no test expects ends the test program instead of waiting for a person.
    platform::ui::Responder unexpectedBoxes;

private:
    static const fs::path& templateFolder()
    {
        static const QTemporaryDir root;
        static const fs::path made = [] {
            const fs::path f = fs::path(root.path().toStdString()) / "app";
            const databuild::Module module = databuild::loadModule(QUILLET_DATA_SOURCE);
            databuild::buildApplicationFiles(module, f);
            databuild::buildForm(module, f);
            return f;
        }();
        return made;
    }
};

} // namespace printingtest
