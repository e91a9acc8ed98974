#include "time/charts.h"

#include "common/theme.h"
#include "time/duration.h"

#include <QHelpEvent>
#include <QLocale>
#include <QPainter>
#include <QToolTip>

namespace Time {

namespace {

constexpr int kAxisHeight = 18;

QColor accent(double opacity)
{
    QColor color(QString::fromLatin1(Common::Colors::kAccent));
    color.setAlphaF(opacity);
    return color;
}

} // namespace

TimelineChart::TimelineChart(QWidget *parent) : QWidget(parent)
{
    setAccessibleName(tr("Daily Timeline"));
    setMouseTracking(true);
}

void TimelineChart::setBuckets(const HourBuckets &buckets, int currentHour)
{
    m_buckets = buckets;
    m_currentHour = currentHour;
    double total = 0;
    for (const double minutes : buckets)
        total += minutes;
    setAccessibleDescription(tr("%1 tracked").arg(formatDuration(qint64(total * 60))));
    update();
}

QRectF TimelineChart::barRect(int hour) const
{
    const double width = double(this->width()) / 24.0;
    return QRectF(hour * width + 1, 0, width - 2, height() - kAxisHeight - 4);
}

void TimelineChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    double largest = 0;
    for (const double minutes : m_buckets)
        largest = qMax(largest, minutes);
    for (int hour = 0; hour < 24; ++hour) {
        const QRectF bar = barRect(hour);
        const double minutes = m_buckets[size_t(hour)];
        QColor fill = QColor(255, 255, 255, 10);
        if (hour == m_currentHour)
            fill = accent(1.0);
        else if (minutes > 0)
            fill = accent(bucketOpacity(minutes, largest));
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(bar, 3, 3);
    }
    QFont font = painter.font();
    font.setPixelSize(10);
    painter.setFont(font);
    painter.setPen(QColor(QString::fromLatin1(Common::Colors::kMuted)));
    const double hourWidth = double(width()) / 24.0;
    for (int hour = 0; hour <= 24; hour += 4) {
        const QString mark = QStringLiteral("%1:00").arg(hour, 2, 10, QLatin1Char('0'));
        const double x = hour * hourWidth;
        const int textWidth = painter.fontMetrics().horizontalAdvance(mark);
        const double left = qBound(0.0, x - textWidth / 2.0, double(width() - textWidth));
        painter.drawText(QPointF(left, height() - 4), mark);
    }
}

bool TimelineChart::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int hour = qBound(0, int(help->pos().x() / (double(width()) / 24.0)), 23);
        QToolTip::showText(help->globalPos(), bucketTooltip(hour, m_buckets[size_t(hour)]), this);
        return true;
    }
    return QWidget::event(event);
}

WeekChart::WeekChart(QWidget *parent) : QWidget(parent)
{
    setAccessibleName(tr("This Week"));
}

void WeekChart::setWeek(const QDate &monday, const std::array<qint64, 7> &seconds, const QDate &today)
{
    m_monday = monday;
    m_seconds = seconds;
    m_today = today;
    QStringList description;
    for (int day = 0; day < 7; ++day)
        description << tooltipFor(day);
    setAccessibleDescription(description.join(QStringLiteral(", ")));
    update();
}

QString WeekChart::tooltipFor(int day) const
{
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    const QString name = locale.toString(m_monday.addDays(day), QStringLiteral("ddd"));
    const qint64 seconds = m_seconds[size_t(day)];
    return name + (seconds > 0 ? QStringLiteral(": ") + formatDuration(seconds)
                               : QStringLiteral(": No time tracked"));
}

QRectF WeekChart::columnRect(int day) const
{
    const double width = double(this->width()) / 7.0;
    return QRectF(day * width, 0, width, height());
}

void WeekChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    qint64 largest = 0;
    for (const qint64 seconds : m_seconds)
        largest = qMax(largest, seconds);
    const double barArea = height() - kAxisHeight - 4;
    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);
    static const char letters[] = "MTWTFSS";
    for (int day = 0; day < 7; ++day) {
        const QRectF column = columnRect(day);
        const qint64 seconds = m_seconds[size_t(day)];
        const double share =
            seconds > 0 ? qMax(0.12, double(seconds) / double(qMax<qint64>(largest, 1))) : 0.0;
        const double barHeight = seconds > 0 ? share * barArea : 3;
        const QDate date = m_monday.addDays(day);
        QColor fill = seconds > 0 ? QColor(QStringLiteral("#475569")) : QColor(255, 255, 255, 20);
        if (date == m_today)
            fill = accent(1.0);
        if (date > m_today)
            fill.setAlphaF(fill.alphaF() * 0.4);
        const QRectF bar(column.center().x() - column.width() * 0.3, barArea - barHeight,
                         column.width() * 0.6, barHeight);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(bar, 3, 3);
        painter.setPen(QColor(QString::fromLatin1(Common::Colors::kMuted)));
        painter.drawText(QRectF(column.left(), height() - kAxisHeight, column.width(), kAxisHeight),
                         Qt::AlignCenter, QString(QLatin1Char(letters[day])));
    }
}

bool WeekChart::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip && m_monday.isValid()) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int day = qBound(0, int(help->pos().x() / (double(width()) / 7.0)), 6);
        QToolTip::showText(help->globalPos(), tooltipFor(day), this);
        return true;
    }
    return QWidget::event(event);
}

ShareBar::ShareBar(int percent, const QColor &color, QWidget *parent)
    : QWidget(parent), m_percent(qBound(0, percent, 100)), m_color(color)
{
    setFixedHeight(6);
}

void ShareBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(QString::fromLatin1(Common::Colors::kBorder)));
    painter.drawRoundedRect(QRectF(rect()), 3, 3);
    painter.setBrush(m_color);
    painter.drawRoundedRect(QRectF(0, 0, width() * m_percent / 100.0, height()), 3, 3);
}

} // namespace Time
