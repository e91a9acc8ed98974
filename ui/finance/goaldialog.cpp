#include "finance/goaldialog.h"

#include "common/colorblock.h"
#include "finance/entrydialog.h"
#include "finance/financewidgets.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace Finance {

const QStringList &GoalDialog::palette()
{
    static const QStringList colors = {
        QStringLiteral("#3b82f6"), QStringLiteral("#22c55e"), QStringLiteral("#ef4444"),
        QStringLiteral("#f97316"), QStringLiteral("#8b5cf6"), QStringLiteral("#ec4899"),
        QStringLiteral("#14b8a6"), QStringLiteral("#6366f1"), QStringLiteral("#0ea5e9"),
        QStringLiteral("#f43f5e"), QStringLiteral("#84cc16"), QStringLiteral("#a855f7"),
    };
    return colors;
}

GoalDialog::GoalDialog(const SavingsGoal *existing, QWidget *anchor)
    : Common::ModalDialog(existing ? tr("Edit Savings Goal") : tr("New Savings Goal"), anchor, 520),
      m_name(new QLineEdit), m_description(new QLineEdit),
      m_target(Finance::amountField(QStringLiteral("50000"))), m_category(new QLineEdit),
      m_deadline(dateField(existing ? existing->deadline : QDate(), true)),
      m_color(new Common::ColorBlock(palette(), existing ? existing->color : QStringLiteral("#22c55e")))
{
    m_name->setPlaceholderText(tr("e.g. House Downpayment"));
    m_description->setPlaceholderText(tr("e.g. Buying a lakeside villa"));
    m_category->setPlaceholderText(tr("e.g. Real Estate, Luxury"));
    m_color->customField()->setPlaceholderText(QStringLiteral("#000000"));
    m_color->customField()->setMaxLength(7);
    addField(tr("Name *"), m_name);
    addField(tr("Description"), m_description);
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(labelledField(tr("Target Amount *"), m_target), 1);
    row->addWidget(labelledField(tr("Deadline"), m_deadline), 1);
    body()->addLayout(row);
    addField(tr("Category"), m_category);
    addField(tr("Color"), m_color);
    if (existing) {
        m_name->setText(existing->name);
        m_description->setText(existing->description.value_or(QString()));
        m_target->setText(QString::number(existing->targetAmount, 'f', QLocale::FloatingPointShortest));
        m_category->setText(existing->category.value_or(QString()));
    }

    QPushButton *cancel = addFooterButton(tr("Cancel"));
    connect(cancel, &QPushButton::clicked, this, &ModalDialog::dismiss);
    QPushButton *create =
        addFooterButton(existing ? tr("Save Changes") : tr("Create"), QStringLiteral("primary"));
    setSubmitButton(create);
    connect(create, &QPushButton::clicked, this, &GoalDialog::trySubmit);
}

void GoalDialog::trySubmit()
{
    const std::optional<double> target = readAmount(m_target->text());
    if (isBusy() || m_name->text().isEmpty() || !target)
        return;
    NewSavingsGoal goal;
    goal.name = m_name->text();
    goal.targetAmount = *target;
    goal.deadline = readDate(m_deadline);
    goal.color = m_color->color();
    if (!m_description->text().isEmpty())
        goal.description = m_description->text();
    if (!m_category->text().isEmpty())
        goal.category = m_category->text();
    setBusy(true);
    Q_EMIT submitted(goal);
}

} // namespace Finance
