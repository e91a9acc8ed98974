#include "spreadsheets/spreadsheetsview.h"

#include "spreadsheets/editorcontroller.h"
#include "spreadsheets/editorview.h"
#include "spreadsheets/sheetgridview.h"
#include "spreadsheets/workbooklistview.h"
#include "spreadsheets/workbookscontroller.h"

#include <QStackedLayout>

namespace Spreadsheets {

SpreadsheetsView::SpreadsheetsView(const Common::ModuleContext &context, QWidget *parent)
    : QWidget(parent), m_context(context),
      m_workbooks(new WorkbooksController(context.db, context.userId, context.toasts, this)),
      m_list(new WorkbookListView(*m_workbooks, this)), m_stack(new QStackedLayout(this))
{
    m_stack->addWidget(m_list);
    connect(m_workbooks, &WorkbooksController::openRequested, this,
            [this](const Spreadsheet &workbook) { openWorkbook(workbook); });
    m_workbooks->load();
}

SpreadsheetsView::~SpreadsheetsView()
{
    // Leaving the page: the open sheet's pending changes are still written
    // (the controller outlives the view until the save has finished).
    if (m_editor) {
        EditorController *controller = &m_editor->controller();
        controller->setParent(nullptr);
        [](EditorController *owned) -> QCoro::Task<void> {
            co_await owned->saveNow();
            owned->deleteLater();
        }(controller);
    }
}

QCoro::Task<void> SpreadsheetsView::openWorkbook(Spreadsheet workbook)
{
    const QPointer<SpreadsheetsView> guard(this);
    if (m_editor)
        co_return;
    auto *editor = new EditorView(m_context, workbook, this);
    m_editor = editor;
    connect(editor, &EditorView::backRequested, this, [this] { closeEditor(); });
    const bool opened = co_await editor->open();
    if (!guard)
        co_return;
    if (!opened) {
        editor->deleteLater();
        co_return;
    }
    m_stack->addWidget(editor);
    m_stack->setCurrentWidget(editor);
    editor->grid().setFocus();
}

QCoro::Task<void> SpreadsheetsView::closeEditor()
{
    const QPointer<SpreadsheetsView> guard(this);
    QPointer<EditorView> editor = m_editor;
    if (!editor)
        co_return;
    co_await editor->close();
    if (!guard)
        co_return;
    m_stack->setCurrentWidget(m_list);
    if (editor)
        editor->deleteLater();
    m_editor = nullptr;
    co_await m_workbooks->load();
}

} // namespace Spreadsheets
