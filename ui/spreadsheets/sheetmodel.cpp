#include "spreadsheets/sheetmodel.h"

#include "spreadsheets/cellref.h"

#include <QBrush>
#include <QColor>
#include <QFont>

#include <algorithm>

namespace Spreadsheets {

using Formula::ColumnCount;
using Formula::Sheet;
using Edit = Formula::SheetCalculator::Edit;

CellRange CellRange::between(int row1, int col1, int row2, int col2)
{
    return {std::min(row1, row2), std::min(col1, col2), std::max(row1, row2), std::max(col1, col2)};
}

SheetModel::SheetModel(QObject *parent) : QAbstractTableModel(parent)
{
    loadStored(readStoredData(QJsonArray()));
}

void SheetModel::loadStored(const GridState &grid)
{
    load(Formula::SheetCalculator::fromLoadedSheet(grid.cells), grid.formats);
}

void SheetModel::load(Formula::SheetCalculator calculator, QVector<CellFormat> formats)
{
    beginResetModel();
    m_previewCell.reset();
    m_calculator = std::move(calculator);
    m_formats = std::move(formats);
    m_formats.resize(qsizetype(m_calculator.rowCount()) * ColumnCount);
    endResetModel();
}

GridState SheetModel::gridState() const
{
    return {m_calculator.state(), m_formats};
}

int SheetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_calculator.rowCount();
}

int SheetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

const QString &SheetModel::raw(int row, int col) const
{
    return m_calculator.state().raw(row, col);
}

const QString &SheetModel::value(int row, int col) const
{
    return m_calculator.displayValue(row, col);
}

const CellFormat &SheetModel::format(int row, int col) const
{
    return m_formats[Sheet::indexOf(row, col)];
}

QVariant SheetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row();
    const int col = index.column();
    const CellFormat &fmt = format(row, col);
    switch (role) {
    case Qt::AccessibleTextRole: {
        // A screen reader reads the address with the shown text: "B3, 42".
        const QString shown = data(index, Qt::DisplayRole).toString();
        const QString address = cellAddress(row, col);
        return shown.isEmpty() ? address : address + QStringLiteral(", ") + shown;
    }
    case Qt::DisplayRole:
        if (m_previewCell && m_previewCell->row == row && m_previewCell->col == col)
            return m_previewText;
        return displayText(value(row, col), fmt);
    case Qt::EditRole:
    case RawRole:
        return raw(row, col);
    case FormatRole:
        return fmt;
    case Qt::FontRole: {
        if (fmt.isEmpty())
            return {};
        QFont font;
        if (fmt.contains(QLatin1String("fontFamily")))
            font.setFamily(fmt.value(QLatin1String("fontFamily")).toString());
        font.setPixelSize(fontSize(fmt));
        font.setBold(fmt.value(QLatin1String("bold")).toBool());
        font.setItalic(fmt.value(QLatin1String("italic")).toBool());
        font.setStrikeOut(fmt.value(QLatin1String("strike")).toBool());
        return font;
    }
    case Qt::ForegroundRole:
        if (fmt.contains(QLatin1String("textColor")))
            return QBrush(QColor(fmt.value(QLatin1String("textColor")).toString()));
        return {};
    case Qt::BackgroundRole:
        if (fmt.contains(QLatin1String("bgColor")))
            return QBrush(QColor(fmt.value(QLatin1String("bgColor")).toString()));
        return {};
    case Qt::TextAlignmentRole: {
        const QString align = fmt.value(QLatin1String("align")).toString();
        const Qt::Alignment horizontal = align == QLatin1String("center")  ? Qt::AlignHCenter
                                         : align == QLatin1String("right") ? Qt::AlignRight
                                                                           : Qt::AlignLeft;
        return QVariant::fromValue(horizontal | Qt::AlignVCenter);
    }
    default:
        return {};
    }
}

QVariant SheetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return {};
    return orientation == Qt::Horizontal ? columnLetter(section) : QString::number(section + 1);
}

Qt::ItemFlags SheetModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable : Qt::NoItemFlags;
}

bool SheetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    setRaw(index.row(), index.column(), value.toString());
    return true;
}

SheetModel::UndoStep SheetModel::capture(const QVector<int> &indexes) const
{
    UndoStep step;
    step.rowCount = rowCount();
    step.cells.reserve(indexes.size());
    const int cellCount = step.rowCount * ColumnCount;
    for (const int index : indexes) {
        if (index >= cellCount) {
            step.cells.append({index, QString(), CellFormat()}); // a row the change appends
            continue;
        }
        const Formula::CellPos at = Sheet::posOf(index);
        step.cells.append({index, raw(at.row, at.col), m_formats[index]});
    }
    return step;
}

namespace {

QVector<int> indexesOf(const CellRange &range)
{
    QVector<int> indexes;
    for (int row = range.top; row <= range.bottom; ++row)
        for (int col = range.left; col <= range.right; ++col)
            indexes.append(Sheet::indexOf(row, col));
    return indexes;
}

QVector<int> indexesOf(const QList<Edit> &edits)
{
    QVector<int> indexes;
    indexes.reserve(edits.size());
    for (const Edit &edit : edits)
        indexes.append(Sheet::indexOf(edit.row, edit.col));
    return indexes;
}

} // namespace

void SheetModel::pushUndo(UndoStep step)
{
    m_undo.append(std::move(step));
    if (m_undo.size() > kUndoLimit)
        m_undo.removeFirst();
    m_redo.clear();
    Q_EMIT historyChanged();
}

void SheetModel::applyEdits(const QList<Edit> &edits)
{
    QList<Formula::CellPos> changed = m_calculator.applyEdits(edits);
    for (const Edit &edit : edits)
        changed.append({edit.row, edit.col});
    notifyCells(changed);
    Q_EMIT cellsEdited();
}

void SheetModel::notifyCells(const QList<Formula::CellPos> &cells)
{
    // One signal for the rectangle around all changed cells: a recalculation
    // can change tens of thousands of cells, and views repaint what they show
    // of the rectangle at once rather than cell by cell.
    if (cells.isEmpty())
        return;
    CellRange bounds{cells.front().row, cells.front().col, cells.front().row, cells.front().col};
    for (const Formula::CellPos &cell : cells) {
        bounds.top = std::min(bounds.top, cell.row);
        bounds.bottom = std::max(bounds.bottom, cell.row);
        bounds.left = std::min(bounds.left, cell.col);
        bounds.right = std::max(bounds.right, cell.col);
    }
    notifyRange(bounds);
}

void SheetModel::notifyRange(const CellRange &range)
{
    Q_EMIT dataChanged(index(range.top, range.left), index(range.bottom, range.right));
}

void SheetModel::setRaw(int row, int col, const QString &raw)
{
    pushUndo(capture({Sheet::indexOf(row, col)}));
    applyEdits({Edit{row, col, raw, std::nullopt}});
}

void SheetModel::clearTexts(const CellRange &range)
{
    QList<Edit> edits;
    for (int row = range.top; row <= range.bottom; ++row)
        for (int col = range.left; col <= range.right; ++col)
            if (!raw(row, col).isEmpty())
                edits.append(Edit{row, col, QString(), std::nullopt});
    pushUndo(capture(indexesOf(edits)));
    applyEdits(edits);
}

void SheetModel::formatCells(const CellRange &range, const std::function<CellFormat(CellFormat)> &change)
{
    pushUndo(capture(indexesOf(range)));
    for (int row = range.top; row <= range.bottom; ++row)
        for (int col = range.left; col <= range.right; ++col) {
            CellFormat &fmt = m_formats[Sheet::indexOf(row, col)];
            fmt = change(fmt);
        }
    notifyRange(range);
    Q_EMIT cellsEdited();
}

void SheetModel::paste(int row, int col, const QString &text)
{
    QList<QStringList> lines;
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (!line.isEmpty())
            lines.append(line.split(QLatin1Char('\t')));
    }
    if (lines.isEmpty())
        return;
    QList<Edit> edits;
    for (int line = 0; line < lines.size(); ++line)
        for (int piece = 0; piece < lines[line].size() && col + piece < ColumnCount; ++piece)
            edits.append(Edit{row + line, col + piece, lines[line][piece], std::nullopt});
    pushUndo(capture(indexesOf(edits)));
    const int needed = row + int(lines.size());
    if (needed > rowCount()) {
        beginInsertRows(QModelIndex(), rowCount(), needed - 1);
        m_calculator.setRowCount(needed);
        m_formats.resize(qsizetype(needed) * ColumnCount);
        endInsertRows();
    }
    applyEdits(edits);
}

QString SheetModel::copyText(const CellRange &range) const
{
    QStringList rows;
    for (int row = range.top; row <= range.bottom; ++row) {
        QStringList cells;
        for (int col = range.left; col <= range.right; ++col)
            cells.append(value(row, col));
        rows.append(cells.join(QLatin1Char('\t')));
    }
    return rows.join(QLatin1Char('\n'));
}

void SheetModel::setEditPreview(int row, int col, const QString &text)
{
    if (m_previewCell && (m_previewCell->row != row || m_previewCell->col != col))
        clearEditPreview();
    m_previewCell = Formula::CellPos{row, col};
    m_previewText = text;
    notifyCells({*m_previewCell});
}

void SheetModel::clearEditPreview()
{
    if (!m_previewCell)
        return;
    const Formula::CellPos cell = *m_previewCell;
    m_previewCell.reset();
    m_previewText.clear();
    notifyCells({cell});
}

bool SheetModel::addRows(int count)
{
    if (count <= 0 || count > kMaxAddedRows)
        return false;
    const int first = rowCount();
    beginInsertRows(QModelIndex(), first, first + count - 1);
    m_calculator.setRowCount(first + count);
    m_formats.resize(qsizetype(first + count) * ColumnCount);
    endInsertRows();
    Q_EMIT cellsEdited();
    return true;
}

SheetModel::UndoStep SheetModel::restore(const UndoStep &step)
{
    QVector<int> indexes;
    indexes.reserve(step.cells.size());
    for (const CellBefore &cell : step.cells)
        indexes.append(cell.index);
    UndoStep inverse = capture(indexes);
    GridState grid = gridState();
    grid.setRowCount(step.rowCount);
    const int cellCount = step.rowCount * ColumnCount;
    for (const CellBefore &cell : step.cells) {
        if (cell.index >= cellCount)
            continue;
        const Formula::CellPos at = Sheet::posOf(cell.index);
        grid.cells.setRaw(at.row, at.col, cell.raw);
        grid.formats[cell.index] = cell.format;
    }
    // Every value starts as its text and the sheet is calculated from there.
    loadStored(grid);
    Q_EMIT cellsEdited();
    return inverse;
}

void SheetModel::undo()
{
    if (m_undo.isEmpty())
        return;
    m_redo.append(restore(m_undo.takeLast()));
    // Only now do both stacks say what can be undone and redone.
    Q_EMIT historyChanged();
}

void SheetModel::redo()
{
    if (m_redo.isEmpty())
        return;
    m_undo.append(restore(m_redo.takeLast()));
    Q_EMIT historyChanged();
}

void SheetModel::clearHistory()
{
    m_undo.clear();
    m_redo.clear();
    Q_EMIT historyChanged();
}

} // namespace Spreadsheets
