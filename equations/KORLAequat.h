#pragma once

#include "equations/CaseValueSource.h"
#include "equations/UnitConversion.h"

#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace equations {

// The evaluator of stored equations. Holds no state: one instance serves every rule runner.
//
// An equation is a token section ("E07(AGE,x);E01(PAIN,={1,2});"), a ":" and one character not
// read, and a clause section ("T01|>|65|AND|T02|=|-1|"). Tokens give typed values (numbers,
// texts, -1/0 for coded conditions); clauses are compared by platform::mathparser with the token
// values bound by name, so no stored value is ever read as expression text.
class KORLAequat {
public:
    // True when the equation holds for the open case. When eqstrin equals lastequation the
    // cached lastequationresult (-1 or 0) answers without evaluating; otherwise both are set
    // (the result to 0 first, so a failed evaluation repeats as false).
    //
    // locdata stands in for the stored value of locfieldname unless it is "GETVALUE"; the grid
    // row being edited (locmultarrayfield, locmultarrayvalue) stands in for its fields. eqstrout
    // and locrawequation receive the clauses with the values in place of the token references,
    // for the trace; with lgoptionsdebugon -1 loctoken_arr and loctoken_value receive the tokens
    // and the values read, each followed by ";". Any failure gives false.
    bool equation_screaming_parse(const std::string& eqstrin, std::string& eqstrout, CaseValueSource& values,
                                  std::string& lastequation, std::int16_t& lastequationresult,
                                  const std::string& locdata, const std::string& locfieldname,
                                  std::string& locrawequation, std::string& loctoken_arr,
                                  std::string& loctoken_value, const std::vector<std::string>& locmultarrayfield,
                                  const std::vector<std::string>& locmultarrayvalue,
                                  const std::string& locgl_UTDchar, std::int16_t lgoptionsdebugon) const;

    // Appends to arr_token the names of the fields the equation reads, in token order, "TODAY"
    // left out: a screen or hot-key token's name, a field of MASTER (locdrivtabl, index
    // fieldname), and for a function over fields its arguments. Stops at a failure, keeping the
    // names found so far.
    void equation_screaming_fields(const std::string& eqstrin, platform::dao::Recordset& locdrivtabl,
                                   std::vector<std::string>& arr_token) const;

    // The equation as a sentence for rule messages, with the fields' titles from MASTER
    // (locdrivtabl), the ICD-9 descriptions from the database at icd9path ("CANCEL" or an empty
    // path end the sentence) and the texts of outside option files found in locdir, else in
    // locapppath. The equation text itself when the sentence cannot be built.
    std::string equation_screaming_english(const std::string& eqstrin, platform::dao::Recordset& locdrivtabl,
                                           const std::string& icd9path, const std::string& locgl_UTDchar,
                                           const std::string& locdir, const std::string& locapppath) const;

    // Whether the text holds an aggregate function name with "(" ("COUNT(", "SUM(" ...) or,
    // with chkvar, begins with one followed by "_" (a variable holding such a value).
    bool is_aggregate_function(const std::string& stringtoconvert, bool chkvar) const;

    // A number of the unit group ngroup converted from cFrom to cTo and fitted to the field:
    // rounded half up to the decimals of Fieldformat and of nMaxLength characters; empty when it
    // does not fit or is no number, the unable-to-determine character for a "UTD" unit, the
    // value unchanged when it is the unable-to-determine mark or the group lacks the unit pair.
    // Computed in single precision. With sqlconvert -1 the result is an SQL expression over
    // cvalue (a column name or a number) instead.
    std::string equat_convert(std::int16_t ngroup, const std::string& cFrom, const std::string& cTo,
                              std::int16_t nMaxLength, const std::string& cvalue, const std::string& Fieldformat,
                              const std::string& locgl_UTDchar, std::int16_t sqlconvert,
                              platform::dao::Database& gdbdiction) const;
    // The same over unit tables a caller holds.
    std::string equat_convert(std::int16_t ngroup, const std::string& cFrom, const std::string& cTo,
                              std::int16_t nMaxLength, const std::string& cvalue, const std::string& Fieldformat,
                              const std::string& locgl_UTDchar, std::int16_t sqlconvert, UnitTables& units) const;

    // The value of an E16 token's field (field: its MASTER row, nothing when it has no unit
    // group) converted from one unit to the other of the group; empty when the field or its group
    // is missing. The case value source calls it for the evaluator, so data entry and the
    // evaluator convert alike.
    std::string convert_token_units(const std::optional<UnitField>& field, const std::string& value,
                                    const std::string& fromUnit, const std::string& toUnit,
                                    const std::string& locgl_UTDchar, std::int16_t sqlconvert,
                                    UnitTables& units) const;

private:
    // Screen tokens (SCREEN-, EMPTY, FILLED) and hot-key tokens (HOTKEY).
    bool is_special_token(const std::string& token) const;
    // Like is_aggregate_function for AGE, MONTH, YEAR and the BETWEEN functions.
    bool is_date_function(const std::string& stringtoconvert, bool chkvar) const;
    // The function's label and its arguments' titles: "Age from date of birth(Date of Birth and
    // TODAY(Not in dictionary)) ".
    std::string function_in_english(const std::string& stringtoconvert, platform::dao::Recordset& locdrivtabl) const;
    // The arguments inside the parentheses, separated by "|".
    std::vector<std::string> function_argument_list(const std::string& stringtoconvert) const;
    // The text of a code of an outside option field (fielddata its MASTER.FieldData): kind "C"
    // reads the code on the file's item 3 index and gives item 2. locdir becomes the folder the
    // file was found in.
    std::string get_option_file_text(const std::string& code, const std::string& kind, const std::string& fielddata,
                                     const std::string& locgl_UTDchar, std::string& locdir,
                                     const std::string& locapppath) const;
    // Puts MASTER (on its index fieldname) on the field's row; false when there is none.
    static bool seekField(platform::dao::Recordset& master, const std::string& fieldname);
};

} // namespace equations
