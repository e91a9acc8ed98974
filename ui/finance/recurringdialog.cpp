#include "finance/recurringdialog.h"

#include "common/clock.h"
#include "finance/categorychoice.h"
#include "finance/financerules.h"
#include "finance/financewidgets.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QVBoxLayout>

namespace Finance {

namespace {

QHBoxLayout *pair(QWidget *left, QWidget *right)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(left, 1);
    row->addWidget(right, 1);
    return row;
}

} // namespace

RecurringDialog::RecurringDialog(const QList<FinanceCategory> &categories, const RecurringEntry *existing,
                                 QWidget *anchor)
    : EntryDialog(existing ? tr("Edit Recurring Entry") : tr("Recurring Entry"), anchor, categories,
                  existing ? existing->type : EntryType::Expense, tr("None"), false),
      m_frequency(new QComboBox), m_provider(new QLineEdit)
{
    for (const auto &[key, label] : frequencies())
        m_frequency->addItem(label, key);
    const QString frequency = existing ? existing->frequency : QStringLiteral("monthly");
    if (m_frequency->findData(frequency) < 0)
        m_frequency->addItem(frequency, frequency); // an unknown stored value stays as it is
    m_frequency->setCurrentIndex(m_frequency->findData(frequency));

    body()->addLayout(
        pair(labelledField(tr("Amount *"), m_amount), labelledField(tr("Frequency *"), m_frequency)));
    addField(tr("Description *"), m_description);
    addField(tr("Category"), m_category);
    if (existing) {
        addField(tr("Provider"), m_provider);
        m_amount->setText(QString::number(existing->amount, 'f', QLocale::FloatingPointShortest));
        m_description->setText(existing->description);
        m_category->setCategoryId(existing->categoryId);
        m_provider->setText(existing->provider.value_or(QString()));
    } else {
        m_amount->setPlaceholderText(QStringLiteral("0.00"));
        m_description->setPlaceholderText(tr("e.g. Netflix subscription"));
        m_provider->setPlaceholderText(tr("e.g. Netflix"));
        m_start = Finance::dateField(Common::Clock::today());
        body()->addLayout(
            pair(labelledField(tr("Start Date *"), m_start), labelledField(tr("Provider"), m_provider)));
        m_contractEnd = Finance::dateField(QDate(), true);
        m_cancellation = new QLineEdit;
        m_cancellation->setPlaceholderText(QStringLiteral("30"));
        m_cancellation->setValidator(new QIntValidator(0, 100000, m_cancellation));
        body()->addLayout(pair(labelledField(tr("Contract End"), m_contractEnd),
                               labelledField(tr("Cancellation Period (Days)"), m_cancellation)));
    }
    addButtons(existing ? tr("Save Changes") : tr("Save"));
}

void RecurringDialog::accept(double amount)
{
    RecurringForm form;
    form.type = type();
    form.amount = amount;
    form.frequency = m_frequency->currentData().toString();
    form.description = m_description->text();
    form.categoryId = m_category->categoryId();
    form.provider = m_provider->text();
    if (m_start)
        form.startDate = m_start->date();
    if (m_contractEnd)
        form.contractEnd = readDate(m_contractEnd);
    if (m_cancellation && !m_cancellation->text().isEmpty())
        form.cancellationPeriodDays = m_cancellation->text().toInt();
    setBusy(true);
    Q_EMIT submitted(form);
}

} // namespace Finance
