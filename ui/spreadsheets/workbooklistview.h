#pragma once

#include <QWidget>

class QLineEdit;
class QScrollArea;
class QStackedWidget;
class QToolButton;

namespace Spreadsheets {

class WorkbooksController;

// "Recent Documents": header, mode buttons, search and the grouped entries.
class WorkbookListView final : public QWidget
{
    Q_OBJECT

public:
    explicit WorkbookListView(WorkbooksController &controller, QWidget *parent = nullptr);

    bool isGridMode() const { return m_gridMode; }
    void setGridMode(bool grid);

private:
    void rebuild();
    QWidget *emptyState();

    WorkbooksController &m_controller;
    QLineEdit *m_search;
    QToolButton *m_listMode;
    QToolButton *m_gridModeButton;
    QStackedWidget *m_states;
    QScrollArea *m_scroll;
    QWidget *m_loading;
    bool m_gridMode = false;
};

} // namespace Spreadsheets
