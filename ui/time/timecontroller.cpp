#include "time/timecontroller.h"

#include "common/clock.h"
#include "common/report.h"
#include "projects/projectstore.h"
#include "time/duration.h"

#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcTime, "quillnest.time")

namespace Time {

namespace {

struct RangeData
{
    QList<TimeEntry> entries;
    TimeSummary summary;
};

QCoro::Task<RangeData> readRange(Db::Database *db, QString userId, StartRange range)
{
    TimeEntryStore store(*db);
    RangeData data;
    data.entries = co_await store.listTimeEntries(userId, QString(), range);
    data.summary = co_await store.getTimeSummary(userId, range);
    co_return data;
}

QList<ProjectChoice> activeProjects(const QList<Projects::Project> &projects)
{
    QList<ProjectChoice> choices;
    for (const Projects::Project &project : projects) {
        if (!project.archived)
            choices.append(ProjectChoice{project.id, project.name, project.color});
    }
    return choices;
}

void removeEntry(QList<TimeEntry> &entries, const QString &id)
{
    entries.removeIf([&id](const TimeEntry &entry) { return entry.id == id; });
}

Common::Failure stopFailure()
{
    return Common::Failure{lcTime(), QStringLiteral("stopping timer"),
                           QStringLiteral("Failed to stop timer")};
}

} // namespace

TimeController::TimeController(Db::Database &db, QString userId, Common::Toasts *toasts, QObject *parent)
    : QObject(parent), m_db(db), m_userId(std::move(userId)), m_toasts(toasts),
      m_selected(Common::Clock::today())
{
}

const TimeEntry *TimeController::entry(const QString &id) const
{
    for (const TimeEntry &candidate : m_entries) {
        if (candidate.id == id)
            return &candidate;
    }
    return nullptr;
}

qint64 TimeController::elapsedSeconds() const
{
    if (!m_timer)
        return 0;
    return qMax<qint64>(0, m_timer->startTime.msecsTo(Common::Clock::now()) / 1000);
}

double TimeController::totalEarnings() const
{
    double total = 0;
    for (const TimeEntry &entry : m_entries)
        total += earnings(entry.durationSeconds, entry.billable, entry.hourlyRate);
    return total;
}

QCoro::Task<void> TimeController::load()
{
    const QPointer<TimeController> guard(this);
    try {
        Projects::ProjectStore projects(m_db);
        const QList<Projects::Project> all = co_await projects.listProjects(m_userId);
        if (!guard)
            co_return;
        m_projects = activeProjects(all);
        TimerStore timers(m_db);
        const std::optional<ActiveTimer> timer = co_await timers.getActiveTimer(m_userId);
        if (!guard)
            co_return;
        m_timer = timer;
    } catch (const std::exception &error) {
        qCInfo(lcTime).noquote() << "loading projects and timer failed:" << error.what();
    }
    if (!guard)
        co_return;
    m_loading = false;
    Q_EMIT loadingChanged();
    Q_EMIT timerChanged();
    co_await loadRange();
}

QCoro::Task<void> TimeController::loadRange()
{
    const QPointer<TimeController> guard(this);
    const int generation = ++m_rangeGeneration;
    m_rangeLoading = true;
    const StartRange range = instantsOf(daysOf(m_mode, m_selected));
    std::optional<RangeData> data;
    try {
        data = co_await readRange(&m_db, m_userId, range);
    } catch (const std::exception &error) {
        qCInfo(lcTime).noquote() << "loading time entries failed:" << error.what();
    }
    // Only the latest range applies when the user pages quickly.
    if (!guard || generation != m_rangeGeneration)
        co_return;
    m_rangeLoading = false;
    if (data) {
        m_entries = std::move(data->entries);
        m_summary = std::move(data->summary);
    }
    Q_EMIT rangeChanged();
    Q_EMIT rangeLoaded();
}

void TimeController::setMode(RangeMode mode)
{
    m_mode = mode;
    m_selected = Common::Clock::today();
    Q_EMIT rangeChanged();
    loadRange();
}

void TimeController::step(int direction)
{
    m_selected = stepped(m_mode, m_selected, direction);
    Q_EMIT rangeChanged();
    loadRange();
}

void TimeController::goToday()
{
    m_selected = Common::Clock::today();
    Q_EMIT rangeChanged();
    loadRange();
}

QCoro::Task<bool> TimeController::start(TimerStart start)
{
    if (m_timerBusy || start.title.trimmed().isEmpty())
        co_return false;
    const QPointer<TimeController> guard(this);
    m_timerBusy = true;
    std::optional<ActiveTimer> timer;
    try {
        TimerStore store(m_db);
        timer = co_await store.startTimer(m_userId, start);
    } catch (const std::exception &error) {
        qCInfo(lcTime).noquote() << "starting timer failed:" << error.what();
    }
    if (!guard)
        co_return false;
    m_timerBusy = false;
    if (!timer)
        co_return false;
    const bool filedPrevious = m_timer.has_value();
    m_timer = timer;
    Q_EMIT timerChanged();
    if (filedPrevious)
        co_await loadRange();
    co_return true;
}

QCoro::Task<bool> TimeController::stop()
{
    if (m_timerBusy || !m_timer)
        co_return false;
    const QPointer<TimeController> guard(this);
    m_timerBusy = true;
    TimerStore store(m_db);
    // A failed stop leaves the timer running; the toast says the entry was not filed.
    const auto stopped = co_await Common::attempt(store.stopTimer(m_userId), stopFailure(), m_toasts);
    if (!guard)
        co_return false;
    m_timerBusy = false;
    if (!stopped)
        co_return false;
    m_timer.reset();
    Q_EMIT timerChanged();
    if (stopped->has_value())
        co_await loadRange();
    co_return true;
}

QCoro::Task<bool> TimeController::createEntry(NewTimeEntry entry)
{
    const QPointer<TimeController> guard(this);
    bool created = true;
    try {
        TimeEntryStore store(m_db);
        co_await store.createTimeEntry(m_userId, entry);
    } catch (const std::exception &error) {
        created = false;
        qCInfo(lcTime).noquote() << "creating time entry failed:" << error.what();
    }
    if (guard && created)
        co_await loadRange();
    co_return created;
}

QCoro::Task<bool> TimeController::updateEntry(QString entryId, TimeEntryPatch patch)
{
    const QPointer<TimeController> guard(this);
    bool updated = true;
    try {
        TimeEntryStore store(m_db);
        co_await store.updateTimeEntry(entryId, patch);
    } catch (const std::exception &error) {
        updated = false;
        qCInfo(lcTime).noquote() << "updating time entry failed:" << error.what();
    }
    if (guard && updated)
        co_await loadRange();
    co_return updated;
}

QCoro::Task<void> TimeController::deleteEntry(QString entryId)
{
    const QPointer<TimeController> guard(this);
    // The row leaves at once; a failed delete is ignored and the reload shows the truth.
    removeEntry(m_entries, entryId);
    Q_EMIT rangeChanged();
    try {
        TimeEntryStore store(m_db);
        co_await store.deleteTimeEntry(entryId);
    } catch (const std::exception &error) {
        qCInfo(lcTime).noquote() << "deleting time entry failed:" << error.what();
    }
    if (guard)
        co_await loadRange();
}

} // namespace Time
