#pragma once

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace platform::help::test {

// A temporary folder for help files.
class HelpFolder {
public:
    std::string path(const std::string& name) const { return folder_.filePath(QString::fromStdString(name)).toStdString(); }

    std::string write(const std::string& name, const std::string& content) const
    {
        const std::string file = path(name);
        QFile out(QString::fromStdString(file));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate)) << file;
        out.write(content.data(), static_cast<qsizetype>(content.size()));
        return file;
    }

private:
    QTemporaryDir folder_;
};

// A small help file with a contents topic, keywords shared between topics and a link of each kind.
inline const std::string SampleHelp =
    "@title Sample help\n"
    "@contents 20\n"
    "\n"
    "@topic 10 Logging on\n"
    "@keywords log on; Password\n"
    "<p>Type your user id and <a href=\"keyword:password\">password</a>.</p>\n"
    "@topic 20 Contents\n"
    "<p><a href=\"context:10\">Logging on</a> <a href=\"context:99\">nowhere</a></p>\n"
    "@topic 30 Changing your password\n"
    "@keywords password; passwords\n"
    "<p>Ask the administrator.</p>\n";

} // namespace platform::help::test
