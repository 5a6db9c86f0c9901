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

// The values of a with those of b put over them.
inline FieldValues operator+(FieldValues a, const FieldValues& b)
{
    for (const auto& [location, value] : b) {
        a[location] = value;
    }
    return a;
}

// The findings of a followed by those of b.
inline std::vector<Expected> operator+(std::vector<Expected> a, const std::vector<Expected>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Program interruptions (42 "1") on the six dates, 43A to 43F.
inline FieldValues interruptions(const std::vector<std::string>& dates)
{
    FieldValues values{{"42", "1"}};
    const char* items[] = {"43A", "43B", "43C", "43D", "43E", "43F"};
    for (std::size_t i = 0; i < dates.size() && i < 6; ++i) {
        values[items[i]] = dates[i];
    }
    return values;
}

// Six interruptions in order, all between the clean assessment's admission (2023-12-01) and
// discharge (2023-12-15).
inline FieldValues interruptionsInOrder()
{
    return interruptions({"20231205", "20231206", "20231207", "20231208", "20231209", "20231210"});
}

// Six interruptions on one day.
inline FieldValues interruptionsOn(const std::string& date)
{
    return interruptions({date, date, date, date, date, date});
}

class RuleCaseTest : public ::testing::TestWithParam<RuleCase> {};

} // namespace validation::testing
