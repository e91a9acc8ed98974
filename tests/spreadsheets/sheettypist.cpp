// Edits a real spreadsheet editor at a steady pace, one cell every 200 ms
// (a digit typed, then Enter), for the crash test (test_spreadsheets_crash)
// to kill with SIGKILL mid-editing. Prints the database file and the sheet
// first, then "edited N" after every committed cell.
#include "projectfixture.h"
#include "quietshell.h"

#include "common/modulecontext.h"
#include "spreadsheets/editorcontroller.h"
#include "spreadsheets/editorview.h"
#include "spreadsheets/sheetgridview.h"
#include "spreadsheets/spreadsheetstore.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QTimer>
#include <cstdio>

namespace {

constexpr int kEditIntervalMs = 200;

void say(const QByteArray &line)
{
    std::fputs((line + '\n').constData(), stdout);
    std::fflush(stdout);
}

} // namespace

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
    say("db " + QDir(fixture.host.configFolder()).filePath(QStringLiteral("quillnest.db")).toUtf8());
    say("sheet " + editor.controller().currentSheetId().toUtf8());

    int edited = 0;
    QTimer edits;
    edits.setInterval(kEditIntervalMs);
    QObject::connect(&edits, &QTimer::timeout, [&] {
        QTest::keyClicks(&editor.grid(), QStringLiteral("7"));
        QTest::keyClick(editor.grid().delegate().openEditor(), Qt::Key_Return);
        QCoreApplication::processEvents(); // the delegate commits Enter on the next turn
        say("edited " + QByteArray::number(++edited));
    });
    edits.start();
    return app.exec();
}
