#include "calendar/calendardialog.h"

#include "common/colorblock.h"

#include <QLineEdit>
#include <QPushButton>

namespace Calendars {

const QStringList &CalendarDialog::palette()
{
    static const QStringList colors = {
        QStringLiteral("#3b82f6"), QStringLiteral("#6366f1"), QStringLiteral("#8b5cf6"),
        QStringLiteral("#ec4899"), QStringLiteral("#ef4444"), QStringLiteral("#f97316"),
        QStringLiteral("#eab308"), QStringLiteral("#22c55e"), QStringLiteral("#14b8a6"),
        QStringLiteral("#06b6d4"),
    };
    return colors;
}

CalendarDialog::CalendarDialog(const Calendar &calendar, QWidget *anchor)
    : Common::ModalDialog(tr("Edit Calendar"), anchor, 440), m_id(calendar.id),
      m_name(new QLineEdit(calendar.name)), m_color(new Common::ColorBlock(palette(), calendar.color))
{
    addField(tr("Name"), m_name);
    addField(tr("Color"), m_color);
    QPushButton *cancel = addFooterButton(tr("Cancel"));
    connect(cancel, &QPushButton::clicked, this, &ModalDialog::dismiss);
    QPushButton *save = addFooterButton(tr("Save"), QStringLiteral("primary"));
    setSubmitButton(save);
    connect(save, &QPushButton::clicked, this, &CalendarDialog::trySubmit);
    connect(m_name, &QLineEdit::textChanged, this,
            [this](const QString &text) { setSubmitAllowed(!text.trimmed().isEmpty()); });
    setSubmitAllowed(!calendar.name.trimmed().isEmpty());
}

void CalendarDialog::trySubmit()
{
    if (isBusy() || m_name->text().trimmed().isEmpty())
        return;
    setBusy(true);
    Q_EMIT submitted(m_id, m_name->text(), m_color->color());
}

} // namespace Calendars
