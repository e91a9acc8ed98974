#pragma once

#include <QList>
#include <QString>

namespace Finance {

struct DefaultSubcategory
{
    QString name;
    QString icon;
};

// A main category every new user receives, with its subcategories in order.
struct DefaultCategory
{
    QString name;
    QString type; // "income" or "expense"
    QString icon;
    QString color;
    QList<DefaultSubcategory> subcategories;
};

// The 11 main categories (their position is their sort_order) and 32 subcategories.
const QList<DefaultCategory> &defaultCategories();

} // namespace Finance
