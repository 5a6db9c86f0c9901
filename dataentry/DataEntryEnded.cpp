/*
 * Registers one Qt event type once, so poster and receiver compare equal.
 */
#include "dataentry/DataEntryEnded.h"

namespace dataentry {

QEvent::Type dataEntryEndedEventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

} // namespace dataentry
