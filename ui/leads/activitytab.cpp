#include "leads/activitytab.h"

#include "common/clock.h"
#include "common/guard.h"
#include "common/icons.h"
#include "leads/leadscontroller.h"
#include "leads/overviewtab.h"
#include "leads/relativetime.h"
#include "leads/vocabulary.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace Leads {

ActivityTab::ActivityTab(LeadsController &controller, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_filter(new QComboBox), m_form(new QFrame),
      m_lead(new QComboBox), m_type(new QComboBox), m_description(new QPlainTextEdit),
      m_log(new QPushButton(tr("Log Activity"))), m_error(new QLabel), m_feed(new QVBoxLayout)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto *head = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    auto *title = new QLabel(tr("Activity Feed"));
    title->setProperty("role", "heading");
    auto *subtitle = new QLabel(tr("All interactions across your leads"));
    subtitle->setProperty("role", "muted");
    titles->addWidget(title);
    titles->addWidget(subtitle);
    head->addLayout(titles, 1);
    m_filter->setAccessibleName(tr("Activity type"));
    const QList<QPair<QString, QString>> filters{{tr("All Activity"), QString()},
                                                 {tr("Notes"), QStringLiteral("note")},
                                                 {tr("Emails Sent"), QStringLiteral("email_sent")},
                                                 {tr("Calls"), QStringLiteral("call")},
                                                 {tr("Meetings"), QStringLiteral("meeting")},
                                                 {tr("Status Changes"), QStringLiteral("status_change")}};
    for (const auto &[label, value] : filters)
        m_filter->addItem(label, value);
    connect(m_filter, &QComboBox::currentIndexChanged, this, &ActivityTab::refresh);
    head->addWidget(m_filter);
    auto *addNote = new QPushButton(Common::Icons::icon(QStringLiteral("plus"), Qt::white), tr("Add Note"));
    addNote->setProperty("variant", "primary");
    addNote->setAccessibleName(addNote->text());
    connect(addNote, &QPushButton::clicked, this, [this] {
        m_form->setVisible(!m_form->isVisible());
        if (m_form->isVisible())
            m_lead->setFocus();
    });
    head->addWidget(addNote);
    layout->addLayout(head);

    m_form->setObjectName(QStringLiteral("Card"));
    auto *form = new QFormLayout(m_form);
    m_error->setProperty("role", "error");
    m_error->setAccessibleName(tr("Form error"));
    m_error->hide();
    form->addRow(m_error);
    m_lead->setAccessibleName(tr("Lead"));
    form->addRow(tr("Lead"), m_lead);
    m_type->setAccessibleName(tr("Type"));
    const QList<QPair<QString, QString>> types{{tr("Note"), QStringLiteral("note")},
                                               {tr("Email Sent"), QStringLiteral("email_sent")},
                                               {tr("Call"), QStringLiteral("call")},
                                               {tr("Meeting"), QStringLiteral("meeting")}};
    for (const auto &[label, value] : types)
        m_type->addItem(label, value);
    form->addRow(tr("Type"), m_type);
    m_description->setPlaceholderText(tr("What happened?"));
    m_description->setAccessibleName(tr("Description"));
    m_description->setTabChangesFocus(true);
    m_description->setFixedHeight(3 * m_description->fontMetrics().lineSpacing() + 20);
    form->addRow(tr("Description"), m_description);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QPushButton(tr("Cancel"));
    cancel->setAccessibleName(cancel->text());
    connect(cancel, &QPushButton::clicked, this, [this] {
        resetForm();
        m_form->hide();
    });
    buttons->addWidget(cancel);
    m_log->setProperty("variant", "primary");
    m_log->setAccessibleName(m_log->text());
    connect(m_log, &QPushButton::clicked, this, [this] { submit(); });
    buttons->addWidget(m_log);
    form->addRow(buttons);
    m_form->hide();
    layout->addWidget(m_form);

    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *feedPage = new QWidget;
    auto *feedOuter = new QVBoxLayout(feedPage);
    m_feed->setSpacing(8);
    feedOuter->addLayout(m_feed);
    feedOuter->addStretch(1);
    scroll->setWidget(feedPage);
    layout->addWidget(scroll, 1);
    refresh();
}

void ActivityTab::resetForm()
{
    m_lead->setCurrentIndex(0);
    m_type->setCurrentIndex(0);
    m_description->clear();
    m_error->hide();
}

void ActivityTab::refresh()
{
    // The lead choice follows the loaded leads, keeping the chosen one.
    const QString chosen = m_lead->currentData().toString();
    m_lead->clear();
    m_lead->addItem(tr("Select a lead..."), QString());
    for (const Lead &lead : m_controller.leads())
        m_lead->addItem(lead.name, lead.id);
    const int index = m_lead->findData(chosen);
    m_lead->setCurrentIndex(index < 0 ? 0 : index);

    clearLayout(m_feed);
    const QString type = m_filter->currentData().toString();
    const QDateTime now = Common::Clock::now();
    m_shown = 0;
    for (const LeadActivity &activity : m_controller.activities()) {
        if (!type.isEmpty() && activity.type != type)
            continue;
        ++m_shown;
        auto *entry = new QFrame;
        entry->setObjectName(QStringLiteral("Card"));
        auto *row = new QHBoxLayout(entry);
        const QColor color = activityColor(activity.type);
        auto *tile = new QLabel;
        tile->setPixmap(Common::Icons::pixmap(activitySymbol(activity.type), color, 16));
        tile->setFixedSize(32, 32);
        tile->setAlignment(Qt::AlignCenter);
        QColor fill = activity.type == QLatin1String("note") || !activityTypes().contains(activity.type)
                          ? QColor(0x2563eb)
                          : color;
        fill.setAlphaF(0.12);
        tile->setStyleSheet(
            QStringLiteral("background: %1; border-radius: 8px;").arg(fill.name(QColor::HexArgb)));
        row->addWidget(tile, 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        auto *top = new QHBoxLayout;
        auto *name = new QLabel(activity.leadName);
        name->setTextFormat(Qt::PlainText);
        name->setProperty("role", "cardTitle");
        top->addWidget(name);
        auto *kind = new QLabel(activityTypeText(activity.type));
        kind->setProperty("role", "muted");
        top->addWidget(kind, 1);
        auto *when = new QLabel(formatRelativeTime(activity.createdAt, now));
        when->setProperty("role", "muted");
        top->addWidget(when);
        texts->addLayout(top);
        auto *description = new QLabel(activity.description);
        description->setTextFormat(Qt::PlainText);
        description->setWordWrap(true);
        texts->addWidget(description);
        row->addLayout(texts, 1);
        entry->setAccessibleName(
            QStringLiteral("%1, %2: %3, %4")
                .arg(activity.leadName, activityTypeText(activity.type), activity.description, when->text()));
        m_feed->addWidget(entry);
    }
    if (m_shown == 0) {
        auto *title = new QLabel(tr("No activity recorded"));
        title->setProperty("role", "heading");
        title->setAlignment(Qt::AlignCenter);
        auto *text = new QLabel(tr("Activity will appear here as you interact with leads"));
        text->setProperty("role", "muted");
        text->setAlignment(Qt::AlignCenter);
        m_feed->addWidget(title);
        m_feed->addWidget(text);
    }
}

QCoro::Task<void> ActivityTab::submit()
{
    if (m_saving)
        co_return;
    const QString leadId = m_lead->currentData().toString();
    const QString description = m_description->toPlainText().trimmed();
    if (leadId.isEmpty() || description.isEmpty()) {
        m_error->setText(tr("Select a lead and enter a description"));
        m_error->show();
        co_return;
    }
    m_error->hide();
    const Common::ViewGuard<ActivityTab> guard(this);
    m_saving = true;
    m_log->setEnabled(false);
    m_log->setText(tr("Saving..."));
    const bool logged =
        co_await m_controller.logActivity(leadId, m_type->currentData().toString(), description);
    if (!guard)
        co_return;
    m_saving = false;
    m_log->setEnabled(true);
    m_log->setText(tr("Log Activity"));
    if (logged) {
        resetForm();
        m_form->hide();
    }
}

} // namespace Leads
