// A record whose admission or assessment reference date is not a date, checked by the program and
// by the batch checks of outside callers (EasyValidate's record check and its file check). The
// date-order rows report the value; the day window shows it in a box in the program's own check
// only, so a batch check gives exactly the record check's findings, in the record check's order.

#include "validation/EasyValidate.h"
#include "validation/RecordCheck.h"
#include "validation/RecordText.h"
#include "validation/clsError.h"

#include "ModuleRecord.h"

#include "platform/clock/FixedClock.h"
#include "platform/ui/Responder.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace validation::testing {
namespace {

namespace pa = platform::automation;

struct InvalidDateCase {
    std::string name;
    FieldValues changes;
    std::string notADate;  // the finding of each date-order row that meets the value
    std::ptrdiff_t rows;   // how many rows meet it
};

void PrintTo(const InvalidDateCase& c, std::ostream* out)
{
    *out << c.name;
}

const std::string Admission = "12 - Admission Date";
const std::string Reference = "13 - Assessment Reference Date";

std::string notADate(const std::string& label, const std::string& value)
{
    return "ERROR:The value for " + label + "(" + value + ") is not a valid date.";
}

struct Findings {
    pa::StringArray texts;
    pa::StringArray types;
};

class BatchCheckDatesTest : public ::testing::TestWithParam<InvalidDateCase> {
protected:
    platform::clock::FixedClock clock{QDateTime(QDate(2024, 1, 10), QTime(8, 30))};
    // A box that a test does not answer ends the test program.
    platform::ui::Responder responder;
    std::shared_ptr<pa::Collection> layout = moduleLayout();
    std::string record = recordLine(*layout, cleanAssessmentWith(GetParam().changes));

    // The program's record check with the flags of the batch checks: values that should be blank
    // are not reported, warnings are.
    Findings recordCheck()
    {
        responder.answer(platform::ui::Answer::Ok);
        pa::Collection errors;
        CheckAssessmentRecord(record, layout, errors, true, true, true, true, false);
        EXPECT_EQ(responder.pending(), 0u) << "the day window shows the value in its box";
        Findings found;
        for (const pa::Variant& entry : errors) {
            const auto finding = entry.objectAs<clsError>();
            found.texts.push_back(finding->errorstring);
            found.types.push_back(finding->errortype);
        }
        return found;
    }
};

TEST_P(BatchCheckDatesTest, EasyCheckGivesTheRecordChecksFindingsInItsOrder)
{
    const Findings expected = recordCheck();
    EXPECT_EQ(std::count(expected.texts.begin(), expected.texts.end(), GetParam().notADate), GetParam().rows);

    auto easy = newEasyValidate();
    std::string dictionaryFolder = moduleDictionaryFolder();
    std::string application;
    bool ignoreValueShouldBeBlank = true;
    bool includeWarnings = true;
    Findings found;
    easy->EasyTARVOErrorCheck(record, dictionaryFolder, application, ignoreValueShouldBeBlank, includeWarnings,
                              found.texts, found.types);
    EXPECT_EQ(found.texts, expected.texts);
    EXPECT_EQ(found.types, expected.types);
    EXPECT_EQ(responder.shown().size(), 1u) << "the batch check shows no box";
}

TEST_P(BatchCheckDatesTest, FileCheckListsTheRecordChecksFindingsInItsOrder)
{
    const Findings expected = recordCheck();
    std::string listing = "Error(s) for an assessment record.  (" + std::string(text::trim(text::mid(record, 167, 18))) +
                          ", line 1):\r\n";
    for (const std::string& finding : expected.texts) {
        listing += "   " + std::string(text::trim(finding)) + "\r\n";
    }
    listing += "\r\nError Check Complete.  Checked 1 records.\r\n  Header records checked=0\r\n"
               "  Data records checked=1\r\n  Trailer records checked=0\r\n";

    testsupport::TempFolder folder;
    const auto input = folder / "SUBMIT.TXT";
    std::ofstream(input, std::ios::binary) << record << "\r\n";
    const auto output = folder / "ERRORS.TXT";
    std::string application = moduleDictionaryFolder();
    newEasyValidate()->Error_Check_TARVO_File_Ver2(input.string(), output.string(), true, application, true, false);

    std::ifstream written(output, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), std::istreambuf_iterator<char>()), listing);
    EXPECT_EQ(responder.shown().size(), 1u) << "the batch check shows no box";
}

INSTANTIATE_TEST_SUITE_P(
    Dates, BatchCheckDatesTest,
    ::testing::Values(
        // Met by the rows against the birth date, the admission date, the discharge date and today.
        InvalidDateCase{"AssessmentReferenceDate", {{"13", "20230230"}}, notADate(Reference, "02/30/2023"), 4},
        // Met by the rows against the birth date, the reference date, the onset, the discharge
        // date and today.
        InvalidDateCase{"AdmissionDate", {{"12", "20231232"}}, notADate(Admission, "12/32/2023"), 5}),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace validation::testing
