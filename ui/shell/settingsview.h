#pragma once

#include "shell/accountservice.h"
#include "shell/session.h"

#include <QCoroTask>
#include <QHash>
#include <QWidget>

class QButtonGroup;
class QLabel;
class QStackedWidget;
class QVBoxLayout;
class QLineEdit;
class QPushButton;

namespace Common {
class Spinner;
class Toasts;
} // namespace Common
namespace Db {
class Database;
}

namespace Shell {

// The settings page: the account's facts and the password change. Opening
// it shows the previous opening as "Last Login" and stamps this one.
class SettingsView final : public QWidget
{
    Q_OBJECT
public:
    SettingsView(Db::Database &db, Host::CommandBridge &bridge, SessionUser user, Common::Toasts &toasts,
                 QString accountUrl = accountServiceUrl(), QWidget *parent = nullptr);

    QString memberSinceText() const;
    QString lastLoginText() const;
    QLineEdit *currentPasswordField() const { return m_current; }
    QLineEdit *newPasswordField() const { return m_new; }
    QLineEdit *confirmPasswordField() const { return m_confirm; }
    QPushButton *updateButton() const { return m_update; }
    bool isBusy() const { return m_busy; }
    // The message shown under a password field, or empty.
    QString fieldMessage(QLineEdit *field) const;
    // Both statements ran (possibly already within the constructor).
    bool isLoaded() const { return m_loaded; }

    // Sends the password change when the form is complete and consistent.
    void submitPassword();

    // Another tab after "Account" (the page owns `content`).
    void addSection(const QString &title, const QString &icon, QWidget *content);
    void showSection(int index);
    int currentSection() const;

Q_SIGNALS:
    // The account facts are on screen (after both statements ran).
    void loaded();
    // A password change finished, successfully or not.
    void passwordChangeFinished();

private:
    QWidget *buildProfileCard();
    QWidget *buildPasswordCard();
    void updateButtonState();
    void setFieldMessage(QLineEdit *field, const QString &text);
    static void showFact(QLabel *fact, const QString &text);
    void setBusy(bool busy);
    QCoro::Task<void> load();
    QCoro::Task<void> changePassword();

    Db::Database &m_db;
    AccountService m_accounts;
    SessionUser m_user;
    Common::Toasts &m_toasts;
    bool m_busy = false;
    bool m_loaded = false;

    QLabel *m_memberSince = nullptr;
    QLabel *m_lastLogin = nullptr;
    QLineEdit *m_current = nullptr;
    QLineEdit *m_new = nullptr;
    QLineEdit *m_confirm = nullptr;
    QPushButton *m_update = nullptr;
    Common::Spinner *m_spinner = nullptr;
    QHash<QLineEdit *, QLabel *> m_messages;
    QVBoxLayout *m_tabs = nullptr;
    QButtonGroup *m_tabGroup = nullptr;
    QStackedWidget *m_sections = nullptr;
};

} // namespace Shell
