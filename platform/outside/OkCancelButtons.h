#pragma once

// The OK and Cancel buttons of the outside components' windows, named as callers find them.

class QDialog;
class QLayout;

namespace outside {

// Adds the buttons to the layout; OK accepts the window, Cancel rejects it.
void addOkCancelButtons(QDialog& window, QLayout& layout);

} // namespace outside
