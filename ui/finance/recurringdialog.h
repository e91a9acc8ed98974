#pragma once

#include "common/datetimefield.h"

#include "finance/entrydialog.h"
#include "finance/financecontroller.h"

class QComboBox;

namespace Finance {

// "Recurring Entry" and "Edit Recurring Entry" (the edit leaves out the
// start date, contract end and cancellation period).
class RecurringDialog final : public EntryDialog
{
    Q_OBJECT
public:
    RecurringDialog(const QList<FinanceCategory> &categories, const RecurringEntry *existing,
                    QWidget *anchor);

    QComboBox *frequencyField() const { return m_frequency; }
    Common::DateTimeField *startField() const { return m_start; }
    QLineEdit *providerField() const { return m_provider; }
    Common::DateTimeField *contractEndField() const { return m_contractEnd; }
    QLineEdit *cancellationField() const { return m_cancellation; }

Q_SIGNALS:
    void submitted(const Finance::RecurringForm &form);

protected:
    void accept(double amount) override;

private:
    QComboBox *m_frequency;
    QLineEdit *m_provider;
    Common::DateTimeField *m_start = nullptr;
    Common::DateTimeField *m_contractEnd = nullptr;
    QLineEdit *m_cancellation = nullptr;
};

} // namespace Finance
