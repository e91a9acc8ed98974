#include "reminders/reminderscontroller.h"

#include "calendar/repetitions.h"
#include "common/clock.h"
#include "common/guard.h"
#include "common/navigator.h"
#include "common/report.h"
#include "projects/boardstore.h"

#include "reminders/logging.h"
#include <QCoreApplication>

namespace Reminders {

namespace {

using Calendars::CalendarEvent;

Common::Failure logged(const char *action)
{
    return {lcReminders(), QString::fromLatin1(action), QString()};
}

QString isoUtc(const QDateTime &moment)
{
    return moment.toUTC().toString(Qt::ISODateWithMs);
}

// More reminders than this falling due at once arrive as one notification.
constexpr int kMostSeparateNotices = 3;

const QString kGroupKey = QStringLiteral("group");

} // namespace

RemindersController::RemindersController(const Common::ModuleContext &context, QObject *parent)
    : QObject(parent), m_context(context), m_store(context.db), m_calendar(context.db),
      m_startedAt(Common::Clock::now())
{
    m_timer.setInterval(kCheckIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { check(); });
    connect(&m_notifier, &DesktopNotifier::actionInvoked, this, &RemindersController::act);
    connect(&m_notifier, &DesktopNotifier::failed, this,
            [](const QString &error) { qCInfo(lcReminders) << "notification not shown:" << error; });
    m_timer.start();
    QTimer::singleShot(0, this, [this] { check(); });
}

QCoro::Task<QList<Reminder>> RemindersController::candidates(QDateTime now, ReminderSettings settings)
{
    // Two days either way hold every reminder that can fall due around now:
    // the longest lead time is a day.
    const Calendars::EventWindow window{isoUtc(now.addDays(-2)), isoUtc(now.addDays(2))};
    const QList<CalendarEvent> entries =
        co_await m_calendar.listEvents(m_context.userId, window, QStringList());
    const QList<CalendarEvent> series =
        co_await m_calendar.listRepeatingBefore(m_context.userId, window.start, QStringList());

    QList<Reminder> found;
    const auto addEvent = [&](const CalendarEvent &event, const QDateTime &start) {
        const auto at = eventReminderAt(start, event.allDay, std::nullopt);
        if (!at)
            return;
        const QString when = event.allDay ? tr("All day") : QLocale().toString(start, QLocale::ShortFormat);
        found.append(Reminder{QStringLiteral("event:") + event.id, event.title, when, *at, start,
                              QStringLiteral("/calendar")});
    };
    for (const CalendarEvent &entry : entries) {
        if (entry.isTask()) {
            if (!settings.tasks || !entry.task->completedAt.isEmpty() || entry.task->archived ||
                !entry.todoId)
                continue;
            const QDateTime at = taskReminderAt(entry.task->dueDate, settings.morning);
            if (!at.isValid())
                continue;
            const QString project = entry.project ? entry.project->name : QString();
            const QString path = entry.projectId ? QStringLiteral("/projects/") + *entry.projectId
                                                 : QStringLiteral("/projects");
            found.append(Reminder{QStringLiteral("task:") + *entry.todoId, entry.taskTitle(), project, at,
                                  entry.start, path});
            continue;
        }
        if (!settings.events)
            continue;
        addEvent(entry, entry.start);
    }
    if (settings.events) {
        const QDate first = now.addDays(-1).date();
        const QDate last = now.addDays(2).date();
        for (const QList<CalendarEvent> *list : {&entries, &series}) {
            for (const CalendarEvent &event : *list) {
                if (event.isTask() || event.recurrence == Calendars::Recurrence::None)
                    continue;
                for (const QDateTime &start : Calendars::repeatedStarts(event, first, last))
                    addEvent(event, start);
            }
        }
    }
    co_return found;
}

QCoro::Task<void> RemindersController::check()
{
    if (m_checking)
        co_return;
    const Common::ViewGuard<RemindersController> guard(this);
    m_checking = true;
    const QDateTime now = Common::Clock::now();
    const QString userId = m_context.userId;
    const auto settings =
        co_await Common::attempt(m_store.settings(userId), logged("reading reminder settings"));
    if (!guard)
        co_return;
    if (!m_since.isValid() && settings) {
        const auto last =
            co_await Common::attempt(m_store.lastCheck(userId), logged("reading the last check"));
        if (!guard)
            co_return;
        // Reminders missed while the app was closed are shown, a day back at most.
        const QDateTime floor = now.addDays(-1);
        m_since = last && last->isValid() && *last > floor ? std::min(*last, now) : floor;
    }
    std::optional<QList<Reminder>> found;
    if (settings && m_notifier.isAvailable())
        found = co_await Common::attempt(candidates(now, *settings), logged("finding due reminders"));
    if (!guard)
        co_return;
    if (!found) {
        m_checking = false;
        Q_EMIT checked();
        co_return;
    }
    for (auto it = m_snoozed.begin(); it != m_snoozed.end();) {
        if (it->dueAt <= now) {
            found->append(*it);
            it = m_snoozed.erase(it);
        } else {
            ++it;
        }
    }
    const QList<Reminder> due = dueReminders(*found, m_since, now, *settings);
    QStringList keys;
    for (const Reminder &reminder : due)
        keys.append(shownKey(reminder));
    const auto shown =
        co_await Common::attempt(m_store.shownAmong(userId, keys), logged("reading shown reminders"));
    if (!guard)
        co_return;
    if (!shown) {
        m_checking = false;
        Q_EMIT checked();
        co_return;
    }
    QList<Reminder> missed;
    QList<Reminder> current;
    QStringList freshKeys;
    for (const Reminder &reminder : due) {
        const QString key = shownKey(reminder);
        if (shown->contains(key) || freshKeys.contains(key))
            continue;
        freshKeys.append(key);
        // Due before this run began (by more than a check's interval): the
        // app was not running then.
        if (reminder.dueAt < m_startedAt.addMSecs(-kCheckIntervalMs))
            missed.append(reminder);
        else
            current.append(reminder);
    }
    if (current.size() > kMostSeparateNotices) {
        missed += current;
        current.clear();
    }
    if (!missed.isEmpty()) {
        const NoticeText text = noticeText(missed, true);
        m_notifier.show(kGroupKey, text.summary, text.body, {QStringLiteral("default"), tr("Open")});
    }
    for (const Reminder &reminder : current) {
        const QString key = shownKey(reminder);
        m_shown.insert(key, reminder);
        QStringList actions{QStringLiteral("default"), tr("Open"), QStringLiteral("snooze"),
                            tr("Snooze 10 min")};
        if (reminder.key.startsWith(QLatin1String("task:")))
            actions << QStringLiteral("done") << tr("Mark done");
        const NoticeText text = noticeText({reminder}, false);
        m_notifier.show(key, text.summary, text.body, actions);
    }
    const bool recorded = co_await Common::attempt(m_store.recordShown(userId, freshKeys, now),
                                                   logged("recording shown reminders"));
    if (!guard)
        co_return;
    if (recorded)
        m_since = now;
    m_checking = false;
    Q_EMIT checked();
}

void RemindersController::act(const QString &key, const QString &action)
{
    if (key == kGroupKey) {
        m_context.navigator.navigate(QStringLiteral("/dashboard"));
        Q_EMIT raiseRequested();
        return;
    }
    const auto found = m_shown.constFind(key);
    if (found == m_shown.constEnd())
        return;
    const Reminder reminder = *found;
    const bool isTask = reminder.key.startsWith(QLatin1String("task:"));
    const QString id = reminder.key.section(QLatin1Char(':'), 1);
    if (action == QLatin1String("snooze")) {
        Reminder later = reminder;
        later.dueAt = Common::Clock::now().addSecs(kSnoozeMinutes * 60);
        m_snoozed.insert(shownKey(later), later);
    } else if (action == QLatin1String("done") && isTask) {
        markTaskDone(id);
    } else if (action == QLatin1String("default") || action == QLatin1String("open")) {
        m_context.navigator.navigate(reminder.openPath);
        Q_EMIT raiseRequested();
    }
}

QCoro::Task<void> RemindersController::markTaskDone(QString taskId)
{
    Projects::BoardStore store(m_context.db);
    Projects::TaskPatch patch;
    patch.completedAt = std::optional<QString>(Common::Clock::nowIso());
    co_await Common::attempt(store.updateTask(taskId, patch), logged("marking a task done from a reminder"));
}

} // namespace Reminders
