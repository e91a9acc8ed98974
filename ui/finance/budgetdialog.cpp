#include "finance/budgetdialog.h"

#include "finance/financewidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Finance {

BudgetDialog::BudgetDialog(const QList<FinanceCategory> &open, const Budget *existing, QWidget *anchor)
    : Common::ModalDialog(existing ? tr("Edit Budget") : tr("Set Budget"), anchor), m_category(new QComboBox),
      m_amount(Finance::amountField(QStringLiteral("0.00"))),
      m_rollover(new QCheckBox(tr("Roll over unused budget to next month")))
{
    if (existing) {
        m_category->addItem(existing->categoryName.value_or(tr("No category")), existing->categoryId);
        m_category->setEnabled(false); // an edit keeps its category
        m_amount->setText(QString::number(existing->amount, 'f', QLocale::FloatingPointShortest));
        m_rollover->setChecked(existing->rollover);
    } else {
        m_category->addItem(tr("Select category"));
        for (const FinanceCategory &c : open)
            m_category->addItem(c.name, c.id);
    }
    addField(tr("Category *"), m_category);
    addField(tr("Monthly Budget (EUR) *"), m_amount);
    m_rollover->setAccessibleName(m_rollover->text());
    body()->addWidget(m_rollover);

    QPushButton *cancel = addFooterButton(tr("Cancel"));
    connect(cancel, &QPushButton::clicked, this, &ModalDialog::dismiss);
    QPushButton *save =
        addFooterButton(existing ? tr("Save Changes") : tr("Save"), QStringLiteral("primary"));
    setSubmitButton(save);
    connect(save, &QPushButton::clicked, this, &BudgetDialog::trySubmit);
}

void BudgetDialog::trySubmit()
{
    const QVariant category = m_category->currentData();
    const std::optional<double> amount = readAmount(m_amount->text());
    if (isBusy() || !category.isValid() || !amount)
        return;
    setBusy(true);
    Q_EMIT submitted(category.toString(), *amount, m_rollover->isChecked());
}

} // namespace Finance
