#include "finance/depositdialog.h"

#include "common/money.h"
#include "common/theme.h"
#include "finance/financewidgets.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Finance {

DepositDialog::DepositDialog(const SavingsGoal &goal, bool withdraw, QWidget *anchor)
    : Common::ModalDialog((withdraw ? tr("Withdraw from ") : tr("Deposit to ")) + goal.name, anchor, 420),
      m_amount(Finance::amountField(QStringLiteral("100")))
{
    addField(tr("Amount *"), m_amount);
    body()->addWidget(makeLabel(tr("Current: ") + Common::formatMoney(goal.currentAmount) +
                                    QStringLiteral(" / ") + Common::formatMoney(goal.targetAmount),
                                labelStyle(QColor(Common::Colors::kMuted), 12)));
    QPushButton *cancel = addFooterButton(tr("Cancel"));
    connect(cancel, &QPushButton::clicked, this, &ModalDialog::dismiss);
    QPushButton *submit =
        addFooterButton(withdraw ? tr("Withdraw") : tr("Deposit"), QStringLiteral("primary"));
    setSubmitButton(submit);
    connect(submit, &QPushButton::clicked, this, &DepositDialog::trySubmit);
}

void DepositDialog::trySubmit()
{
    const std::optional<double> amount = readAmount(m_amount->text());
    if (isBusy() || !amount || *amount <= 0)
        return;
    setBusy(true);
    Q_EMIT submitted(*amount);
}

} // namespace Finance
