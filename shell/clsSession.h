#pragma once

#include "platform/automation/AutomationObject.h"
#include "platform/automation/Date.h"

#include <cstdint>
#include <string>

namespace shell {

// The session object: one per run. Product constants first (read-only), then the installation
// flags, folders, settings and the logged-in user's rights. Properties are plain fields without
// checks; the lookup windows read some of them by member name, so the names are part of the
// interface: members() answers every property by name, the first six for reading only.
class clsSession : public platform::automation::AutomationObject {
public:
    clsSession();

    const platform::automation::MemberTable& members() const override;

    const platform::automation::Date start;
    const std::string SoftwareName = "QUILLET";
    const std::string SoftwareEXE = "KESH";
    const std::string SoftwareVersion = "1.7";
    const platform::automation::Date SoftwareVersionDate;
    const std::string SoftwareVersionID = "KESH17";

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
    std::string ArchivePath;
    std::string INIPath;
    std::string datastorepath;
    std::string LocationName;
    std::string LocationPhone;
    std::string PrintPath;
    std::string ImportPath;
    std::string BackupPath;
    std::string ExportPath;
    std::string ReportPath;
    std::string AcrobatPathFilename;
    std::string UserTag;
    bool ArchiveMode = false;
    bool UserMultipleLogon = false;
    std::string ArchiveDB;
    bool ZipCodeLookupOn = true;
    bool CompressMDB = false;
    bool BackupToEXE = false;

    // Whether the logged-on user's tag holds the systems administrator's right.
    bool isSystemsAdministrator() const { return UserTag.find("S;") != std::string::npos; }
};

} // namespace shell
