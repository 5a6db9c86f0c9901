#pragma once

#include "equations/CaseValueSource.h"

#include "platform/dao/Recordset.h"

#include <cstdint>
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
};

} // namespace equations
