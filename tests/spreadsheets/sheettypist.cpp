// Edits a real spreadsheet editor at a steady pace, one cell every 200 ms
// (a digit typed, then Enter), for the crash test (test_spreadsheets_crash)
// to kill with SIGKILL mid-editing.
#include "projectfixture.h"
#include "quietshell.h"
#include "steadyeditor.h"

#include "common/modulecontext.h"
#include "spreadsheets/editorcontroller.h"
#include "spreadsheets/editorview.h"
#include "spreadsheets/sheetgridview.h"
#include "spreadsheets/spreadsheetstore.h"

#include <QApplication>
#include <QDir>
#include <QTest>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ProjectFixture fixture;
    Spreadsheets::SpreadsheetStore store(fixture.db());
    const Spreadsheets::Spreadsheet workbook =
        TestSupport::await(store.createSpreadsheet(fixture.userId, QStringLiteral("Typed"), std::nullopt));
    TestSupport::NullNavigator navigator;
    TestSupport::NullToasts toasts;
    Spreadsheets::EditorView editor(
        Common::ModuleContext{fixture.db(), fixture.host.bridge(), fixture.userId, toasts, navigator},
        workbook);
    editor.resize(1000, 700);
    editor.show();
    if (!TestSupport::await(editor.open()))
        return 1;
    editor.grid().selectCell(0, 0);
    editor.grid().setFocus();
    TestSupport::report("db " +
                        QDir(fixture.host.configFolder()).filePath(QStringLiteral("quillnest.db")).toUtf8());
    TestSupport::report("item " + editor.controller().currentSheetId().toUtf8());
    return TestSupport::editSteadily(200, [&editor] {
        QTest::keyClicks(&editor.grid(), QStringLiteral("7"));
        QTest::keyClick(editor.grid().delegate().openEditor(), Qt::Key_Return);
        QCoreApplication::processEvents(); // the delegate commits Enter on the next turn
    });
}
