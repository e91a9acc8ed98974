#pragma once

#include <QCoroTask>
#include <QString>

namespace Host {
class CommandBridge;
}

namespace Calendars {

// The calendar's remembered choices in the settings store file
// "calendar-settings.json", per signed-in user.
class CalendarSettings final
{
public:
    CalendarSettings(Host::CommandBridge &bridge, QString userId)
        : m_bridge(bridge), m_userId(std::move(userId))
    {
    }

    static constexpr char kFileName[] = "calendar-settings.json";

    // Off when never set.
    QCoro::Task<bool> showRepetitions();
    QCoro::Task<void> setShowRepetitions(bool on);

private:
    QCoro::Task<double> handle();
    QString key() const;

    Host::CommandBridge &m_bridge;
    QString m_userId;
};

} // namespace Calendars
