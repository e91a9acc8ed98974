#pragma once

#include "calendar/calendargrid.h"

#include <array>

namespace Calendars {

// Week and day modes: 24 hour rows labelled "00:00" ... "23:00" under a
// fixed header; each row grows with the entries that start in its hour.
// Week mode shows the seven days Monday to Sunday, timed entries only; day
// mode the current date with an "All Day" band above the hours.
class HourGrid final : public CalendarGrid
{
    Q_OBJECT
public:
    enum class Span { Week, Day };
    HourGrid(Span span, CalendarController *controller, QWidget *parent = nullptr);
    QString gridName() const override;

protected:
    int layoutItems(QList<GridItem> &items, const QSize &viewport) override;
    void paintGrid(QPainter &painter) override;
    int headerHeight() const override { return m_header; }
    bool entryMenus() const override { return m_span == Span::Week; }
    int verticalStepDays() const override { return m_span == Span::Week ? 7 : 0; }
    void showEvent(QShowEvent *event) override;

private:
    QList<QDate> days() const;
    void paintHeader(QPainter &painter);

    static constexpr int kWeekHeader = 44; // px
    static constexpr int kMinHour = 44;    // px, an hour row without entries
    static constexpr int kDayChip = 26;    // px, an entry line in day mode

    Span m_span;
    int m_header = kWeekHeader;
    int m_columnWidth = 0;
    std::array<int, 25> m_rowTops{}; // content y of each hour row, and the end
    QList<ShownEntry> m_allDay;      // day mode
    bool m_scrolledToMorning = false;
};

} // namespace Calendars
