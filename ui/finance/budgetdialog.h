#pragma once

#include "common/modaldialog.h"
#include "finance/records.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace Finance {

// "Set Budget" for a category without a budget in the month, or "Edit
// Budget" (amount and rollover) for an existing one.
class BudgetDialog final : public Common::ModalDialog
{
    Q_OBJECT
public:
    // `open` lists the categories that may be chosen; `existing` makes it an edit.
    BudgetDialog(const QList<FinanceCategory> &open, const Budget *existing, QWidget *anchor);

    QComboBox *categoryField() const { return m_category; }
    QLineEdit *amountField() const { return m_amount; }
    QCheckBox *rolloverField() const { return m_rollover; }

Q_SIGNALS:
    void submitted(const QString &categoryId, double amount, bool rollover);

private:
    void trySubmit();

    QComboBox *m_category;
    QLineEdit *m_amount;
    QCheckBox *m_rollover;
};

} // namespace Finance
