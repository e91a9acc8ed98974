#include "finance/categorydialog.h"

#include "common/colorblock.h"
#include "common/icons.h"
#include "common/theme.h"
#include "finance/financerules.h"
#include "finance/financewidgets.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace Finance {

namespace {

const QStringList &swatches()
{
    static const QStringList colors = {QStringLiteral("#3b82f6"), QStringLiteral("#22c55e"),
                                       QStringLiteral("#ef4444"), QStringLiteral("#f97316"),
                                       QStringLiteral("#8b5cf6"), QStringLiteral("#ec4899")};
    return colors;
}

} // namespace

CategoryDialog::CategoryDialog(const QList<FinanceCategory> &categories, QWidget *anchor)
    : Common::ModalDialog(tr("Manage Categories"), anchor, 520), m_categories(categories),
      m_name(new QLineEdit), m_type(new QComboBox), m_add(new QToolButton), m_parent(new QComboBox),
      m_color(new Common::ColorBlock(swatches(), QStringLiteral("#2563eb"),
                                     Common::ColorBlock::Options{false, false})),
      m_lists(new QVBoxLayout)
{
    m_name->setPlaceholderText(tr("New Category"));
    m_name->setAccessibleName(tr("New Category"));
    m_type->addItem(tr("Expense"), QStringLiteral("expense"));
    m_type->addItem(tr("Income"), QStringLiteral("income"));
    m_type->setAccessibleName(tr("Category type"));
    m_add->setIcon(Common::Icons::icon(QStringLiteral("plus"), QColor(Common::Colors::kText)));
    m_add->setToolTip(tr("Add category"));
    m_add->setAccessibleName(tr("Add category"));
    auto *first = new QHBoxLayout;
    first->addWidget(m_name, 1);
    first->addWidget(m_type);
    first->addWidget(m_add);
    body()->addLayout(first);

    m_parent->setAccessibleName(tr("Parent category"));
    m_color->setAccessibleName(tr("Category colour"));
    auto *second = new QHBoxLayout;
    second->addWidget(m_parent, 1);
    second->addWidget(m_color);
    body()->addLayout(second);

    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setMinimumHeight(260);
    auto *lists = new QWidget;
    lists->setLayout(m_lists);
    m_lists->setContentsMargins(0, 0, 8, 0);
    m_lists->setSpacing(4);
    scroll->setWidget(lists);
    body()->addWidget(scroll, 1);

    connect(m_add, &QToolButton::clicked, this, &CategoryDialog::requestCreate);
    connect(m_name, &QLineEdit::returnPressed, this, &CategoryDialog::requestCreate);
    connect(m_type, &QComboBox::currentIndexChanged, this, &CategoryDialog::rebuildParents);
    rebuildParents();
    rebuildLists();
}

void CategoryDialog::setCategories(const QList<FinanceCategory> &categories)
{
    m_categories = categories;
    const QVariant parent = m_parent->currentData();
    rebuildParents();
    m_parent->setCurrentIndex(qMax(0, m_parent->findData(parent)));
    rebuildLists();
}

void CategoryDialog::clearEntry()
{
    m_name->clear();
    m_parent->setCurrentIndex(0);
}

void CategoryDialog::setExpanded(const QString &categoryId, bool expanded)
{
    if (expanded)
        m_expanded.insert(categoryId);
    else
        m_expanded.remove(categoryId);
    rebuildLists();
}

void CategoryDialog::requestCreate()
{
    if (m_name->text().isEmpty())
        return;
    NewCategory category;
    category.name = m_name->text();
    category.type = entryTypeFromText(m_type->currentData().toString());
    const QVariant parent = m_parent->currentData();
    if (parent.isValid())
        category.parentId = parent.toString();
    category.color = m_color->color();
    Q_EMIT createRequested(category);
}

void CategoryDialog::rebuildParents()
{
    m_parent->clear();
    m_parent->addItem(tr("Main category"));
    const EntryType type = entryTypeFromText(m_type->currentData().toString());
    for (const FinanceCategory &main : mainCategories(m_categories, type))
        m_parent->addItem(QStringLiteral("↳ ") + main.name, main.id);
}

QWidget *CategoryDialog::categoryRow(const FinanceCategory &category, int indentPx, bool hasChildren)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(indentPx, 2, 0, 2);
    layout->setSpacing(8);
    if (hasChildren) {
        const bool open = m_expanded.contains(category.id);
        auto *chevron = new QToolButton;
        chevron->setIcon(
            Common::Icons::icon(open ? QStringLiteral("chevron-down") : QStringLiteral("chevron-right"),
                                QColor(Common::Colors::kMuted)));
        const QString name = (open ? tr("Collapse ") : tr("Expand ")) + category.name;
        chevron->setToolTip(name);
        chevron->setAccessibleName(name);
        const QString id = category.id;
        connect(chevron, &QToolButton::clicked, this, [this, id, open] { setExpanded(id, !open); });
        layout->addWidget(chevron);
    } else if (category.isMain()) {
        layout->addSpacing(28); // keeps the names of rows without a chevron aligned
    }
    layout->addWidget(new ColorDot(QColor(category.color), 10));
    layout->addWidget(makeLabel(category.name, labelStyle(QColor(Common::Colors::kText), 13)), 1);
    if (!category.isDefault) {
        auto *remove = new QToolButton;
        remove->setIcon(Common::Icons::icon(QStringLiteral("trash"), QColor(Common::Colors::kMuted),
                                            QColor(QStringLiteral("#ef4444"))));
        const QString name = tr("Delete ") + category.name;
        remove->setToolTip(name);
        remove->setAccessibleName(name);
        const QString id = category.id;
        connect(remove, &QToolButton::clicked, this, [this, id] { Q_EMIT deleteRequested(id); });
        layout->addWidget(remove);
    }
    return row;
}

void CategoryDialog::rebuildLists()
{
    clearLayout(m_lists);
    const std::pair<EntryType, QString> sections[] = {{EntryType::Expense, tr("Expenses")},
                                                      {EntryType::Income, tr("Income")}};
    for (const auto &[type, title] : sections) {
        m_lists->addWidget(makeLabel(title, labelStyle(QColor(Common::Colors::kMuted), 12, 600)));
        for (const FinanceCategory &main : mainCategories(m_categories, type)) {
            const QList<FinanceCategory> children = subcategoriesOf(m_categories, main.id);
            m_lists->addWidget(categoryRow(main, 0, !children.isEmpty()));
            if (m_expanded.contains(main.id))
                for (const FinanceCategory &child : children)
                    m_lists->addWidget(categoryRow(child, 36, false));
        }
    }
    m_lists->addStretch(1);
}

} // namespace Finance
