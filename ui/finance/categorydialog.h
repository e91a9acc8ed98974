#pragma once

#include "common/modaldialog.h"
#include "finance/ledgerstore.h"
#include "finance/records.h"

#include <QSet>

class QComboBox;
class QLineEdit;
class QToolButton;
class QVBoxLayout;

namespace Common {
class ColorBlock;
}

namespace Finance {

// "Manage Categories": a line to add a main category or a subcategory, and
// the user's categories by type with delete buttons for the ones the user
// made. The owner stores what it asks for and hands the new list back
// through setCategories.
class CategoryDialog final : public Common::ModalDialog
{
    Q_OBJECT
public:
    CategoryDialog(const QList<FinanceCategory> &categories, QWidget *anchor);

    void setCategories(const QList<FinanceCategory> &categories);
    // After a create: the name and parent are cleared, type and colour stay.
    void clearEntry();

    QLineEdit *nameField() const { return m_name; }
    QComboBox *typeField() const { return m_type; }
    QComboBox *parentField() const { return m_parent; }
    Common::ColorBlock *colorField() const { return m_color; }
    QToolButton *addButton() const { return m_add; }
    void setExpanded(const QString &categoryId, bool expanded);

Q_SIGNALS:
    void createRequested(const Finance::NewCategory &category);
    void deleteRequested(const QString &categoryId);

private:
    void requestCreate();
    void rebuildParents();
    void rebuildLists();
    QWidget *categoryRow(const FinanceCategory &category, int indentPx, bool hasChildren);

    QList<FinanceCategory> m_categories;
    QSet<QString> m_expanded;
    QLineEdit *m_name;
    QComboBox *m_type;
    QToolButton *m_add;
    QComboBox *m_parent;
    Common::ColorBlock *m_color;
    QVBoxLayout *m_lists;
};

} // namespace Finance
