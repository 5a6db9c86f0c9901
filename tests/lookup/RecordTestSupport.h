#pragma once

// What the record tests share: a fresh lookup context of the variant under test, today fixed on
// the test clock, and no message box unless the test scripts one.

#include "lookup/LookupContext.h"

#include "platform/clock/FixedClock.h"
#include "platform/ui/Responder.h"

#include <gtest/gtest.h>

#include <string>

namespace lookuptest {

inline std::string variantName(const ::testing::TestParamInfo<lookup::LookupVariant>& info)
{
    return info.param == lookup::LookupVariant::Library ? "tarvolookup" : "kesh32";
}

class RecordTest : public ::testing::TestWithParam<lookup::LookupVariant> {
protected:
    RecordTest() { lookup::resetLookupContext(GetParam()); }
    ~RecordTest() override { lookup::resetLookupContext(); }

    platform::clock::FixedClock clock{QDateTime(QDate(2026, 3, 14), QTime(10, 30))};
    platform::ui::Responder boxes;
};

} // namespace lookuptest
