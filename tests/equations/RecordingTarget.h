#pragma once

#include "equations/basEquation.h"

#include <string>
#include <vector>

namespace equationstest {

// What rules stored ("FIELD=value", "FIELD cleared" for a list) and showed ("FIELD=value"), in
// order.
class RecordingTarget : public equations::RuleValueTarget {
public:
    std::vector<std::string> saved;
    std::vector<std::string> shown;

    void saveValue(const std::string& fieldname, const std::string& value) override
    {
        saved.push_back(fieldname + "=" + value);
    }
    void showValue(const std::string& fieldname, const std::string& value) override
    {
        shown.push_back(fieldname + "=" + value);
    }
    void clearList(const std::string& fieldname) override { saved.push_back(fieldname + " cleared"); }
};

} // namespace equationstest
