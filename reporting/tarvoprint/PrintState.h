#pragma once

// What the printing library keeps between calls, one set per process: the layout, the folders and
// reader settings of the last call, the cancel request, the reader being waited for, the data
// database and the form's field map.

#include "platform/automation/Collection.h"
#include "platform/dao/Database.h"

#include <QPointer>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace printing {

class frmprintprogress;
class ReaderProcess;

// One field row of a form page: the field's name (upper case) and, for a one-character field, the
// character's position in the item's value.
struct PageField {
    std::string fieldName;
    std::string byteText;
};

// One page of the field map: its name and its field rows in map order.
struct PageTable {
    std::string pageName;
    std::vector<PageField> fields;
    // Every row of the page was read; a form is not printed with a page missing.
    bool loaded = false;
};

// The current printer as the silent command line names it.
struct PrinterIdentity {
    std::string device;
    std::string driver;
    std::string port;
};

struct PrintState {
    std::shared_ptr<platform::automation::Collection> layout;
    std::string readerPath;
    std::string printFile;
    std::string applicationFolder;
    std::string printFolder;
    bool silent = false;
    bool waitForReaderToFinish = false;
    bool cancelRequest = false;
    // The reader being waited for; empty stands for the reader window 0.
    std::shared_ptr<ReaderProcess> reader;
    // Readers of earlier prints that still show their form; they keep running until they close.
    std::vector<std::shared_ptr<ReaderProcess>> shownReaders;
    platform::dao::Database dataDb;
    bool dataDbOpen = false;
    std::array<PageTable, 3> pages;
    std::string helpFile;
    QPointer<frmprintprogress> progress;

    // The current printer; tests put their own here.
    std::function<PrinterIdentity()> currentPrinter;
};

PrintState& printState();
// A fresh state (the progress window closed, readers ended), as a newly loaded library has.
void resetPrintState();

} // namespace printing
