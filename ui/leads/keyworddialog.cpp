#include "leads/keyworddialog.h"

#include "common/colorblock.h"
#include "leads/vocabulary.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Leads {

KeywordDialog::KeywordDialog(const QString &name, const QString &color, bool editing, QWidget *anchor)
    : Common::ModalDialog(editing ? tr("Edit Keyword") : tr("New Keyword"), anchor, 420),
      m_name(new QLineEdit(name)),
      m_color(new Common::ColorBlock(swatches(), color, Common::ColorBlock::Options{false, false})),
      m_error(new QLabel)
{
    m_error->setProperty("role", "error");
    m_error->setAccessibleName(tr("Form error"));
    m_error->hide();
    body()->addWidget(m_error);
    m_name->setPlaceholderText(tr("e.g. Hot Lead, SaaS, Enterprise..."));
    addField(tr("Name"), m_name);
    addField(tr("Color"), m_color);
    QPushButton *cancel = addFooterButton(tr("Cancel"));
    connect(cancel, &QPushButton::clicked, this, &KeywordDialog::dismiss);
    QPushButton *submit = addFooterButton(editing ? tr("Update") : tr("Create"), QStringLiteral("primary"));
    setSubmitButton(submit);
    connect(submit, &QPushButton::clicked, this, [this] {
        const QString trimmed = m_name->text().trimmed();
        if (trimmed.isEmpty()) {
            m_error->setText(tr("Keyword name is required"));
            m_error->show();
            refit();
            m_name->setFocus();
            return;
        }
        m_error->hide();
        setBusy(true);
        Q_EMIT submitted(trimmed, m_color->color());
    });
}

} // namespace Leads
