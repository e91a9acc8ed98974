#pragma once

#include "../mail/mailtestserver.h"
#include "common/modulecontext.h"
#include "mail/accountstore.h"
#include "mail/mailcontroller.h"
#include "userfixture.h"
#include "viewkit.h"

#include <QTest>

// A signed-in user on a real database, the real bridge with the mail
// commands, a real Secret Service and the test mail servers.
struct MailFixture
{
    TestSupport::UserFixture user;
    TestSupport::RecordingToasts toasts;
    TestSupport::RecordingNavigator navigator;
    MailView::SecretStore secrets; // the service the view uses; the keyring is private to the run

    Common::ModuleContext context()
    {
        return Common::ModuleContext{user.db(), user.host.bridge(), user.userId, toasts, navigator};
    }

    // An account on the test IMAP server for `login` (the main or the dot user).
    QString addAccount(const QString &login, const QString &displayName = QString())
    {
        MailView::AccountStore store(user.db(), secrets);
        MailView::AccountFields fields;
        fields.email = login;
        fields.displayName = displayName;
        fields.imapHost = MailTest::env("QN_IMAP_HOST");
        fields.imapPort = MailTest::env("QN_IMAP_PORT").toInt();
        fields.password = MailTest::env("QN_IMAP_PASSWORD");
        // Sending goes to the test SMTP server that requires STARTTLS (when it runs).
        fields.smtpHost = MailTest::env("QN_IMAP_HOST");
        fields.smtpPort = qEnvironmentVariableIntValue("QN_SMTP_STARTTLS_PORT");
        return TestSupport::await(store.addAccount(user.userId, fields));
    }
};

// Waits until the controller has no list load running.
inline bool settled(MailView::MailController &controller)
{
    return QTest::qWaitFor([&] { return !controller.listLoading(); }, 20000);
}
