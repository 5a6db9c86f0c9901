#pragma once

#include "tests/support/TempFolder.h"

namespace platform::dao::test {

using testsupport::TempFolder;

} // namespace platform::dao::test
