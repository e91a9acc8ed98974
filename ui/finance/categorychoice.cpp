#include "finance/categorychoice.h"

#include "finance/financerules.h"

#include <QStandardItemModel>

namespace Finance {

namespace {
constexpr int kIdRole = Qt::UserRole + 1;
}

CategoryChoice::CategoryChoice(const QString &noneText, MainLabel mainLabel, QWidget *parent)
    : QComboBox(parent), m_noneText(noneText), m_mainLabel(mainLabel)
{
    setModel(new QStandardItemModel(this));
    rebuild();
}

void CategoryChoice::setOptions(const QList<FinanceCategory> &categories, EntryType type)
{
    const std::optional<QString> chosen = categoryId();
    m_categories = categories;
    m_type = type;
    rebuild();
    setCategoryId(chosen);
}

void CategoryChoice::rebuild()
{
    auto *items = static_cast<QStandardItemModel *>(model());
    items->clear();
    items->appendRow(new QStandardItem(m_noneText));
    for (const FinanceCategory &main : mainCategories(m_categories, m_type)) {
        auto *group = new QStandardItem(main.name);
        group->setFlags(Qt::NoItemFlags); // a label, not a choice
        QFont bold = font();
        bold.setBold(true);
        group->setFont(bold);
        items->appendRow(group);
        const QString mainText =
            m_mainLabel == MainLabel::WithAllSuffix ? main.name + QStringLiteral(" (All)") : main.name;
        auto *itself = new QStandardItem(QStringLiteral("    ") + mainText);
        itself->setData(main.id, kIdRole);
        items->appendRow(itself);
        for (const FinanceCategory &child : subcategoriesOf(m_categories, main.id)) {
            auto *item = new QStandardItem(QStringLiteral("    ") + child.name);
            item->setData(child.id, kIdRole);
            items->appendRow(item);
        }
    }
}

std::optional<QString> CategoryChoice::categoryId() const
{
    const QVariant id = itemData(currentIndex(), kIdRole);
    if (!id.isValid())
        return std::nullopt;
    return id.toString();
}

void CategoryChoice::setCategoryId(const std::optional<QString> &id)
{
    if (!id) {
        setCurrentIndex(0);
        return;
    }
    int index = findData(*id, kIdRole);
    if (index < 0) {
        // A category of the other type stays chosen until the user picks another.
        for (const FinanceCategory &c : m_categories) {
            if (c.id == *id) {
                auto *item = new QStandardItem(c.name);
                item->setData(c.id, kIdRole);
                static_cast<QStandardItemModel *>(model())->insertRow(1, item);
                index = 1;
                break;
            }
        }
    }
    setCurrentIndex(qMax(0, index));
}

} // namespace Finance
