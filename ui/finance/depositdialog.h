#pragma once

#include "common/modaldialog.h"
#include "finance/records.h"

class QLineEdit;

namespace Finance {

// "Deposit to <goal>" (or "Withdraw from <goal>"): one amount above 0.
class DepositDialog final : public Common::ModalDialog
{
    Q_OBJECT
public:
    DepositDialog(const SavingsGoal &goal, bool withdraw, QWidget *anchor);
    QLineEdit *amountField() const { return m_amount; }

Q_SIGNALS:
    void submitted(double amount);

private:
    void trySubmit();

    QLineEdit *m_amount;
};

} // namespace Finance
