#pragma once

#include "leads/records.h"

#include <QWidget>

namespace Leads {

// The Overview's segmented bar: one segment per status with leads, in
// status order, as wide as its share; a segment over 5 % is at least 40 px
// wide, and shows its count inside above 8 %. Tooltips name each segment.
class StatusBar final : public QWidget
{
    Q_OBJECT
public:
    explicit StatusBar(QWidget *parent = nullptr);
    void setStats(const LeadStats &stats);

    struct Segment
    {
        QString status;
        int count = 0;
        double share = 0; // percent
        int x = 0;
        int width = 0;
    };
    // Segments laid out over `widthPx`.
    static QList<Segment> layout(const LeadStats &stats, int widthPx);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    LeadStats m_stats;
};

} // namespace Leads
