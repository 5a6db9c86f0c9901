#pragma once

#include <QString>

#include <exception>
#include <string>

namespace shell {

// A failure that a routine hands to its caller: an error number and its description, as
// report_error shows them.
class Failure : public std::exception {
public:
    Failure(int number, QString description)
        : number_(number), description_(std::move(description)), what_(description_.toStdString())
    {
    }

    int number() const noexcept { return number_; }
    const QString& description() const noexcept { return description_; }
    const char* what() const noexcept override { return what_.c_str(); }

private:
    int number_;
    QString description_;
    std::string what_;
};

// Error numbers of file operations, as the callers test them.
inline constexpr int ErrFileNotFound = 53;
inline constexpr int ErrPathFileAccess = 75;

} // namespace shell
