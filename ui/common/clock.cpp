#include "common/clock.h"

namespace Common {

namespace {
QDateTime fixedMoment;
}

QDateTime Clock::now()
{
    return fixedMoment.isValid() ? fixedMoment : QDateTime::currentDateTime();
}

void Clock::setFixedNow(const QDateTime &moment)
{
    fixedMoment = moment;
}

} // namespace Common
