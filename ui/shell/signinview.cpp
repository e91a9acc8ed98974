#include "shell/signinview.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Shell {

SignInView::SignInView(Host::CommandBridge &bridge, QWidget *parent) : QWidget(parent), m_bridge(bridge)
{
    auto *layout = new QVBoxLayout(this);
    auto *email = new QLineEdit;
    email->setPlaceholderText(QStringLiteral("Email"));
    email->setAccessibleName(QStringLiteral("Email"));
    auto *button = new QPushButton(QStringLiteral("Sign In"));
    button->setProperty("variant", QStringLiteral("primary"));
    layout->addStretch();
    layout->addWidget(new QLabel(QStringLiteral("Quillnest")), 0, Qt::AlignCenter);
    layout->addWidget(email);
    layout->addWidget(button);
    layout->addStretch();
    connect(button, &QPushButton::clicked, this, [this, email] {
        Q_EMIT signedIn(AccountRecord{QStringLiteral("User"), email->text()});
    });
}

} // namespace Shell
