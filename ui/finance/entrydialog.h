#pragma once

#include "common/modaldialog.h"
#include "finance/records.h"

class QLineEdit;
class QPushButton;

namespace Finance {

class CategoryChoice;
class SegmentedSwitch;

// What the transaction and recurring dialogs share: the "Expense" /
// "Income" switch, the amount field and the category choice that follows
// the switch, the Cancel and submit buttons, and the check that amount and
// description are filled before `accept()` runs.
class EntryDialog : public Common::ModalDialog
{
    Q_OBJECT
public:
    EntryDialog(const QString &title, QWidget *anchor, const QList<FinanceCategory> &categories,
                EntryType initialType, const QString &noneText, bool allSuffix);

    SegmentedSwitch *typeSwitch() const { return m_type; }
    QLineEdit *amountField() const { return m_amount; }
    QLineEdit *descriptionField() const { return m_description; }
    CategoryChoice *categoryField() const { return m_category; }
    EntryType type() const;

protected:
    // Adds Cancel and the submit button (`submitText`).
    void addButtons(const QString &submitText);
    // Runs when the required fields hold something; the subclass reads its
    // form, calls setBusy(true) and emits.
    virtual void accept(double amount) = 0;

    QLineEdit *m_amount;
    QLineEdit *m_description;
    CategoryChoice *m_category;

private:
    void trySubmit();

    SegmentedSwitch *m_type;
    QList<FinanceCategory> m_categories;
};

// A caption above a field, for fields laid out side by side.
QWidget *labelledField(const QString &caption, QWidget *field);

} // namespace Finance
