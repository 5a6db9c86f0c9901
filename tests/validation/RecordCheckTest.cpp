/*
 * Checks record lines built by hand against a small layout and compares the findings, order
 * included. Findings on the record's length and data end come first, those on the fields after
 * them. The helper check() has the line split into the layout; tests that look at an item's marks
 * or data pass in their own layout.
 */
#include "validation/RecordCheck.h"

#include "LayoutFixture.h"

#include "platform/ui/Responder.h"
#include "validation/LibraryMessages.h"
#include "validation/LibraryState.h"

#include <gtest/gtest.h>

namespace validation {
namespace {

using platform::automation::Collection;
using testing::field;
using testing::findings;
using testing::itemOf;
using Texts = std::vector<std::string>;

// A layout of 1260 columns: REC_ID, A (01 or 02, not collected on an inactivation or before the
// admission is complete), the filler up to column 1257, then the record's end.
std::shared_ptr<Collection> recordLayout()
{
    // REC_ID's 2 columns, A's 2 and the filler's 1253 make 1257, which puts DATA_END in column
    // 1258.
    return testing::makeLayout(testing::framed({field("A", 2).range("01,02").notOnInactivation().notOnAdmission(),
                                                field("FILL", 1253).name("FILLER_END").range("SP")}));
}

// Builds all 1260 columns, then cuts to length. At 1258 the line ends with '%', at 1259 with the
// carriage return, and at 1200 the data end is gone.
std::string recordOf(const std::string& type, const std::string& a, std::size_t length = 1258)
{
    std::string record = type + a;
    record.resize(1257, ' ');
    record += "%\r\n";
    record.resize(length, ' ');
    return record;
}

// The default layout is made anew on each call, so skip marks do not carry over from one call to
// the next.
Texts check(const std::string& record, bool admCompOnAsmt = true, const std::shared_ptr<Collection>& layout = recordLayout())
{
    Collection errors;
    CheckAssessmentRecord(record, layout, errors, true, false, false, admCompOnAsmt, false);
    return findings(errors);
}

const std::string lengthFinding = "FATAL:The Tarvo data string is not the correct byte length.";
const std::string dataEndFinding = "ERROR:The Data End character must be '%'.";

TEST(RecordCheck, CorrectRecordOfEitherLength)
{
    EXPECT_EQ(check(recordOf("B2", "01")), Texts{});
    EXPECT_EQ(check(recordOf("B2", "01", 1260)), Texts{});
}

TEST(RecordCheck, WrongLengthWithTheDataEndInPlace)
{
    EXPECT_EQ(check(recordOf("B2", "01", 1259)), Texts{lengthFinding});
}

TEST(RecordCheck, ShortRecordIsCheckedOnWhatItHolds)
{
    // A lost data end is found twice, once for the record and once as the blank DATA_END field.
    // The filler is cut short too but gives no finding.
    EXPECT_EQ(check(recordOf("B2", "03", 1200)),
              (Texts{lengthFinding, dataEndFinding, "ERROR:The value is out of range. (03) (A.Item A)",
                     "ERROR:A value is required for this field. (DATA_END.Item DATA_END)"}));
}

TEST(RecordCheck, FieldFindingsFollowTheRecordFindings)
{
    std::string record = recordOf("B2", "  ");
    // Index 1257 counts from zero and is column 1258, the data end.
    record[1257] = '#';
    EXPECT_EQ(check(record), (Texts{dataEndFinding, "ERROR:A value is required for this field. (A.Item A)",
                                    "ERROR:The value is out of range. (#) (DATA_END.Item DATA_END)"}));
}

TEST(RecordCheck, SkipMarksAreClearedAndSetAgain)
{
    auto layout = recordLayout();
    // A mark left from earlier must not survive the next check, which works the marks out again.
    // On this one layout A is marked "A" while the admission is incomplete, which excuses its
    // blank value, and then "Y" for the inactivation.
    itemOf(*layout, "FILL")->skipme = "Y";
    EXPECT_EQ(check(recordOf("B2", "  "), false, layout), Texts{});
    EXPECT_EQ(itemOf(*layout, "A")->skipme, "A");
    EXPECT_EQ(itemOf(*layout, "FILL")->skipme, "");
    EXPECT_EQ(check(recordOf("X2", "01"), true, layout), Texts{});
    EXPECT_EQ(itemOf(*layout, "A")->skipme, "Y");
}

TEST(RecordCheck, InactivationGetsNoFieldFindings)
{
    // On a B2 record "zz" would be out of range. The findings on length and data end do not depend
    // on the record type.
    EXPECT_EQ(check(recordOf("X2", "zz", 1200)), (Texts{lengthFinding, dataEndFinding}));
}

TEST(RecordCheck, WithoutSplittingTheFieldsAreJudgedFromTheirData)
{
    auto layout = recordLayout();
    testing::SplitRecord(layout, recordOf("B2", "01"));
    // Changed after the split: the finding on 09 shows that the item is judged and not the line,
    // which holds 01. DATA_END keeps the '%' of the full split, so the short line brings no field
    // finding for it.
    itemOf(*layout, "A")->data = "09";
    Collection errors;
    CheckAssessmentRecord(recordOf("B2", "01", 1200), layout, errors, false, false, false, true, false);
    EXPECT_EQ(findings(errors), (Texts{lengthFinding, dataEndFinding, "ERROR:The value is out of range. (09) (A.Item A)"}));
}

TEST(RecordCheck, TwoChecksAccumulateInOneSet)
{
    auto layout = recordLayout();
    Collection errors;
    CheckAssessmentRecord(recordOf("B2", "03"), layout, errors, true, false, false, true, false);
    CheckAssessmentRecord(recordOf("B2", "04"), layout, errors, true, false, false, true, false);
    EXPECT_EQ(findings(errors), (Texts{"ERROR:The value is out of range. (03) (A.Item A)",
                                       "ERROR:The value is out of range. (04) (A.Item A)"}));
}

TEST(RecordCheck, ALayoutWithoutTheRecordTypeEndsTheCheckAfterTheFieldChecks)
{
    auto layout = testing::makeLayout({field("A", 2).range("01,02"), field("FILL", 1256).range("SP").name("FILLER_END"),
                                       field("CRG_RTN", 1), field("LN_FD", 1)});
    platform::ui::Responder responder;
    // Two messages need two answers. The value 03 is out of range for A, yet it gives no finding
    // because the field checks fail before judging it.
    responder.answer(platform::ui::Answer::Ok).answer(platform::ui::Answer::Ok);
    std::string record = "03";
    record.resize(1258, ' ');
    const Texts found = check(record, true, layout);
    EXPECT_EQ(found, Texts{dataEndFinding}) << "the field checks fail at their first field";
    ASSERT_EQ(responder.shown().size(), 2u) << "the field checks' failure, then the record check's";
    EXPECT_EQ(responder.shown()[1].text, "Invalid procedure call or argument");
}

TEST(RecordCheck, InABatchCheckTheFailureBecomesAFinding)
{
    auto layout = testing::makeLayout({field("A", 2).range("01,02"), field("CRG_RTN", 1), field("LN_FD", 1)});
    libraryState().SilentMode = true;
    Collection errors;
    CheckAssessmentRecord("0301", layout, errors, true, false, false, true, false);
    // Adds the messages held back by silent mode to the findings. The reset has to follow this
    // call, and no fixture does it here.
    reportSilencedMessages(errors);
    resetLibraryState();
    EXPECT_EQ(findings(errors), (Texts{lengthFinding, dataEndFinding, "ERROR:Invalid procedure call or argument",
                                       "ERROR:Invalid procedure call or argument"}));
}

} // namespace
} // namespace validation
