#pragma once

#include "common/modulecontext.h"
#include "spreadsheets/records.h"

#include <QCoroTask>
#include <QJsonObject>
#include <functional>

#include <QWidget>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace Spreadsheets {

class EditorController;
class SheetGridView;
class SheetTabBar;

// The workbook editor: title bar, toolbar, formula bar, grid, row footer and sheet tabs.
class EditorView final : public QWidget
{
    Q_OBJECT

public:
    EditorView(const Common::ModuleContext &context, const Spreadsheet &workbook, QWidget *parent = nullptr);

    EditorController &controller() { return *m_controller; }
    SheetGridView &grid() { return *m_grid; }
    // Reads the sheets; false when the workbook cannot be opened.
    QCoro::Task<bool> open();
    // Writes pending changes; call before the editor closes.
    QCoro::Task<void> close();

Q_SIGNALS:
    void backRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildTitleBar();
    QWidget *buildToolbar();
    QWidget *buildFormulaBar();
    QWidget *buildFooter();
    QToolButton *toolButton(const QString &label, const QString &tooltip);
    void applyFormat(const std::function<QJsonObject(QJsonObject)> &change);
    void refreshSelection();
    void refreshTabs();
    void refreshToolbar();
    void commitFormulaBar();
    void cancelFormulaBar();
    bool formulaBarKey(const QKeyEvent &event);
    void refreshColorBars(const QJsonObject &fmt);
    void addRows();
    void showTabMenu(int index, const QPoint &globalPos);
    void renameTab(int index);
    void chooseImport();
    void chooseExport();

    EditorController *m_controller;
    SheetGridView *m_grid;
    QPushButton *m_title;
    QLineEdit *m_titleEdit;
    QLabel *m_unsaved;
    QToolButton *m_undo;
    QToolButton *m_redo;
    QToolButton *m_fontFamily;
    QToolButton *m_bold;
    QToolButton *m_italic;
    QToolButton *m_strike;
    QToolButton *m_currency;
    QToolButton *m_percent;
    QToolButton *m_textColor;
    QToolButton *m_fillColor;
    QToolButton *m_alignLeft;
    QToolButton *m_alignCenter;
    QToolButton *m_alignRight;
    QLabel *m_address;
    QLineEdit *m_formula;
    QLineEdit *m_rowCount;
    SheetTabBar *m_tabs;
    bool m_barEditing = false; // the formula bar holds an edit of the anchor
    bool m_refreshingTabs = false;
    Common::ModuleContext m_context;
};

} // namespace Spreadsheets
