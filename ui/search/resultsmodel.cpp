#include "search/resultsmodel.h"

#include "common/dateformat.h"
#include "search/kinds.h"

namespace Search {

using namespace Qt::StringLiterals;

void ResultsModel::setRows(QList<PaletteRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int ResultsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QString ResultsModel::dateText(const PaletteRow &row)
{
    return row.date.isValid() ? Common::DateFormat::monthDayYear(row.date.toLocalTime().date()) : QString();
}

QString ResultsModel::description(const PaletteRow &row)
{
    const KindInfo info = kindInfo(row.kind);
    QStringList parts{info.label};
    if (!info.module.isEmpty())
        parts << info.module;
    const QString date = dateText(row);
    if (!date.isEmpty())
        parts << date;
    QString text = parts.join(u", "_s);
    if (!row.snippet.isEmpty())
        text += u": "_s + row.snippet;
    return text;
}

QVariant ResultsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const PaletteRow &entry = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return entry.title;
    case Qt::AccessibleDescriptionRole:
    case Qt::ToolTipRole:
        return description(entry);
    default:
        return {};
    }
}

} // namespace Search
