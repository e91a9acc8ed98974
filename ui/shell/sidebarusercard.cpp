#include "shell/sidebarusercard.h"

#include "common/icons.h"
#include "common/theme.h"
#include "shell/sidebarrules.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace Shell {

namespace {

constexpr int kCardAvatarPx = 32;
constexpr int kCardHeightPx = 64;
constexpr int kMenuMinWidthPx = 232;

} // namespace

Avatar::Avatar(int sizePx, QWidget *parent) : QWidget(parent), m_initials(QStringLiteral("?"))
{
    setFixedSize(sizePx, sizePx);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Avatar::setName(const QString &name)
{
    m_initials = initialsFor(name);
    update();
}

void Avatar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(Common::Colors::kAccent));
    painter.drawEllipse(rect());
    QFont bold = font();
    bold.setWeight(QFont::Bold);
    bold.setPixelSize(qMax(10, height() * 2 / 5));
    painter.setFont(bold);
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter, m_initials);
}

UserMenu::UserMenu(QWidget *anchor)
    : QFrame(anchor, Qt::Popup),
      m_anchor(anchor),
      m_avatar(new Avatar(36)),
      m_name(new QLabel),
      m_email(new QLabel),
      m_settings(new QPushButton(tr("Settings"))),
      m_signOut(new QPushButton(tr("Sign Out")))
{
    setObjectName(QStringLiteral("UserMenu"));
    setAccessibleName(tr("User menu"));
    setStyleSheet(QStringLiteral(
        "#UserMenu { background-color: #0f172a; border: 1px solid #1e293b; border-radius: 10px; }"
        "#UserMenu QLabel { background: transparent; }"
        "#UserMenu QPushButton { background: transparent; border: none; border-radius: 6px; text-align: left;"
        " padding: 8px 10px; font-weight: 400; }"
        "#UserMenu QPushButton:hover, #UserMenu QPushButton:focus { background-color: #1e293b; }"
        "#UserMenu QPushButton#SignOut { color: #f87171; }"
        "#UserMenuDivider { background-color: #1e293b; border: none; }"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 10, 6, 6);
    layout->setSpacing(2);

    auto *who = new QHBoxLayout;
    who->setContentsMargins(6, 0, 6, 8);
    who->setSpacing(10);
    who->addWidget(m_avatar, 0, Qt::AlignVCenter);
    auto *text = new QVBoxLayout;
    text->setSpacing(0);
    m_name->setTextFormat(Qt::PlainText);
    m_email->setTextFormat(Qt::PlainText);
    QFont nameFont = m_name->font();
    nameFont.setWeight(QFont::DemiBold);
    m_name->setFont(nameFont);
    m_email->setProperty("role", QStringLiteral("muted"));
    QFont emailFont = m_email->font();
    emailFont.setPixelSize(12);
    m_email->setFont(emailFont);
    text->addWidget(m_name);
    text->addWidget(m_email);
    who->addLayout(text, 1);
    layout->addLayout(who);

    const auto divider = [] {
        auto *line = new QFrame;
        line->setObjectName(QStringLiteral("UserMenuDivider"));
        line->setFixedHeight(1);
        return line;
    };
    layout->addWidget(divider());

    m_settings->setAccessibleName(tr("Settings"));
    m_settings->setIcon(Common::Icons::icon(QStringLiteral("settings"), QColor(Common::Colors::kText)));
    m_settings->setCursor(Qt::PointingHandCursor);
    layout->addWidget(m_settings);
    layout->addWidget(divider());
    m_signOut->setObjectName(QStringLiteral("SignOut"));
    m_signOut->setAccessibleName(tr("Sign Out"));
    m_signOut->setIcon(Common::Icons::icon(QStringLiteral("log-out"), QColor(Common::Colors::kDanger)));
    m_signOut->setCursor(Qt::PointingHandCursor);
    layout->addWidget(m_signOut);

    // Both close the menu before they act.
    connect(m_settings, &QPushButton::clicked, this, [this] {
        hide();
        Q_EMIT settingsRequested();
    });
    connect(m_signOut, &QPushButton::clicked, this, [this] {
        hide();
        Q_EMIT signOutRequested();
    });
}

void UserMenu::setUser(const QString &name, const QString &email)
{
    m_avatar->setName(name);
    m_name->setText(name);
    m_email->setText(email);
}

void UserMenu::popUp(int minWidth)
{
    if (!m_anchor)
        return;
    setFixedWidth(qMax(minWidth, kMenuMinWidthPx));
    adjustSize();
    const QPoint anchorTop = m_anchor->mapToGlobal(QPoint(0, 0));
    QPoint at(anchorTop.x() + 8, anchorTop.y() - height() - 6);
    if (const QScreen *screen = m_anchor->screen())
        at.setY(qMax(at.y(), screen->availableGeometry().top()));
    move(at);
    show();
    m_settings->setFocus(Qt::PopupFocusReason);
}

void UserMenu::mousePressEvent(QMouseEvent *event)
{
    // A click on the card that opened the menu only closes it; without this
    // the click would reach the card again and reopen it.
    if (!rect().contains(event->position().toPoint()) && m_anchor
        && m_anchor->rect().contains(m_anchor->mapFromGlobal(event->globalPosition().toPoint())))
        setAttribute(Qt::WA_NoMouseReplay);
    QFrame::mousePressEvent(event);
}

void UserMenu::hideEvent(QHideEvent *event)
{
    QFrame::hideEvent(event);
    Q_EMIT closed();
}

UserCard::UserCard(QWidget *parent)
    : QAbstractButton(parent), m_avatar(new Avatar(kCardAvatarPx, this)), m_menu(new UserMenu(this))
{
    setObjectName(QStringLiteral("UserCard"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedHeight(kCardHeightPx);
    setAttribute(Qt::WA_Hover);
    setAccessibleDescription(tr("Opens the user menu"));
    connect(this, &QAbstractButton::clicked, this, &UserCard::toggleMenu);
    connect(m_menu, &UserMenu::settingsRequested, this, &UserCard::settingsRequested);
    connect(m_menu, &UserMenu::signOutRequested, this, &UserCard::signOutRequested);
    connect(m_menu, &UserMenu::closed, this, qOverload<>(&QWidget::update));
}

void UserCard::setUser(const QString &name, const QString &email)
{
    m_name = name;
    m_avatar->setName(name);
    m_menu->setUser(name, email);
    setAccessibleName(name.isEmpty() ? tr("User menu") : tr("User menu for %1").arg(name));
    update();
}

void UserCard::setCollapsed(bool collapsed)
{
    m_collapsed = collapsed;
    resizeEvent(nullptr);
    update();
}

bool UserCard::isMenuOpen() const
{
    return m_menu->isVisible();
}

void UserCard::closeMenu()
{
    m_menu->hide();
}

void UserCard::toggleMenu()
{
    if (isMenuOpen())
        m_menu->hide();
    else
        m_menu->popUp(width() - 16);
    update();
}

QSize UserCard::sizeHint() const
{
    return QSize(kCardAvatarPx + 16, kCardHeightPx);
}

void UserCard::resizeEvent(QResizeEvent *event)
{
    const int x = m_collapsed ? (width() - kCardAvatarPx) / 2 : 20;
    m_avatar->move(x, (height() - kCardAvatarPx) / 2);
    if (event)
        QAbstractButton::resizeEvent(event);
}

void UserCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect row = rect().adjusted(8, 8, -8, -8);
    if (underMouse() || isMenuOpen()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 10));
        painter.drawRoundedRect(row, 8, 8);
    }
    if (hasFocus()) {
        painter.setPen(QPen(QColor(Common::Colors::kAccent), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(row).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }
    if (m_collapsed)
        return;
    const int textX = m_avatar->geometry().right() + 12;
    constexpr int kChevronPx = 16;
    const int chevronX = row.right() - 8 - kChevronPx;
    QFont nameFont = font();
    nameFont.setWeight(QFont::Medium);
    painter.setFont(nameFont);
    painter.setPen(QColor(Common::Colors::kText));
    const QRect nameRect(textX, 0, chevronX - 8 - textX, height());
    painter.drawText(nameRect, Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetrics(nameFont).elidedText(m_name, Qt::ElideRight, nameRect.width()));
    // The chevron points up while closed and turns down while the menu is open.
    const QPixmap chevron = Common::Icons::pixmap(isMenuOpen() ? QStringLiteral("chevron-down") : QStringLiteral("chevron-up"),
                                                  QColor(Common::Colors::kMuted), kChevronPx, devicePixelRatioF());
    painter.drawPixmap(chevronX, (height() - kChevronPx) / 2, chevron);
}

} // namespace Shell
