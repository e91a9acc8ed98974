#include "spreadsheets/sheetgridaccessible.h"

#include "spreadsheets/sheetgridview.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QHeaderView>
#include <QPointer>
#include <list>

namespace Spreadsheets {

namespace {

// Cells kept alive at once: a full screen of cells at 800x600 is ~250.
constexpr int kKeptCells = 512;

// One position of the table: a cell (row, col >= 0), a column header
// (row -1), a row header (col -1) or the corner (both -1).
class GridPlaceAccessible final : public QAccessibleInterface, public QAccessibleTableCellInterface
{
public:
    GridPlaceAccessible(SheetGridView *view, int row, int col) : m_view(view), m_row(row), m_col(col) {}

    bool isValid() const override
    {
        return m_view && m_row < m_view->model()->rowCount() && m_col < m_view->model()->columnCount();
    }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_view); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QAccessible::Role role() const override
    {
        if (m_row >= 0 && m_col >= 0)
            return QAccessible::Cell;
        return m_row < 0 ? QAccessible::ColumnHeader : QAccessible::RowHeader;
    }

    QString text(QAccessible::Text kind) const override
    {
        if (!isValid())
            return {};
        QAbstractItemModel *model = m_view->model();
        if (m_row < 0 && m_col < 0)
            return {};
        if (m_row < 0 || m_col < 0) {
            if (kind != QAccessible::Name)
                return {};
            const bool column = m_row < 0;
            return model->headerData(column ? m_col : m_row, column ? Qt::Horizontal : Qt::Vertical)
                .toString();
        }
        const QModelIndex index = model->index(m_row, m_col);
        switch (kind) {
        case QAccessible::Name: // the address and the shown value: "B3, 42"
            return index.data(Qt::AccessibleTextRole).toString();
        case QAccessible::Value: // what was entered: "=6*7"
            return index.data(SheetModel::RawRole).toString();
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        if (!isValid())
            return {};
        QRect local;
        QWidget *onto = m_view->viewport();
        if (m_row >= 0 && m_col >= 0) {
            local = m_view->visualRect(m_view->model()->index(m_row, m_col));
        } else if (m_row < 0 && m_col >= 0) {
            onto = m_view->horizontalHeader();
            local = QRect(m_view->horizontalHeader()->sectionViewportPosition(m_col), 0,
                          m_view->horizontalHeader()->sectionSize(m_col), onto->height());
        } else if (m_col < 0 && m_row >= 0) {
            onto = m_view->verticalHeader();
            local = QRect(0, m_view->verticalHeader()->sectionViewportPosition(m_row), onto->width(),
                          m_view->verticalHeader()->sectionSize(m_row));
        } else {
            onto = m_view;
            local = QRect(m_view->frameWidth(), m_view->frameWidth(), m_view->verticalHeader()->width(),
                          m_view->horizontalHeader()->height());
        }
        return QRect(onto->mapToGlobal(local.topLeft()), local.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        const QRect visible(m_view->viewport()->mapToGlobal(QPoint(0, 0)), m_view->viewport()->size());
        state.invisible = !m_view->isVisible();
        state.offscreen = !rect().intersects(visible) && m_row >= 0;
        if (m_row < 0 || m_col < 0)
            return state;
        state.selectable = true;
        state.focusable = true;
        state.editable = true;
        state.selected = isSelected();
        const QModelIndex current = m_view->currentIndex();
        state.focused = m_view->hasFocus() && current.row() == m_row && current.column() == m_col;
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::TableCellInterface && m_row >= 0 && m_col >= 0
                   ? static_cast<QAccessibleTableCellInterface *>(this)
                   : nullptr;
    }

    bool isSelected() const override
    {
        if (!isValid() || m_row < 0 || m_col < 0)
            return false;
        const CellRange range = m_view->selectedRange();
        return m_row >= range.top && m_row <= range.bottom && m_col >= range.left && m_col <= range.right;
    }
    QList<QAccessibleInterface *> columnHeaderCells() const override;
    QList<QAccessibleInterface *> rowHeaderCells() const override;
    int columnIndex() const override { return m_col; }
    int rowIndex() const override { return m_row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return parent(); }

private:
    QPointer<SheetGridView> m_view;
    int m_row;
    int m_col;
};

class SheetGridAccessible final : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit SheetGridAccessible(SheetGridView *view) : QAccessibleWidget(view, QAccessible::Table) {}
    ~SheetGridAccessible() override { forgetPlaces(); }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // The corner, a header per column, and per row its header and cells.
    int childCount() const override { return (rowCount() + 1) * (columnCount() + 1); }
    QAccessibleInterface *child(int index) const override
    {
        const int width = columnCount() + 1;
        if (index < 0 || index >= childCount())
            return nullptr;
        return place(index / width - 1, index % width - 1);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child || child->parent() != this)
            return -1;
        const QAccessibleTableCellInterface *cell =
            const_cast<QAccessibleInterface *>(child)->tableCellInterface();
        if (cell)
            return (cell->rowIndex() + 1) * (columnCount() + 1) + cell->columnIndex() + 1;
        for (auto it = m_places.cbegin(); it != m_places.cend(); ++it) {
            if (QAccessible::accessibleInterface(it.value().id) == child)
                return int((it.key() >> 32) + 1) * (columnCount() + 1) + int(qint32(it.key())) + 1;
        }
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QPoint local = view()->viewport()->mapFromGlobal(QPoint(x, y));
        const QModelIndex index = view()->indexAt(local);
        if (!index.isValid() || !view()->viewport()->rect().contains(local))
            return nullptr;
        return place(index.row(), index.column());
    }

    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override
    {
        if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
            return nullptr;
        return place(row, column);
    }
    int selectedCellCount() const override
    {
        const CellRange range = view()->selectedRange();
        return (range.bottom - range.top + 1) * (range.right - range.left + 1);
    }
    // A whole-column selection would be 100,000 cells: only the visible
    // ones are listed (plus the current cell).
    QList<QAccessibleInterface *> selectedCells() const override
    {
        const CellRange range = view()->selectedRange();
        const int firstRow = std::max(range.top, view()->rowAt(0));
        int lastRow = view()->rowAt(view()->viewport()->height() - 1);
        lastRow = std::min(range.bottom, lastRow < 0 ? rowCount() - 1 : lastRow);
        QList<QAccessibleInterface *> cells;
        for (int row = firstRow; row <= lastRow && cells.size() < kKeptCells / 2; ++row) {
            for (int col = range.left; col <= range.right; ++col)
                cells.append(place(row, col));
        }
        return cells;
    }
    QString columnDescription(int column) const override
    {
        return view()->model()->headerData(column, Qt::Horizontal).toString();
    }
    QString rowDescription(int row) const override
    {
        return view()->model()->headerData(row, Qt::Vertical).toString();
    }
    int selectedColumnCount() const override { return int(selectedColumns().size()); }
    int selectedRowCount() const override { return int(selectedRows().size()); }
    int columnCount() const override { return view()->model()->columnCount(); }
    int rowCount() const override { return view()->model()->rowCount(); }
    QList<int> selectedColumns() const override
    {
        const CellRange range = view()->selectedRange();
        QList<int> columns;
        if (range.top == 0 && range.bottom == rowCount() - 1) {
            for (int col = range.left; col <= range.right; ++col)
                columns.append(col);
        }
        return columns;
    }
    QList<int> selectedRows() const override
    {
        const CellRange range = view()->selectedRange();
        QList<int> rows;
        if (range.left == 0 && range.right == columnCount() - 1) {
            for (int row = range.top; row <= range.bottom; ++row)
                rows.append(row);
        }
        return rows;
    }
    bool isColumnSelected(int column) const override { return selectedColumns().contains(column); }
    bool isRowSelected(int row) const override { return selectedRows().contains(row); }
    bool selectRow(int row) override
    {
        if (row < 0 || row >= rowCount())
            return false;
        view()->selectCell(row, 0);
        view()->extendSelection(row, columnCount() - 1);
        return true;
    }
    bool selectColumn(int column) override
    {
        if (column < 0 || column >= columnCount())
            return false;
        view()->selectCell(0, column);
        view()->extendSelection(rowCount() - 1, column);
        return true;
    }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }

    // Rows came or went, or the sheet was reloaded: positions moved, so the
    // kept places are dropped (they are made again when asked for).
    void modelChange(QAccessibleTableModelChangeEvent *event) override
    {
        if (event->modelChangeType() != QAccessibleTableModelChangeEvent::DataChanged)
            forgetPlaces();
    }

private:
    struct Kept
    {
        QAccessible::Id id;
        std::list<qint64>::iterator age;
    };

    static qint64 keyOf(int row, int col) { return (qint64(row) << 32) | quint32(col); }
    SheetGridView *view() const { return static_cast<SheetGridView *>(widget()); }

    QAccessibleInterface *place(int row, int col) const
    {
        const qint64 key = keyOf(row, col);
        auto found = m_places.find(key);
        if (found != m_places.end()) {
            if (QAccessibleInterface *kept = QAccessible::accessibleInterface(found->id)) {
                m_ages.splice(m_ages.end(), m_ages, found->age);
                return kept;
            }
            m_ages.erase(found->age);
            m_places.erase(found);
        }
        if (int(m_places.size()) >= kKeptCells) {
            const qint64 oldest = m_ages.front();
            m_ages.pop_front();
            QAccessible::deleteAccessibleInterface(m_places.take(oldest).id);
        }
        auto *made = new GridPlaceAccessible(view(), row, col);
        const QAccessible::Id id = QAccessible::registerAccessibleInterface(made);
        m_ages.push_back(key);
        m_places.insert(key, Kept{id, std::prev(m_ages.end())});
        return made;
    }

    void forgetPlaces()
    {
        for (const Kept &kept : std::as_const(m_places))
            QAccessible::deleteAccessibleInterface(kept.id);
        m_places.clear();
        m_ages.clear();
    }

    mutable QHash<qint64, Kept> m_places;
    mutable std::list<qint64> m_ages; // least recently asked for first
};

QList<QAccessibleInterface *> GridPlaceAccessible::columnHeaderCells() const
{
    if (!isValid())
        return {};
    return {parent()->child(m_col + 1)};
}

QList<QAccessibleInterface *> GridPlaceAccessible::rowHeaderCells() const
{
    if (!isValid())
        return {};
    const int width = m_view->model()->columnCount() + 1;
    return {parent()->child((m_row + 1) * width)};
}

QAccessibleInterface *factory(const QString &, QObject *object)
{
    if (auto *view = qobject_cast<SheetGridView *>(object))
        return new SheetGridAccessible(view);
    return nullptr;
}

} // namespace

void installSheetGridAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace Spreadsheets
