#include "reporting/tarvoprint/ReaderLaunch.h"

#include "reporting/tarvoprint/PrintMessages.h"
#include "reporting/tarvoprint/PrintSignals.h"
#include "reporting/tarvoprint/ReaderProcess.h"
#include "reporting/tarvoprint/frmprintprogress.h"

#include "platform/clock/Clock.h"
#include "shell/shareable.h"

#include <QApplication>
#include <QEventLoop>
#include <QPrinterInfo>
#include <QTimer>

#include <filesystem>
#include <optional>
#include <system_error>

namespace printing {

namespace {

enum class WaitEnd { Reached, Cancelled, ReaderEnded, TimedOut };

// Runs the event loop until the condition holds for the reader, the cancel request is set, the
// reader ends or (with a limit) the limit passes on the clock seam.
template <class Condition>
WaitEnd waitFor(ReaderProcess& reader, Condition reached, bool limited)
{
    PrintState& state = printState();
    const double deadline = platform::clock::elapsedSeconds() + static_cast<double>(ReaderReadyLimit.count());
    auto settled = [&]() -> std::optional<WaitEnd> {
        if (reached()) {
            return WaitEnd::Reached;
        }
        if (state.cancelRequest) {
            return WaitEnd::Cancelled;
        }
        if (reader.hasEnded()) {
            return WaitEnd::ReaderEnded;
        }
        if (limited && platform::clock::elapsedSeconds() >= deadline) {
            return WaitEnd::TimedOut;
        }
        return std::nullopt;
    };
    if (const auto end = settled()) {
        return *end;
    }
    QEventLoop loop;
    const auto check = [&] {
        if (settled()) {
            loop.quit();
        }
    };
    QObject::connect(&reader, &ReaderProcess::changed, &loop, check);
    QObject::connect(&printSignals(), &PrintSignals::cancelRequested, &loop, check);
    QTimer limit;
    if (limited) {
        // The limit is read from the clock seam, so the timer only looks at that clock now and then.
        QObject::connect(&limit, &QTimer::timeout, &loop, check);
        limit.start(250);
    }
    while (!settled()) {
        loop.exec();
    }
    return *settled();
}

void markWaitDone(bool showProgress)
{
    if (showProgress && printState().waitForReaderToFinish) {
        frmprintprogress& window = progressWindow();
        window.markStep(4, StepMark::Done);
        window.repaint();
    }
}

} // namespace

std::vector<std::string> readerArguments(const std::string& fdfPath, bool silent, const PrinterIdentity& printer)
{
    if (silent) {
        return {"/t", fdfPath, printer.device, printer.driver, printer.port};
    }
    return {"/p", fdfPath};
}

PrinterIdentity defaultPrinter()
{
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    return PrinterIdentity{printer.printerName().toStdString(), printer.makeAndModel().toStdString(),
                           printer.location().toStdString()};
}

void requestCancel()
{
    printState().cancelRequest = true;
    emit printSignals().cancelRequested();
}

void removeFdfFile(const std::string& fdfPath)
{
    std::error_code ignored;
    std::filesystem::remove(fdfPath, ignored);
}

bool startReaderAndWait(const std::string& fdfPath, bool showProgress, const std::string& readerPath)
{
    PrintState& state = printState();
    if (!shell::fileexists(readerPath)) {
        removeFdfFile(fdfPath);
        showCriticalMessage("Acrobat Reader file " + readerPath + " does not exist.");
        return false;
    }
    const PrinterIdentity printer = state.silent ? (state.currentPrinter ? state.currentPrinter() : defaultPrinter())
                                                 : PrinterIdentity{};
    auto started = std::make_shared<ReaderProcess>(readerPath, readerArguments(fdfPath, state.silent, printer), fdfPath);
    // Readers stay alive while they show their form; those that have closed are let go.
    std::erase_if(state.shownReaders, [](const auto& reader) { return reader->hasEnded(); });
    state.shownReaders.push_back(started);
    if (!state.reader || !state.reader->isOpen()) {
        state.reader = started;
    }
    const std::shared_ptr<ReaderProcess> reader = state.reader;
    if (showProgress) {
        frmprintprogress& window = progressWindow();
        window.markStep(3, StepMark::Done);
        if (state.waitForReaderToFinish) {
            window.markStep(4, StepMark::Running);
        }
        window.repaint();
    }
    // A reader that opened its window counts as opened even when the person has closed it again.
    const WaitEnd opened = waitFor(*reader, [&] { return reader->saidReady(); }, true);
    if (opened == WaitEnd::Cancelled) {
        markWaitDone(showProgress);
        state.reader.reset();
        return true;
    }
    if (opened != WaitEnd::Reached) {
        reader->end();
        // The reader's own words say why, such as a printer that is not there.
        const std::string why = reader->errorText();
        state.reader.reset();
        removeFdfFile(fdfPath);
        showPlainMessage(why.empty() ? "The PDF reader did not open its window."
                                     : "The PDF reader did not open its window.\n\n" + why);
        return false;
    }
    if (state.waitForReaderToFinish) {
        const WaitEnd closed = waitFor(*reader, [&] { return reader->hasEnded(); }, false);
        if (closed == WaitEnd::Cancelled) {
            markWaitDone(showProgress);
            state.reader.reset();
            return true;
        }
    }
    markWaitDone(showProgress);
    QApplication::processEvents();
    return true;
}

} // namespace printing
