/*
 * Draws a habit's days as a wrapping grid of squares and turns clicks and keys into dayClicked
 * requests, never changing its own done set. setDays feeds dates, done days, today and colour. One
 * squareRect, derived from square size, gap and width, serves painting, hit tests, tooltips and
 * screen-reader rectangles. A current index, moved by arrow, Home and End keys, marks the square
 * Space activates. A factory installed on first construction exposes the strip as a list of lazily
 * made check boxes.
 */
#include "habits/datestrip.h"

#include "common/dateformat.h"
#include "habits/habitsummary.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QToolTip>

namespace Habits {

namespace {

// Space between neighbouring squares both across and down; a square plus this gap is one step of
// the grid.
constexpr int kGapPx = 3;
const QColor kEmpty(QStringLiteral("#1e293b"));

// One square as a screen reader sees it: a check box named by its date.
class SquareAccessible final : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    // Has no QObject of its own; it reaches the strip through a guarded pointer, so a deleted
    // strip makes it invalid instead of dangling.
    SquareAccessible(DateStrip *strip, int index) : m_strip(strip), m_index(index) {}

    // setDays can shorten the list after this square was handed out, so the index is checked
    // against the current days on every use.
    bool isValid() const override { return m_strip && m_index < m_strip->days().size(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_strip ? m_strip->window()->windowHandle() : nullptr; }
    QVector<QPair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation = QAccessible::AllRelations) const override
    {
        return {};
    }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(m_strip.data());
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        if (!isValid() || t != QAccessible::Name)
            return QString();
        return Common::DateFormat::monthDay(m_strip->days().at(m_index));
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        // Screen readers expect screen coordinates, so the widget-local square is moved to its
        // global position, keeping its size.
        const QRect local = m_strip->squareRect(m_index);
        return QRect(m_strip->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return QAccessible::CheckBox; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        // Checked mirrors the done set, and future days are reported disabled; focus belongs to
        // the square only while the strip has focus and this is its current index.
        s.checkable = true;
        s.checked = m_strip->isDone(m_index);
        s.disabled = m_strip->isFuture(m_index);
        s.focusable = true;
        s.focused = m_strip->hasFocus() && m_strip->currentIndex() == m_index;
        return s;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this)
                                                    : nullptr;
    }
    QStringList actionNames() const override { return {toggleAction()}; }
    void doAction(const QString &name) override
    {
        // Follows the same rule as a click, so future days do nothing; it emits the strip's signal
        // itself because activate is private.
        if (isValid() && name == toggleAction() && !m_strip->isFuture(m_index))
            Q_EMIT m_strip->dayClicked(m_strip->days().at(m_index));
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QPointer<DateStrip> m_strip;
    int m_index;
};

class StripAccessible final : public QAccessibleWidget
{
public:
    explicit StripAccessible(DateStrip *strip) : QAccessibleWidget(strip, QAccessible::List) {}
    ~StripAccessible() override
    {
        // The list removes each square interface it registered when it goes.
        for (QAccessible::Id id : std::as_const(m_children))
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return int(strip()->days().size()); }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        // Squares are made on first request and their registered id is cached by index, so
        // repeated queries return the same interface; cached squares beyond a shortened list stay
        // and report invalid.
        if (const auto found = m_children.constFind(index); found != m_children.cend())
            return QAccessible::accessibleInterface(*found);
        auto *square = new SquareAccessible(strip(), index);
        m_children.insert(index, QAccessible::registerAccessibleInterface(square));
        return square;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (auto it = m_children.cbegin(); it != m_children.cend(); ++it) {
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key();
        }
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // A point in a gap or outside every square gives index -1, which child turns into nullptr.
        return child(strip()->indexAt(strip()->mapFromGlobal(QPoint(x, y))));
    }
    QAccessibleInterface *focusChild() const override
    {
        return strip()->hasFocus() ? child(strip()->currentIndex()) : nullptr;
    }

private:
    DateStrip *strip() const { return static_cast<DateStrip *>(widget()); }
    mutable QHash<int, QAccessible::Id> m_children;
};

QAccessibleInterface *stripFactory(const QString &className, QObject *object)
{
    // Qt passes the class name with its namespace, so the string carries the Habits:: prefix.
    if (className == QLatin1String("Habits::DateStrip") && object && object->isWidgetType())
        return new StripAccessible(static_cast<DateStrip *>(object));
    return nullptr;
}

} // namespace

DateStrip::DateStrip(QWidget *parent) : QWidget(parent)
{
    // The function-local static runs the lambda once per process, so only the first strip installs
    // the factory.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(stripFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void DateStrip::setDays(const QList<QDate> &days, const QSet<QDate> &done, const QDate &today,
                        const QColor &color)
{
    // Only a change in the number of days resets the keyboard square and refits the height; a
    // same-size update, such as a toggled day, keeps both.
    const bool reshaped = days.size() != m_days.size();
    m_days = days;
    m_done = done;
    m_today = today;
    m_color = color;
    if (m_current >= m_days.size() || reshaped)
        m_current = std::max(0, int(m_days.indexOf(today)));
    if (reshaped)
        fitHeight();
    update();
}

// The strip asks its layout for exactly the lines its squares take at the
// current width; the width never depends on the height, so this settles.
void DateStrip::fitHeight()
{
    const int needed = heightForWidth(std::max(width(), squareSize()));
    // setFixedHeight pins minimum and maximum together; comparing first skips a needless relayout
    // when the height already fits.
    if (minimumHeight() != needed)
        setFixedHeight(needed);
}

void DateStrip::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitHeight();
}

int DateStrip::squareSize() const
{
    return dateSquareSize(m_days.size());
}

int DateStrip::perRow(int width) const
{
    // Counts the squares that fit with gaps only between them, at least one: width 200 and square
    // 10 give 203 ÷ 13 = 15, using 15 × 13 − 3 = 192 pixels.
    return std::max(1, (width + kGapPx) / (squareSize() + kGapPx));
}

QRect DateStrip::squareRect(int index) const
{
    const int columns = perRow(width());
    const int step = squareSize() + kGapPx;
    // Row-major placement: with 15 per row and a 13 px step, index 17 sits in column 2, row 1, at
    // (26, 13).
    return QRect((index % columns) * step, (index / columns) * step, squareSize(), squareSize());
}

int DateStrip::indexAt(const QPoint &pos) const
{
    for (int i = 0; i < m_days.size(); ++i) {
        if (squareRect(i).contains(pos))
            return i;
    }
    return -1;
}

QString DateStrip::squareText(int index) const
{
    const QString day = Common::DateFormat::monthDay(m_days.value(index));
    return isDone(index) ? day + QStringLiteral(" ✓") : day;
}

int DateStrip::heightForWidth(int width) const
{
    // Rounds the row count up: 30 days at 15 per row give 2 rows, 2 × 13 − 3 = 23 pixels with 10
    // px squares; no days still reserve one row.
    const int rows = (int(m_days.size()) + perRow(width) - 1) / perRow(width);
    return std::max(1, rows) * (squareSize() + kGapPx) - kGapPx;
}

QSize DateStrip::sizeHint() const
{
    const int step = squareSize() + kGapPx;
    const int width = std::min(int(m_days.size()), 31) * step;
    return QSize(width, heightForWidth(width));
}

QSize DateStrip::minimumSizeHint() const
{
    // Seven square widths with no gaps counted; the height is whatever fitHeight last fixed.
    return QSize(squareSize() * 7, minimumHeight());
}

bool DateStrip::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        // The event is taken either way, so the widget's own tooltip never shows; passing
        // squareRect lets the tip close once the pointer leaves that square.
        const int index = indexAt(help->pos());
        if (index >= 0)
            QToolTip::showText(help->globalPos(), squareText(index), this, squareRect(index));
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void DateStrip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = squareSize() >= 10 ? 3 : 2;
    for (int i = 0; i < m_days.size(); ++i) {
        const QRectF square = QRectF(squareRect(i)).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setOpacity(isFuture(i) ? 0.3 : 1.0);
        painter.setPen(Qt::NoPen);
        painter.setBrush(isDone(i) ? m_color : kEmpty);
        painter.drawRoundedRect(square, radius, radius);
        if (m_days[i] == m_today) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(m_color, 1.5));
            painter.drawRoundedRect(square, radius, radius);
        }
        // The focus frame resets opacity to full and sits 1.5 px outside the square, so it stays
        // clear even on a dimmed future day.
        if (hasFocus() && i == m_current) {
            painter.setOpacity(1.0);
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(QColor(QStringLiteral("#93c5fd")), 1));
            painter.drawRect(QRectF(squareRect(i)).adjusted(-1.5, -1.5, 1.5, 1.5));
        }
    }
}

void DateStrip::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const int index = indexAt(event->position().toPoint());
    if (index >= 0) {
        setCurrent(index);
        activate(index);
    }
}

void DateStrip::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        // setCurrent clamps, so Left on the first square and Right on the last stay put.
        setCurrent(m_current - 1);
        return;
    case Qt::Key_Right:
        setCurrent(m_current + 1);
        return;
    case Qt::Key_Home:
        setCurrent(0);
        return;
    case Qt::Key_End:
        setCurrent(int(m_days.size()) - 1);
        return;
    case Qt::Key_Space:
        activate(m_current);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void DateStrip::setCurrent(int index)
{
    // With no days there is no range to clamp to, so the index is left alone.
    if (m_days.isEmpty())
        return;
    m_current = std::clamp(index, 0, int(m_days.size()) - 1);
    update();
    // The focus event names the square's child index so a screen reader follows the moving square;
    // it is sent only while the strip itself has focus.
    if (hasFocus()) {
        QAccessibleEvent focus(this, QAccessible::Focus);
        focus.setChild(m_current);
        QAccessible::updateAccessibility(&focus);
    }
}

void DateStrip::activate(int index)
{
    if (index < 0 || index >= m_days.size() || isFuture(index))
        return;
    Q_EMIT dayClicked(m_days[index]);
}

} // namespace Habits
