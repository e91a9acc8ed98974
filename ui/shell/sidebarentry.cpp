#include "shell/sidebarentry.h"

#include "common/icons.h"
#include "common/navigationtab.h"
#include "common/theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace Shell {

namespace {

// Geometry of a row, in pixels.
constexpr int kInsetPx = 8;    // gap between the sidebar edge and a row
constexpr int kPaddingPx = 12; // gap between a row's edge and its icon
constexpr int kIconPx = 18;
constexpr int kGapPx = 12; // between icon and label
constexpr int kActiveBarPx = 3;

const QColor kIdleText(255, 255, 255, int(0.45 * 255));
const QColor kHoverText(255, 255, 255, int(0.85 * 255));
const QColor kHoverBackground(255, 255, 255, 10);
const QColor kActiveBackground(59, 130, 246, int(0.08 * 255));

QRect rowRect(const QWidget *row)
{
    return row->rect().adjusted(kInsetPx, 0, -kInsetPx, 0);
}

void paintFocusRing(QPainter &painter, const QRect &row)
{
    painter.setPen(QPen(QColor(Common::Colors::kAccent), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(row).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

} // namespace

SidebarEntry::SidebarEntry(NavEntry entry, QWidget *parent)
    : QAbstractButton(parent), m_entry(std::move(entry)), m_chevron(new QToolButton(this))
{
    // Before anything that makes Qt build the entry's accessible interface.
    Common::markAsNavigationTab(this);
    setText(m_entry.label);
    setAccessibleName(m_entry.label);
    setCursor(m_entry.soon ? Qt::ArrowCursor : Qt::PointingHandCursor);
    setFocusPolicy(m_entry.soon ? Qt::NoFocus : Qt::StrongFocus);
    // The current page reads as checked; clicks never toggle it (nextCheckState).
    setCheckable(!m_entry.soon);
    if (m_entry.soon) {
        setAccessibleDescription(tr("Soon: not available yet"));
        // Screen readers report it unavailable; hover still shows the tooltip.
        setEnabled(false);
    }
    setFixedHeight(kHeightPx);
    setAttribute(Qt::WA_Hover);

    m_chevron->setFixedSize(24, 24);
    m_chevron->setIconSize(QSize(14, 14));
    m_chevron->setCursor(Qt::PointingHandCursor);
    m_chevron->hide();
    connect(m_chevron, &QToolButton::clicked, this, &SidebarEntry::chevronClicked);
    setSubListState(false, false);
}

void SidebarEntry::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    setChecked(active && isCheckable());
    setAccessibleDescription(active         ? tr("Current page")
                             : m_entry.soon ? tr("Soon: not available yet")
                                            : QString());
    setSubListState(m_subListAvailable, m_subListExpanded);
    update();
}

void SidebarEntry::setCollapsed(bool collapsed)
{
    m_collapsed = collapsed;
    setSubListState(m_subListAvailable, m_subListExpanded);
    update();
}

void SidebarEntry::setSubListState(bool available, bool expanded)
{
    m_subListAvailable = available;
    m_subListExpanded = expanded;
    m_chevron->setVisible(available && !m_collapsed);
    const QColor color = m_active ? QColor(Common::Colors::kAccentText) : kIdleText;
    m_chevron->setIcon(Common::Icons::icon(
        expanded ? QStringLiteral("chevron-down") : QStringLiteral("chevron-right"), color, kHoverText));
    const QString action = expanded ? tr("Hide %1 list") : tr("Show %1 list");
    m_chevron->setAccessibleName(action.arg(m_entry.label));
    m_chevron->setToolTip(m_chevron->accessibleName());
}

QString SidebarEntry::tooltipText() const
{
    return m_entry.soon ? m_entry.label + QLatin1Char(' ') + tr("SOON") : m_entry.label;
}

// Narrow hints: the entries take the width the sidebar gives them, down to
// the collapsed width (a wider hint would scroll the icons out of view).
QSize SidebarEntry::sizeHint() const
{
    return QSize(kInsetPx * 2 + kIconPx, kHeightPx);
}

void SidebarEntry::placeChevron()
{
    const QRect row = rowRect(this);
    m_chevron->move(row.right() - m_chevron->width() - 4, (height() - m_chevron->height()) / 2);
}

void SidebarEntry::resizeEvent(QResizeEvent *event)
{
    placeChevron();
    QAbstractButton::resizeEvent(event);
}

void SidebarEntry::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_entry.soon)
        painter.setOpacity(0.5);
    const QRect row = rowRect(this);
    const bool hovered = m_hovered && !m_entry.soon && !m_active;

    QPainterPath shape;
    shape.addRoundedRect(QRectF(row), 8, 8);
    if (m_active) {
        painter.fillPath(shape, kActiveBackground);
        painter.save();
        painter.setClipPath(shape);
        painter.fillRect(QRect(row.left(), row.top(), kActiveBarPx, row.height()),
                         QColor(Common::Colors::kAccent));
        painter.restore();
    } else if (hovered) {
        painter.fillPath(shape, kHoverBackground);
    }

    const QColor color = m_active ? QColor(Common::Colors::kAccentText) : hovered ? kHoverText : kIdleText;
    const int iconX = m_collapsed ? (width() - kIconPx) / 2 : row.left() + kPaddingPx;
    const QPixmap icon = Common::Icons::pixmap(m_entry.icon, color, kIconPx, devicePixelRatioF());
    painter.drawPixmap(iconX, (height() - kIconPx) / 2, icon);

    if (!m_collapsed) {
        QFont labelFont = font();
        labelFont.setWeight(m_active ? QFont::Medium : QFont::Normal);
        painter.setFont(labelFont);
        painter.setPen(color);
        const int labelX = iconX + kIconPx + kGapPx;
        int labelRight = row.right() - kPaddingPx;
        if (m_chevron->isVisible())
            labelRight = m_chevron->x() - 4;

        QRect badge;
        if (m_entry.soon) {
            QFont badgeFont = font();
            badgeFont.setPixelSize(10);
            badgeFont.setWeight(QFont::DemiBold);
            const QString soon = tr("Soon");
            const int badgeWidth = QFontMetrics(badgeFont).horizontalAdvance(soon) + 12;
            labelRight -= badgeWidth + 8;
            const int labelWidth =
                qMin(QFontMetrics(labelFont).horizontalAdvance(m_entry.label), labelRight - labelX);
            badge = QRect(labelX + labelWidth + 8, (height() - 18) / 2, badgeWidth, 18);
            painter.save();
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(255, 255, 255, 20));
            painter.drawRoundedRect(badge, 9, 9);
            painter.setFont(badgeFont);
            painter.setPen(QColor(255, 255, 255, 160));
            painter.drawText(badge, Qt::AlignCenter, soon);
            painter.restore();
        }
        const QRect labelRect(labelX, 0, qMax(0, labelRight - labelX), height());
        const QString elided =
            QFontMetrics(labelFont).elidedText(m_entry.label, Qt::ElideRight, labelRect.width());
        painter.drawText(labelRect, Qt::AlignVCenter | Qt::AlignLeft, elided);
    }
    if (hasFocus())
        paintFocusRing(painter, row);
}

void SidebarEntry::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    Q_EMIT hoverChanged(this, true);
    QAbstractButton::enterEvent(event);
}

void SidebarEntry::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    Q_EMIT hoverChanged(this, false);
    QAbstractButton::leaveEvent(event);
}

void SidebarEntry::focusInEvent(QFocusEvent *event)
{
    Q_EMIT hoverChanged(this, true);
    QAbstractButton::focusInEvent(event);
}

void SidebarEntry::focusOutEvent(QFocusEvent *event)
{
    Q_EMIT hoverChanged(this, false);
    QAbstractButton::focusOutEvent(event);
}

SidebarProjectItem::SidebarProjectItem(QString projectId, const QString &name, const QString &color,
                                       QWidget *parent)
    : QAbstractButton(parent), m_projectId(std::move(projectId)), m_color(color)
{
    if (!m_color.isValid() || color.isEmpty())
        m_color = QColor(QStringLiteral("#2563eb"));
    Common::markAsNavigationTab(this);
    setText(name);
    setAccessibleName(name);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedHeight(kHeightPx);
    setAttribute(Qt::WA_Hover);
    setCheckable(true);
}

void SidebarProjectItem::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    setChecked(active);
    setAccessibleDescription(active ? tr("Current page") : QString());
    update();
}

QSize SidebarProjectItem::sizeHint() const
{
    return QSize(kInsetPx * 2 + kIconPx, kHeightPx);
}

void SidebarProjectItem::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect row = rowRect(this);
    if (m_hovered && !m_active) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(row), 6, 6);
        painter.fillPath(shape, kHoverBackground);
    }
    // Indented under the entry's label.
    const int squareX = row.left() + kPaddingPx + kIconPx + kGapPx;
    constexpr int kSquarePx = 8;
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    painter.drawRoundedRect(QRectF(squareX, (height() - kSquarePx) / 2.0, kSquarePx, kSquarePx), 2, 2);

    QFont labelFont = font();
    labelFont.setPixelSize(13);
    painter.setFont(labelFont);
    painter.setPen(m_active ? QColor(Common::Colors::kAccentText) : m_hovered ? kHoverText : kIdleText);
    const QRect labelRect(squareX + kSquarePx + 10, 0, row.right() - kPaddingPx - (squareX + kSquarePx + 10),
                          height());
    painter.drawText(labelRect, Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetrics(labelFont).elidedText(text(), Qt::ElideRight, labelRect.width()));
    if (hasFocus())
        paintFocusRing(painter, row);
}

void SidebarProjectItem::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void SidebarProjectItem::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace Shell
