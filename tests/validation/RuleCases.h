#pragma once

// Cases of the record rules: changes to the clean assessment, the flags of the check, today, and
// every finding the rules must add, in order. Each rule Part's file instantiates RuleCaseTest with
// its table.

#include "ModuleRecord.h"

#include <QDate>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace validation::testing {

struct RuleCase {
    std::string name;
    FieldValues changes;
    std::vector<Expected> expected;
    bool AdmCompOnAsmt = true;
    bool show_warn = false;
    QDate today = QDate(2024, 1, 10);
};

inline void PrintTo(const RuleCase& c, std::ostream* out)
{
    *out << c.name;
}

inline std::string caseName(const ::testing::TestParamInfo<RuleCase>& info)
{
    return info.param.name;
}

class RuleCaseTest : public ::testing::TestWithParam<RuleCase> {};

} // namespace validation::testing
