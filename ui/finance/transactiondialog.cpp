#include "finance/transactiondialog.h"

#include "common/clock.h"
#include "finance/categorychoice.h"
#include "finance/financewidgets.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace Finance {

TransactionDialog::TransactionDialog(const QList<FinanceCategory> &categories,
                                     const FinanceTransaction *existing, QWidget *anchor)
    : EntryDialog(existing ? tr("Edit Transaction") : tr("New Entry"), anchor, categories,
                  existing ? existing->type : EntryType::Expense, tr("No category"), true),
      m_date(Finance::dateField(existing ? existing->date : Common::Clock::today())), m_notes(new QLineEdit),
      m_edit(existing != nullptr)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(labelledField(tr("Amount *"), m_amount), 1);
    row->addWidget(labelledField(tr("Date *"), m_date), 1);
    body()->addLayout(row);
    addField(tr("Description *"), m_description);
    addField(tr("Category"), m_category);
    addField(tr("Notes"), m_notes);
    m_notes->setPlaceholderText(tr("Optional"));
    if (existing) {
        m_amount->setText(QString::number(existing->amount, 'f', QLocale::FloatingPointShortest));
        m_description->setText(existing->description);
        m_category->setCategoryId(existing->categoryId);
        m_notes->setText(existing->notes.value_or(QString()));
    } else {
        m_amount->setPlaceholderText(QStringLiteral("0.00"));
        m_description->setPlaceholderText(tr("e.g. Grocery shopping"));
    }
    addButtons(existing ? tr("Save Changes") : tr("Save"));
}

void TransactionDialog::accept(double amount)
{
    TransactionForm form;
    form.type = type();
    form.amount = amount;
    form.date = m_date->date();
    form.description = m_description->text();
    form.categoryId = m_category->categoryId();
    form.notes = m_notes->text();
    setBusy(true);
    Q_EMIT submitted(form);
}

} // namespace Finance
