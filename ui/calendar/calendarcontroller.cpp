#include "calendar/calendarcontroller.h"

#include "calendar/calendarsettings.h"
#include "calendar/icsformat.h"
#include "calendar/repetitions.h"
#include "common/clock.h"
#include "common/guard.h"
#include "common/modulecontext.h"
#include "common/report.h"
#include "common/toasts.h"

#include <QFile>
#include <QLoggingCategory>
#include <QSaveFile>
#include <algorithm>

Q_LOGGING_CATEGORY(lcCalendar, "quillnest.calendar")

namespace Calendars {

namespace {

using Common::Failure;

Failure silent(const char *action)
{
    return Failure{lcCalendar(), QString::fromLatin1(action), QString()};
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(file.errorString().toStdString());
    return file.readAll();
}

void writeFile(const QString &path, const QByteArray &data)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        throw std::runtime_error(file.errorString().toStdString());
}

QCoro::Task<QList<CalendarEvent>> storedEvents(Db::Database &db, QString userId)
{
    CalendarStore store(db);
    QList<CalendarEvent> entries = co_await store.listEvents(userId, EventWindow{}, QStringList());
    entries.removeIf([](const CalendarEvent &entry) { return entry.isTask(); });
    co_return entries;
}

struct ImportOutcome
{
    ImportCount stored;
    int skipped = 0;
    int simplified = 0;
};

QCoro::Task<ImportOutcome> importFile(Db::Database &db, QString userId, QString path)
{
    const Ics::ReadResult read = Ics::read(readFile(path));
    CalendarStore store(db);
    ImportOutcome outcome;
    outcome.stored = co_await store.importEvents(userId, read.events);
    outcome.stored.alreadyThere += read.duplicates;
    outcome.skipped = read.skipped;
    outcome.simplified = read.simplified;
    co_return outcome;
}

QString counted(int count, const QString &one, const QString &many)
{
    return count == 1 ? one : many.arg(count);
}

// "Imported 3 events, 2 already there, 1 repeating event simplified".
QString importSummary(const ImportOutcome &outcome)
{
    QString text = counted(outcome.stored.added, QStringLiteral("Imported 1 event"),
                           QStringLiteral("Imported %1 events"));
    if (outcome.stored.alreadyThere > 0)
        text += QStringLiteral(", %1 already there").arg(outcome.stored.alreadyThere);
    if (outcome.simplified > 0)
        text +=
            QStringLiteral(", ") + counted(outcome.simplified, QStringLiteral("1 repeating event simplified"),
                                           QStringLiteral("%1 repeating events simplified"));
    if (outcome.skipped > 0)
        text += QStringLiteral(", ") + counted(outcome.skipped, QStringLiteral("1 unreadable event skipped"),
                                               QStringLiteral("%1 unreadable events skipped"));
    return text;
}

} // namespace

CalendarController::CalendarController(const Common::ModuleContext &context, QObject *parent)
    : QObject(parent), m_db(context.db), m_userId(context.userId), m_toasts(context.toasts),
      m_settings(std::make_unique<CalendarSettings>(context.bridge, context.userId)),
      m_current(Common::Clock::today())
{
}

CalendarController::~CalendarController() = default;

const QList<ShownEntry> &CalendarController::entriesOn(const QDate &day) const
{
    static const QList<ShownEntry> none;
    const auto found = m_byDay.constFind(day);
    return found == m_byDay.cend() ? none : *found;
}

const CalendarEvent *CalendarController::findEntry(const QString &id) const
{
    for (const QList<CalendarEvent> *list : {&m_entries, &m_series}) {
        for (const CalendarEvent &entry : *list) {
            if (entry.id == id)
                return &entry;
        }
    }
    return nullptr;
}

const Calendar *CalendarController::defaultCalendar() const
{
    for (const Calendar &calendar : m_calendars) {
        if (calendar.isDefault)
            return &calendar;
    }
    return nullptr;
}

QStringList CalendarController::hiddenCalendarIds() const
{
    QStringList ids;
    for (const Calendar &calendar : m_calendars) {
        if (!calendar.visible)
            ids << calendar.id;
    }
    return ids;
}

void CalendarController::setCurrentDate(const QDate &date)
{
    if (!date.isValid() || date == m_current)
        return;
    m_current = date;
    Q_EMIT dateChanged(m_current);
    reloadEntries();
}

void CalendarController::setMode(ViewMode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    Q_EMIT modeChanged(mode);
}

void CalendarController::goToday()
{
    setCurrentDate(Common::Clock::today());
}

void CalendarController::step(int direction)
{
    setCurrentDate(stepped(m_current, m_mode, direction));
}

QCoro::Task<void> CalendarController::load()
{
    const Common::ViewGuard<CalendarController> guard(this);
    const std::optional<bool> remembered =
        co_await Common::attempt(m_settings->showRepetitions(), silent("reading calendar settings"));
    m_showRepetitions = remembered.value_or(false);
    if (!guard)
        co_return;
    if (m_showRepetitions)
        Q_EMIT repetitionsChanged(true);
    co_await reloadCalendars();
    if (guard)
        co_await reloadEntries();
}

QCoro::Task<void> CalendarController::reloadCalendars()
{
    const Common::ViewGuard<CalendarController> guard(this);
    CalendarStore store(m_db);
    co_await Common::attempt(store.syncCalendars(m_userId), silent("syncing calendars"));
    if (!guard)
        co_return;
    const std::optional<QList<Calendar>> calendars =
        co_await Common::attempt(store.listCalendars(m_userId), silent("loading calendars"));
    if (!guard || !calendars)
        co_return;
    m_calendars = *calendars;
    Q_EMIT calendarsChanged();
}

QCoro::Task<void> CalendarController::reloadEntries()
{
    const Common::ViewGuard<CalendarController> guard(this);
    const int generation = ++m_generation;
    qCDebug(lcCalendar) << "loading entries of" << m_current << "generation" << generation;
    const QStringList hidden = hiddenCalendarIds();
    const EventWindow window = loadWindow(m_current);
    CalendarStore store(m_db);
    const std::optional<QList<CalendarEvent>> entries = co_await Common::attempt(
        store.listEvents(m_userId, window, hidden), silent("loading calendar entries"));
    if (!guard || generation != m_generation)
        co_return;
    std::optional<QList<CalendarEvent>> series;
    if (m_showRepetitions) {
        series = co_await Common::attempt(store.listRepeatingBefore(m_userId, window.start, hidden),
                                          silent("loading repeating events"));
        if (!guard || generation != m_generation)
            co_return;
    }
    // Both lists change together with the day index that points into them.
    if (entries)
        m_entries = *entries;
    m_series = series.value_or(QList<CalendarEvent>());
    rebuildIndex();
    qCDebug(lcCalendar) << "entries of" << m_current << "loaded:" << m_entries.size() << "events and tasks,"
                        << m_series.size() << "earlier series";
    if (m_loading) {
        m_loading = false;
        Q_EMIT loadingChanged(false);
    }
    Q_EMIT entriesChanged();
}

void CalendarController::rebuildIndex()
{
    m_byDay.clear();
    m_byDay.reserve(100);
    for (const CalendarEvent &entry : std::as_const(m_entries))
        m_byDay[entry.start.date()].append(ShownEntry{&entry, entry.start, false});
    if (!m_showRepetitions)
        return;
    const QDate first = windowFirstDay(m_current);
    const QDate last = windowLastDay(m_current);
    QList<ShownEntry> repeated;
    for (const QList<CalendarEvent> *list : {&m_entries, &m_series}) {
        for (const CalendarEvent &entry : *list) {
            if (entry.recurrence == Recurrence::None || entry.isTask())
                continue;
            for (const QDateTime &start : repeatedStarts(entry, first, last))
                repeated.append(ShownEntry{&entry, start, true});
        }
    }
    std::stable_sort(repeated.begin(), repeated.end(),
                     [](const ShownEntry &a, const ShownEntry &b) { return a.start < b.start; });
    for (const ShownEntry &shown : std::as_const(repeated))
        m_byDay[shown.start.date()].append(shown);
}

QCoro::Task<bool> CalendarController::toggleVisibility(QString calendarId)
{
    const Common::ViewGuard<CalendarController> guard(this);
    CalendarStore store(m_db);
    const bool toggled = co_await Common::attempt(store.toggleCalendarVisibility(calendarId, m_userId),
                                                  silent("toggling calendar visibility"));
    if (!guard || !toggled)
        co_return false;
    for (Calendar &calendar : m_calendars) {
        if (calendar.id == calendarId)
            calendar.visible = !calendar.visible;
    }
    Q_EMIT calendarsChanged();
    co_await reloadEntries();
    co_return true;
}

QCoro::Task<bool> CalendarController::createCalendar(QString name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        co_return false;
    const Common::ViewGuard<CalendarController> guard(this);
    CalendarStore store(m_db);
    const std::optional<Calendar> created = co_await Common::attempt(
        store.createCalendar(m_userId, trimmed, QString(), std::nullopt), silent("creating calendar"));
    if (!guard || !created)
        co_return false;
    co_await reloadCalendars();
    co_return true;
}

QCoro::Task<bool> CalendarController::deleteCalendar(QString calendarId)
{
    const Common::ViewGuard<CalendarController> guard(this);
    CalendarStore store(m_db);
    const bool deleted =
        co_await Common::attempt(store.deleteCalendar(calendarId, m_userId), silent("deleting calendar"));
    if (!guard || !deleted)
        co_return false;
    co_await reloadCalendars();
    if (guard)
        co_await reloadEntries();
    co_return true;
}

QCoro::Task<bool> CalendarController::saveCalendar(QString calendarId, QString name, QString color)
{
    if (name.trimmed().isEmpty())
        co_return false;
    const Common::ViewGuard<CalendarController> guard(this);
    CalendarStore store(m_db);
    const bool saved = co_await Common::attempt(store.saveCalendar(calendarId, m_userId, name, color),
                                                silent("saving calendar"));
    if (!guard || !saved)
        co_return false;
    co_await reloadCalendars();
    co_return true;
}

QCoro::Task<bool> CalendarController::saveEvent(EventDraft draft, QString editedId)
{
    if (!draft.canSubmit())
        co_return false;
    const Common::ViewGuard<CalendarController> guard(this);
    CalendarStore store(m_db);
    bool saved = false;
    if (editedId.isEmpty()) {
        const std::optional<CalendarEvent> created = co_await Common::attempt(
            store.createEvent(m_userId, draft.toNewEvent()), silent("creating event"));
        saved = created.has_value();
    } else {
        saved = co_await Common::attempt(store.updateEvent(editedId, m_userId, draft.toPatch()),
                                         silent("updating event"));
    }
    if (!guard || !saved)
        co_return false;
    co_await reloadEntries();
    co_return true;
}

QCoro::Task<bool> CalendarController::deleteEvent(QString eventId)
{
    const Common::ViewGuard<CalendarController> guard(this);
    CalendarStore store(m_db);
    const bool deleted =
        co_await Common::attempt(store.deleteEvent(eventId, m_userId), silent("deleting event"));
    if (!guard || !deleted)
        co_return false;
    co_await reloadEntries();
    co_return true;
}

QCoro::Task<void> CalendarController::setShowRepetitions(bool on)
{
    if (on == m_showRepetitions)
        co_return;
    const Common::ViewGuard<CalendarController> guard(this);
    m_showRepetitions = on;
    Q_EMIT repetitionsChanged(on);
    co_await Common::attempt(m_settings->setShowRepetitions(on), silent("storing calendar settings"));
    if (guard)
        co_await reloadEntries();
}

QCoro::Task<bool> CalendarController::exportIcs(QString path)
{
    const Common::ViewGuard<CalendarController> guard(this);
    const std::optional<QList<CalendarEvent>> events =
        co_await Common::attempt(storedEvents(m_db, m_userId),
                                 Failure{lcCalendar(), QStringLiteral("exporting calendar"),
                                         QStringLiteral("Failed to export calendar")},
                                 &m_toasts);
    if (!guard || !events)
        co_return false;
    try {
        writeFile(path, Ics::write(*events, Common::Clock::now()));
    } catch (const std::exception &error) {
        Common::reportFailure(Failure{lcCalendar(), QStringLiteral("exporting calendar"),
                                      QStringLiteral("Failed to export calendar")},
                              &m_toasts, error);
        co_return false;
    }
    m_toasts.success(events->size() == 1 ? QStringLiteral("Exported 1 event")
                                         : QStringLiteral("Exported %1 events").arg(events->size()));
    co_return true;
}

QCoro::Task<bool> CalendarController::importIcs(QString path)
{
    const Common::ViewGuard<CalendarController> guard(this);
    const std::optional<ImportOutcome> outcome =
        co_await Common::attempt(importFile(m_db, m_userId, path),
                                 Failure{lcCalendar(), QStringLiteral("importing calendar"),
                                         QStringLiteral("Failed to import calendar")},
                                 &m_toasts);
    if (!guard || !outcome)
        co_return false;
    m_toasts.success(importSummary(*outcome));
    co_await reloadEntries();
    co_return true;
}

} // namespace Calendars
