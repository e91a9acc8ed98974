#include "mail/accountdialog.h"

#include "common/openurl.h"
#include "common/spinner.h"
#include "common/theme.h"
#include "mail/mailcontroller.h"
#include "mail/oauthflow.h"
#include "mail/oauthsigninrow.h"
#include "mail/presets.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace MailView {

namespace {

// The green of a passed connection test (the theme has no success colour yet).
constexpr char kSuccessText[] = "#4ade80";

// A port field: digits only; cleared or unreadable text falls back to its default.
QLineEdit *portField(int value, int fallback)
{
    auto *field = new QLineEdit(QString::number(value));
    field->setValidator(new QIntValidator(0, 65535, field));
    field->setMaximumWidth(80);
    QObject::connect(field, &QLineEdit::textChanged, field, [field, fallback](const QString &text) {
        bool ok = false;
        text.toInt(&ok);
        if (!ok)
            field->setText(QString::number(fallback));
    });
    return field;
}

int portOf(const QLineEdit *field, int fallback)
{
    bool ok = false;
    const int port = field->text().toInt(&ok);
    return ok ? port : fallback;
}

// Ticking and unticking only switch the port between the two usual values.
void bindTls(QCheckBox *box, QLineEdit *port, int onPort, int offPort)
{
    QObject::connect(box, &QCheckBox::toggled, port, [port, onPort, offPort](bool on) {
        port->setText(QString::number(on ? onPort : offPort));
    });
}

} // namespace

AccountDialog::AccountDialog(MailController &controller, QWidget *anchor, const MailAccount *account)
    : Common::ModalDialog(account ? tr("Account Settings") : tr("Add Email Account"), anchor, 520),
      m_controller(controller), m_email(new QLineEdit), m_displayName(new QLineEdit),
      m_imapHost(new QLineEdit), m_imapPort(portField(account ? account->imapPort : 993, 993)),
      m_imapTls(new QCheckBox(tr("SSL/TLS"))), m_smtpHost(new QLineEdit),
      m_smtpPort(portField(account ? account->smtpPort : 587, 587)), m_smtpTls(new QCheckBox(tr("SSL/TLS"))),
      m_password(new QLineEdit), m_signInRow(new OAuthSignInRow), m_appPasswordNote(new QLabel),
      m_test(new QPushButton(tr("Test Connection"))),
      m_testSpinner(new Common::Spinner(14, QColor(QLatin1String(Common::Colors::kMuted)))),
      m_notice(new QLabel)
{
    if (account) {
        m_accountId = account->id;
        m_email->setText(account->email);
        m_displayName->setText(account->displayName);
        m_imapHost->setText(account->imapHost);
        m_smtpHost->setText(account->smtpHost);
    }
    m_imapTls->setChecked(account ? account->imapPort == 993 : true);
    m_smtpTls->setChecked(account ? account->smtpPort == 465 : true);
    if (!account)
        m_smtpPort->setText(QStringLiteral("587")); // the box starts ticked, the port at its default
    bindTls(m_imapTls, m_imapPort, 993, 143);
    bindTls(m_smtpTls, m_smtpPort, 465, 587);

    m_email->setPlaceholderText(tr("you@example.com"));
    m_displayName->setPlaceholderText(tr("My Email"));
    m_imapHost->setPlaceholderText(tr("imap.example.com"));
    m_smtpHost->setPlaceholderText(tr("smtp.example.com"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setPlaceholderText(account ? tr("Leave empty to keep current")
                                           : tr("App password or IMAP password"));
    m_imapPort->setAccessibleName(tr("IMAP Port"));
    m_smtpPort->setAccessibleName(tr("SMTP Port"));
    m_imapTls->setAccessibleName(tr("IMAP SSL/TLS"));
    m_smtpTls->setAccessibleName(tr("SMTP SSL/TLS"));

    addField(account ? tr("Email Address") : tr("Email Address *"), m_email);
    addField(tr("Display Name"), m_displayName);
    addField(account ? tr("IMAP Server") : tr("IMAP Server *"), serverRow(m_imapHost, m_imapPort, m_imapTls));
    addField(tr("SMTP Server"), serverRow(m_smtpHost, m_smtpPort, m_smtpTls));
    m_passwordLabel = addField(account ? tr("Password") : tr("Password *"), m_password);
    body()->addWidget(m_signInRow);
    m_appPasswordNote->setWordWrap(true);
    body()->addWidget(m_appPasswordNote);
    m_imapHost->setAccessibleName(account ? tr("IMAP Server") : tr("IMAP Server *"));
    m_smtpHost->setAccessibleName(tr("SMTP Server"));

    if (account && account->passwordState == PasswordState::Missing) {
        auto *missing = new QLabel(tr("Password missing — enter it again to use this account."));
        missing->setWordWrap(true);
        body()->addWidget(missing);
    }
    if (account && account->passwordState == PasswordState::SignInExpired) {
        auto *expired = new QLabel(TokenKeeper::expiredMessage());
        expired->setWordWrap(true);
        body()->addWidget(expired);
    }
    m_notice->setWordWrap(true);
    m_notice->hide();
    body()->addWidget(m_notice);

    m_testRow = new QWidget;
    auto *testRow = new QHBoxLayout(m_testRow);
    testRow->setContentsMargins(0, 0, 0, 0);
    testRow->addWidget(m_test);
    testRow->addWidget(m_testSpinner);
    testRow->addStretch();
    m_testSpinner->hide();
    body()->addWidget(m_testRow);
    connect(m_test, &QPushButton::clicked, this, &AccountDialog::runTest);
    connect(m_signInRow, &OAuthSignInRow::signInRequested, this, &AccountDialog::startSignIn);
    connect(m_signInRow, &OAuthSignInRow::cancelRequested, this, [this] {
        if (m_flow)
            m_flow->cancel();
    });

    if (account) {
        QPushButton *cancel = addFooterButton(tr("Cancel"));
        connect(cancel, &QPushButton::clicked, this, &ModalDialog::dismiss);
    }
    QPushButton *save =
        addFooterButton(account ? tr("Save Changes") : tr("Add Account"), QStringLiteral("primary"));
    setSubmitButton(save);
    connect(save, &QPushButton::clicked, this, &AccountDialog::submit);

    if (!account)
        connect(m_email, &QLineEdit::textChanged, this, &AccountDialog::applyPreset);
    for (QLineEdit *field : {m_email, m_imapHost, m_password})
        connect(field, &QLineEdit::textChanged, this, &AccountDialog::refreshButtons);
    applySignInMode(account ? account->oauthProvider : QString());
    refreshButtons();
}

void AccountDialog::applySignInMode(const QString &providerKey)
{
    const std::optional<OAuthProvider> provider = oauthProvider(providerKey);
    const bool oauth = provider && provider->configured();
    m_oauthProvider = oauth ? std::optional(provider->key) : std::nullopt;
    if (oauth)
        m_signInRow->setProvider(provider->displayName);
    m_signInRow->setVisible(oauth);
    m_password->setVisible(!oauth);
    m_passwordLabel->setVisible(!oauth);
    m_testRow->setVisible(!oauth);
    // A build without the provider's client id still takes its accounts,
    // with an app password (where the provider and the organisation allow one).
    const bool needsAppPassword = provider && !oauth;
    m_appPasswordNote->setText(
        needsAppPassword
            ? tr("%1 accounts need an app password here: create one in your %1 account's security "
                 "settings and enter it as the password.")
                  .arg(provider->displayName)
            : QString());
    m_appPasswordNote->setVisible(needsAppPassword);
    refit();
}

void AccountDialog::startSignIn()
{
    if (m_flow || !m_oauthProvider || m_email->text().trimmed().isEmpty())
        return;
    const std::optional<OAuthProvider> provider = oauthProvider(*m_oauthProvider);
    if (!provider)
        return;
    Host::CommandBridge &bridge = m_controller.bridge();
    m_flow = new OAuthFlow(bridge, *provider, m_email->text().trimmed(), this);
    m_signInRow->setWaiting(true);
    refreshButtons();
    const OAuthFlow::BrowserOpener opener = [&bridge](QUrl url) {
        return Common::openExternally(bridge, url.toString(QUrl::FullyEncoded));
    };
    [](QPointer<AccountDialog> dialog, MailController &controller, QPointer<OAuthFlow> flow,
       std::optional<QString> id, AccountFields fields,
       OAuthFlow::BrowserOpener opener) -> QCoro::Task<void> {
        const bool done = id ? co_await controller.signInAgain(*id, *flow, opener)
                             : co_await controller.signInAndAdd(fields, *flow, opener);
        if (!dialog)
            co_return;
        if (flow)
            flow->deleteLater();
        dialog->m_signInRow->setWaiting(false);
        dialog->refreshButtons();
        if (done)
            ModalDialog::settle(dialog.data(), true);
    }(QPointer<AccountDialog>(this), m_controller, m_flow, m_accountId, fields(), opener);
}

QWidget *AccountDialog::serverRow(QLineEdit *host, QLineEdit *port, QCheckBox *tls)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(host, 1);
    auto *portLabel = new QLabel(tr("Port"));
    portLabel->setBuddy(port);
    layout->addWidget(portLabel);
    layout->addWidget(port);
    layout->addWidget(tls);
    return row;
}

AccountFields AccountDialog::fields() const
{
    AccountFields f;
    f.email = m_email->text().trimmed();
    f.displayName = m_displayName->text().trimmed();
    f.imapHost = m_imapHost->text().trimmed();
    f.imapPort = portOf(m_imapPort, 993);
    f.smtpHost = m_smtpHost->text().trimmed();
    f.smtpPort = portOf(m_smtpPort, 587);
    f.password = m_password->text();
    return f;
}

void AccountDialog::applyPreset(const QString &email)
{
    const std::optional<ProviderPreset> preset = presetFor(email);
    applySignInMode(preset ? preset->oauthProvider : QString());
    if (!preset)
        return;
    m_imapHost->setText(preset->imap);
    m_smtpHost->setText(preset->smtp);
    // The boxes first: toggling them rewrites the ports.
    m_imapTls->setChecked(preset->imapPort == 993);
    m_smtpTls->setChecked(preset->smtpPort == 465);
    m_imapPort->setText(QString::number(preset->imapPort));
    m_smtpPort->setText(QString::number(preset->smtpPort));
}

void AccountDialog::refreshButtons()
{
    const bool required = !m_email->text().trimmed().isEmpty() && !m_imapHost->text().trimmed().isEmpty();
    m_test->setEnabled(!m_testing && required && !m_password->text().isEmpty());
    m_signInRow->signInButton()->setEnabled(required && !m_flow);
    if (signsInWithOAuth() && !m_accountId)
        setSubmitAllowed(required && !m_flow); // adding such an account is signing in
    else
        setSubmitAllowed(m_accountId || (required && !m_password->text().isEmpty()));
}

void AccountDialog::runTest()
{
    if (m_testing)
        return;
    m_testing = true;
    m_testSpinner->show();
    refreshButtons();
    QPointer<AccountDialog> self(this);
    [](QPointer<AccountDialog> dialog, MailController &controller,
       AccountFields fields) -> QCoro::Task<void> {
        const bool ok = co_await controller.testConnection(fields);
        if (!dialog)
            co_return;
        dialog->m_testing = false;
        dialog->m_testSpinner->hide();
        dialog->m_notice->setText(ok ? tr("Connection successful!")
                                     : tr("Connection failed. Check your settings."));
        dialog->m_notice->setStyleSheet(
            QStringLiteral("color: %1;").arg(QLatin1String(ok ? kSuccessText : Common::Colors::kDanger)));
        dialog->m_notice->show();
        dialog->refreshButtons();
        dialog->refit();
    }(self, m_controller, fields());
}

void AccountDialog::submit()
{
    if (isBusy())
        return;
    if (signsInWithOAuth() && !m_accountId) {
        startSignIn();
        return;
    }
    setBusy(true);
    QPointer<AccountDialog> self(this);
    [](QPointer<AccountDialog> dialog, MailController &controller, std::optional<QString> id,
       AccountFields fields) -> QCoro::Task<void> {
        const bool saved =
            id ? co_await controller.updateAccount(*id, fields) : co_await controller.addAccount(fields);
        ModalDialog::settle(dialog.data(), saved);
    }(self, m_controller, m_accountId, fields());
}

void confirmRemoveAccount(MailController &controller, const QString &accountId, QWidget *anchor)
{
    auto *dialog = new Common::ModalDialog(QObject::tr("Remove Account"), anchor);
    auto *text =
        new QLabel(QObject::tr("Are you sure you want to remove this email account? This will only remove it "
                               "from Quillnest — your emails on the server will not be deleted."));
    text->setWordWrap(true);
    dialog->body()->addWidget(text);
    QPushButton *cancel = dialog->addFooterButton(QObject::tr("Cancel"));
    QObject::connect(cancel, &QPushButton::clicked, dialog, &Common::ModalDialog::dismiss);
    QPushButton *remove = dialog->addFooterButton(QObject::tr("Remove"), QStringLiteral("danger"));
    dialog->setSubmitButton(remove);
    QObject::connect(remove, &QPushButton::clicked, dialog, [dialog, &controller, accountId] {
        dialog->dismiss();
        controller.removeAccount(accountId);
    });
    dialog->open(cancel);
}

} // namespace MailView
