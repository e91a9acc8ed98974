#pragma once

#include "common/datetimefield.h"

#include "finance/entrydialog.h"
#include "finance/financecontroller.h"

namespace Finance {

// "New Entry" and "Edit Transaction".
class TransactionDialog final : public EntryDialog
{
    Q_OBJECT
public:
    // A new entry when `existing` is null.
    TransactionDialog(const QList<FinanceCategory> &categories, const FinanceTransaction *existing,
                      QWidget *anchor);

    Common::DateTimeField *dateField() const { return m_date; }
    QLineEdit *notesField() const { return m_notes; }
    bool isEdit() const { return m_edit; }

Q_SIGNALS:
    void submitted(const Finance::TransactionForm &form);

protected:
    void accept(double amount) override;

private:
    Common::DateTimeField *m_date;
    QLineEdit *m_notes;
    bool m_edit;
};

} // namespace Finance
