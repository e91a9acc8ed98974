#pragma once

#include "calendar/calendardates.h"
#include "calendar/calendarstore.h"
#include "calendar/eventdraft.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <optional>

namespace Common {
class Toasts;
struct ModuleContext;
} // namespace Common

namespace Calendars {

class CalendarSettings;

// One entry as a day shows it: a loaded entry on its own start, or (with
// repetitions shown) a later occurrence of a repeating one.
struct ShownEntry
{
    const CalendarEvent *entry = nullptr;
    QDateTime start; // local; the occurrence's start
    bool repeated = false;
};

// The calendar page's state and actions: the current date and mode, the
// calendars and the entries of the loaded window, indexed by local day.
// Store failures are logged only and leave the state as it was.
class CalendarController final : public QObject
{
    Q_OBJECT
public:
    CalendarController(const Common::ModuleContext &context, QObject *parent = nullptr);
    ~CalendarController() override;

    QDate currentDate() const { return m_current; }
    ViewMode mode() const { return m_mode; }
    bool isLoading() const { return m_loading; }
    bool showsRepetitions() const { return m_showRepetitions; }
    const QList<Calendar> &calendars() const { return m_calendars; }
    const QList<CalendarEvent> &entries() const { return m_entries; }
    // The day's entries: loaded order, then repetitions by start.
    const QList<ShownEntry> &entriesOn(const QDate &day) const;
    const CalendarEvent *findEntry(const QString &id) const;
    const Calendar *defaultCalendar() const;
    QStringList hiddenCalendarIds() const;

    void setCurrentDate(const QDate &date);
    void setMode(ViewMode mode);
    void goToday();
    void step(int direction);

    // Calendars (sync, then list), then the entries of the window.
    QCoro::Task<void> load();
    QCoro::Task<void> reloadCalendars();
    QCoro::Task<void> reloadEntries();

    QCoro::Task<bool> toggleVisibility(QString calendarId);
    // Ignores a blank name; the name is stored trimmed.
    QCoro::Task<bool> createCalendar(QString name);
    QCoro::Task<bool> deleteCalendar(QString calendarId);
    // Ignores a blank name; the name is stored as typed.
    QCoro::Task<bool> saveCalendar(QString calendarId, QString name, QString color);

    // Creates, or updates `editedId`; false (and nothing reloads) when the
    // title is blank or the statement failed.
    QCoro::Task<bool> saveEvent(EventDraft draft, QString editedId);
    QCoro::Task<bool> deleteEvent(QString eventId);

    QCoro::Task<void> setShowRepetitions(bool on);
    // iCalendar files of the user's events (task entries are not events).
    QCoro::Task<bool> exportIcs(QString path);
    QCoro::Task<bool> importIcs(QString path);

Q_SIGNALS:
    void dateChanged(const QDate &date);
    void modeChanged(Calendars::ViewMode mode);
    void entriesChanged();
    void calendarsChanged();
    void loadingChanged(bool loading);
    void repetitionsChanged(bool on);

private:
    void rebuildIndex();

    Db::Database &m_db;
    QString m_userId;
    Common::Toasts &m_toasts;
    std::unique_ptr<CalendarSettings> m_settings;
    QDate m_current;
    ViewMode m_mode = ViewMode::Month;
    bool m_loading = true;
    bool m_showRepetitions = false;
    int m_generation = 0; // only the latest entry load applies
    QList<Calendar> m_calendars;
    QList<CalendarEvent> m_entries;
    QList<CalendarEvent> m_series; // repeating events that start before the window
    QHash<QDate, QList<ShownEntry>> m_byDay;
};

} // namespace Calendars
