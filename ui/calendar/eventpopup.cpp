#include "calendar/eventpopup.h"

#include "calendar/entrytext.h"
#include "common/icons.h"
#include "common/theme.h"

#include <QFrame>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace Calendars {

namespace {

QToolButton *iconButton(const QString &icon, const QString &name, const QColor &active)
{
    auto *button = new QToolButton;
    button->setIcon(Common::Icons::icon(icon, QColor(Common::Colors::kMuted), active));
    button->setToolTip(name);
    button->setAccessibleName(name);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

} // namespace

EventPopup::EventPopup(const ShownEntry &shown, QWidget *anchor)
    : Common::ModalDialog(shown.entry->title, anchor, 400),
      m_edit(iconButton(QStringLiteral("file-pen"), tr("Edit"), QColor(Common::Colors::kText)))
{
    const CalendarEvent &entry = *shown.entry;
    addTitleButton(m_edit);
    connect(m_edit, &QToolButton::clicked, this, [this] {
        dismiss();
        Q_EMIT editRequested();
    });
    if (!entry.isTask()) {
        m_delete = iconButton(QStringLiteral("trash"), tr("Delete"), QColor(Common::Colors::kDanger));
        addTitleButton(m_delete);
        connect(m_delete, &QToolButton::clicked, this, &EventPopup::deleteRequested);
    }

    auto *bar = new QFrame;
    bar->setFixedHeight(4);
    bar->setStyleSheet(QStringLiteral("QFrame { background-color: %1; border-radius: 2px; }")
                           .arg(EntryText::tint(entry.color, 0xff).name()));
    body()->insertWidget(0, bar);

    addLine(entry.allDay ? tr("All day")
                         : Texts::popupStart(shown.start) +
                               (entry.end ? QStringLiteral(" - ") +
                                                EntryText::timeRange(shown).section(QStringLiteral(" - "), 1)
                                          : QString()),
            QStringLiteral("color: #cbd5e1;"));
    if (entry.recurrence != Recurrence::None)
        addLine(recurrenceLabel(entry.recurrence), QStringLiteral("color: #94a3b8;"));
    if (entry.project)
        addLine(entry.project->name, QStringLiteral("color: %1; font-weight: 600;")
                                         .arg(EntryText::tint(entry.project->color, 0xff).name()));
    if (entry.description && !entry.description->isEmpty())
        addLine(*entry.description, QStringLiteral("color: #e2e8f0;"));
}

void EventPopup::addLine(const QString &text, const QString &style)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText); // stored text, never markup
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setStyleSheet(QStringLiteral("QLabel { %1 }").arg(style));
    body()->addWidget(label);
    m_lines << text;
}

} // namespace Calendars
