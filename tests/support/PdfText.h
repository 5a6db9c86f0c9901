#pragma once

// The text of a PDF file as pdftotext -layout reads it: pages separated by form feeds.

#include <QProcess>
#include <QString>
#include <QStringList>

#include <string>

namespace testsupport {

inline std::string pdfText(const std::string& pdfPath)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  QStringList{QStringLiteral("-layout"), QString::fromStdString(pdfPath), QStringLiteral("-")});
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        return "pdftotext failed: " + process.readAllStandardError().toStdString();
    }
    return process.readAllStandardOutput().toStdString();
}

} // namespace testsupport
