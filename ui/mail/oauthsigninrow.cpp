#include "mail/oauthsigninrow.h"

#include "common/spinner.h"
#include "common/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace MailView {

OAuthSignInRow::OAuthSignInRow(QWidget *parent)
    : QWidget(parent), m_signIn(new QPushButton), m_waiting(new QWidget),
      m_spinner(new Common::Spinner(14, QColor(QLatin1String(Common::Colors::kMuted)))),
      m_waitingText(new QLabel(tr("Waiting for the browser…"))), m_cancel(new QPushButton(tr("Cancel")))
{
    m_signIn->setProperty("variant", QStringLiteral("primary"));
    m_cancel->setAccessibleName(tr("Cancel sign-in"));

    auto *waitingLayout = new QHBoxLayout(m_waiting);
    waitingLayout->setContentsMargins(0, 0, 0, 0);
    waitingLayout->addWidget(m_spinner);
    waitingLayout->addWidget(m_waitingText, 1);
    waitingLayout->addWidget(m_cancel);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_signIn);
    layout->addWidget(m_waiting, 1);
    layout->addStretch();
    m_waiting->hide();

    connect(m_signIn, &QPushButton::clicked, this, &OAuthSignInRow::signInRequested);
    connect(m_cancel, &QPushButton::clicked, this, &OAuthSignInRow::cancelRequested);
}

void OAuthSignInRow::setProvider(const QString &displayName)
{
    m_signIn->setText(tr("Sign in with %1").arg(displayName));
    m_signIn->setAccessibleName(m_signIn->text());
}

void OAuthSignInRow::setWaiting(bool waiting)
{
    const bool hadFocus = m_signIn->hasFocus() || m_cancel->hasFocus();
    m_signIn->setVisible(!waiting);
    m_waiting->setVisible(waiting);
    // Keyboard users keep a control to act on: Cancel while waiting.
    if (hadFocus || waiting)
        (waiting ? m_cancel : m_signIn)->setFocus();
}

bool OAuthSignInRow::isWaiting() const
{
    return !m_waiting->isHidden();
}

} // namespace MailView
