#pragma once

#include "shell/sidebarrules.h"

#include <QAbstractButton>

class QToolButton;

namespace Shell {

// A module entry: icon and label (only the icon when the sidebar is
// collapsed), highlighted while active, dimmed with a "Soon" badge while
// the module is not available. An unavailable entry ignores clicks.
class SidebarEntry final : public QAbstractButton
{
    Q_OBJECT
public:
    explicit SidebarEntry(NavEntry entry, QWidget *parent = nullptr);

    const NavEntry &entry() const { return m_entry; }
    bool isActive() const { return m_active; }
    void setActive(bool active);
    void setCollapsed(bool collapsed);

    // The chevron that opens and closes a sub-list; hidden unless shown here.
    void setSubListState(bool available, bool expanded);
    QToolButton *chevron() const { return m_chevron; }

    // What the tooltip says while the sidebar is collapsed.
    QString tooltipText() const;

    QSize sizeHint() const override;

    static constexpr int kHeightPx = 40;

Q_SIGNALS:
    // Pointer or keyboard focus arrived at (true) or left (false) the entry.
    void hoverChanged(Shell::SidebarEntry *entry, bool hovered);
    void chevronClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void nextCheckState() override {}

private:
    void placeChevron();

    NavEntry m_entry;
    bool m_active = false;
    bool m_collapsed = false;
    bool m_hovered = false;
    bool m_subListAvailable = false;
    bool m_subListExpanded = false;
    QToolButton *m_chevron;
};

// One project under the "Projects" entry: a small square in its colour and
// its name.
class SidebarProjectItem final : public QAbstractButton
{
    Q_OBJECT
public:
    SidebarProjectItem(QString projectId, const QString &name, const QString &color,
                       QWidget *parent = nullptr);

    const QString &projectId() const { return m_projectId; }
    bool isActive() const { return m_active; }
    void setActive(bool active);

    QSize sizeHint() const override;

    static constexpr int kHeightPx = 32;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void nextCheckState() override {}

private:
    QString m_projectId;
    QColor m_color;
    bool m_active = false;
    bool m_hovered = false;
};

} // namespace Shell
