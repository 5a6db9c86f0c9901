#pragma once

#include <memory>
#include <string>
#include <vector>

class QPrinter;

namespace equations {

// Where the warnings window prints its lines. A failure is thrown as a std::exception whose text
// describes it for the user.
class WarningsPrinter {
public:
    virtual ~WarningsPrinter() = default;
    virtual void printLines(const std::vector<std::string>& lines) = 0;
};

// The system's default printer, through Qt print support.
class DefaultPrinter final : public WarningsPrinter {
public:
    void printLines(const std::vector<std::string>& lines) override;
};

// One document on a printer already set up: each line starts a new line, a line wider than the
// page wraps rather than being cut off, and a new page begins when the page is full.
void printLinesOn(QPrinter& printer, const std::vector<std::string>& lines);

} // namespace equations
