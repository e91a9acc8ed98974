/*
 * Builds the column create/edit dialog on Common::ModalDialog: a name field and a colour block
 * over a fixed palette, with Cancel and a Create or Update footer button. Submit stays disabled
 * while the trimmed name is blank. A valid submit marks the dialog busy and emits submitted;
 * storing the column and closing the dialog are left to whoever listens.
 */
#include "projects/columndialog.h"

#include "common/colorblock.h"

#include <QLineEdit>
#include <QPushButton>

namespace Projects {

const QStringList &ColumnDialog::palette()
{
    // Built once, on the first call; the returned reference stays valid for the program's life.
    static const QStringList colors = {
        QStringLiteral("#6366f1"), QStringLiteral("#3b82f6"), QStringLiteral("#22c55e"),
        QStringLiteral("#eab308"), QStringLiteral("#ef4444"), QStringLiteral("#ec4899"),
        QStringLiteral("#8b5cf6"), QStringLiteral("#06b6d4"),
    };
    return colors;
}

ColumnDialog::ColumnDialog(Mode mode, const QString &name, const QString &color, QWidget *anchor)
    : Common::ModalDialog(mode == Mode::Create ? tr("New Column") : tr("Edit Column"), anchor, 420),
      m_name(new QLineEdit(name)),
      m_color(new Common::ColorBlock(palette(), color, Common::ColorBlock::Options{false, false}))
{
    m_name->setPlaceholderText(tr("e.g. In Review"));
    addField(tr("Column Name"), m_name);
    addField(tr("Color"), m_color);
    QPushButton *cancel = addFooterButton(tr("Cancel"));
    connect(cancel, &QPushButton::clicked, this, &ModalDialog::dismiss);
    QPushButton *submit =
        addFooterButton(mode == Mode::Create ? tr("Create") : tr("Update"), QStringLiteral("primary"));
    setSubmitButton(submit);
    connect(submit, &QPushButton::clicked, this, &ColumnDialog::trySubmit);
    // Called once right away, so a dialog that opens with an empty or blank name starts with
    // submit disabled.
    const auto refresh = [this] { setSubmitAllowed(!m_name->text().trimmed().isEmpty()); };
    connect(m_name, &QLineEdit::textChanged, this, refresh);
    refresh();
}

QString ColumnDialog::name() const
{
    return m_name->text();
}

QString ColumnDialog::color() const
{
    return m_color->color();
}

void ColumnDialog::trySubmit()
{
    // Busy blocks a second emit from repeated clicks while the first submit is handled. The blank
    // check is repeated here, and the name is emitted untrimmed.
    if (isBusy() || m_name->text().trimmed().isEmpty())
        return;
    setBusy(true);
    Q_EMIT submitted(name(), color());
}

} // namespace Projects
