/*
 * Lets a test decide which fields an equation reads by filling a map keyed by the exact equation
 * text, and records what the caller asked and in which state it handed over the recordset.
 */
#pragma once

// The rule engine's reading of equations, answered from a script: the fields each equation reads.

#include "dictionary/EquationFields.h"

#include "shell/shareable.h"

#include <map>
#include <string>
#include <vector>

namespace dictionarytest {

class ScriptedEquationFields : public dictionary::EquationFields {
public:
    std::map<std::string, std::vector<std::string>> fields;
    std::vector<std::string> asked;
    bool masterWasOpenOnItsIndex = false;

    std::vector<std::string> Get_Fields_In_Equation(const std::string& eqstrin,
                                                    platform::dao::Recordset& locdrivtabl) override
    {
        asked.push_back(eqstrin);
        // Overwritten by each call, so it tells about the latest one only.
        masterWasOpenOnItsIndex = locdrivtabl.isOpen() && locdrivtabl.Type() == platform::dao::dbOpenTable &&
                                  shell::toUpperAscii(locdrivtabl.Index()) == "FIELDNAME";
        // An equation missing from the script reads no fields; it is still recorded in asked.
        const auto found = fields.find(eqstrin);
        return found == fields.end() ? std::vector<std::string>{} : found->second;
    }
};

} // namespace dictionarytest
