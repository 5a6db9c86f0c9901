// Sentences of equations, the fields they read and the conversion of unit values, over the KESH
// dictionary and ICD-9 codes made by the data build, with a few rows of our own added to MASTER.

#include "../support/TempFolder.h"

#include "equations/KORLAequat.h"
#include "equations/UnitConversion.h"

#include "data/tool/DataBuild.h"

#include "platform/dao/dao.h"
#include "platform/ui/Responder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace dao = platform::dao;
using equations::KORLAequat;
using platform::ui::Answer;
using platform::ui::Responder;

// The unable-to-determine mark handed to each sentence and conversion call. As a right operand it
// reads as UTD, and a value of "-" or "-." passes through a conversion unchanged.
constexpr const char* utd = "-";

// KESHDICT.MDB and ICD9.MDB of the KESH module in a folder of their own, MASTER on its index.
class KeshDictionary : public ::testing::Test {
protected:
    // GoogleTest calls this once per suite, so KeshDictionary, Sentences and Conversions each
    // build their own databases and put them in the same static folder pointer. Tests within a
    // suite share the files.
    static void SetUpTestSuite()
    {
        folder = std::make_unique<testsupport::TempFolder>();
        const databuild::Module module = databuild::loadModule(QUILLET_DATA_SOURCE);
        databuild::writeDictionary(module, *folder / "KESHDICT.MDB");
        databuild::writeCodes(module, *folder / "ICD9.MDB");
        // Opened for writing only here, to add the rows below. The handle closes when this
        // function returns, before SetUp opens the same file read-only.
        dao::Database db = dao::OpenDatabase((*folder / "KESHDICT.MDB").string(), false, false);
        // Fields that show a case more plainly than the assessment's own.
        const std::vector<dao::Params> rows = {
            {"PAIN", 1, 1, "Pain", "Yes;No;Other;", "1;2;3;", dao::Variant(), dao::Variant()},
            {"WEIGHT", 16, 5, "Weight", "LB;KG;", dao::Variant(), "WEIGHT", "999.9"},
            {"DOB", 10, 10, "Date of Birth", dao::Variant(), dao::Variant(),
             dao::Variant(), "MM/DD/YYYY"},
            {"NOGROUP", 16, 5, "Unit without group", "LB;KG;", dao::Variant(), "NOSUCHGROUP", ""},
        };
        // Each row lists its values in the column order of the INSERT. Captions and codes pair up
        // by position, so code 3 of PAIN reads as 'Other'. NOGROUP names a conversion group that
        // does not exist, which must give an empty result later on.
        for (const dao::Params& row : rows) {
            db.Execute("INSERT INTO MASTER (fieldname, edittype, fieldlen, Title, FieldData, fieldvalue, convert, "
                       "Fieldformat) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                       row);
        }
        // A round factor that is easy to check by hand: 150 LB become 75 KG. It sits in group 1
        // beside the POUNDS to KILOGRAMS factor of the module's own data.
        db.Execute("INSERT INTO tblConvertFactors (\"Group\", FromUnit, ToUnit, convert) VALUES (1, 'LB', 'KG', 0.5)");
    }
    static void TearDownTestSuite() { folder.reset(); }

    void SetUp() override
    {
        // Each test gets its own connection and recordset, so a Seek in one test cannot move the
        // current record of another.
        dictionary = dao::OpenDatabase(path("KESHDICT.MDB"), false, true);
        master = dictionary.OpenRecordset("MASTER", dao::dbOpenTable);
        // Seek works only on a table-type recordset with a current index. Without this line the
        // lookups by field name in the tests below would fail.
        master.setIndex("FIELDNAME");
    }

    static std::string path(const std::string& name) { return (*folder / name).string(); }
    // The closing slash is required: the file name is appended to this text as it stands, as the
    // message about a missing option file shows.
    static std::string folderText() { return folder->path().string() + "/"; }

    // The default ICD path is worked out at each call, not at definition, so it is read after the
    // suite has made its folder.
    std::string english(const std::string& equation, const std::string& icd9 = path("ICD9.MDB"))
    {
        return KORLAequat().equation_screaming_english(equation, master, icd9, utd, folderText(), folderText());
    }

    static inline std::unique_ptr<testsupport::TempFolder> folder;
    // Declared before master so that it is destroyed after it; the recordset never outlives its
    // connection.
    dao::Database dictionary;
    dao::Recordset master;
};

struct SentenceCase {
    const char* name;
    const char* equation;
    const char* sentence; // nullptr: the equation itself
};

// GoogleTest finds this overload through the namespace of the argument. Without it a failing case
// would be printed as the raw bytes of its pointers.
void PrintTo(const SentenceCase& c, std::ostream* out)
{
    *out << c.name;
}

class Sentences : public KeshDictionary, public ::testing::WithParamInterface<SentenceCase> {};

TEST_P(Sentences, ReadAsWritten)
{
    const SentenceCase& c = GetParam();
    Responder silent;
    EXPECT_EQ(english(c.equation), c.sentence ? c.sentence : c.equation);
}

// An equation is a list of tokens, then a colon, then clauses of left side, operator and right
// side, where T01 is the first token. Codes are looked up as captions and joined by OR under = but
// by AND under <>. A right operand of -1 adds nothing, while 0 is written out. In the check list
// value 110000 the first position is the last caption, F. White, and the second is caption A. The
// spaces at both ends belong to the result. The last three cases cannot be put into words and come
// back unchanged.
const SentenceCase SentenceCases[] = {
    {"PickOneCodesJoinedByOr", "E01(PAIN,={1,3});:|T01|=|-1|", " ( 'Pain'='Yes'  OR  'Pain'='Other' ) "},
    {"PickOneNotCodesJoinedByAnd", "E01(PAIN,<>{1,3});:|T01|=|-1|", " ( 'Pain'<>'Yes'  AND  'Pain'<>'Other' ) "},
    {"PickOneNull", "E01(PAIN,=NULL);:|T01|=|-1|", " ( 'Pain'='Null' ) "},
    {"PickOneRightOperandTail", "E01(PAIN,={2});:|T01|=|0|", " ( 'Pain'='No' 0) "},
    {"CheckListFirstPositionIsTheLastCaption", "E02(KESH9,={110000});:|T01|=|-1|",
     " ( 'Race/ethnicity'='F. White'  OR  'Race/ethnicity'='A. American Indian or Alaska Native' ) "},
    {"UnitsComparedToANumber", "E16(WEIGHT,LB,KG);:|T01|>|100|", " 'Weight'(KG) > 100 "},
    {"UnableToDetermineRightOperand", "E07(KESH52BA,x);:|T01|=|-|",
     " 'Number of stage 1 pressure ulcers (admission)' = UTD "},
    {"MissingFieldIsItsName", "E07(NOSUCH,x);:|T01|>|5|", " NOSUCH > 5 "},
    {"FunctionOverFields", "E07(AGE(DOB|TODAY),x);:|T01|>|65|",
     " Age from date of birth(Date of Birth and TODAY(Not in dictionary))  > 65 "},
    {"FunctionOverAMissingField", "E07(YEARSBETWEEN(NOSUCH|KESH6),x);:|T01|>|1|",
     " # years between(NOSUCH(Not in dictionary) and Birth date)  > 1 "},
    {"AggregateFunction", "E07(COUNT(KESH52BA),x);:|T01|>|1|",
     " Count(Number of stage 1 pressure ulcers (admission))  > 1 "},
    {"IcdSetWithDescriptions", "E06(KESH22,={D#S!0389,0414});:|T01|=|-1|",
     " ( 'Etiologic diagnosis'='(0389) SEPTICEMIA NOS'  OR  'Etiologic diagnosis'='(0414) E. COLI INFECTION NOS' ) "},
    {"IcdSetLeavesOutUnknownCodes", "E06(KESH22,<>{D#S!0389,9999});:|T01|=|-1|",
     " ( 'Etiologic diagnosis'<>'(0389) SEPTICEMIA NOS' ) "},
    {"IcdProcedureRange", "E06(KESH22,={P#R!0159,0331});:|T01|=|-1|",
     " ( 'Etiologic diagnosis' is between '(0159) OTHER EXCISION OR DESTRUCTION OF LESION OR TISSUE OF BRAIN'  "
     "AND  '(0331) SPINAL TAP' ) "},
    {"OutsideListCodes", "E39(KESH21A,={0001.1,0001.3});:|T01|=|-1|",
     " ( 'Impairment group at admission'='Stroke: left body involvement (right brain)'  OR  'Impairment group at "
     "admission'='Stroke: bilateral involvement' ) "},
    {"OutsideListUnableToDetermine", "E39(KESH21A,={-});:|T01|=|-1|", " ( 'Impairment group at admission'='UTD' ) "},
    {"Screen", "E00(SCREEN-pain,<>FILLED);:|T01|=|-1|", " (SCREEN-pain<>FILLED) "},
    {"ConjunctionAsWritten", "E07(KESH52BA,x);E01(KESH8,={1});:|T01|>|2|AND|T02|=|-1|",
     " 'Number of stage 1 pressure ulcers (admission)' > 2 AND ( 'Gender'='1 - Male' ) "},
    {"ArithmeticOverTokens", "E10(KESH12,x);E10(KESH13,x);:|T02-T01|>|30|",
     " 'Assessment reference date'-'Admission date' > 30 "},
    {"AnyStaysAsWritten", "E07(KESH52BA,x);:|T01|=|ANY|", " 'Number of stage 1 pressure ulcers (admission)' = ANY "},
    {"PickOneCodeNotInTheFieldIsNoText", "E01(PAIN,={7});:|T01|=|-1|", nullptr},
    {"ReferenceToNoToken", "E07(KESH52BA,x);:|T02|>|2|", nullptr},
    {"NoClauses", "E07(KESH52BA,x);", nullptr},
};

INSTANTIATE_TEST_SUITE_P(EdgeCases, Sentences, ::testing::ValuesIn(SentenceCases),
                         [](const ::testing::TestParamInfo<SentenceCase>& info) {
                             // The case name becomes part of the test name, so it must be unique
                             // and hold only letters, digits and underscores.
                             return std::string(info.param.name);
                         });

TEST_F(KeshDictionary, WithoutIcdCodesAnIcdTokenKeepsTheEquation)
{
    const std::string equation = "E06(KESH22,={D#S!0389});:|T01|=|-1|";
    EXPECT_EQ(english(equation, "CANCEL"), equation);
    EXPECT_EQ(english(equation, ""), equation);
    EXPECT_EQ(english(equation, path("NOSUCH.MDB")), equation);
    // Only tokens that need a code description depend on the ICD file; this equation has none and
    // still becomes a sentence.
    EXPECT_EQ(english("E07(KESH52BA,x);:|T01|>|2|", "CANCEL"), " 'Number of stage 1 pressure ulcers (admission)' > 2 ");
}

TEST_F(KeshDictionary, AMissingOptionFileIsReportedForBothFoldersAndGivesAnEmptyText)
{
    const testsupport::TempFolder elsewhere;
    const std::string empty = elsewhere.path().string() + "/";
    Responder responder;
    // One answer for each folder searched. Both arguments name the same empty folder, yet it is
    // reported twice.
    responder.answer(Answer::Ok).answer(Answer::Ok);
    // Unlike a missing ICD file, a missing option file does not bring back the raw equation: the
    // sentence is built with an empty caption.
    EXPECT_EQ(KORLAequat().equation_screaming_english("E39(KESH21A,={0001.1});:|T01|=|-1|", master, "CANCEL", utd,
                                                      empty, empty),
              " ( 'Impairment group at admission'='' ) ");
    // Stops the test here if the count is wrong, since the next line indexes the list.
    ASSERT_EQ(responder.shown().size(), 2U);
    EXPECT_EQ(responder.shown()[0].text, "Option (External) file " + empty + "KESHDICT.MDB does not exist.");
}

TEST_F(KeshDictionary, AnOptionFileFoundInTheApplicationFolderServesEveryCode)
{
    const testsupport::TempFolder elsewhere;
    Responder silent;
    EXPECT_EQ(KORLAequat().equation_screaming_english("E39(KESH21A,={0001.2,0001.3});:|T01|=|-1|", master, "CANCEL",
                                                      utd, elsewhere.path().string() + "/", folderText()),
              " ( 'Impairment group at admission'='Stroke: right body involvement (left brain)'  OR  'Impairment group "
              "at admission'='Stroke: bilateral involvement' ) ");
    // A miss in the first folder is not reported when the second one has the file; the message is
    // for a failure in both.
    EXPECT_TRUE(silent.shown().empty());
}

TEST_F(KeshDictionary, FieldsOfAnEquation)
{
    struct FieldsCase {
        const char* equation;
        std::vector<std::string> fields;
    };
    // Function arguments are split at the bar and listed in order. TODAY is left out both as an
    // argument and as a token of its own, a name unknown to the dictionary is kept, and a SCREEN-
    // reference is kept whole.
    const FieldsCase cases[] = {
        {"E07(AGE(DOB|TODAY),x);:|T01|>|65|", {"DOB"}},
        {"E07(YEARSBETWEEN(KESH6|KESH12),x);:|T01|>|1|", {"KESH6", "KESH12"}},
        {"E07(KESH52BA,x);E00(SCREEN-pain,=FILLED);E10(TODAY,x);:|T01|>|2|", {"KESH52BA", "SCREEN-pain"}},
        {"E07(NOSUCH,x);:|T01|>|2|", {"NOSUCH"}},
    };
    for (const FieldsCase& c : cases) {
        // Results come back through this argument, so each case starts with an empty list.
        std::vector<std::string> fields;
        KORLAequat().equation_screaming_fields(c.equation, master, fields);
        EXPECT_EQ(fields, c.fields) << c.equation;
    }
}

TEST(FunctionNames, AggregatesAndTheirVariables)
{
    struct NameCase {
        const char* text;
        bool chkvar;
        bool aggregate;
    };
    // Names match without regard to case. With chkvar set, a variable such as COUNT_FALLS also
    // counts, but MAXIMUM does not although it begins with MAX. AGE is a function, but no
    // aggregate.
    const NameCase cases[] = {
        {"COUNT(KESH8)", false, true},   {"stdevp(A|B)", false, true}, {"XMAX(A)", false, true},
        {"COUNT_FALLS", false, false},   {"COUNT_FALLS", true, true},  {"MAXIMUM", true, false},
        {"AGE(DOB|TODAY)", false, false}, {"KESH8", true, false},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(KORLAequat().is_aggregate_function(c.text, c.chkvar), c.aggregate) << c.text << " " << c.chkvar;
    }
}

struct ConversionCase {
    const char* name;
    // Group 1 reads factors from the table, -1 uses the temperature formulas, and -99 converts
    // nothing but still rounds.
    std::int16_t group;
    const char* from;
    const char* to;
    // Greatest width of the result, counting sign and point. 100 pounds are 45.359237 kilograms:
    // length 5 gives 45.36 and length 6 gives 45.359.
    std::int16_t length;
    const char* value;
    // When given, its decimals limit the result too: 150 pounds are 68.04 kilograms, 999.9 rounds
    // that to 68.0, and the trailing zero is dropped.
    const char* format;
    const char* result;
};

void PrintTo(const ConversionCase& c, std::ostream* out)
{
    *out << c.name;
}

class Conversions : public KeshDictionary, public ::testing::WithParamInterface<ConversionCase> {};

TEST_P(Conversions, ValueMode)
{
    const ConversionCase& c = GetParam();
    EXPECT_EQ(KORLAequat().equat_convert(c.group, c.from, c.to, c.length, c.value, c.format, utd, 0, dictionary),
              c.result);
    // The same case again over the held tables; both ways of looking up factors must agree.
    equations::HeldUnitTables held(dictionary);
    EXPECT_EQ(KORLAequat().equat_convert(c.group, c.from, c.to, c.length, c.value, c.format, utd, 0, held), c.result)
        << "over the held tables";
}

// A UTD unit on either side turns a value into the mark and a blank into empty text. A pair
// without a factor returns the value untouched, so 12.50 keeps its zero. Halves round away from
// zero, and a whole number wider than the length gives empty text instead of being cut.
const ConversionCase ConversionCases[] = {
    {"FahrenheitToCelsius", -1, "FAHRENHEIT", "CELSIUS", 5, "212", "", "100"},
    {"FahrenheitToCelsiusShortNames", -1, "F", "C", 5, "212", "999.9", "100"},
    {"CelsiusToFahrenheit", -1, "celsius", "fahrenheit", 5, "37", "999.9", "98.6"},
    {"FormulaGroupOtherPairUnchanged", -1, "KELVIN", "CELSIUS", 5, "300", "", "300"},
    {"BlankWithUtdUnit", 1, "POUNDS", "UTD", 5, "  ", "", ""},
    {"ValueWithUtdUnit", 1, "utd", "POUNDS", 5, "150", "", "-"},
    {"UnableToDetermineValueUnchanged", 1, "POUNDS", "KILOGRAMS", 5, "-", "", "-"},
    {"UnableToDetermineWithPointUnchanged", 1, "POUNDS", "KILOGRAMS", 5, "-.", "", "-."},
    {"NegativeNumberIsNoUnableToDetermineMark", 1, "POUNDS", "KILOGRAMS", 5, "-10", "999.9", "-4.5"},
    {"NotANumber", 1, "POUNDS", "KILOGRAMS", 5, "heavy", "", ""},
    {"MissingPairUnchanged", 1, "POUNDS", "INCHES", 5, "12.50", "", "12.50"},
    {"FactorRoundedToTheFormat", 1, "POUNDS", "KILOGRAMS", 5, "150", "999.9", "68"},
    {"FactorRoundedToTheLength", 1, "POUNDS", "KILOGRAMS", 5, "100", "", "45.36"},
    {"UnitsCompareWithoutCase", 1, "pounds", "Kilograms", 6, "100", "", "45.359"},
    {"NoConversionGroup", -99, "A", "B", 5, "12.5", "", "12.5"},
    {"HalfRoundsUp", -99, "A", "B", 3, "1.25", "", "1.3"},
    {"NegativeHalfRoundsAwayFromZero", -99, "A", "B", 4, "-1.25", "", "-1.3"},
    {"RoundingCarriesIntoTheWholeNumber", -99, "A", "B", 4, "99.96", "", "100"},
    {"WholeNumberTooLongIsRefused", -99, "A", "B", 4, "12345", "", ""},
    {"FormatWithoutPointLimitsTheWidth", -99, "A", "B", 5, "45.36", "999", "45"},
    {"FormatEndingInPointRounds", -99, "A", "B", 5, "45.6", "99.", "46"},
    {"FormatDecimals", -99, "A", "B", 6, "2.345", "99.99", "2.35"},
};

INSTANTIATE_TEST_SUITE_P(EdgeCases, Conversions, ::testing::ValuesIn(ConversionCases),
                         [](const ::testing::TestParamInfo<ConversionCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(KeshDictionary, ExpressionModeBuildsSqliteExpressionsOverAColumn)
{
    const KORLAequat equat;
    // The -1 selects expression mode, where the value is a column name and the result is SQL text.
    auto expression = [&](std::int16_t group, const char* from, const char* to, const char* value) {
        return equat.equat_convert(group, from, to, 5, value, "", utd, -1, dictionary);
    };
    EXPECT_EQ(expression(-1, "FAHRENHEIT", "CELSIUS", "KESHTEMP"), "((CAST(\"KESHTEMP\" AS REAL) - 32) * (5.0 / 9.0))");
    EXPECT_EQ(expression(-1, "C", "F", "KESHTEMP"), "((CAST(\"KESHTEMP\" AS REAL) * (9.0 / 5.0)) + 32)");
    // A dotted name is quoted part by part; quoted as a whole it would name a single column.
    EXPECT_EQ(expression(1, "POUNDS", "KILOGRAMS", "KESH.KESHWT"), "(CAST(\"KESH\".\"KESHWT\" AS REAL)*0.45359237)");
    // Without a factor only the quoted column is left, with no cast.
    EXPECT_EQ(expression(1, "POUNDS", "INCHES", "KESHWT"), "\"KESHWT\"");
    // The value ends up inside SQL text, so one that is not a column name yields no expression at
    // all.
    EXPECT_EQ(expression(1, "POUNDS", "KILOGRAMS", "1'); DROP TABLE KESH; --"), "");

    // The expressions compute what the value mode computes.
    dao::Database scratch = dao::CreateDatabase(*folder / "SCRATCH.MDB");
    scratch.Execute("CREATE TABLE T (v TEXT)");
    scratch.Execute("INSERT INTO T VALUES ('212')");
    dao::Recordset row =
        scratch.OpenRecordset("SELECT " + expression(-1, "F", "C", "v") + " AS c FROM T", dao::dbOpenSnapshot);
    // (212 - 32) * 5 / 9 = 100. The factors are written 5.0 and 9.0 because SQLite divides
    // integers without a fraction, and 5 / 9 would be 0.
    EXPECT_DOUBLE_EQ(row.Fields("c").Value().toDouble(), 100.0);
}

TEST_F(KeshDictionary, TokenUnitsFollowTheFieldsGroup)
{
    const KORLAequat equat;
    auto unitField = [&](const std::string& name) {
        master.Seek("=", name);
        EXPECT_FALSE(master.NoMatch()) << name;
        // EXPECT_FALSE does not end the test, so the outcome is checked again before the current
        // record is read.
        return master.NoMatch() ? std::nullopt : equations::unitFieldOf(master);
    };
    equations::DictionaryUnitTables units(dictionary);
    EXPECT_EQ(equat.convert_token_units(unitField("WEIGHT"), "150", "lb", "kg", utd, 0, units), "75");
    // 150 * 0.45359237 = 68.04, which is cut to 68 by the limits stored with the field.
    EXPECT_EQ(equat.convert_token_units(unitField("KESHWT"), "150", "POUNDS", "KILOGRAMS", utd, 0, units), "68");
    EXPECT_EQ(equat.convert_token_units(unitField("KESHWT"), "150", "POUNDS", "POUNDS", utd, 0, units), "150");
    // Equal units need no factor, but expression mode still casts so that the column compares as a
    // number. COALESCE turns a null into empty text, which SQLite casts to 0.
    EXPECT_EQ(equat.convert_token_units(unitField("KESHWT"), "KESHWT", "POUNDS", "POUNDS", utd, -1, units),
              "CAST(COALESCE(\"KESHWT\", '') AS REAL)");
    // An unknown group, a field without units and no field at all each give empty text, whereas
    // equat_convert returns the value unchanged when only the pair is missing.
    EXPECT_EQ(equat.convert_token_units(unitField("NOGROUP"), "150", "LB", "KG", utd, 0, units), "");
    EXPECT_EQ(equat.convert_token_units(unitField("KESH52BA"), "150", "LB", "KG", utd, 0, units), "");
    EXPECT_EQ(equat.convert_token_units(std::nullopt, "150", "LB", "KG", utd, 0, units), "");
}

} // namespace
