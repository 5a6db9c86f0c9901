#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <cstdint>

namespace shell {

// The session object: one per run. Product constants first (read-only), then the installation
// flags, folders, settings and the logged-in user's rights. Properties are plain fields without
// checks; the lookup windows read some of them by member name, so the names are part of the
// interface.
class clsSession {
public:
    clsSession();

    const QDateTime start;
    const QString SoftwareName = QStringLiteral("QUILLET");
    const QString SoftwareEXE = QStringLiteral("KESH");
    const QString SoftwareVersion = QStringLiteral("1.7");
    const QDate SoftwareVersionDate{2007, 10, 1};
    const QString SoftwareVersionID = QStringLiteral("KESH17");

    bool TrackingEnabled = false;
    bool WarnIfArchiveSizeExceeded = false;
    std::int32_t ArchiveSize = 0;
    bool ShowColorTabs = false;
    bool PrintSilent = false;
    bool RestrictNextAssessment = false;
    bool DisplayAssessmentWarnings = false;
    bool UserOpenInUseAssessment = false;
    bool ViewOnly = false;
    bool ViewOnly_Except_CaseStatus = false;
    QString ArchivePath;
    QString INIPath;
    QString datastorepath;
    QString LocationName;
    QString LocationPhone;
    QString PrintPath;
    QString ImportPath;
    QString BackupPath;
    QString ExportPath;
    QString ReportPath;
    QString AcrobatPathFilename;
    QString UserTag;
    bool ArchiveMode = false;
    bool UserMultipleLogon = false;
    QString ArchiveDB;
    bool ZipCodeLookupOn = true;
    bool CompressMDB = false;
    bool BackupToEXE = false;
};

} // namespace shell
