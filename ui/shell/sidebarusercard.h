#pragma once

#include <QAbstractButton>
#include <QFrame>
#include <QPointer>

class QLabel;
class QPushButton;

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

// The panel above the user card: who is signed in, "Settings" and "Sign Out".
// It closes on any click outside it and on Escape.
class UserMenu final : public QFrame
{
    Q_OBJECT
public:
    explicit UserMenu(QWidget *anchor);

    void setUser(const QString &name, const QString &email);
    // Opens above the anchor, left-aligned with it, at least `minWidth` wide.
    void popUp(int minWidth);

    QPushButton *settingsButton() const { return m_settings; }
    QPushButton *signOutButton() const { return m_signOut; }

Q_SIGNALS:
    void settingsRequested();
    void signOutRequested();
    void closed();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QPointer<QWidget> m_anchor;
    Avatar *m_avatar;
    QLabel *m_name;
    QLabel *m_email;
    QPushButton *m_settings;
    QPushButton *m_signOut;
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
