#include "shell/clsSession.h"

#include <QDateTime>

namespace shell {

namespace {

platform::automation::Date now()
{
    const QDateTime moment = QDateTime::currentDateTime();
    const QDate day = moment.date();
    const QTime time = moment.time();
    return platform::automation::Date::fromCalendar(day.year(), day.month(), day.day(), time.hour(), time.minute(),
                                                    time.second())
        .value_or(platform::automation::Date());
}

} // namespace

clsSession::clsSession()
    : start(now())
    , SoftwareVersionDate(*platform::automation::Date::fromCalendar(2007, 10, 1))
{
}

} // namespace shell
