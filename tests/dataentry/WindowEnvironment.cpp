// The one application of the data-entry window tests; the session, with its window, goes before it.

#include "dataentry/share_dataentry.h"

#include "tests/support/ApplicationEnvironment.h"

namespace {

[[maybe_unused]] ::testing::Environment* const environment =
    testsupport::addApplicationEnvironment([] { dataentry::resetDataEntryState(); });

} // namespace
