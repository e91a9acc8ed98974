#pragma once

#include "shell/accountservice.h"

#include <QCoroTask>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace Host {
class CommandBridge;
}

namespace Common {
class Spinner;
}

namespace Shell {

// The sign-in / register screen. A valid form goes to the account service;
// its account is handed to `complete` (the app root's sign-in completion),
// whose failure shows in the error box like any other. The password is kept
// only in its field.
class SignInView final : public QWidget
{
    Q_OBJECT
public:
    enum class Mode { SignIn, Register };
    using Completion = std::function<QCoro::Task<void>(AccountRecord)>;

    SignInView(Host::CommandBridge &bridge, Completion complete, QString accountUrl = accountServiceUrl(),
               QWidget *parent = nullptr);

    Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    bool isBusy() const { return m_busy; }
    QString errorMessage() const;
    // The hint of the field that stopped the last submission, or empty.
    QString validationHint() const;

    QLineEdit *nameField() const { return m_name; }
    QLineEdit *emailField() const { return m_email; }
    QLineEdit *passwordField() const { return m_password; }
    QPushButton *submitButton() const { return m_submit; }
    QPushButton *switchModeButton() const { return m_switchMode; }

    // Validates the form and, when it passes, sends it.
    void submit();

Q_SIGNALS:
    // A submission finished (successfully or with the error shown).
    void submissionFinished();

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct Field
    {
        QWidget *row;
        QLineEdit *edit;
        QLabel *hint;
    };

    Field addField(QVBoxLayout *form, const QString &label, const QString &icon, const QString &placeholder);
    bool validate();
    void showHint(const Field &field, const QString &hint);
    void setError(const QString &message);
    void hideHints();
    void setBusy(bool busy);
    QCoro::Task<void> send();

    AccountService m_service;
    Completion m_complete;
    Mode m_mode = Mode::SignIn;
    bool m_busy = false;

    QLabel *m_heading;
    QLabel *m_subheading;
    QLabel *m_error;
    Field m_nameField;
    Field m_emailField;
    Field m_passwordField;
    QLineEdit *m_name;
    QLineEdit *m_email;
    QLineEdit *m_password;
    QPushButton *m_submit;
    Common::Spinner *m_spinner;
    QLabel *m_switchPrompt;
    QPushButton *m_switchMode;
};

} // namespace Shell
