#pragma once

#include "calendar/records.h"

#include <QAbstractButton>

namespace Calendars {

// A calendar in the side panel: a check box in the calendar's colour (a
// white tick when visible, only an outline when hidden), the name (struck
// through and grey when hidden) and a colour dot. Clicking toggles it; the
// context menu (right click, Menu key) asks for its menu.
class CalendarRow final : public QAbstractButton
{
    Q_OBJECT
public:
    explicit CalendarRow(const Calendar &calendar, QWidget *parent = nullptr);
    const Calendar &calendar() const { return m_calendar; }
    QSize sizeHint() const override;

Q_SIGNALS:
    void menuRequested(const Calendars::Calendar &calendar, const QPoint &globalPos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    // The tick follows the stored state, not the click.
    void nextCheckState() override {}

private:
    Calendar m_calendar;
    bool m_hovered = false;
};

} // namespace Calendars
