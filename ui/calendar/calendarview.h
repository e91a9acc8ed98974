#pragma once

#include "calendar/calendarcontroller.h"
#include "common/modulecontext.h"

#include <QPointer>
#include <QWidget>

class QButtonGroup;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace Calendars {

class CalendarDialog;
class CalendarGrid;
class CalendarPanel;
class EventDialog;
class EventPopup;

// The calendar page: the toolbar, the side panel and the month, week or
// day grid. Draws and forwards; the controller holds the state and talks to
// the store.
class CalendarView final : public QWidget
{
    Q_OBJECT
public:
    explicit CalendarView(const Common::ModuleContext &context, QWidget *parent = nullptr);

    CalendarController *controller() const { return m_controller; }
    CalendarPanel *panel() const { return m_panel; }
    CalendarGrid *grid(ViewMode mode) const;
    CalendarGrid *currentGrid() const { return grid(m_controller->mode()); }
    QLabel *titleLabel() const { return m_title; }
    QPushButton *todayButton() const { return m_today; }
    QToolButton *previousButton() const { return m_previous; }
    QToolButton *nextButton() const { return m_next; }
    QPushButton *modeButton(ViewMode mode) const;
    QPushButton *newEventButton() const { return m_newEvent; }
    QToolButton *repetitionsButton() const { return m_repetitions; }
    QToolButton *moreButton() const { return m_more; }
    bool isLoadingShown() const;

    // The open dialogs, or null.
    EventDialog *eventDialog() const;
    EventPopup *eventPopup() const;
    CalendarDialog *calendarDialog() const;

    void openNewEvent(const QDate &day, std::optional<int> hour = std::nullopt,
                      std::optional<Recurrence> recurrence = std::nullopt);
    void openEntry(const ShownEntry &shown);
    void openEdit(const ShownEntry &shown);
    void openEditCalendar(const Calendar &calendar);
    // Menus (also used by tests, which read their actions).
    QMenu *showEntryMenu(const ShownEntry &shown, const QPoint &globalPos);
    QMenu *showCellMenu(const QDate &day, const QPoint &globalPos);
    QMenu *showCalendarMenu(const Calendar &calendar, const QPoint &globalPos);

Q_SIGNALS:
    // The first load of calendars and entries has ended.
    void loaded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildToolbar();
    void refreshHeader();
    void showMode(ViewMode mode);
    void arrangeForWidth();
    void openTask(const CalendarEvent &entry);
    void exportCalendar();
    void importCalendar();
    QCoro::Task<void> saveEvent(QPointer<EventDialog> dialog, QString editedId, EventDraft draft);
    QCoro::Task<void> deleteEntry(QPointer<EventPopup> popup, QString eventId);
    QCoro::Task<void> saveCalendar(QPointer<CalendarDialog> dialog, QString id, QString name, QString color);

    Common::ModuleContext m_context;
    CalendarController *m_controller;
    QStackedWidget *m_pages;
    QWidget *m_panelBox;
    CalendarPanel *m_panel;
    QStackedWidget *m_grids;
    QList<CalendarGrid *> m_gridList; // month, week, day
    QWidget *m_toolbar = nullptr;
    QHBoxLayout *m_topRow = nullptr;
    QHBoxLayout *m_secondRow = nullptr;
    QWidget *m_secondRowBox = nullptr;
    QWidget *m_actions = nullptr;
    QToolButton *m_panelToggle = nullptr;
    QPushButton *m_today = nullptr;
    QToolButton *m_previous = nullptr;
    QToolButton *m_next = nullptr;
    QLabel *m_title = nullptr;
    QButtonGroup *m_modes = nullptr;
    QToolButton *m_repetitions = nullptr;
    QToolButton *m_more = nullptr;
    QPushButton *m_newEvent = nullptr;
    bool m_wheelLocked = false;
    bool m_narrow = false;
    QPointer<EventDialog> m_eventDialog;
    QPointer<EventPopup> m_popup;
    QPointer<CalendarDialog> m_calendarDialog;
};

} // namespace Calendars
