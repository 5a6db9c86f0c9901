#pragma once
// What a data-entry window tells its calling window when data entry on a case has ended.
#include <QEvent>

namespace dataentry {

// The event a data-entry window posts to its calling window once it has left the case and shown
// the caller again. What the caller does after data entry (its completion pass) runs from this
// event: after the caller's repaint, never while the data-entry window is still closing.
QEvent::Type dataEntryEndedEventType();

} // namespace dataentry
