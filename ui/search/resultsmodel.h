#pragma once

#include "search/textmatch.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QList>
#include <QStringList>

namespace Search {

// One row of the palette: a found item or a command.
struct PaletteRow
{
    QString kind; // "task", ..., or "command"
    QString itemId;
    QString parentId;
    QString extraId;
    QString title;
    QList<Span> titleSpans;
    QString snippet;
    QList<Span> snippetSpans;
    QDateTime date;
    QStringList words; // the typed words the item was found by
    int command = -1;  // index into the palette's commands for a command row
};

// The palette's list. A row reads to a screen reader as its title, and its
// description starts with its kind ("Task, Projects, Mar 2, 2026: ...").
class ResultsModel final : public QAbstractListModel
{
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void setRows(QList<PaletteRow> rows);
    const PaletteRow &row(int index) const { return m_rows.at(index); }
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    static QString description(const PaletteRow &row);
    static QString dateText(const PaletteRow &row);

private:
    QList<PaletteRow> m_rows;
};

} // namespace Search
