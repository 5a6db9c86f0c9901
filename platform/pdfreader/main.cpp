// The PDF reader: fills a form from an FDF file and shows it, prints it, or saves it filled.
//
//   quillet-pdfreader FILE.pdf                          shows the file
//   quillet-pdfreader /p FILE.fdf                       fills, shows, opens the print dialog
//   quillet-pdfreader [--print-to-file OUT.pdf] /t FILE.fdf DEVICE DRIVER PORT
//                                                       fills, prints to the queue DEVICE (or into
//                                                       OUT.pdf) without a dialog, ends
//   quillet-pdfreader --save-filled OUT.pdf FILE.fdf    fills and writes OUT.pdf, no window
//
// Once its window shows (with /t: once printing starts) it writes "ready" on standard output; it
// ends when its window closes or it is asked to end. A bad FDF file, a missing form or an unknown
// field ends it with status 1 and a message on standard error; a wrong command line with status 2.

#include "platform/pdfreader/FdfDocument.h"
#include "platform/pdfreader/FormFiller.h"
#include "platform/pdfreader/PdfPages.h"
#include "platform/pdfreader/ReaderWindow.h"

#include "platform/win/TerminationSignals.h"

#include <QApplication>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace reader = platform::pdfreader;

constexpr const char* Usage =
    "usage: quillet-pdfreader FILE.pdf\n"
    "       quillet-pdfreader /p FILE.fdf\n"
    "       quillet-pdfreader [--print-to-file OUT.pdf] /t FILE.fdf DEVICE DRIVER PORT\n"
    "       quillet-pdfreader --save-filled OUT.pdf FILE.fdf\n";

enum class Mode { Show, PrintWithDialog, PrintSilently, SaveFilled };

struct Command {
    Mode mode = Mode::Show;
    fs::path input;
    std::optional<fs::path> output; // --save-filled or --print-to-file
    std::string device;
};

std::optional<Command> parse(const std::vector<std::string>& args)
{
    Command command;
    std::size_t i = 0;
    if (args.size() == 3 && args[0] == "--save-filled") {
        return Command{Mode::SaveFilled, args[2], fs::path(args[1]), {}};
    }
    if (args.size() >= 2 && args[0] == "--print-to-file") {
        command.output = fs::path(args[1]);
        i = 2;
    }
    const std::size_t left = args.size() - i;
    if (left == 5 && args[i] == "/t") {
        command.mode = Mode::PrintSilently;
        command.input = args[i + 1];
        command.device = args[i + 2];
        return command;
    }
    if (command.output) {
        return std::nullopt;
    }
    if (left == 2 && args[i] == "/p") {
        command.mode = Mode::PrintWithDialog;
        command.input = args[i + 1];
        return command;
    }
    if (left == 1 && args[i] != "/p" && args[i] != "/t" && !args[i].starts_with("--")) {
        command.input = args[i];
        return command;
    }
    return std::nullopt;
}

bool isFdf(const fs::path& file)
{
    std::string extension = file.extension().string();
    for (char& c : extension) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return extension == ".fdf";
}

void sayReady()
{
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
}

int fail(const std::string& message)
{
    std::cerr << "quillet-pdfreader: " << message << "\n";
    return 1;
}

// The file to show or print: the PDF itself, or the FDF file's form filled in the private folder.
fs::path documentToUse(const Command& command, const QTemporaryDir& privateFolder, QString& title)
{
    if (!isFdf(command.input)) {
        if (!fs::is_regular_file(command.input)) {
            throw reader::FdfError("The file " + command.input.string() + " does not exist.");
        }
        title = QString::fromStdString(command.input.filename().string());
        return command.input;
    }
    const reader::FdfDocument fdf = reader::FdfDocument::read(command.input);
    const fs::path form = fdf.formPath(command.input);
    const fs::path filled = fs::path(privateFolder.path().toStdString()) / form.filename();
    reader::fillForm(form, fdf.fields, filled);
    title = QString::fromStdString(form.filename().string());
    return filled;
}

int printSilently(const Command& command, const fs::path& document)
{
    QPrinter printer(QPrinter::HighResolution);
    if (command.output) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(command.output->string()));
    } else {
        const QPrinterInfo queue = QPrinterInfo::printerInfo(QString::fromStdString(command.device));
        if (command.device.empty()) {
            return fail("No printer is set up.");
        }
        if (queue.isNull()) {
            return fail("There is no printer " + command.device + ".");
        }
        printer.setPrinterName(queue.printerName());
    }
    const reader::PdfPages pages(QString::fromStdString(document.string()));
    sayReady();
    pages.print(printer);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const auto command = parse(std::vector<std::string>(argv + 1, argv + argc));
    if (!command) {
        std::cerr << Usage;
        return 2;
    }
    if (command->mode == Mode::SaveFilled) {
        try {
            reader::fillFromFdf(command->input, *command->output);
            return 0;
        } catch (const std::exception& failure) {
            return fail(failure.what());
        }
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("PDF Reader"));
    // The filled copy lives in a folder of its own, readable by this user only, removed on exit.
    const QTemporaryDir privateFolder(QDir::tempPath() + QStringLiteral("/pdfreader-XXXXXX"));
    if (!privateFolder.isValid()) {
        return fail("No private temporary folder can be made.");
    }
    platform::win::TerminationSignals endRequests;
    QObject::connect(&endRequests, &platform::win::TerminationSignals::requested, &app, [] { QApplication::exit(0); });
    try {
        QString title;
        const fs::path document = documentToUse(*command, privateFolder, title);
        if (command->mode == Mode::PrintSilently) {
            return printSilently(*command, document);
        }
        reader::ReaderWindow window(QString::fromStdString(document.string()), title);
        window.show();
        QTimer::singleShot(0, &window, [&window, mode = command->mode] {
            sayReady();
            if (mode == Mode::PrintWithDialog) {
                window.printWithDialog();
            }
        });
        return app.exec();
    } catch (const std::exception& failure) {
        return fail(failure.what());
    }
}
