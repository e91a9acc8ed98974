#pragma once

#include "time/records.h"
#include "time/timeentrystore.h"
#include "time/timerange.h"
#include "time/timerstore.h"

#include <QCoroTask>
#include <QObject>

namespace Common {
class Toasts;
}
namespace Db {
class Database;
}

namespace Time {

struct ProjectChoice
{
    QString id;
    QString name;
    QString color;
};

// The time page's state and actions: projects and the running timer, the
// range (mode and selected date) with its entries and summary, and the
// timer and entry actions. The view draws what this holds.
class TimeController final : public QObject
{
    Q_OBJECT
public:
    TimeController(Db::Database &db, QString userId, Common::Toasts *toasts, QObject *parent = nullptr);

    // Projects and the timer first, then the range.
    QCoro::Task<void> load();
    QCoro::Task<void> loadRange();
    void setMode(RangeMode mode);
    void step(int direction);
    void goToday();

    QCoro::Task<bool> start(TimerStart start);
    QCoro::Task<bool> stop();
    QCoro::Task<bool> createEntry(NewTimeEntry entry);
    QCoro::Task<bool> updateEntry(QString entryId, TimeEntryPatch patch);
    QCoro::Task<void> deleteEntry(QString entryId);

    bool isLoading() const { return m_loading; }
    bool isRangeLoading() const { return m_rangeLoading; }
    const std::optional<ActiveTimer> &timer() const { return m_timer; }
    // Whole seconds since the timer started (0 without a timer).
    qint64 elapsedSeconds() const;
    RangeMode mode() const { return m_mode; }
    QDate selectedDate() const { return m_selected; }
    const QList<TimeEntry> &entries() const { return m_entries; }
    const TimeSummary &summary() const { return m_summary; }
    const QList<ProjectChoice> &projects() const { return m_projects; }
    const TimeEntry *entry(const QString &id) const;
    // The sum of the loaded entries' earnings.
    double totalEarnings() const;

Q_SIGNALS:
    void loadingChanged();
    void timerChanged();
    void rangeChanged();
    void rangeLoaded();

private:
    Db::Database &m_db;
    QString m_userId;
    Common::Toasts *m_toasts;
    bool m_loading = true;
    bool m_rangeLoading = false;
    int m_rangeGeneration = 0;
    std::optional<ActiveTimer> m_timer;
    RangeMode m_mode = RangeMode::Today;
    QDate m_selected;
    QList<TimeEntry> m_entries;
    TimeSummary m_summary;
    QList<ProjectChoice> m_projects;
    bool m_timerBusy = false;
};

} // namespace Time
