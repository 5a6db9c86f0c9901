#pragma once

namespace platform::ui::testing {

// The one application of the control tests: made before the first test and ended after the last,
// while the rest of Qt still stands.
void ensureApplication();

} // namespace platform::ui::testing
