#pragma once

#include "finance/records.h"

#include <QComboBox>
#include <optional>

namespace Finance {

// The category field of the entry dialogs: a first option for "no
// category", then one group per main category of the chosen type holding
// the main category itself and its subcategories. Group labels cannot be
// picked. The chosen category survives a change of type.
class CategoryChoice final : public QComboBox
{
    Q_OBJECT
public:
    enum class MainLabel { PlainName, WithAllSuffix };

    CategoryChoice(const QString &noneText, MainLabel mainLabel, QWidget *parent = nullptr);

    void setOptions(const QList<FinanceCategory> &categories, EntryType type);
    std::optional<QString> categoryId() const;
    void setCategoryId(const std::optional<QString> &id);

private:
    void rebuild();

    QString m_noneText;
    MainLabel m_mainLabel;
    QList<FinanceCategory> m_categories;
    EntryType m_type = EntryType::Expense;
};

} // namespace Finance
