/*
 * Passes collected tracking events to the program's tracking in order.
 */
#include "management/CallerTransaction.h"

#include "shell/basGeneral.h"
#include "shell/tracking.h"

namespace management {

void RecordEvents(const std::vector<TrackingEvent>& events)
{
    for (const TrackingEvent& event : events) {
        // Inside the loop, so that a std::exception from one event does not end the loop.
        try {
            shell::track_event(event.number, event.keyValues, event.data);
        } catch (const std::exception& failure) {
            shell::report_error("Sub", "CallerTransaction.RecordEvents", shell::errorNumberOf(failure), failure.what());
        }
    }
}

} // namespace management
