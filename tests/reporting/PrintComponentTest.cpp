// A program that is not Quillet: it loads libtarvoprint.so from the application folder through the
// class registry and prints a record; the library loads the layout through the validation library
// beside it and hands the form to the reader.

#include "tests/support/TempFolder.h"

#include "platform/automation/Automation.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace automation = platform::automation;
namespace fs = std::filesystem;

TEST(PrintComponent, AnotherProgramPrintsARecordThroughTheRegistry)
{
    int argc = 1;
    char name[] = "other-program";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);

    testsupport::TempFolder folder;
    const fs::path reader = folder / "reader";
    const fs::path given = folder / "given.fdf";
    std::ofstream(reader) << "#!/bin/sh\necho \"$1\" > '" << (folder / "mode").string() << "'\ncat \"$2\" > '"
                          << given.string() << "'\necho ready\n";
    ::chmod(reader.c_str(), 0700);
    fs::create_directories(folder / "print");
    // The program's own copy of the application's data files.
    const fs::path app = folder / "app";
    fs::create_directories(app);
    for (const char* file : {"KESHDICT.MDB", "printer.mdb", "TARVOFORM.PDF"}) {
        fs::copy_file(fs::path(PRINT_LIBRARY_FOLDER) / file, app / file);
    }

    automation::ClassRegistry registry(PRINT_LIBRARY_FOLDER);
    registry.registerLibraryClass({"tarvoprint.TARVOPrint", "{EB56DE55-FDE7-4698-A141-04A01A3AEC06}"}, "tarvoprint");
    const auto printer = registry.CreateObject("tarvoprint.TARVOPrint");

    std::string record(1258, ' ');
    record.replace(0, 2, "B2");
    record.replace(257, 5, "SMITH"); // the last name, columns 258-275
    std::vector<automation::Variant> args{
        automation::Variant(record), automation::Variant(app.string()), automation::Variant(app.string()),
        automation::Variant(true),   automation::Variant(false),                 automation::Variant("SMITH"),
        automation::Variant("Original"), automation::Variant(reader.string()),  automation::Variant(false),
        automation::Variant((folder / "print").string())};
    EXPECT_TRUE(automation::Invoke(*printer, "Print_TARVO_from_1260Data", args).toBool());
    std::ifstream in(given, std::ios::binary);
    std::ostringstream fdf;
    fdf << in.rdbuf();
    EXPECT_NE(fdf.str().find("<< /T (5A)/V (SMITH             ) >> "), std::string::npos) << fdf.str().substr(0, 200);
    EXPECT_TRUE(fs::exists(folder / "print" / "TARVOFORM.PDF"));
    EXPECT_FALSE(automation::GetProperty(*printer, "PrintCancelled").toBool());
}

} // namespace
