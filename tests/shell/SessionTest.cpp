/*
 * Checks the values a new session starts with, and the access to its members by name through the
 * automation layer. The first test reads the C++ members directly under a fixed clock. The second
 * writes by name and reads through the C++ pointer, and the other way round, to show that both
 * reach one object.
 */
#include "shell/clsSession.h"

#include "platform/automation/Automation.h"
#include "platform/clock/FixedClock.h"

#include <gtest/gtest.h>

namespace {

TEST(Session, ConstantsAndInitialValues)
{
    // The clock must be in place before the session is constructed, because start is expected to
    // be exactly 5 November 2007, 08:30:15.
    platform::clock::FixedClock clock(QDateTime(QDate(2007, 11, 5), QTime(8, 30, 15)));
    const shell::clsSession session;
    EXPECT_EQ(session.start, *platform::automation::Date::fromCalendar(2007, 11, 5, 8, 30, 15));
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
    // Unlike the flags in the loop above, this one starts switched on.
    EXPECT_TRUE(session.ZipCodeLookupOn);
    EXPECT_EQ(session.ArchiveSize, 0);
    // The list holds pointers, so the loop looks at the session's own strings and not at copies.
    for (const std::string* text : {&session.ArchivePath, &session.INIPath, &session.datastorepath, &session.LocationName,
                                &session.LocationPhone, &session.PrintPath, &session.ImportPath, &session.BackupPath,
                                &session.ExportPath, &session.ReportPath, &session.AcrobatPathFilename,
                                &session.UserTag, &session.ArchiveDB}) {
        EXPECT_TRUE(text->empty());
    }
}

TEST(Session, PropertiesByMemberName)
{
    namespace automation = platform::automation;
    auto session = std::make_shared<shell::clsSession>();
    // The variant shares the object with the pointer, so a value put by name can be checked on the
    // member itself.
    const automation::Variant object(session);

    // The name is in lower case on purpose: members are found whatever the case of their letters.
    automation::PutProperty(object, "viewonly", automation::Variant(true));
    automation::PutProperty(object, "UserTag", automation::Variant("S;"));
    automation::PutProperty(object, "ArchiveSize", automation::Variant(std::int32_t{250}));
    EXPECT_TRUE(session->ViewOnly);
    EXPECT_EQ(session->UserTag, "S;");
    EXPECT_EQ(session->ArchiveSize, 250);

    EXPECT_TRUE(automation::GetProperty(object, "ZipCodeLookupOn").toBool());
    EXPECT_EQ(automation::GetProperty(object, "SoftwareVersionID").toString(), "KESH17");
    // A flag must come back as a Boolean, not as a number.
    EXPECT_EQ(automation::GetProperty(object, "TrackingEnabled").kind(), automation::VariantKind::Boolean);

    try {
        automation::PutProperty(object, "SoftwareVersionID", automation::Variant("X"));
        // Reached when nothing was thrown. An exception of another type is not caught here and
        // fails the test too.
        FAIL() << "a read-only property must refuse a value";
    } catch (const automation::AutomationError& error) {
        EXPECT_EQ(error.number(), automation::errors::MemberNotSupported);
    }
}

} // namespace
