#pragma once

#include "common/modulecontext.h"
#include "spreadsheets/editorview.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class QStackedLayout;

namespace Spreadsheets {

class EditorView;
class WorkbookListView;
class WorkbooksController;
struct Spreadsheet;

// The spreadsheets page: the workbook list, or the editor of one workbook.
class SpreadsheetsView final : public QWidget
{
    Q_OBJECT

public:
    explicit SpreadsheetsView(const Common::ModuleContext &context, QWidget *parent = nullptr);
    ~SpreadsheetsView() override;

    WorkbooksController &workbooks() { return *m_workbooks; }
    EditorView *editor() const { return m_editor; }

private:
    QCoro::Task<void> openWorkbook(Spreadsheet workbook);
    QCoro::Task<void> closeEditor();

    Common::ModuleContext m_context;
    WorkbooksController *m_workbooks;
    WorkbookListView *m_list;
    QPointer<EditorView> m_editor;
    QStackedLayout *m_stack;
};

} // namespace Spreadsheets
