#pragma once

// Where the export window prints its list: the system's default printer, or while a
// PrintIntoPdfFile lives, a PDF file (the test seam).

#include <QString>

#include <string>
#include <vector>

namespace exchange {

// Prints the rows as a table under the column captions, on as many pages as needed. A failure is
// thrown as a std::exception whose text tells the user what went wrong.
void printTable(const QString& documentName, const std::vector<QString>& captions,
                const std::vector<std::vector<QString>>& rows);

// While it lives, printing goes into the PDF file instead of the default printer.
class PrintIntoPdfFile {
public:
    explicit PrintIntoPdfFile(QString path);
    ~PrintIntoPdfFile();
    PrintIntoPdfFile(const PrintIntoPdfFile&) = delete;
    PrintIntoPdfFile& operator=(const PrintIntoPdfFile&) = delete;

private:
    QString previous_;
};

} // namespace exchange
