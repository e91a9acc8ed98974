#pragma once

#include "common/popupmenu.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QFrame>
#include <QPointer>

class QLabel;

namespace Shell {

// The round avatar with the user's initials.
class Avatar final : public QWidget
{
    Q_OBJECT
public:
    explicit Avatar(int sizePx, QWidget *parent = nullptr);
    void setName(const QString &name);
    const QString &initials() const { return m_initials; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_initials;
};

// The menu above the user card: who is signed in, "Settings" and "Sign Out".
// A QMenu, so screen readers list it and its items, and Enter, Space and
// the arrow keys work; it closes on any click outside it and on Escape.
class UserMenu final : public Common::PopupMenu
{
    Q_OBJECT
public:
    explicit UserMenu(QWidget *anchor);

    void setUser(const QString &name, const QString &email);
    // Opens above the anchor, left-aligned with it, at least `minWidth` wide.
    void popUp(int minWidth);
    // It closed a moment ago (the press that closed it is still arriving).
    bool closedJustNow() const;

    QAction *settingsAction() const { return m_settings; }
    QAction *signOutAction() const { return m_signOut; }
    QWidget *header() const { return m_header; }

Q_SIGNALS:
    void settingsRequested();
    void signOutRequested();
    void closed();

private:
    QPointer<QWidget> m_anchor;
    QWidget *m_header;
    Avatar *m_avatar;
    QLabel *m_name;
    QLabel *m_email;
    QAction *m_settings = nullptr;
    QAction *m_signOut = nullptr;
    QElapsedTimer m_closedAt;
};

// The card at the bottom of the sidebar: the avatar, and while expanded the
// name and a chevron that turns while the menu is open. Clicking toggles the menu.
class UserCard final : public QAbstractButton
{
    Q_OBJECT
public:
    explicit UserCard(QWidget *parent = nullptr);

    void setUser(const QString &name, const QString &email);
    void setCollapsed(bool collapsed);

    UserMenu *menu() const { return m_menu; }
    bool isMenuOpen() const;
    void closeMenu();
    const QString &initials() const { return m_avatar->initials(); }

    QSize sizeHint() const override;

Q_SIGNALS:
    void settingsRequested();
    void signOutRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void nextCheckState() override {}

private:
    void toggleMenu();

    QString m_name;
    bool m_collapsed = false;
    Avatar *m_avatar;
    UserMenu *m_menu;
};

} // namespace Shell
