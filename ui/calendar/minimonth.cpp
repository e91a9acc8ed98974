#include "calendar/minimonth.h"

#include "calendar/calendardates.h"
#include "common/clock.h"
#include "common/icons.h"
#include "common/theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace Calendars {

namespace {

constexpr const char *kLetters[] = {"M", "T", "W", "T", "F", "S", "S"};

QToolButton *chevron(const QString &icon, const QString &name)
{
    auto *button = new QToolButton;
    button->setIcon(Common::Icons::icon(icon, QColor(Common::Colors::kMuted), QColor(Common::Colors::kText)));
    button->setToolTip(name);
    button->setAccessibleName(name);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

} // namespace

MiniMonth::MiniMonth(QWidget *parent)
    : QWidget(parent), m_title(new QLabel),
      m_previous(chevron(QStringLiteral("chevron-left"), tr("Mini calendar: previous month"))),
      m_next(chevron(QStringLiteral("chevron-right"), tr("Mini calendar: next month"))),
      m_days(new MiniMonthDays)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto *header = new QHBoxLayout;
    m_title->setStyleSheet(QStringLiteral("QLabel { font-weight: 600; font-size: 13px; }"));
    header->addWidget(m_title, 1);
    header->addWidget(m_previous);
    header->addWidget(m_next);
    layout->addLayout(header);
    layout->addWidget(m_days);
    connect(m_previous, &QToolButton::clicked, this, [this] { showMonth(m_shown.addMonths(-1)); });
    connect(m_next, &QToolButton::clicked, this, [this] { showMonth(m_shown.addMonths(1)); });
    connect(m_days, &MiniMonthDays::picked, this, &MiniMonth::datePicked);
    setCurrentDate(Common::Clock::today());
}

QString MiniMonth::title() const
{
    return m_title->text();
}

void MiniMonth::setCurrentDate(const QDate &date)
{
    m_current = date;
    showMonth(QDate(date.year(), date.month(), 1));
}

void MiniMonth::showMonth(const QDate &firstOfMonth)
{
    m_shown = firstOfMonth;
    m_title->setText(Texts::monthYear(firstOfMonth));
    m_days->setMonth(firstOfMonth, m_current);
}

MiniMonthDays::MiniMonthDays(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAccessibleDescription(tr("Arrows choose a day, Enter shows it"));
}

QSize MiniMonthDays::sizeHint() const
{
    return QSize(7 * 26, kLetterRow + 6 * kDayRow);
}

void MiniMonthDays::setMonth(const QDate &firstOfMonth, const QDate &current)
{
    m_month = firstOfMonth;
    m_current = current;
    m_cursor = current.year() == firstOfMonth.year() && current.month() == firstOfMonth.month()
                   ? current
                   : firstOfMonth;
    setFixedHeight(kLetterRow + monthGridWeeks(firstOfMonth) * kDayRow);
    setAccessibleName(tr("Mini calendar, %1").arg(Texts::longDate(m_cursor)));
    update();
}

QRect MiniMonthDays::dayRect(const QDate &day) const
{
    const qint64 offset = monthGridFirst(m_month).daysTo(day);
    const int column = int(offset % 7);
    const int row = int(offset / 7);
    const int cellWidth = width() / 7;
    return QRect(column * cellWidth, kLetterRow + row * kDayRow, cellWidth, kDayRow);
}

QDate MiniMonthDays::dayAt(const QPoint &pos) const
{
    const int cellWidth = qMax(1, width() / 7);
    if (pos.y() < kLetterRow || pos.x() < 0 || pos.x() >= cellWidth * 7)
        return QDate();
    const int row = (pos.y() - kLetterRow) / kDayRow;
    if (row >= monthGridWeeks(m_month))
        return QDate();
    return monthGridFirst(m_month).addDays(row * 7 + pos.x() / cellWidth);
}

void MiniMonthDays::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont small = font();
    small.setPixelSize(11);
    painter.setFont(small);
    const int cellWidth = width() / 7;
    painter.setPen(QColor(QStringLiteral("#64748b")));
    for (int column = 0; column < 7; ++column)
        painter.drawText(QRect(column * cellWidth, 0, cellWidth, kLetterRow), Qt::AlignCenter,
                         QString::fromLatin1(kLetters[column]));
    const QDate today = Common::Clock::today();
    const QDate first = monthGridFirst(m_month);
    const int days = monthGridWeeks(m_month) * 7;
    for (int i = 0; i < days; ++i) {
        const QDate day = first.addDays(i);
        const QRect rect = dayRect(day);
        const QRectF dot = QRectF(rect.center().x() - 11, rect.center().y() - 11, 22, 22);
        QFont dayFont = small;
        QColor text = day.month() == m_month.month() ? QColor(QStringLiteral("#cbd5e1"))
                                                     : QColor(QStringLiteral("#475569"));
        painter.setPen(Qt::NoPen);
        if (day == today) {
            painter.setBrush(QColor(QStringLiteral("#3b82f6")));
            painter.drawEllipse(dot);
            dayFont.setBold(true);
            text = Qt::white;
        } else if (day == m_current) {
            painter.setBrush(QColor(59, 130, 246, 0x40));
            painter.drawEllipse(dot);
            text = QColor(QStringLiteral("#bfdbfe"));
        }
        if (hasFocus() && day == m_cursor) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(QColor(QStringLiteral("#93c5fd")), 1.5));
            painter.drawEllipse(dot.adjusted(-1, -1, 1, 1));
        }
        painter.setFont(dayFont);
        painter.setPen(text);
        painter.drawText(rect, Qt::AlignCenter, QString::number(day.day()));
    }
}

void MiniMonthDays::mousePressEvent(QMouseEvent *event)
{
    const QDate day = dayAt(event->position().toPoint());
    if (day.isValid() && event->button() == Qt::LeftButton)
        Q_EMIT picked(day);
}

void MiniMonthDays::moveCursor(int days)
{
    const QDate target = m_cursor.addDays(days);
    const qint64 offset = monthGridFirst(m_month).daysTo(target);
    if (offset < 0 || offset >= monthGridWeeks(m_month) * 7)
        return;
    m_cursor = target;
    setAccessibleName(tr("Mini calendar, %1").arg(Texts::longDate(m_cursor)));
    update();
}

void MiniMonthDays::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        return moveCursor(-1);
    case Qt::Key_Right:
        return moveCursor(1);
    case Qt::Key_Up:
        return moveCursor(-7);
    case Qt::Key_Down:
        return moveCursor(7);
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        Q_EMIT picked(m_cursor);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

} // namespace Calendars
