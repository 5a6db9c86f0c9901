#include "shell/clsSession.h"

#include <gtest/gtest.h>

namespace {

TEST(Session, ConstantsAndInitialValues)
{
    const shell::clsSession session;
    EXPECT_GE(session.start.year(), 2024);
    EXPECT_EQ(session.SoftwareName, std::string("QUILLET"));
    EXPECT_EQ(session.SoftwareEXE, std::string("KESH"));
    EXPECT_EQ(session.SoftwareVersion, std::string("1.7"));
    EXPECT_EQ(session.SoftwareVersionDate, *platform::automation::Date::fromCalendar(2007, 10, 1));
    EXPECT_EQ(session.SoftwareVersionID, std::string("KESH17"));

    for (const bool flag : {session.TrackingEnabled, session.WarnIfArchiveSizeExceeded, session.ShowColorTabs,
                            session.PrintSilent, session.RestrictNextAssessment, session.DisplayAssessmentWarnings,
                            session.UserOpenInUseAssessment, session.ViewOnly, session.ViewOnly_Except_CaseStatus,
                            session.ArchiveMode, session.UserMultipleLogon, session.CompressMDB, session.BackupToEXE}) {
        EXPECT_FALSE(flag);
    }
    EXPECT_TRUE(session.ZipCodeLookupOn);
    EXPECT_EQ(session.ArchiveSize, 0);
    for (const std::string* text : {&session.ArchivePath, &session.INIPath, &session.datastorepath, &session.LocationName,
                                &session.LocationPhone, &session.PrintPath, &session.ImportPath, &session.BackupPath,
                                &session.ExportPath, &session.ReportPath, &session.AcrobatPathFilename,
                                &session.UserTag, &session.ArchiveDB}) {
        EXPECT_TRUE(text->empty());
    }
}

} // namespace
