#include "leads/statusbar.h"

#include "leads/vocabulary.h"

#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

namespace Leads {

StatusBar::StatusBar(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(28);
    setAccessibleName(tr("Status distribution"));
}

void StatusBar::setStats(const LeadStats &stats)
{
    m_stats = stats;
    QStringList parts;
    for (const Choice &choice : statuses())
        parts.append(QStringLiteral("%1: %2").arg(choice.label).arg(stats.statusCount(choice.value)));
    setAccessibleDescription(parts.join(QStringLiteral(", ")));
    update();
}

QList<StatusBar::Segment> StatusBar::layout(const LeadStats &stats, int widthPx)
{
    QList<Segment> segments;
    if (stats.total <= 0)
        return segments;
    for (const Choice &choice : statuses()) {
        const int count = stats.statusCount(choice.value);
        if (count <= 0)
            continue;
        Segment segment;
        segment.status = choice.value;
        segment.count = count;
        segment.share = double(count) * 100.0 / double(stats.total);
        segment.width = int(widthPx * segment.share / 100.0);
        if (segment.share > 5.0)
            segment.width = qMax(segment.width, 40);
        segments.append(segment);
    }
    // Minimum widths are taken from the widest segment so the bar still fits.
    int used = 0;
    for (const Segment &segment : segments)
        used += segment.width;
    if (used > widthPx && !segments.isEmpty()) {
        auto widest = std::max_element(segments.begin(), segments.end(),
                                       [](const Segment &a, const Segment &b) { return a.width < b.width; });
        widest->width -= used - widthPx;
    }
    int x = 0;
    for (Segment &segment : segments) {
        segment.x = x;
        x += segment.width;
    }
    return segments;
}

void StatusBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(rect(), 6, 6);
    painter.setClipPath(clip);
    painter.fillRect(rect(), QColor(255, 255, 255, 12));
    for (const Segment &segment : layout(m_stats, width())) {
        const QRect box(segment.x, 0, segment.width, height());
        painter.fillRect(box, status(segment.status).color);
        if (segment.share > 8.0) {
            painter.setPen(Qt::white);
            painter.drawText(box, Qt::AlignCenter, QString::number(segment.count));
        }
    }
}

bool StatusBar::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        for (const Segment &segment : layout(m_stats, width())) {
            if (help->pos().x() >= segment.x && help->pos().x() < segment.x + segment.width) {
                QToolTip::showText(
                    help->globalPos(),
                    QStringLiteral("%1: %2").arg(status(segment.status).label).arg(segment.count), this);
                return true;
            }
        }
        QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

} // namespace Leads
