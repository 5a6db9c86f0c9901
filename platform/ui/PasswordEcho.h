#pragma once

class QLineEdit;

namespace platform::ui {

// Makes the box show every typed character as "*", at once and whatever the widget style's own
// password character is.
void echoAsStars(QLineEdit& box);

} // namespace platform::ui
