// The patient record: stored forms of its properties, its checks against a fixed today, and its
// comparison.

#include "RecordTestSupport.h"

#include "lookup/clsPatient.h"

#include "platform/automation/AutomationError.h"
#include "platform/automation/AutomationObject.h"

#include <functional>

using lookup::clsPatient;
using lookuptest::RecordTest;

namespace {

// Checks the patient record in memory, once for each variant: its validation, the form in which
// its setters keep values, its comparison, and its automation names. Validation cases start from a
// record that passes, change one property and compare the whole list of messages, so order and
// repetition count as well as wording. The expected dates hold only for the fixed clock; a test
// that needs another day sets it itself.
const char* const DayWithoutMonth = "A day cannot be specified without a month for the birth date.";
// Can come twice for one date: "19 5" in the year's place gives it once, "1  5" gives it twice.
const char* const FourDigitYear = "There must be a 4 digit year for the birth date.";
// Given when the parts do not make a calendar date, as for 02/30/1950, where month and year alone
// are fine.
const char* const InvalidDate = "The value for the birth date is invalid.";
// Today itself is refused too; 03/13/2026 is the latest date that passes on 03/14/2026.
const char* const NotBeforeToday = "The birth date must be earlier than the current date.";
// In the cases below this comes for 13, 00 and "--", together with the invalid-date message. A
// blank month with a day gives the day-without-month message instead.
const char* const BadMonth = "Please enter a valid month for the birth date.";
// The limit is the current year less 140: 2026 - 140 = 1886. The year 1886 itself passes, and the
// text changes with the clock.
const char* const Unrealistic = "The year for the birth date is unrealistic (earlier than 1886).";
const char* const FutureYear = "The year for the birth date must be earlier than or equal to the current year.";

// A patient that passes every rule (today is 03/14/2026).
clsPatient validPatient()
{
    // Race, SSN, previous ZIP and marital status stay unset, so they must be allowed to be empty
    // for this record to pass.
    clsPatient p;
    p.ID(7);
    p.lastname("SMITH");
    p.firstname("JOHN");
    p.Sex("1");
    p.DOB("05/17/1950");
    // Nine digits and then a letter meets both rules for a number that begins with a digit.
    p.MedicareID("123456789A");
    return p;
}

// The messages, without the empty element 0.
std::vector<std::string> messagesOf(const clsPatient& patient)
{
    // Starts empty, so that whatever Validate puts there can be told apart from a caller's own
    // content.
    std::vector<std::string> errmsg;
    const bool valid = patient.Validate(errmsg);
    // A valid record must add nothing, not even the empty element 0.
    if (valid) {
        EXPECT_TRUE(errmsg.empty());
        return {};
    }
    EXPECT_FALSE(errmsg.empty());
    // When Validate fails on an empty list, it first makes element 0, and the messages begin at
    // index 1.
    EXPECT_EQ(errmsg.front(), "");
    return std::vector<std::string>(errmsg.begin() + 1, errmsg.end());
}

struct ValidateCase {
    const char* what;
    // Applied to a fresh valid patient, so the messages come from this change alone.
    std::function<void(clsPatient&)> change;
    // The exact list in the order Validate gives it; empty means that the record passes.
    std::vector<std::string> messages;
};

// The ZIP rule looks at length, not digits: "ABCDE" passes, "1234" and "123456" do not. For the
// Medicare number the first character decides: "A1" passes, while "1AB" begins with a digit and so
// breaks both the length rule and the nine-digits rule.
const std::vector<ValidateCase>& validateCases()
{
    // Built once and kept, so the returned reference stays good. The date cases show which
    // messages go together: 13/40/2999 gives future year, bad month and invalid date, but not the
    // message about the current date, since it is no real date. A year of "----" is called
    // unrealistic and invalid but does not bring the four-digit message, while a blank year brings
    // only that one.
    static const std::vector<ValidateCase> cases = {
        {"valid record", [](clsPatient&) {}, {}},
        {"last name of blanks", [](clsPatient& p) { p.lastname("   "); },
         {"Please enter a last name for the Patient."}},
        {"first name empty", [](clsPatient& p) { p.firstname(""); }, {"Please enter a first name for the Patient."}},
        {"gender of blanks", [](clsPatient& p) { p.Sex("  "); }, {"Please specify a gender for the Patient."}},
        {"gender with blanks around", [](clsPatient& p) { p.Sex(" 1 "); }, {}},
        {"zip of four digits", [](clsPatient& p) { p.PreviousZIP("1234"); },
         {"Please specify a valid ZIP code for the Patient."}},
        {"zip of five letters", [](clsPatient& p) { p.PreviousZIP("ABCDE"); }, {}},
        {"zip of six", [](clsPatient& p) { p.PreviousZIP("123456"); },
         {"Please specify a valid ZIP code for the Patient."}},
        {"untouched birth date", [](clsPatient& p) { p.DOB("  /  /    "); },
         {"Please enter a birth date for the Patient.", FourDigitYear}},
        {"February 30", [](clsPatient& p) { p.DOB("02/30/1950"); }, {InvalidDate}},
        {"today", [](clsPatient& p) { p.DOB("03/14/2026"); }, {NotBeforeToday}},
        {"tomorrow", [](clsPatient& p) { p.DOB("03/15/2026"); }, {NotBeforeToday}},
        {"yesterday", [](clsPatient& p) { p.DOB("03/13/2026"); }, {}},
        {"day without month", [](clsPatient& p) { p.DOB("  /15/1950"); }, {DayWithoutMonth}},
        {"1880 in 2026", [](clsPatient& p) { p.DOB("01/01/1880"); }, {Unrealistic}},
        {"1886 in 2026", [](clsPatient& p) { p.DOB("01/01/1886"); }, {}},
        {"year 1, 9, blank, 5", [](clsPatient& p) { p.DOB("01/01/19 5"); }, {FourDigitYear, Unrealistic, InvalidDate}},
        {"year 1, blank, blank, 5", [](clsPatient& p) { p.DOB("01/01/1  5"); },
         {FourDigitYear, FourDigitYear, Unrealistic, InvalidDate}},
        {"year of two digits", [](clsPatient& p) { p.DOB("01/01/50  "); }, {FourDigitYear, Unrealistic}},
        {"no year", [](clsPatient& p) { p.DOB("01/01/    "); }, {FourDigitYear}},
        {"13/40/2999", [](clsPatient& p) { p.DOB("13/40/2999"); }, {FutureYear, BadMonth, InvalidDate}},
        {"month 00", [](clsPatient& p) { p.DOB("00/10/1950"); }, {BadMonth, InvalidDate}},
        {"unable-to-determine month", [](clsPatient& p) { p.DOB("--/15/1950"); }, {BadMonth, InvalidDate}},
        {"unable-to-determine day", [](clsPatient& p) { p.DOB("01/--/1950"); }, {InvalidDate}},
        {"unable-to-determine year", [](clsPatient& p) { p.DOB("01/15/----"); }, {Unrealistic, InvalidDate}},
        {"SSN of eight digits", [](clsPatient& p) { p.SSN("12345678"); },
         {"The Social Security Number must be 9 digits."}},
        {"SSN of nine ones", [](clsPatient& p) { p.SSN("111111111"); },
         {"The Social Security Number cannot be all of the same numbers."}},
        {"SSN of nine zeros", [](clsPatient& p) { p.SSN("000000000"); },
         {"The Social Security Number cannot be all of the same numbers."}},
        {"SSN 123456789", [](clsPatient& p) { p.SSN("123456789"); },
         {"The Social Security Number cannot be 123456789."}},
        {"SSN beginning with 000", [](clsPatient& p) { p.SSN("000123456"); },
         {"The Social Security Number cannot begin with 000."}},
        {"SSN valid", [](clsPatient& p) { p.SSN("219099999"); }, {}},
        {"SSN empty", [](clsPatient& p) { p.SSN(""); }, {}},
        {"Medicare blank", [](clsPatient& p) { p.MedicareID("  "); }, {"The Medicare Number must not be blank."}},
        {"Medicare letter and digit", [](clsPatient& p) { p.MedicareID("A1"); }, {}},
        {"Medicare of five digits", [](clsPatient& p) { p.MedicareID("12345"); },
         {"The Medicare Number must not be less than nine digits when the first character is numeric."}},
        {"Medicare of five digits, a letter, three digits", [](clsPatient& p) { p.MedicareID("12345A789"); },
         {"If the first character of the Medicare Number is numeric, then the first 9 characters must be numeric."}},
        {"Medicare of two letters among digits", [](clsPatient& p) { p.MedicareID("1A3B56789"); },
         {"If the first character of the Medicare Number is numeric, then the first 9 characters must be numeric."}},
        {"Medicare short and not numeric", [](clsPatient& p) { p.MedicareID("1AB"); },
         {"The Medicare Number must not be less than nine digits when the first character is numeric.",
          "If the first character of the Medicare Number is numeric, then the first 9 characters must be numeric."}},
        {"Medicare of nine digits and a letter", [](clsPatient& p) { p.MedicareID("123456789A"); }, {}},
    };
    return cases;
}

class PatientRecordTest : public RecordTest {};

// The birth date accounts for two of the six messages: an unset date counts as missing and also as
// lacking a four-digit year, just like the untouched "  /  /    ".
TEST_P(PatientRecordTest, NewRecordYieldsSixMessages)
{
    EXPECT_EQ(messagesOf(clsPatient{}),
              (std::vector<std::string>{"Please enter a last name for the Patient.",
                                        "Please enter a first name for the Patient.",
                                        "Please specify a gender for the Patient.",
                                        "Please enter a birth date for the Patient.", FourDigitYear,
                                        "The Medicare Number must not be blank."}));
}

TEST_P(PatientRecordTest, EachRuleGivesItsMessage)
{
    for (const ValidateCase& c : validateCases()) {
        // A new record for each case, so no change carries over to the next.
        clsPatient patient = validPatient();
        c.change(patient);
        EXPECT_EQ(messagesOf(patient), c.messages) << c.what;
    }
}

TEST_P(PatientRecordTest, UnrealisticYearFollowsToday)
{
    // Moves today to 2030, so the limit becomes 2030 - 140 = 1890 and 1889 is the first year below
    // it.
    clock.setNow(QDateTime(QDate(2030, 1, 2), QTime(8, 0)));
    clsPatient patient = validPatient();
    patient.DOB("01/01/1889");
    EXPECT_EQ(messagesOf(patient),
              std::vector<std::string>{"The year for the birth date is unrealistic (earlier than 1890)."});
}

TEST_P(PatientRecordTest, MessagesFollowWhatTheCallerHadAtIndexZero)
{
    clsPatient patient = validPatient();
    // Four elements, to show which survive: index 0 belongs to the caller, the rest are left from
    // an earlier check.
    std::vector<std::string> errmsg{"caller's", "old 1", "old 2", "old 3"};
    EXPECT_TRUE(patient.Validate(errmsg));
    // A passing record leaves old messages in place, so a caller must go by the returned value and
    // not by the size of the list.
    EXPECT_EQ(errmsg, (std::vector<std::string>{"caller's", "old 1", "old 2", "old 3"}));

    patient.lastname("");
    EXPECT_FALSE(patient.Validate(errmsg));
    // A failing record keeps index 0 and drops the three old messages before adding its own, so
    // four elements become two.
    EXPECT_EQ(errmsg, (std::vector<std::string>{"caller's", "Please enter a last name for the Patient."}));
}

// Each property is written by calling it with a value and read by calling it without one. Names,
// ids and most other texts are trimmed and raised; gender, birth date, race and SSN are kept
// exactly as given.
TEST_P(PatientRecordTest, WritesTrimAndRaiseCaseButNotTheCodedItems)
{
    clsPatient p;
    p.lastname(" smith ");
    p.firstname(" o'brien ");
    p.MiddleInitial(" q");
    p.Suffix("jr ");
    p.MedicareID(" a1 ");
    p.MedicaidID(" m2");
    p.StateID(" s3 ");
    p.FacilityID("f4 ");
    p.Unit(" east ");
    p.FAC_DOCC(" doc ");
    p.ArchiveStatus(" 0 ");
    p.MaritalStatus(" 02 ");
    p.PreviousZIP(" ab123 ");
    p.Sex(" 1 ");
    // The blanks hold the places of month and day in mm/dd/yyyy; trimming would shift the parts.
    p.DOB(" 1/ 2/1950");
    p.Race("10 00 ");
    p.SSN(" 12345678 ");
    EXPECT_EQ(p.lastname(), "SMITH");
    EXPECT_EQ(p.firstname(), "O'BRIEN");
    EXPECT_EQ(p.MiddleInitial(), "Q");
    EXPECT_EQ(p.Suffix(), "JR");
    EXPECT_EQ(p.MedicareID(), "A1");
    EXPECT_EQ(p.MedicaidID(), "M2");
    EXPECT_EQ(p.StateID(), "S3");
    EXPECT_EQ(p.FacilityID(), "F4");
    EXPECT_EQ(p.Unit(), "EAST");
    EXPECT_EQ(p.FAC_DOCC(), "DOC");
    EXPECT_EQ(p.ArchiveStatus(), "0");
    EXPECT_EQ(p.MaritalStatus(), "02");
    EXPECT_EQ(p.PreviousZIP(), "AB123");
    // Kept with its blanks, although Validate accepts " 1 " as a gender.
    EXPECT_EQ(p.Sex(), " 1 ");
    EXPECT_EQ(p.DOB(), " 1/ 2/1950");
    EXPECT_EQ(p.Race(), "10 00 ");
    EXPECT_EQ(p.SSN(), " 12345678 ");
}

// Saving relies on this comparison's strictness: values that mean the same to a user but are
// stored differently count as a change. The id is left out.
TEST_P(PatientRecordTest, IsDifferentComparesAllButTheId)
{
    struct Case {
        const char* what;
        std::function<void(clsPatient&)> change;
        bool different;
    };
    // Gender " 1 " against "1" and archive status "0" against empty are differences, though no
    // rule of Validate tells them apart.
    const std::vector<Case> cases = {
        {"another id", [](clsPatient& p) { p.ID(99); }, false},
        {"gender with blanks", [](clsPatient& p) { p.Sex(" 1 "); }, true},
        {"archive status 0 against empty", [](clsPatient& p) { p.ArchiveStatus("0"); }, true},
        {"hidden", [](clsPatient& p) { p.AppStatus(true); }, true},
        {"state id", [](clsPatient& p) { p.StateID("S"); }, true},
        {"unit", [](clsPatient& p) { p.Unit("EAST"); }, true},
        {"document code", [](clsPatient& p) { p.FAC_DOCC("D"); }, true},
        {"previous zip", [](clsPatient& p) { p.PreviousZIP("12345"); }, true},
        {"race", [](clsPatient& p) { p.Race("100000"); }, true},
        {"marital status", [](clsPatient& p) { p.MaritalStatus("01"); }, true},
    };
    for (const Case& c : cases) {
        const clsPatient stored = validPatient();
        clsPatient edited = stored;
        c.change(edited);
        EXPECT_EQ(edited.IsDifferent(stored), c.different) << c.what;
        // The comparison must give the same answer from either side.
        EXPECT_EQ(stored.IsDifferent(edited), c.different) << c.what;
    }
}

TEST_P(PatientRecordTest, AnswersByTheDeliverablesNames)
{
    namespace automation = platform::automation;
    auto patient = std::make_shared<clsPatient>();
    automation::PutProperty(*patient, "ID", automation::Variant(std::int32_t{42}));
    // Writing by name goes through the same trimming and raising as the setter, so " doe " is read
    // back as "DOE".
    automation::PutProperty(*patient, "lastname", " doe ");
    automation::PutProperty(*patient, "AppStatus", automation::Variant(true));
    automation::PutProperty(*patient, "unit", " west ");
    EXPECT_EQ(automation::GetProperty(*patient, "ID").toInt32(), 42);
    // Written as "lastname" and read as "LastName": upper and lower case in names make no
    // difference.
    EXPECT_EQ(automation::GetProperty(*patient, "LastName").toString(), "DOE");
    EXPECT_TRUE(automation::GetProperty(*patient, "AppStatus").toBool());
    EXPECT_EQ(automation::GetProperty(*patient, "Unit").toString(), "WEST");

    // Each variant answers to one of the two names and must refuse the other.
    const bool library = GetParam() == lookup::LookupVariant::Library;
    const std::string answered = library ? "FACDOCCD" : "FAC_DOCC";
    const std::string unknown = library ? "FAC_DOCC" : "FACDOCCD";
    automation::PutProperty(*patient, answered, " code ");
    // Whichever name is used, the value lands in the same property, trimmed and raised.
    EXPECT_EQ(patient->FAC_DOCC(), "CODE");
    try {
        automation::GetProperty(*patient, unknown);
        // Reached only if the refused name gave a value; the expected path is the error caught
        // below.
        ADD_FAILURE() << unknown << " answered";
    } catch (const automation::AutomationError& error) {
        EXPECT_EQ(error.number(), automation::errors::MemberNotSupported);
    }
}

// Runs each TEST_P above once for the program and once for the library.
INSTANTIATE_TEST_SUITE_P(Variants, PatientRecordTest,
                         ::testing::Values(lookup::LookupVariant::Program, lookup::LookupVariant::Library),
                         lookuptest::variantName);

} // namespace
