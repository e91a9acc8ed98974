#include "projectfixture.h"
#include "viewkit.h"

#include "common/modulecontext.h"
#include "spreadsheets/editorcontroller.h"
#include "spreadsheets/editorview.h"
#include "spreadsheets/sheetgridview.h"
#include "spreadsheets/spreadsheetstore.h"
#include "spreadsheets/spreadsheetsview.h"
#include "spreadsheets/workbookscontroller.h"

#include <QJsonDocument>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

using TestSupport::await;
using namespace Spreadsheets;

class TestSpreadsheetsViews final : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProjectFixture> m_fx;
    TestSupport::RecordingToasts m_toasts;
    TestSupport::RecordingNavigator m_navigator;

    Common::ModuleContext context()
    {
        return {m_fx->db(), m_fx->host.bridge(), m_fx->userId, m_toasts, m_navigator};
    }

    static QPushButton *button(QWidget *root, const QString &text)
    {
        for (QPushButton *candidate : root->findChildren<QPushButton *>())
            if (candidate->text() == text && candidate->isVisible())
                return candidate;
        return nullptr;
    }

    static EditorView *createAndOpen(SpreadsheetsView &view)
    {
        if (!QTest::qWaitFor([&] { return button(&view, u"New Spreadsheet"_qs) != nullptr; }, 5000))
            return nullptr;
        button(&view, u"New Spreadsheet"_qs)->click();
        QTest::qWaitFor([&] { return view.editor() && view.editor()->isVisible(); }, 5000);
        return view.editor();
    }

private Q_SLOTS:
    void init()
    {
        m_fx = std::make_unique<ProjectFixture>();
        m_toasts = {};
    }

    void newSpreadsheetOpensAndAutosaves()
    {
        SpreadsheetsView view(context());
        view.resize(1200, 800);
        view.show();
        QTRY_VERIFY_WITH_TIMEOUT(button(&view, u"Create your first spreadsheet"_qs), 5000);
        EditorView *editor = createAndOpen(view);
        QVERIFY(editor);
        QCOMPARE(m_toasts.successes, QStringList{u"Spreadsheet created"_qs});
        QCOMPARE(editor->findChild<QTabBar *>()->tabText(0), u"Sheet1"_qs);
        view.grab().save(u"/tmp/spreadsheets-editor-1200.png"_qs);

        SheetGridView &grid = editor->grid();
        grid.setFocus();
        const auto cellEditor = [&grid] { return grid.viewport()->findChild<QLineEdit *>(); };
        QTest::keyClicks(&grid, u"4"_qs);
        QVERIFY(cellEditor());
        QCOMPARE(cellEditor()->text(), u"4"_qs); // type mode: the key replaces the text
        QTest::keyClick(cellEditor(), Qt::Key_Return);
        // The delegate commits on the next turn of the event loop.
        QTRY_COMPARE(editor->controller().model().raw(0, 0), u"4"_qs);
        QCOMPARE(grid.currentIndex().row(), 1); // Enter moved down
        QTest::keyClicks(&grid, u"="_qs);
        QTest::keyClicks(cellEditor(), u"A1*2"_qs);
        QTest::keyClick(cellEditor(), Qt::Key_Tab);
        QTRY_COMPARE(editor->controller().model().value(1, 0), u"8"_qs);
        QCOMPARE(grid.currentIndex().column(), 1);

        // One second after the change the sheet holds every row.
        QTRY_VERIFY_WITH_TIMEOUT(
            m_fx->scalar(u"SELECT length(data) FROM spreadsheet_sheets"_qs).toInt() > 1000, 3000);
        const QJsonArray data =
            QJsonDocument::fromJson(
                m_fx->scalar(u"SELECT data FROM spreadsheet_sheets"_qs).toString().toUtf8())
                .array();
        QCOMPARE(data.size(), 1000);
        QCOMPARE(data[1].toArray()[0].toString(), u"=A1*2"_qs);

        view.resize(800, 600);
        view.grab().save(u"/tmp/spreadsheets-editor-800.png"_qs);
    }

    void addRowsFooter()
    {
        SpreadsheetsView view(context());
        view.show();
        EditorView *editor = createAndOpen(view);
        QVERIFY(editor);
        auto *field = editor->findChild<QLineEdit *>(QString(), Qt::FindChildrenRecursively);
        for (QLineEdit *edit : editor->findChildren<QLineEdit *>())
            if (edit->accessibleName() == u"Rows to add"_qs)
                field = edit;
        field->setText(u"500"_qs);
        button(editor, u"Add at bottom"_qs)->click();
        QCOMPARE(editor->controller().model().rowCount(), 1500);
        QVERIFY(m_toasts.successes.contains(u"Added 500 rows"_qs));
    }

    void sheetReorderRewritesOnlyMovedIndexes_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("rewritten");
        QTest::newRow("last to front") << 3 << 0 << 4;
        QTest::newRow("second to third") << 1 << 2 << 2;
    }

    void sheetReorderRewritesOnlyMovedIndexes()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, rewritten);
        SpreadsheetStore store(m_fx->db());
        const Spreadsheet workbook = await(store.createSpreadsheet(m_fx->userId, u"Book"_qs, std::nullopt));
        for (int i = 1; i < 4; ++i)
            await(store.createSheet(workbook.id, u"Sheet%1"_qs.arg(i + 1), i));
        EditorController controller(m_fx->db(), m_toasts, workbook);
        QVERIFY(await(controller.open()));
        await(controller.saveNow());
        const QString before = u"2000-01-01T00:00:00.000Z"_qs;
        m_fx->exec(u"UPDATE spreadsheet_sheets SET updated_at = $1"_qs, {before});
        await(controller.moveSheet(from, to));
        QCOMPARE(m_fx->scalar(u"SELECT COUNT(*) FROM spreadsheet_sheets WHERE updated_at > $1"_qs, {before})
                     .toInt(),
                 rewritten);
        QStringList names;
        for (const SpreadsheetSheet &sheet : await(store.listSheets(workbook.id)))
            names.append(sheet.name);
        QStringList expected{u"Sheet1"_qs, u"Sheet2"_qs, u"Sheet3"_qs, u"Sheet4"_qs};
        expected.move(from, to);
        QCOMPARE(names, expected);
    }

    void importReplacesSheetsAndExportWritesFile()
    {
        SpreadsheetStore store(m_fx->db());
        const Spreadsheet workbook = await(store.createSpreadsheet(m_fx->userId, u"Budget"_qs, std::nullopt));
        await(store.createSheet(workbook.id, u"Sheet2"_qs, 1));
        EditorController controller(m_fx->db(), m_toasts, workbook);
        QVERIFY(await(controller.open()));
        QTemporaryDir dir;
        const QString csv = dir.filePath(u"q4.csv"_qs);
        QFile file(csv);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("a;b\n3;=A2*2\n");
        file.close();

        int asked = -1;
        await(controller.importFile(csv, [&](int count) {
            asked = count;
            return true;
        }));
        QCOMPARE(asked, 1);
        QCOMPARE(m_toasts.successes.last(), u"Imported 1 sheet"_qs);
        QCOMPARE(controller.sheets().size(), 1);
        QCOMPARE(controller.model().value(1, 1), u"6"_qs);
        QCOMPARE(m_fx->scalar(u"SELECT COUNT(*) FROM spreadsheet_sheets"_qs).toInt(), 1);

        // A file that cannot be read changes nothing and says why.
        await(controller.importFile(dir.filePath(u"missing.xlsx"_qs), [](int) { return true; }));
        QVERIFY(m_toasts.errors.last().startsWith(u"Import failed: "_qs));
        QCOMPARE(m_fx->scalar(u"SELECT COUNT(*) FROM spreadsheet_sheets"_qs).toInt(), 1);

        const QString target = dir.filePath(controller.exportFileName());
        QCOMPARE(QFileInfo(target).fileName(), u"Budget.xlsx"_qs);
        await(controller.exportFile(target));
        QCOMPARE(m_toasts.successes.last(), u"Exported as .xlsx"_qs);
        QVERIFY(QFileInfo(target).size() > 0);
    }
};

QTEST_MAIN(TestSpreadsheetsViews)
#include "test_spreadsheets_views.moc"
