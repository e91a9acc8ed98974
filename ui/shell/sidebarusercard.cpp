#include "shell/sidebarusercard.h"

#include "common/icons.h"
#include "common/theme.h"
#include "shell/sidebarrules.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidgetAction>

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
    setAccessibleName(tr("Avatar"));
}

void Avatar::setName(const QString &name)
{
    m_initials = initialsFor(name);
    setAccessibleName(name.trimmed().isEmpty() ? tr("Avatar") : tr("Avatar of %1").arg(name));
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
    : Common::PopupMenu(anchor), m_anchor(anchor), m_header(new QWidget), m_avatar(new Avatar(36)),
      m_name(new QLabel), m_email(new QLabel)
{
    // Made once and kept: it opens and closes with the card.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setObjectName(QStringLiteral("UserMenu"));
    setAccessibleName(tr("User menu"));

    // Who is signed in: shown, not chosen.
    m_header->setObjectName(QStringLiteral("UserMenuHeader"));
    m_header->setStyleSheet(
        QStringLiteral("#UserMenuHeader, #UserMenuHeader QLabel { background: transparent; }"
                       "#UserMenuHeader QLabel { color: #f1f5f9; }"
                       "#UserMenuHeader QLabel#UserMenuEmail { color: #94a3b8; }"));
    auto *who = new QHBoxLayout(m_header);
    who->setContentsMargins(12, 8, 12, 8);
    who->setSpacing(10);
    who->addWidget(m_avatar, 0, Qt::AlignVCenter);
    auto *text = new QVBoxLayout;
    text->setSpacing(0);
    m_name->setTextFormat(Qt::PlainText);
    m_email->setTextFormat(Qt::PlainText);
    m_email->setObjectName(QStringLiteral("UserMenuEmail"));
    QFont nameFont = m_name->font();
    nameFont.setWeight(QFont::DemiBold);
    m_name->setFont(nameFont);
    QFont emailFont = m_email->font();
    emailFont.setPixelSize(12);
    m_email->setFont(emailFont);
    text->addWidget(m_name);
    text->addWidget(m_email);
    who->addLayout(text, 1);
    auto *header = new QWidgetAction(this);
    header->setDefaultWidget(m_header);
    header->setEnabled(false);
    addAction(header);
    addSeparator();

    m_settings = addAction(Common::Icons::icon(QStringLiteral("settings"), QColor(Common::Colors::kText)),
                           tr("Settings"));
    addSeparator();
    m_signOut = addDangerAction(tr("Sign Out"));
    m_signOut->setIcon(Common::Icons::icon(QStringLiteral("log-out"), QColor(Common::Colors::kDanger)));

    // The menu closes itself before the action runs.
    connect(m_settings, &QAction::triggered, this, &UserMenu::settingsRequested);
    connect(m_signOut, &QAction::triggered, this, &UserMenu::signOutRequested);
    connect(this, &QMenu::aboutToHide, this, [this] {
        m_closedAt.start();
        Q_EMIT closed();
    });
}

void UserMenu::setUser(const QString &name, const QString &email)
{
    m_avatar->setName(name);
    m_name->setText(name);
    m_email->setText(email);
    m_header->setAccessibleName(email.isEmpty() ? name : tr("%1, %2").arg(name, email));
}

void UserMenu::popUp(int minWidth)
{
    if (!m_anchor)
        return;
    setMinimumWidth(qMax(minWidth, kMenuMinWidthPx));
    const QSize size = sizeHint();
    const QPoint anchorTop = m_anchor->mapToGlobal(QPoint(0, 0));
    QPoint at(anchorTop.x() + 8, anchorTop.y() - size.height() - 6);
    if (const QScreen *screen = m_anchor->screen())
        at.setY(qMax(at.y(), screen->availableGeometry().top()));
    popup(at);
    // The keyboard starts on the first item that can be chosen.
    setActiveAction(m_settings);
}

bool UserMenu::closedJustNow() const
{
    // A press on the card closes the open menu first; the same press must
    // not open it again. 250 ms covers the press and its release.
    return m_closedAt.isValid() && m_closedAt.elapsed() < 250;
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
    else if (!(underMouse() && m_menu->closedJustNow()))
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
    const QPixmap chevron =
        Common::Icons::pixmap(isMenuOpen() ? QStringLiteral("chevron-down") : QStringLiteral("chevron-up"),
                              QColor(Common::Colors::kMuted), kChevronPx, devicePixelRatioF());
    painter.drawPixmap(chevronX, (height() - kChevronPx) / 2, chevron);
}

} // namespace Shell
