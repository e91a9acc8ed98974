#pragma once

#include <QList>
#include <QString>

namespace Db {

// A finance category name of earlier versions and the name it has now.
struct CategoryRename
{
    QString oldName;
    QString newName;
};

// Earlier versions seeded the finance categories under German names; these
// pairs give each its English name, in the order they are applied.
const QList<CategoryRename> &financeCategoryRenames();

} // namespace Db
