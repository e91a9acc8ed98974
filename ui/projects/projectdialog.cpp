/*
 * A modal form for creating or editing a project, with a name field, a three-line description and
 * a colour choice from a fixed palette. Submit stays enabled only while the name has non-blank
 * text. Clicking it puts the dialog in its busy state and emits submitted with the current values,
 * leaving the saving and closing to the owner.
 */
#include "projects/projectdialog.h"

#include "common/colorblock.h"
#include "projects/projectstore.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace Projects {

const QStringList &ProjectDialog::palette()
{
    // Built once on the first call, so the returned reference stays valid.
    static const QStringList colors = {
        QStringLiteral("#3b82f6"), QStringLiteral("#6366f1"), QStringLiteral("#8b5cf6"),
        QStringLiteral("#a855f7"), QStringLiteral("#ec4899"), QStringLiteral("#f43f5e"),
        QStringLiteral("#ef4444"), QStringLiteral("#f97316"), QStringLiteral("#eab308"),
        QStringLiteral("#22c55e"), QStringLiteral("#14b8a6"), QStringLiteral("#06b6d4"),
    };
    return colors;
}

ProjectDialog::ProjectDialog(Mode mode, const ProjectForm &initial, QWidget *anchor)
    : Common::ModalDialog(mode == Mode::Create ? tr("New Project") : tr("Edit Project"), anchor),
      m_name(new QLineEdit(initial.name)), m_description(new QPlainTextEdit(initial.description)),
      m_color(new Common::ColorBlock(
          palette(), initial.color.isEmpty() ? QString::fromLatin1(kDefaultProjectColor) : initial.color))
{
    m_name->setPlaceholderText(tr("e.g. Larkmoor"));
    addField(tr("Project Name"), m_name);

    m_description->setPlaceholderText(tr("Project description (optional)"));
    m_description->setTabChangesFocus(true);
    const QFontMetrics metrics(m_description->font());
    m_description->setFixedHeight(metrics.lineSpacing() * 3 + 20); // three lines plus padding
    addField(tr("Description"), m_description);
    addField(tr("Color"), m_color);

    QPushButton *cancel = addFooterButton(tr("Cancel"));
    connect(cancel, &QPushButton::clicked, this, &ModalDialog::dismiss);
    QPushButton *submit =
        addFooterButton(mode == Mode::Create ? tr("Create") : tr("Update"), QStringLiteral("primary"));
    setSubmitButton(submit);
    connect(submit, &QPushButton::clicked, this, &ProjectDialog::trySubmit);
    connect(m_name, &QLineEdit::textChanged, this, &ProjectDialog::refreshSubmit);
    // Run once here so the button matches the initial name: Edit with a name starts enabled, and
    // Create with an empty name starts disabled.
    refreshSubmit();
}

ProjectForm ProjectDialog::form() const
{
    // The values are returned as typed, without trimming.
    return ProjectForm{m_name->text(), m_description->toPlainText(), m_color->color()};
}

void ProjectDialog::refreshSubmit()
{
    setSubmitAllowed(!m_name->text().trimmed().isEmpty());
}

void ProjectDialog::trySubmit()
{
    // Checked again here, so a second click while busy or a blank name emits nothing.
    if (isBusy() || m_name->text().trimmed().isEmpty())
        return;
    setBusy(true);
    Q_EMIT submitted(form());
}

} // namespace Projects
