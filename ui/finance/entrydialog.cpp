#include "finance/entrydialog.h"

#include "finance/categorychoice.h"
#include "finance/financewidgets.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Finance {

QWidget *labelledField(const QString &caption, QWidget *field)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto *label = new QLabel(caption);
    label->setBuddy(field);
    label->setStyleSheet(QStringLiteral("QLabel { color: #cbd5e1; font-size: 13px; font-weight: 500; }"));
    if (field->accessibleName().isEmpty())
        field->setAccessibleName(caption);
    layout->addWidget(label);
    layout->addWidget(field);
    return box;
}

EntryDialog::EntryDialog(const QString &title, QWidget *anchor, const QList<FinanceCategory> &categories,
                         EntryType initialType, const QString &noneText, bool allSuffix)
    : Common::ModalDialog(title, anchor, 520), m_amount(Finance::amountField(QString())),
      m_description(new QLineEdit),
      m_category(new CategoryChoice(noneText, allSuffix ? CategoryChoice::MainLabel::WithAllSuffix
                                                        : CategoryChoice::MainLabel::PlainName)),
      m_type(new SegmentedSwitch({tr("Expense"), tr("Income")}, initialType == EntryType::Income ? 1 : 0,
                                 tr("Entry type"))),
      m_categories(categories)
{
    body()->addWidget(m_type);
    m_category->setOptions(categories, initialType);
    connect(m_type, &SegmentedSwitch::currentChanged, this,
            [this] { m_category->setOptions(m_categories, type()); });
}

EntryType EntryDialog::type() const
{
    return m_type->current() == 1 ? EntryType::Income : EntryType::Expense;
}

void EntryDialog::addButtons(const QString &submitText)
{
    QPushButton *cancel = addFooterButton(tr("Cancel"));
    connect(cancel, &QPushButton::clicked, this, &ModalDialog::dismiss);
    QPushButton *submit = addFooterButton(submitText, QStringLiteral("primary"));
    setSubmitButton(submit);
    connect(submit, &QPushButton::clicked, this, &EntryDialog::trySubmit);
}

void EntryDialog::trySubmit()
{
    if (isBusy() || m_amount->text().isEmpty() || m_description->text().isEmpty())
        return;
    const std::optional<double> amount = readAmount(m_amount->text());
    if (!amount)
        return;
    accept(*amount);
}

} // namespace Finance
