#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace Common {
class Spinner;
}

namespace MailView {

// The place of the password field for providers that sign in with OAuth
// 2.0: "Sign in with Google", and while the browser is out "Waiting for the
// browser…" with Cancel.
class OAuthSignInRow final : public QWidget
{
    Q_OBJECT
public:
    explicit OAuthSignInRow(QWidget *parent = nullptr);

    void setProvider(const QString &displayName);
    void setWaiting(bool waiting);
    bool isWaiting() const;
    QPushButton *signInButton() const { return m_signIn; }
    QPushButton *cancelButton() const { return m_cancel; }

Q_SIGNALS:
    void signInRequested();
    void cancelRequested();

private:
    QPushButton *m_signIn;
    QWidget *m_waiting;
    Common::Spinner *m_spinner;
    QLabel *m_waitingText;
    QPushButton *m_cancel;
};

} // namespace MailView
