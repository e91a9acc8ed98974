#include "reminders/notificationsettingsview.h"

#include "reminders/remindersettingscontroller.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace Reminders {

namespace {

QTimeEdit *timeEdit(const QString &name, QWidget *parent)
{
    auto *edit = new QTimeEdit(parent);
    edit->setDisplayFormat(QStringLiteral("HH:mm"));
    edit->setAccessibleName(name);
    edit->setKeyboardTracking(false);
    return edit;
}

QCheckBox *switchBox(const QString &text, QWidget *parent)
{
    auto *box = new QCheckBox(text, parent);
    box->setAccessibleName(text);
    return box;
}

} // namespace

NotificationSettingsView::NotificationSettingsView(ReminderSettingsController &controller, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_tasks(switchBox(tr("Due tasks"), this)),
      m_events(switchBox(tr("Calendar events"), this)),
      m_morning(timeEdit(tr("Tasks due on a day, at"), this)), m_quiet(switchBox(tr("Quiet hours"), this)),
      m_quietFrom(timeEdit(tr("Quiet from"), this)), m_quietUntil(timeEdit(tr("Quiet until"), this)),
      m_test(new QPushButton(tr("Send a test notification"), this)), m_serviceNote(new QLabel(this))
{
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(tr("Notifications"), this);
    title->setObjectName(QStringLiteral("CardTitle"));
    layout->addWidget(title);
    auto *intro = new QLabel(tr("Reminders appear on the desktop while Quillnest runs."), this);
    intro->setObjectName(QStringLiteral("FactNote"));
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto *form = new QFormLayout;
    form->addRow(m_tasks);
    form->addRow(tr("Tasks due on a day, at"), m_morning);
    form->addRow(m_events);
    form->addRow(m_quiet);
    auto *quietRow = new QHBoxLayout;
    quietRow->addWidget(m_quietFrom);
    quietRow->addWidget(new QLabel(tr("to"), this));
    quietRow->addWidget(m_quietUntil);
    quietRow->addStretch();
    form->addRow(tr("Quiet from"), quietRow);
    layout->addLayout(form);

    m_test->setAccessibleName(m_test->text());
    layout->addWidget(m_test, 0, Qt::AlignLeft);
    m_serviceNote->setObjectName(QStringLiteral("FactNote"));
    m_serviceNote->setWordWrap(true);
    m_serviceNote->setText(
        tr("No notification service is running on this desktop: reminders cannot be shown."));
    m_serviceNote->setVisible(!controller.serviceAvailable());
    layout->addWidget(m_serviceNote);
    layout->addStretch();

    for (QCheckBox *box : {m_tasks, m_events, m_quiet})
        connect(box, &QCheckBox::toggled, this, &NotificationSettingsView::saveFromFields);
    for (QTimeEdit *edit : {m_morning, m_quietFrom, m_quietUntil})
        connect(edit, &QTimeEdit::timeChanged, this, &NotificationSettingsView::saveFromFields);
    connect(m_test, &QPushButton::clicked, this, [this] { m_controller.sendTest(); });
    connect(&controller, &ReminderSettingsController::loaded, this, &NotificationSettingsView::showSettings);
    showSettings();
    controller.load();
}

void NotificationSettingsView::showSettings()
{
    const ReminderSettings &settings = m_controller.settings();
    m_showing = true;
    m_tasks->setChecked(settings.tasks);
    m_events->setChecked(settings.events);
    m_morning->setTime(settings.morning);
    m_quiet->setChecked(settings.quietFrom.has_value());
    m_quietFrom->setTime(settings.quietFrom.value_or(QTime(22, 0)));
    m_quietUntil->setTime(settings.quietUntil.value_or(QTime(7, 0)));
    m_quietFrom->setEnabled(m_quiet->isChecked());
    m_quietUntil->setEnabled(m_quiet->isChecked());
    m_showing = false;
}

void NotificationSettingsView::saveFromFields()
{
    m_quietFrom->setEnabled(m_quiet->isChecked());
    m_quietUntil->setEnabled(m_quiet->isChecked());
    if (m_showing)
        return;
    ReminderSettings settings;
    settings.tasks = m_tasks->isChecked();
    settings.events = m_events->isChecked();
    settings.morning = m_morning->time();
    if (m_quiet->isChecked()) {
        settings.quietFrom = m_quietFrom->time();
        settings.quietUntil = m_quietUntil->time();
    }
    m_controller.save(settings);
}

} // namespace Reminders
