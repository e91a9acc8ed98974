#pragma once

#include "calendar/calendarcontroller.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QHash>
#include <functional>
#include <optional>

namespace Calendars {

// A place on a painted grid that the pointer, the keyboard and screen
// readers reach: an entry, a "+N more" line, a day cell or an hour cell.
struct GridItem
{
    enum class Kind { Entry, More, Cell, Hour };
    Kind kind = Kind::Cell;
    QRect rect;           // content coordinates
    bool scrolls = false; // below the fixed header: moves with the scroll bar
    QDate date;
    int hour = -1; // hour cells and entries of the hour rows
    ShownEntry shown;
    int more = 0; // "+N more"
};

// The common part of the month, week and day grids: each is one painted
// widget (no widget per cell or entry) that lays out GridItems, paints them,
// and turns clicks and keys into the requests below. The keyboard moves the
// current date (arrows), the period (PageUp/PageDown), goes to today (T),
// opens the new-event form (N, or Enter on a day), walks the day's entries
// (Tab/Shift+Tab) and opens one (Enter) or its menu (Menu key, Shift+F10).
class CalendarGrid : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit CalendarGrid(CalendarController *controller, QWidget *parent = nullptr);
    ~CalendarGrid() override;

    const QList<GridItem> &items() const { return m_items; }
    // The item's rectangle in viewport coordinates.
    QRect visibleRect(const GridItem &item) const;
    // The index of the keyboard-focused entry or "+N more" item, or -1.
    int focusedItem() const { return m_focused; }
    void activateItem(int index, const QPoint &globalPos);
    // Screen-reader text of the grid: its kind and the current date.
    virtual QString gridName() const = 0;
    // The registered accessible of item `index`, made by `make` the first
    // time; the cache empties whenever the items are laid out again.
    QAccessibleInterface *accessibleChild(int index,
                                          const std::function<QAccessibleInterface *()> &make) const;

Q_SIGNALS:
    void entryActivated(const Calendars::ShownEntry &shown);
    void entryMenuRequested(const Calendars::ShownEntry &shown, const QPoint &globalPos);
    void newEventRequested(const QDate &day, std::optional<int> hour);
    void cellMenuRequested(const QDate &day, const QPoint &globalPos);
    void moreRequested(const QDate &day);
    void itemsChanged();

protected:
    // Builds m_items for the viewport size and returns the height of the
    // scrolled part (0 when nothing scrolls).
    virtual int layoutItems(QList<GridItem> &items, const QSize &viewport) = 0;
    virtual void paintGrid(QPainter &painter) = 0;
    // Height of the fixed part above the scrolled rows.
    virtual int headerHeight() const { return 0; }
    // Whether right clicks on entries open their menu.
    virtual bool entryMenus() const { return true; }
    // Up/Down: days to move (0: scroll instead).
    virtual int verticalStepDays() const { return 7; }
    // The hour the keyboard's new-event request prefills, when any.
    virtual std::optional<int> keyboardHour() const { return std::nullopt; }

    CalendarController *controller() const { return m_controller; }
    int scrollOffset() const;
    void relayout();
    void scrollToContentY(int y);
    void paintFocus(QPainter &painter);

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    int itemAt(const QPoint &viewportPos) const;
    QList<int> focusableOnCurrentDate() const;
    void setFocusedItem(int index);
    void requestMenu(int index, const QPoint &globalPos);

    void dropAccessibleChildren();

    CalendarController *m_controller;
    QList<GridItem> m_items;
    mutable QHash<int, QAccessible::Id> m_accessibleChildren;
    int m_focused = -1;
};

} // namespace Calendars
