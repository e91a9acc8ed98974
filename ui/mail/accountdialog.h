#pragma once

#include "common/modaldialog.h"
#include "mail/accountstore.h"

#include <QPointer>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Common {
class Spinner;
}

namespace MailView {

class MailController;
class OAuthFlow;
class OAuthSignInRow;

// "Add Email Account" (no account given) or "Account Settings" for one
// account. Saving goes through the controller; the dialog closes when it worked.
class AccountDialog final : public Common::ModalDialog
{
    Q_OBJECT
public:
    AccountDialog(MailController &controller, QWidget *anchor, const MailAccount *account = nullptr);

    AccountFields fields() const;
    QLineEdit *emailField() const { return m_email; }
    QLineEdit *imapHostField() const { return m_imapHost; }
    QLineEdit *imapPortField() const { return m_imapPort; }
    QLineEdit *smtpHostField() const { return m_smtpHost; }
    QLineEdit *smtpPortField() const { return m_smtpPort; }
    QCheckBox *imapTlsBox() const { return m_imapTls; }
    QCheckBox *smtpTlsBox() const { return m_smtpTls; }
    QLineEdit *passwordField() const { return m_password; }
    QPushButton *testButton() const { return m_test; }
    QLabel *notice() const { return m_notice; }
    OAuthSignInRow *signInRow() const { return m_signInRow; }
    // "… needs an app password …" for a provider this build cannot sign in to.
    QLabel *appPasswordNote() const { return m_appPasswordNote; }

private:
    void applyPreset(const QString &email);
    // Shows the sign-in row in place of the password where the account's
    // provider signs in with OAuth 2.0 in this build.
    void applySignInMode(const QString &providerKey);
    bool signsInWithOAuth() const { return m_oauthProvider.has_value(); }
    void startSignIn();
    void refreshButtons();
    void runTest();
    void submit();
    QWidget *serverRow(QLineEdit *host, QLineEdit *port, QCheckBox *tls);

    MailController &m_controller;
    std::optional<QString> m_accountId;
    QLineEdit *m_email;
    QLineEdit *m_displayName;
    QLineEdit *m_imapHost;
    QLineEdit *m_imapPort;
    QCheckBox *m_imapTls;
    QLineEdit *m_smtpHost;
    QLineEdit *m_smtpPort;
    QCheckBox *m_smtpTls;
    QLineEdit *m_password;
    QLabel *m_passwordLabel = nullptr;
    OAuthSignInRow *m_signInRow;
    QLabel *m_appPasswordNote;
    QWidget *m_testRow = nullptr;
    std::optional<QString> m_oauthProvider; // key of the provider signing in
    QPointer<OAuthFlow> m_flow;
    QPushButton *m_test;
    Common::Spinner *m_testSpinner;
    QLabel *m_notice;
    bool m_testing = false;
};

// "Remove Account": asks, then removes through the controller.
void confirmRemoveAccount(MailController &controller, const QString &accountId, QWidget *anchor);

} // namespace MailView
