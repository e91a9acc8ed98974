/*
 * Turns the newest progress entries into chart points and paints them as a line over a fading
 * area, with a dot per value and the first and last dates underneath. setEntries stores the
 * points, colour and dates and asks for a repaint; paintEvent draws from that state.
 */
#include "goals/progresschart.h"

#include "common/dateformat.h"
#include "goals/goalrules.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace Goals {

namespace {

// The chart's own box, in pixels; the point formulas are written for it.
constexpr int kBoxWidth = 300;
// The area below the line closes at this height, and the date row starts just below it.
constexpr int kBoxHeight = 80;
constexpr int kShownEntries = 20;

} // namespace

ProgressChart::ProgressChart(QWidget *parent) : QWidget(parent)
{
    setFixedSize(sizeHint());
    setAccessibleName(tr("Progress Over Time"));
}

void ProgressChart::setEntries(const QList<GoalProgressEntry> &entries, const QColor &color)
{
    // The newest 20, turned into time order.
    QList<GoalProgressEntry> shown = entries.mid(0, kShownEntries);
    // Entries arrive newest first; reversed, e3, e2, e1 becomes e1, e2, e3, so m_first is the
    // oldest date and m_last the newest.
    std::reverse(shown.begin(), shown.end());
    QList<double> values;
    QStringList spoken;
    for (const GoalProgressEntry &entry : shown) {
        values.append(entry.value);
        spoken << valueText(entry.value);
    }
    m_points = chartPoints(values);
    m_color = color;
    m_first = shown.isEmpty() ? QString()
                              : Common::DateFormat::monthDay(shown.first().createdAt.toLocalTime().date());
    m_last = shown.isEmpty() ? QString()
                             : Common::DateFormat::monthDay(shown.last().createdAt.toLocalTime().date());
    // Screen readers get the date range and every shown value in time order.
    setAccessibleDescription(tr("%1 to %2: %3").arg(m_first, m_last, spoken.join(QStringLiteral(", "))));
    update();
}

void ProgressChart::paintEvent(QPaintEvent *)
{
    // With no entries the chart stays blank, with no dates either.
    if (m_points.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath line;
    line.moveTo(m_points.first());
    for (qsizetype i = 1; i < m_points.size(); ++i)
        line.lineTo(m_points[i]);

    QPainterPath area = line;
    // The line is closed down to the bottom edge under the last point and back under the first, so
    // the gradient fills only below the line.
    area.lineTo(m_points.last().x(), kBoxHeight);
    area.lineTo(m_points.first().x(), kBoxHeight);
    area.closeSubpath();
    QLinearGradient fade(0, 0, 0, kBoxHeight);
    QColor top = m_color;
    top.setAlphaF(0.30f);
    QColor bottom = m_color;
    bottom.setAlphaF(0.02f);
    fade.setColorAt(0, top);
    fade.setColorAt(1, bottom);
    painter.fillPath(area, fade);

    painter.setPen(QPen(m_color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(line);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    for (const QPointF &point : m_points)
        painter.drawEllipse(point, 3, 3);

    painter.setPen(QColor(QStringLiteral("#64748b")));
    QFont small = font();
    small.setPixelSize(11);
    painter.setFont(small);
    // The date row sits 4 px under the box, inside the 20 extra pixels of sizeHint.
    const QRect dates(0, kBoxHeight + 4, kBoxWidth, 16);
    painter.drawText(dates, Qt::AlignLeft | Qt::AlignVCenter, m_first);
    painter.drawText(dates, Qt::AlignRight | Qt::AlignVCenter, m_last);
}

} // namespace Goals
