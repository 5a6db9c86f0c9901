#pragma once

#include "platform/dao/Recordset.h"

#include <string>
#include <vector>

namespace dictionary {

// What the module loader needs of the rule engine: the fields a stored equation reads. The rule
// engine implements it; the loader builds its re-derive lists through it.
class EquationFields {
public:
    virtual ~EquationFields() = default;

    // The names of the fields the equation reads, in token order, "TODAY" left out. locdrivtabl
    // is the dictionary's MASTER table (index fieldname), for telling fields from other names.
    virtual std::vector<std::string> Get_Fields_In_Equation(const std::string& eqstrin,
                                                            platform::dao::Recordset& locdrivtabl) = 0;
};

} // namespace dictionary
