#pragma once

#include "calendar/calendargrid.h"

namespace Calendars {

// Month mode: "MON" ... "SUN" over one row per week of the current month;
// each day shows its number and at most three entries, then "+N more".
class MonthGrid final : public CalendarGrid
{
    Q_OBJECT
public:
    explicit MonthGrid(CalendarController *controller, QWidget *parent = nullptr);
    QString gridName() const override;

    static constexpr int kMaxEntries = 3;

protected:
    int layoutItems(QList<GridItem> &items, const QSize &viewport) override;
    void paintGrid(QPainter &painter) override;
    int headerHeight() const override { return kHeader; }

private:
    static constexpr int kHeader = 28;     // px, the weekday row
    static constexpr int kNumberLine = 22; // px, the day number
    static constexpr int kMinRow = 64;     // px; below this the weeks scroll
    int m_rowHeight = 0;
    int m_columnWidth = 0;
};

} // namespace Calendars
