#include "shell/signinview.h"

#include "bridge/bridgeerror.h"
#include "common/guard.h"
#include "common/icons.h"
#include "common/spinner.h"
#include "common/theme.h"
#include "shell/formvalidation.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace Shell {

namespace {

constexpr int kCardMaxWidthPx = 384;
constexpr int kLogoPx = 40;

const char kStyle[] = R"(
#SignInCard { background-color: #0f172a; border: 1px solid #1e293b; border-radius: 16px; }
#SignInCard QLabel { background: transparent; }
#SignInCard QLabel#SignInLogo { background-color: #155dfc; color: #ffffff; border-radius: 10px; font-weight: 700; font-size: 20px; }
#SignInError { color: #f87171; background-color: rgba(248, 113, 113, 0.1);
               border: 1px solid rgba(248, 113, 113, 0.25); border-radius: 8px; padding: 8px 12px; }
#FieldRow { background: transparent; }
#FieldLabel { color: #cbd5e1; font-size: 13px; font-weight: 500; }
#FieldHint { color: #fbbf24; font-size: 12px; }
#SwitchModeLink { background: transparent; border: none; padding: 0; color: #60a5fa; font-weight: 500; }
#SwitchModeLink:hover { color: #93c5fd; text-decoration: underline; }
#SwitchModeLink:focus { text-decoration: underline; }
)";

// A frame of fixed width whose height always fits its wrapped text: box
// layouts would otherwise size it from a guessed width and squash its rows.
class FixedWidthCard final : public QFrame
{
public:
    explicit FixedWidthCard(int widthPx) { setFixedWidth(widthPx); }
    bool hasHeightForWidth() const override { return false; }
    QSize sizeHint() const override
    {
        if (!layout())
            return QFrame::sizeHint();
        const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width())
                                                         : layout()->totalSizeHint().height();
        return QSize(width(), qMax(height, layout()->totalMinimumSize().height()));
    }
    QSize minimumSizeHint() const override { return sizeHint(); }
};

QString messageOf(const std::exception &error)
{
    if (const auto *account = dynamic_cast<const AccountError *>(&error))
        return account->message();
    if (const auto *bridge = dynamic_cast<const Bridge::BridgeError *>(&error))
        return bridge->message();
    return QString::fromUtf8(error.what());
}

} // namespace

SignInView::SignInView(Host::CommandBridge &bridge, Completion complete, QString accountUrl, QWidget *parent)
    : QWidget(parent), m_service(bridge, std::move(accountUrl)), m_complete(std::move(complete))
{
    setAccessibleName(tr("Sign in"));
    setStyleSheet(QString::fromLatin1(kStyle));

    auto *card = new FixedWidthCard(kCardMaxWidthPx);
    card->setObjectName(QStringLiteral("SignInCard"));
    auto *form = new QVBoxLayout(card);
    form->setContentsMargins(32, 32, 32, 32);
    form->setSpacing(14);

    auto *logo = new QLabel(QStringLiteral("Q"));
    logo->setObjectName(QStringLiteral("SignInLogo"));
    logo->setFixedSize(kLogoPx, kLogoPx);
    logo->setAlignment(Qt::AlignCenter);
    logo->setAccessibleName(QStringLiteral("Quillnest"));
    form->addWidget(logo, 0, Qt::AlignHCenter);

    m_heading = new QLabel;
    m_heading->setProperty("role", QStringLiteral("title"));
    m_heading->setAlignment(Qt::AlignCenter);
    m_subheading = new QLabel;
    m_subheading->setProperty("role", QStringLiteral("muted"));
    m_subheading->setAlignment(Qt::AlignCenter);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(m_heading);
    titles->addWidget(m_subheading);
    form->addLayout(titles);

    m_error = new QLabel;
    m_error->setTextFormat(Qt::PlainText); // the service's own words, never markup
    m_error->setObjectName(QStringLiteral("SignInError"));
    m_error->setWordWrap(true);
    m_error->setAccessibleDescription(tr("Error"));
    m_error->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Selectable for copying, but no keyboard stop: it is read out as it appears.
    m_error->setFocusPolicy(Qt::NoFocus);
    m_error->hide();
    form->addWidget(m_error);

    m_nameField = addField(form, tr("Name"), QStringLiteral("user"), tr("Your name"));
    m_emailField = addField(form, tr("Email"), QStringLiteral("mail"), QStringLiteral("you@example.com"));
    m_passwordField = addField(form, tr("Password"), QStringLiteral("lock"), tr("At least 6 characters"));
    m_name = m_nameField.edit;
    m_email = m_emailField.edit;
    m_password = m_passwordField.edit;
    m_email->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);

    m_submit = new QPushButton;
    m_submit->setProperty("variant", QStringLiteral("primary"));
    m_submit->setMinimumHeight(40);
    m_submit->setCursor(Qt::PointingHandCursor);
    m_spinner = new Common::Spinner(18, Qt::white, m_submit);
    m_spinner->hide();
    form->addSpacing(4);
    form->addWidget(m_submit);

    m_switchPrompt = new QLabel;
    m_switchPrompt->setProperty("role", QStringLiteral("muted"));
    m_switchMode = new QPushButton;
    m_switchMode->setObjectName(QStringLiteral("SwitchModeLink"));
    m_switchMode->setCursor(Qt::PointingHandCursor);
    auto *switchRow = new QHBoxLayout;
    switchRow->setSpacing(6);
    switchRow->addStretch(1);
    switchRow->addWidget(m_switchPrompt);
    switchRow->addWidget(m_switchMode);
    switchRow->addStretch(1);

    // The page scrolls when the window is shorter than the card: the card
    // is never squashed below the height its content needs.
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("SignInPage"));
    auto *page = new QVBoxLayout(content);
    page->setContentsMargins(24, 24, 24, 24);
    page->setSpacing(20);
    page->addStretch(1);
    auto *cardRow = new QHBoxLayout;
    cardRow->addStretch(1);
    cardRow->addWidget(card);
    cardRow->addStretch(1);
    page->addLayout(cardRow);
    page->addLayout(switchRow);
    page->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidget(content);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    connect(m_submit, &QPushButton::clicked, this, &SignInView::submit);
    for (QLineEdit *edit : {m_name, m_email, m_password})
        connect(edit, &QLineEdit::returnPressed, this, &SignInView::submit);
    connect(m_switchMode, &QPushButton::clicked, this,
            [this] { setMode(m_mode == Mode::SignIn ? Mode::Register : Mode::SignIn); });

    setTabOrder(m_name, m_email);
    setTabOrder(m_email, m_password);
    setTabOrder(m_password, m_submit);
    setTabOrder(m_submit, m_switchMode);
    // The mode texts come from setMode; force the first fill.
    m_mode = Mode::Register;
    setMode(Mode::SignIn);
}

SignInView::Field SignInView::addField(QVBoxLayout *form, const QString &label, const QString &icon,
                                       const QString &placeholder)
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("FieldRow"));
    auto *layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto *caption = new QLabel(label);
    caption->setObjectName(QStringLiteral("FieldLabel"));
    auto *edit = new QLineEdit;
    edit->setPlaceholderText(placeholder);
    edit->setAccessibleName(label);
    edit->setMinimumHeight(38);
    QAction *mark = edit->addAction(Common::Icons::icon(icon, QColor(Common::Colors::kMuted)),
                                    QLineEdit::LeadingPosition);
    // The field's icon is read out as the field's name, not left unnamed.
    mark->setText(label);
    caption->setBuddy(edit);
    auto *hint = new QLabel;
    hint->setObjectName(QStringLiteral("FieldHint"));
    hint->setWordWrap(true);
    hint->hide();
    layout->addWidget(caption);
    layout->addWidget(edit);
    layout->addWidget(hint);
    form->addWidget(row);
    // Editing a field takes its hint away.
    connect(edit, &QLineEdit::textEdited, hint, [hint, edit] {
        hint->hide();
        edit->setAccessibleDescription(QString());
    });
    return Field{row, edit, hint};
}

void SignInView::setMode(Mode mode)
{
    if (m_mode == mode)
        return;
    m_mode = mode;
    const bool signIn = mode == Mode::SignIn;
    m_heading->setText(signIn ? tr("Welcome Back") : tr("Create Account"));
    m_subheading->setText(signIn ? tr("Sign in to your account") : tr("Get started with Quillnest"));
    m_nameField.row->setVisible(!signIn);
    m_submit->setText(m_busy ? QString() : signIn ? tr("Sign In") : tr("Sign Up"));
    m_submit->setAccessibleName(signIn ? tr("Sign In") : tr("Sign Up"));
    m_switchPrompt->setText(signIn ? tr("Don't have an account?") : tr("Already have an account?"));
    m_switchMode->setText(signIn ? tr("Sign Up") : tr("Sign In"));
    m_switchMode->setAccessibleName(m_switchMode->text());
    hideHints();
    // The typed e-mail and password stay; only the message goes.
    setError(QString());
}

QString SignInView::errorMessage() const
{
    return m_error->isHidden() ? QString() : m_error->text();
}

QString SignInView::validationHint() const
{
    for (const Field &field : {m_nameField, m_emailField, m_passwordField}) {
        if (!field.hint->isHidden())
            return field.hint->text();
    }
    return QString();
}

void SignInView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_email->setFocus(Qt::OtherFocusReason);
}

void SignInView::showHint(const Field &field, const QString &hint)
{
    // One message at a time: a field hint replaces the banner.
    setError(QString());
    field.hint->setText(hint);
    field.hint->show();
    field.edit->setAccessibleDescription(hint);
    field.edit->setFocus(Qt::OtherFocusReason);
}

bool SignInView::validate()
{
    hideHints();
    // Pasted addresses often carry a space or a line break at either end.
    if (m_email->text() != m_email->text().trimmed())
        m_email->setText(m_email->text().trimmed());
    // Checked top to bottom; the first field that fails gets the hint and focus.
    QList<std::pair<Field, QString>> checks;
    if (m_mode == Mode::Register)
        checks.append({m_nameField, FormValidation::required(m_name->text().trimmed())});
    checks.append({m_emailField, FormValidation::email(m_email->text())});
    checks.append(
        {m_passwordField, FormValidation::minLength(m_password->text(), FormValidation::kMinPasswordLength)});
    for (const auto &[field, hint] : checks) {
        if (!hint.isEmpty()) {
            showHint(field, hint);
            return false;
        }
    }
    return true;
}

void SignInView::submit()
{
    if (m_busy || !validate())
        return;
    send();
}

void SignInView::hideHints()
{
    for (const Field &field : {m_nameField, m_emailField, m_passwordField}) {
        field.hint->hide();
        field.edit->setAccessibleDescription(QString());
    }
}

void SignInView::setError(const QString &message)
{
    // One message at a time: the banner replaces any field hint.
    if (!message.isEmpty())
        hideHints();
    m_error->setText(message);
    // Screen readers read the banner by its name: the message itself.
    m_error->setAccessibleName(message);
    m_error->setVisible(!message.isEmpty());
}

void SignInView::setBusy(bool busy)
{
    m_busy = busy;
    m_submit->setEnabled(!busy);
    m_submit->setText(busy ? QString() : m_submit->accessibleName());
    m_spinner->move((m_submit->width() - m_spinner->width()) / 2,
                    (m_submit->height() - m_spinner->height()) / 2);
    m_spinner->setVisible(busy);
    for (QLineEdit *edit : {m_name, m_email, m_password})
        edit->setReadOnly(busy);
    m_switchMode->setEnabled(!busy);
}

QCoro::Task<void> SignInView::send()
{
    const Common::ViewGuard<SignInView> guard(this);
    setError(QString());
    setBusy(true);
    bool failed = false;
    QString failure;
    try {
        AccountRecord account;
        if (m_mode == Mode::SignIn)
            account = co_await m_service.signIn(m_email->text(), m_password->text());
        else
            account = co_await m_service.registerAccount(m_name->text().trimmed(), m_email->text(),
                                                         m_password->text());
        if (!guard)
            co_return;
        co_await m_complete(account);
    } catch (const std::exception &e) {
        failed = true;
        failure = messageOf(e);
    } catch (...) {
        failed = true;
    }
    if (!guard)
        co_return;
    setBusy(false);
    if (failed)
        setError(failure.isEmpty() ? tr("An error occurred") : failure);
    Q_EMIT submissionFinished();
}

} // namespace Shell
