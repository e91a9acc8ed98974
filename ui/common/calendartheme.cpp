#include "common/calendartheme.h"

#include "common/icons.h"
#include "common/theme.h"

#include <QCalendarWidget>
#include <QTextCharFormat>
#include <QToolButton>

namespace Common {

void themeCalendar(QCalendarWidget *calendar)
{
    QTextCharFormat days;
    days.setForeground(QColor(Colors::kText));
    calendar->setWeekdayTextFormat(Qt::Saturday, days);
    calendar->setWeekdayTextFormat(Qt::Sunday, days);
    QTextCharFormat header;
    header.setForeground(QColor(Colors::kMuted));
    header.setBackground(QColor(Colors::kSurface));
    calendar->setHeaderTextFormat(header);

    calendar->setStyleSheet(
        QStringLiteral("QCalendarWidget QWidget#qt_calendar_navigationbar { background-color: %1; }"
                       "QCalendarWidget QToolButton { color: %2; background: transparent; border: none; "
                       "padding: 4px 8px; font-weight: 600; }"
                       "QCalendarWidget QToolButton:hover { background-color: %3; border-radius: 6px; }"
                       "QCalendarWidget QAbstractItemView { background-color: %1; color: %2; "
                       "selection-background-color: %4; selection-color: white; outline: none; }"
                       "QCalendarWidget QAbstractItemView:disabled { color: %5; }"
                       "QCalendarWidget QSpinBox { background-color: %1; color: %2; }")
            .arg(QLatin1String(Colors::kSurface), QLatin1String(Colors::kText),
                 QLatin1String(Colors::kBorder), QLatin1String(Colors::kAccent),
                 QLatin1String(Colors::kMuted)));

    const QColor ink(Colors::kText);
    const QColor hover(Colors::kAccentText);
    if (auto *previous = calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_prevmonth"))) {
        previous->setIcon(Icons::icon(QStringLiteral("chevron-left"), ink, hover));
        previous->setAccessibleName(QCalendarWidget::tr("Previous month"));
    }
    if (auto *next = calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_nextmonth"))) {
        next->setIcon(Icons::icon(QStringLiteral("chevron-right"), ink, hover));
        next->setAccessibleName(QCalendarWidget::tr("Next month"));
    }
}

} // namespace Common
