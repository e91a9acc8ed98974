#include "shell/settingsview.h"

#include "common/guard.h"
#include "common/icons.h"
#include "common/spinner.h"
#include "common/theme.h"
#include "common/toasts.h"
#include "shell/accountdates.h"
#include "shell/formvalidation.h"
#include "shell/settingsstore.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcSettings, "quillnest.settings")

namespace Shell {

namespace {

const char kStyle[] = R"(
#SettingsTab { background-color: rgba(59, 130, 246, 0.1); color: #60a5fa; border: none; border-radius: 8px;
               text-align: left; padding: 8px 12px; font-weight: 500; }
#SettingsTab:focus { border: 1px solid #3b82f6; }
#CardTitle { font-size: 16px; font-weight: 600; }
#FactLabel { color: #94a3b8; font-size: 13px; }
#FactValue { font-weight: 500; }
#VerifiedBadge { background-color: rgba(34, 197, 94, 0.12); color: #4ade80; border-radius: 9px;
                 padding: 1px 8px; font-size: 11px; font-weight: 600; }
#FactNote { color: #64748b; font-size: 12px; }
#FieldLabel { color: #cbd5e1; font-size: 13px; font-weight: 500; }
#FieldMessage { color: #f87171; font-size: 12px; }
)";

QLabel *label(const QString &text, const char *objectName)
{
    auto *widget = new QLabel(text);
    widget->setTextFormat(Qt::PlainText);
    widget->setObjectName(QString::fromLatin1(objectName));
    return widget;
}

QFrame *card(const QString &title, const QString &description, QVBoxLayout **body)
{
    auto *frame = new QFrame;
    frame->setObjectName(QStringLiteral("Card"));
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(24, 20, 24, 24);
    layout->setSpacing(16);
    auto *heading = new QVBoxLayout;
    heading->setSpacing(4);
    heading->addWidget(label(title, "CardTitle"));
    auto *line = new QLabel(description);
    line->setProperty("role", QStringLiteral("muted"));
    line->setWordWrap(true);
    heading->addWidget(line);
    layout->addLayout(heading);
    *body = layout;
    return frame;
}

} // namespace

SettingsView::SettingsView(Db::Database &db, Host::CommandBridge &bridge, SessionUser user,
                           Common::Toasts &toasts, QString accountUrl, QWidget *parent)
    : QWidget(parent), m_db(db), m_accounts(bridge, std::move(accountUrl)), m_user(std::move(user)),
      m_toasts(toasts)
{
    setAccessibleName(tr("Settings"));
    setStyleSheet(QString::fromLatin1(kStyle) +
                  QStringLiteral("#SettingsTab:!checked { background-color: transparent; color: %1; }")
                      .arg(QLatin1String(Common::Colors::kMuted)));

    auto *content = new QWidget;
    auto *page = new QVBoxLayout(content);
    page->setContentsMargins(0, 0, 8, 0);
    page->setSpacing(24);

    auto *titles = new QVBoxLayout;
    titles->setSpacing(4);
    auto *title = new QLabel(tr("Settings"));
    title->setProperty("role", QStringLiteral("title"));
    auto *subtitle = new QLabel(tr("Manage your account configuration and workspace preferences."));
    subtitle->setProperty("role", QStringLiteral("muted"));
    titles->addWidget(title);
    titles->addWidget(subtitle);
    page->addLayout(titles);

    auto *columns = new QHBoxLayout;
    columns->setSpacing(32);
    m_tabs = new QVBoxLayout;
    m_tabGroup = new QButtonGroup(this);
    m_tabGroup->setExclusive(true);
    m_sections = new QStackedWidget;
    m_tabs->addStretch(1);
    columns->addLayout(m_tabs);
    columns->addWidget(m_sections, 1);

    auto *account = new QVBoxLayout;
    account->setContentsMargins(0, 0, 0, 0);
    account->setSpacing(20);
    auto *accountTitle = new QLabel(tr("Account Preferences"));
    accountTitle->setProperty("role", QStringLiteral("heading"));
    auto *accountLine = new QLabel(tr("Manage your profile and account settings."));
    accountLine->setProperty("role", QStringLiteral("muted"));
    auto *accountTitles = new QVBoxLayout;
    accountTitles->setSpacing(4);
    accountTitles->addWidget(accountTitle);
    accountTitles->addWidget(accountLine);
    account->addLayout(accountTitles);
    account->addWidget(buildProfileCard());
    account->addWidget(buildPasswordCard());
    account->addStretch(1);
    auto *accountPage = new QWidget;
    accountPage->setLayout(account);
    addSection(tr("Account"), QStringLiteral("user"), accountPage);
    page->addLayout(columns, 1);

    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    load();
}

void SettingsView::addSection(const QString &title, const QString &icon, QWidget *content)
{
    auto *tab = new QPushButton(title);
    tab->setObjectName(QStringLiteral("SettingsTab"));
    tab->setAccessibleName(title);
    tab->setCheckable(true);
    tab->setIcon(Common::Icons::icon(icon, QColor(Common::Colors::kAccentText)));
    tab->setFixedWidth(200);
    const int index = m_sections->addWidget(content);
    m_tabGroup->addButton(tab, index);
    m_tabs->insertWidget(m_tabs->count() - 1, tab);
    connect(tab, &QPushButton::clicked, this, [this, index] { showSection(index); });
    if (index == 0)
        showSection(0);
}

int SettingsView::currentSection() const
{
    return m_sections->currentIndex();
}

void SettingsView::showSection(int index)
{
    m_sections->setCurrentIndex(index);
    for (QAbstractButton *tab : m_tabGroup->buttons()) {
        const bool selected = m_tabGroup->id(tab) == index;
        tab->setChecked(selected);
        tab->setAccessibleDescription(selected ? tr("Selected tab") : QString());
    }
}

QWidget *SettingsView::buildProfileCard()
{
    QVBoxLayout *body = nullptr;
    QFrame *frame = card(tr("Profile Details"), tr("Your account information and status."), &body);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(18);

    auto *emailColumn = new QVBoxLayout;
    emailColumn->setSpacing(4);
    emailColumn->addWidget(label(tr("Email Address"), "FactLabel"));
    auto *emailRow = new QHBoxLayout;
    emailRow->setSpacing(8);
    auto *email = label(m_user.email, "FactValue");
    email->setAccessibleName(m_user.email);
    email->setAccessibleDescription(tr("Email Address"));
    email->setTextInteractionFlags(Qt::TextSelectableByMouse);
    emailRow->addWidget(email);
    emailRow->addWidget(label(tr("Verified"), "VerifiedBadge"));
    emailRow->addStretch(1);
    emailColumn->addLayout(emailRow);
    emailColumn->addWidget(label(tr("Email is managed through your login provider."), "FactNote"));
    grid->addLayout(emailColumn, 0, 0, 1, 2);

    const auto fact = [&](int row, int column, const QString &name, const QString &value) {
        auto *cell = new QVBoxLayout;
        cell->setSpacing(4);
        cell->addWidget(label(name, "FactLabel"));
        QLabel *text = label(value, "FactValue");
        // Read out as the value, with its caption as the description.
        text->setAccessibleName(value);
        text->setAccessibleDescription(name);
        cell->addWidget(text);
        grid->addLayout(cell, row, column);
        return text;
    };
    m_memberSince = fact(1, 0, tr("Member Since"), QStringLiteral("—"));
    m_lastLogin = fact(1, 1, tr("Last Login"), QStringLiteral("—"));
    fact(2, 0, tr("Account Role"), tr("Owner"));
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    body->addLayout(grid);
    return frame;
}

QWidget *SettingsView::buildPasswordCard()
{
    QVBoxLayout *body = nullptr;
    QFrame *frame = card(tr("Change Password"),
                         tr("Update your password. All other sessions will be signed out."), &body);
    const auto field = [&](const QString &name, const QString &placeholder) {
        auto *caption = label(name, "FieldLabel");
        auto *edit = new QLineEdit;
        edit->setEchoMode(QLineEdit::Password);
        edit->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
        edit->setPlaceholderText(placeholder);
        edit->setAccessibleName(name);
        edit->setMaximumWidth(420);
        caption->setBuddy(edit);
        auto *message = label(QString(), "FieldMessage");
        message->setWordWrap(true);
        message->setMaximumWidth(420);
        message->hide();
        m_messages.insert(edit, message);
        auto *group = new QVBoxLayout;
        group->setSpacing(6);
        group->addWidget(caption);
        group->addWidget(edit);
        group->addWidget(message);
        body->addLayout(group);
        connect(edit, &QLineEdit::textChanged, this, &SettingsView::updateButtonState);
        // Changing a field takes its message away.
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { setFieldMessage(edit, QString()); });
        connect(edit, &QLineEdit::returnPressed, this, &SettingsView::submitPassword);
        return edit;
    };
    m_current = field(tr("Current Password"), tr("Enter current password"));
    m_new = field(tr("New Password"), tr("At least 6 characters"));
    m_confirm = field(tr("Confirm New Password"), tr("Confirm new password"));

    m_update = new QPushButton(tr("Update Password"));
    m_update->setAccessibleName(tr("Update Password"));
    m_update->setProperty("variant", QStringLiteral("primary"));
    m_update->setCursor(Qt::PointingHandCursor);
    m_spinner = new Common::Spinner(14, Qt::white);
    m_spinner->hide();
    auto *buttonLayout = new QHBoxLayout(m_update);
    buttonLayout->setContentsMargins(12, 0, 0, 0);
    buttonLayout->addWidget(m_spinner, 0, Qt::AlignVCenter | Qt::AlignLeft);
    buttonLayout->addStretch(1);
    m_update->setMinimumWidth(170);
    connect(m_update, &QPushButton::clicked, this, &SettingsView::submitPassword);
    auto *row = new QHBoxLayout;
    row->addWidget(m_update);
    row->addStretch(1);
    body->addSpacing(4);
    body->addLayout(row);
    updateButtonState();
    return frame;
}

QString SettingsView::memberSinceText() const
{
    return m_memberSince->text();
}

QString SettingsView::lastLoginText() const
{
    return m_lastLogin->text();
}

void SettingsView::showFact(QLabel *fact, const QString &text)
{
    fact->setText(text);
    fact->setAccessibleName(text);
}

QString SettingsView::fieldMessage(QLineEdit *field) const
{
    const QLabel *message = m_messages.value(field);
    return message && !message->isHidden() ? message->text() : QString();
}

void SettingsView::setFieldMessage(QLineEdit *field, const QString &text)
{
    QLabel *message = m_messages.value(field);
    if (!message)
        return;
    message->setText(text);
    message->setAccessibleName(text);
    message->setVisible(!text.isEmpty());
    field->setAccessibleDescription(text);
}

void SettingsView::updateButtonState()
{
    m_update->setEnabled(!m_busy && !m_current->text().isEmpty() && !m_new->text().isEmpty() &&
                         !m_confirm->text().isEmpty());
}

void SettingsView::setBusy(bool busy)
{
    m_busy = busy;
    m_update->setText(busy ? tr("Saving...") : tr("Update Password"));
    m_spinner->setVisible(busy);
    for (QLineEdit *edit : {m_current, m_new, m_confirm})
        edit->setReadOnly(busy);
    updateButtonState();
}

void SettingsView::submitPassword()
{
    if (!m_update->isEnabled())
        return;
    // A short or unconfirmed new password is not sent; the fields stay and
    // the field at fault says why.
    if (m_new->text().size() < FormValidation::kMinPasswordLength) {
        setFieldMessage(
            m_new,
            tr("The new password must be at least %1 characters").arg(FormValidation::kMinPasswordLength));
        m_new->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (m_new->text() != m_confirm->text()) {
        setFieldMessage(m_confirm, tr("The new passwords do not match"));
        m_confirm->setFocus(Qt::OtherFocusReason);
        return;
    }
    changePassword();
}

QCoro::Task<void> SettingsView::load()
{
    const Common::ViewGuard<SettingsView> guard(this);
    AccountDates dates;
    bool read = false;
    try {
        dates = co_await SettingsStore::accountDates(m_db, m_user.id);
        read = true;
    } catch (const std::exception &e) {
        qCInfo(lcSettings).noquote() << "could not read the account dates:" << e.what();
    }
    if (!guard)
        co_return;
    showFact(m_memberSince, formatMemberSince(dates.createdAt));
    showFact(m_lastLogin, formatLastLogin(dates.updatedAt));
    if (read) {
        try {
            co_await SettingsStore::touchLastLogin(m_db, m_user.id);
        } catch (const std::exception &e) {
            qCInfo(lcSettings).noquote() << "could not stamp the last login:" << e.what();
        }
    }
    if (!guard)
        co_return;
    m_loaded = true;
    Q_EMIT loaded();
}

QCoro::Task<void> SettingsView::changePassword()
{
    const Common::ViewGuard<SettingsView> guard(this);
    setBusy(true);
    QString failure;
    bool failed = false;
    bool wrongCurrent = false;
    try {
        co_await m_accounts.changePassword(m_user.email, m_current->text(), m_new->text());
    } catch (const AccountError &e) {
        failed = true;
        failure = e.message();
        wrongCurrent = e.kind() == AccountError::Kind::WrongCurrentPassword;
    } catch (const std::exception &e) {
        failed = true;
        failure = QString::fromUtf8(e.what());
    }
    if (!guard)
        co_return;
    setBusy(false);
    if (wrongCurrent) {
        // Said at the field to correct; the typed passwords stay.
        setFieldMessage(m_current, failure);
        m_current->setFocus(Qt::OtherFocusReason);
    } else if (failed) {
        m_toasts.error(failure.isEmpty() ? tr("Failed to update password") : failure);
    } else {
        for (QLineEdit *edit : {m_current, m_new, m_confirm})
            edit->clear();
        m_toasts.success(tr("Password updated"));
    }
    Q_EMIT passwordChangeFinished();
}

} // namespace Shell
