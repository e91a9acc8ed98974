#include "spreadsheets/sheettabbar.h"

#include "common/theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

namespace Spreadsheets {

namespace {

constexpr int kDotSize = 8;     // pixels
constexpr int kActiveBarPx = 3; // the current sheet's mark

QIcon dotIcon(const QColor &color)
{
    QPixmap pixmap(kDotSize * 2, kDotSize * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QRectF(0, 0, kDotSize, kDotSize));
    return QIcon(pixmap);
}

} // namespace

SheetTabBar::SheetTabBar(QWidget *parent) : QTabBar(parent)
{
    setExpanding(false);
    setMovable(false); // moved by our own drag, with its own threshold
    setIconSize(QSize(kDotSize, kDotSize));
}

void SheetTabBar::setSheetTab(int index, const QString &name, const QString &color)
{
    setTabText(index, name);
    setTabData(index, color);
    setTabIcon(index, color.isEmpty() ? QIcon() : dotIcon(QColor(color)));
    if (tabButton(index, QTabBar::RightSide))
        return;
    auto *chevron = new QToolButton(this);
    chevron->setText(QStringLiteral("▾"));
    chevron->setAutoRaise(true);
    chevron->setToolTip(QStringLiteral("Sheet menu"));
    chevron->setAccessibleName(QStringLiteral("Sheet menu"));
    chevron->setFocusPolicy(Qt::NoFocus);
    connect(chevron, &QToolButton::clicked, this, [this, chevron] {
        for (int i = 0; i < count(); ++i)
            if (tabButton(i, QTabBar::RightSide) == chevron)
                Q_EMIT menuRequested(i, chevron->mapToGlobal(QPoint(0, chevron->height())));
    });
    setTabButton(index, QTabBar::RightSide, chevron);
}

void SheetTabBar::paintEvent(QPaintEvent *event)
{
    QTabBar::paintEvent(event);
    const int active = currentIndex();
    if (active < 0)
        return;
    QPainter painter(this);
    const QRect tab = tabRect(active);
    const QColor color(tabData(active).toString());
    if (color.isValid()) {
        QColor tint = color;
        tint.setAlpha(kTintAlpha);
        painter.fillRect(tab, tint);
    }
    // The sheet shown is marked by a bar along its tab's bottom edge (in the
    // sheet's colour when it has one), not by shading alone.
    painter.fillRect(QRect(tab.left(), tab.bottom() - kActiveBarPx + 1, tab.width(), kActiveBarPx),
                     color.isValid() ? color : QColor(QLatin1String(Common::Colors::kAccent)));
}

void SheetTabBar::mousePressEvent(QMouseEvent *event)
{
    QTabBar::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    m_pressedTab = tabAt(event->position().toPoint());
    m_draggedTab = m_pressedTab;
    m_pressX = int(event->position().x());
    m_pressCentre = m_pressedTab >= 0 ? tabRect(m_pressedTab).center().x() : 0;
    m_dragging = false;
}

void SheetTabBar::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressedTab < 0 || !(event->buttons() & Qt::LeftButton)) {
        QTabBar::mouseMoveEvent(event);
        return;
    }
    const int dx = int(event->position().x()) - m_pressX;
    if (!m_dragging && std::abs(dx) <= kDragThreshold)
        return;
    m_dragging = true;
    // The dragged tab's centre follows the pointer; it changes places with a
    // neighbour whose centre it passes.
    const int centre = m_pressCentre + dx;
    while (m_draggedTab + 1 < count() && centre > tabRect(m_draggedTab + 1).center().x()) {
        moveTab(m_draggedTab, m_draggedTab + 1);
        ++m_draggedTab;
    }
    while (m_draggedTab > 0 && centre < tabRect(m_draggedTab - 1).center().x()) {
        moveTab(m_draggedTab, m_draggedTab - 1);
        --m_draggedTab;
    }
}

void SheetTabBar::mouseReleaseEvent(QMouseEvent *event)
{
    QTabBar::mouseReleaseEvent(event);
    const int from = m_pressedTab;
    const int to = m_draggedTab;
    const bool dropped = m_dragging && from >= 0 && to != from;
    m_pressedTab = -1;
    m_draggedTab = -1;
    m_dragging = false;
    if (dropped)
        Q_EMIT tabDropped(from, to);
}

} // namespace Spreadsheets
