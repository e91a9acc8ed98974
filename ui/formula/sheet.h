#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

namespace Formula {

// Every sheet has the columns A to Z.
inline constexpr int ColumnCount = 26;

struct Cell
{
    QString raw;   // what the user entered; a formula keeps its leading "="
    QString value; // what the cell shows
    bool operator==(const Cell &) const = default;
};

struct CellPos
{
    int row = 0;
    int col = 0;
    bool operator==(const CellPos &) const = default;
};

// A sheet as the formula engine reads it: rows of 26 cells, each with its
// entered text and its shown text. Stored flat, row by row, so that the
// engine can index cells in reading order.
class Sheet final
{
public:
    Sheet() = default;
    explicit Sheet(int rowCount);

    // Rows of entered texts (missing cells are empty); every value starts equal to its raw.
    static Sheet fromRaws(const QList<QStringList> &rows, int minimumRowCount = 0);

    int rowCount() const { return m_rowCount; }
    // Adds empty rows at the bottom or drops rows from the bottom.
    void setRowCount(int rowCount);

    static int indexOf(int row, int col) { return row * ColumnCount + col; }
    static CellPos posOf(int index) { return {index / ColumnCount, index % ColumnCount}; }
    bool contains(int row, int col) const
    {
        return row >= 0 && row < m_rowCount && col >= 0 && col < ColumnCount;
    }

    const QString &raw(int row, int col) const { return m_raws[indexOf(row, col)]; }
    const QString &value(int row, int col) const { return m_values[indexOf(row, col)]; }
    Cell cell(int row, int col) const { return {raw(row, col), value(row, col)}; }

    void setRaw(int row, int col, const QString &raw) { m_raws[indexOf(row, col)] = raw; }
    void setValue(int row, int col, const QString &value) { m_values[indexOf(row, col)] = value; }
    void setCell(int row, int col, const QString &raw, const QString &value);

    // All cells in reading order, as flat lists of rowCount() * ColumnCount entries.
    const QVector<QString> &raws() const { return m_raws; }
    const QVector<QString> &values() const { return m_values; }
    void setValues(QVector<QString> values);

    bool operator==(const Sheet &) const = default;

private:
    int m_rowCount = 0;
    QVector<QString> m_raws;
    QVector<QString> m_values;
};

// A cell text that begins with "=" holds a formula.
inline bool isFormulaText(const QString &raw)
{
    return !raw.isEmpty() && raw.front() == QLatin1Char('=');
}

} // namespace Formula
