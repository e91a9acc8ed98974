#include "../workbookio/xlsxfixture.h"
#include "projectfixture.h"
#include "viewkit.h"

#include "common/modulecontext.h"
#include "common/theme.h"
#include "spreadsheets/cellref.h"
#include "spreadsheets/editorcontroller.h"
#include "spreadsheets/editorview.h"
#include "spreadsheets/sheetgridview.h"
#include "spreadsheets/sheettabbar.h"
#include "spreadsheets/spreadsheetstore.h"
#include "spreadsheets/spreadsheetsview.h"
#include "spreadsheets/workbookscontroller.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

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

    // An editor on a new workbook whose B2 holds "xy", with B2 as the anchor.
    std::unique_ptr<EditorView> editorWithText()
    {
        SpreadsheetStore store(m_fx->db());
        const Spreadsheet workbook = await(store.createSpreadsheet(m_fx->userId, u"Keys"_qs, std::nullopt));
        auto editor = std::make_unique<EditorView>(context(), workbook);
        editor->resize(1200, 800);
        editor->show();
        if (!QTest::qWaitForWindowActive(editor.get()) || !await(editor->open()))
            return nullptr;
        editor->controller().model().setRaw(1, 1, u"xy"_qs);
        editor->controller().model().clearHistory();
        editor->grid().selectCell(1, 1);
        editor->grid().setFocus();
        return editor;
    }

    // Sends a script of keys ("Enter", "S-Right", or characters to type) to
    // the open cell editor, or else to the focused widget.
    static void sendKeys(EditorView &editor, const QString &script)
    {
        static const QHash<QString, Qt::Key> named{
            {u"Enter"_qs, Qt::Key_Return}, {u"Tab"_qs, Qt::Key_Tab},   {u"Esc"_qs, Qt::Key_Escape},
            {u"F2"_qs, Qt::Key_F2},        {u"Left"_qs, Qt::Key_Left}, {u"Right"_qs, Qt::Key_Right},
            {u"Up"_qs, Qt::Key_Up},        {u"Down"_qs, Qt::Key_Down}, {u"Home"_qs, Qt::Key_Home}};
        for (QString token : script.split(u' ', Qt::SkipEmptyParts)) {
            QLineEdit *cellEditor = editor.grid().delegate().openEditor();
            QWidget *target =
                cellEditor && cellEditor->isVisible() ? cellEditor : QApplication::focusWidget();
            Qt::KeyboardModifiers modifiers;
            if (token.startsWith(u"S-"_qs)) {
                modifiers = Qt::ShiftModifier;
                token.remove(0, 2);
            } else if (token.startsWith(u"C-"_qs)) {
                modifiers = Qt::ControlModifier;
                token.remove(0, 2);
            }
            if (named.contains(token))
                QTest::keyClick(target, named.value(token), modifiers);
            else if (modifiers)
                QTest::keyClick(target, token.front().toLatin1(), modifiers);
            else
                QTest::keyClicks(target, token);
            QCoreApplication::processEvents(); // the delegate commits Enter on the next turn
        }
    }

    static QLineEdit *lineEditNamed(QWidget *root, const QString &name)
    {
        for (QLineEdit *edit : root->findChildren<QLineEdit *>())
            if (edit->accessibleName() == name)
                return edit;
        return nullptr;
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

    // Switching writes the open sheet at once and keeps it in the cache; of
    // two switches started one after the other, the later one wins.
    void sheetSwitchWritesAndCaches()
    {
        SpreadsheetStore store(m_fx->db());
        const Spreadsheet workbook = await(store.createSpreadsheet(m_fx->userId, u"Two"_qs, std::nullopt));
        const SpreadsheetSheet second = await(store.createSheet(workbook.id, u"Sheet2"_qs, 1));
        EditorController controller(m_fx->db(), m_toasts, workbook);
        QVERIFY(await(controller.open()));
        const QString first = controller.currentSheetId();
        controller.model().setRaw(0, 0, u"=1+1"_qs);
        await(controller.showSheet(second.id));
        QCOMPARE(controller.currentSheetId(), second.id);
        QCOMPARE(controller.model().raw(0, 0), QString());
        const QJsonArray stored =
            QJsonDocument::fromJson(
                m_fx->scalar(u"SELECT data FROM spreadsheet_sheets WHERE id = $1"_qs, {first})
                    .toString()
                    .toUtf8())
                .array();
        QCOMPARE(stored[0].toArray()[0].toString(), u"=1+1"_qs);
        controller.model().setRaw(0, 0, u"b"_qs);

        // The first switch may load before the second starts or be
        // superseded while it prepares; either way the second one ends it.
        controller.showSheet(first);
        await(controller.showSheet(second.id));
        QCOMPARE(controller.currentSheetId(), second.id);
        QCOMPARE(controller.model().raw(0, 0), u"b"_qs);
        await(controller.showSheet(first));
        QCOMPARE(controller.model().value(0, 0), u"2"_qs); // from the cache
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

        // Cells whose value cannot be read stay empty; the toast counts them.
        const QString xlsx = dir.filePath(u"two.xlsx"_qs);
        XlsxFixture::writeZip(xlsx,
                              XlsxFixture::workbook({{u"One"_qs, R"(<row r="2"><c r="E2" t="s"><v>5</v></c>)"
                                                                 R"(<c r="F2" t="s"><v>0</v></c></row>)"},
                                                     {u"Two"_qs, {}}},
                                                    {u"kept"_qs}));
        await(controller.importFile(xlsx, [](int) { return true; }));
        QCOMPARE(m_toasts.successes.last(), u"Imported 2 sheets; 1 cell could not be read"_qs);
        QCOMPARE(controller.model().raw(1, 5), u"kept"_qs);
        QCOMPARE(controller.model().raw(1, 4), QString());

        // A cancelled import changes nothing and says nothing. The file is
        // long enough that its reading cannot end before the import has
        // started waiting for it (a finished reading is not waited for).
        const QString longCsv = dir.filePath(u"long.csv"_qs);
        QFile longFile(longCsv);
        QVERIFY(longFile.open(QIODevice::WriteOnly));
        longFile.write(QByteArray("1;2\n").repeated(200000));
        longFile.close();
        const int successes = int(m_toasts.successes.size());
        QCoro::Task<void> cancelled = controller.importFile(longCsv, [](int) { return true; });
        QVERIFY(controller.isTransferring());
        QCOMPARE(controller.transferText(), u"Importing long.csv"_qs);
        controller.cancelTransfer();
        await(std::move(cancelled));
        QVERIFY(!controller.isTransferring());
        QCOMPARE(controller.sheets().size(), 2);
        QCOMPARE(m_toasts.successes.size(), successes);

        // A file that cannot be read changes nothing and says why.
        await(controller.importFile(dir.filePath(u"missing.xlsx"_qs), [](int) { return true; }));
        QVERIFY(m_toasts.errors.last().startsWith(u"Import failed: "_qs));
        QCOMPARE(m_fx->scalar(u"SELECT COUNT(*) FROM spreadsheet_sheets"_qs).toInt(), 2);

        const QString target = dir.filePath(controller.exportFileName());
        QCOMPARE(QFileInfo(target).fileName(), u"Budget.xlsx"_qs);
        await(controller.exportFile(target));
        QCOMPARE(m_toasts.successes.last(), u"Exported as .xlsx"_qs);
        QVERIFY(QFileInfo(target).size() > 0);
    }
    // B2 holds "xy" and is the anchor; each script runs from there.
    void editingKeys_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("b2");
        QTest::addColumn<QString>("selection");
        QTest::addColumn<bool>("editing");
        QTest::newRow("type, Enter commits and moves down") << "5 Enter"
                                                            << "5"
                                                            << "B3" << false;
        QTest::newRow("type, Tab commits and moves right") << "5 Tab"
                                                           << "5"
                                                           << "C2" << false;
        QTest::newRow("type, Right commits and moves") << "5 Right"
                                                       << "5"
                                                       << "C2" << false;
        QTest::newRow("type, Up commits and moves") << "5 Up"
                                                    << "5"
                                                    << "B1" << false;
        QTest::newRow("type, Escape cancels") << "5 Esc"
                                              << "xy"
                                              << "B2" << false;
        QTest::newRow("Enter edits in cursor mode") << "Enter Left Z"
                                                    << "xy"
                                                    << "B2" << true;
        QTest::newRow("cursor mode, arrow moves the text cursor") << "Enter Left Z Enter"
                                                                  << "xZy"
                                                                  << "B3" << false;
        QTest::newRow("F2 edits, Home and Right in the text") << "F2 Home Right Z Tab"
                                                              << "xZy"
                                                              << "C2" << false;
        QTest::newRow("F2 turns type mode into cursor mode") << "5 6 F2 Left Z Enter"
                                                             << "5Z6"
                                                             << "B3" << false;
        QTest::newRow("cursor mode, Escape cancels") << "Enter Q Esc"
                                                     << "xy"
                                                     << "B2" << false;
        QTest::newRow("grid Tab moves without edit") << "Tab"
                                                     << "xy"
                                                     << "C2" << false;
        QTest::newRow("grid arrow") << "Down Down"
                                    << "xy"
                                    << "B4" << false;
        QTest::newRow("Shift+arrow moves only the end") << "S-Right S-Down"
                                                        << "xy"
                                                        << "B2:C3" << false;
        QTest::newRow("undo while editing cancels first") << "Enter Q C-z"
                                                          << "xy"
                                                          << "B2" << false;
    }

    void editingKeys()
    {
        QFETCH(QString, keys);
        QFETCH(QString, b2);
        QFETCH(QString, selection);
        QFETCH(bool, editing);
        auto editor = editorWithText();
        QVERIFY(editor);
        // One change before the edit, so that undo has something to take back.
        // B2 emptied as one change: undo brings back "xy" only when the open
        // edit was dropped rather than committed.
        if (QTest::currentDataTag() == QByteArray("undo while editing cancels first"))
            editor->controller().model().setRaw(1, 1, QString());
        sendKeys(*editor, keys);
        QLineEdit *cellEditor = editor->grid().delegate().openEditor();
        QCOMPARE(cellEditor && cellEditor->isVisible(), editing);
        if (!editing)
            QCOMPARE(editor->controller().model().raw(1, 1), b2);
        const CellRange range = editor->grid().selectedRange();
        QString shown = cellAddress(range.top, range.left);
        if (range.bottom != range.top || range.right != range.left)
            shown += u':' + cellAddress(range.bottom, range.right);
        QCOMPARE(shown, selection);
        QCOMPARE(editor->grid().currentIndex().row(), range.top); // the anchor is the top-left here
    }

    void formulaBarEdits_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("b2");
        QTest::addColumn<QString>("anchor");
        QTest::newRow("Enter commits, anchor stays") << "=A1+1 Enter"
                                                     << "=A1+1"
                                                     << "B2";
        QTest::newRow("Tab commits and moves right") << "7 Tab"
                                                     << "7"
                                                     << "C2";
        QTest::newRow("Escape restores the text") << "zz Esc"
                                                  << "xy"
                                                  << "B2";
    }

    void formulaBarEdits()
    {
        QFETCH(QString, keys);
        QFETCH(QString, b2);
        QFETCH(QString, anchor);
        auto editor = editorWithText();
        QVERIFY(editor);
        QLineEdit *bar = lineEditNamed(editor.get(), u"Formula"_qs);
        QCOMPARE(bar->text(), u"xy"_qs);
        bar->setFocus();
        bar->selectAll();
        const QStringList tokens = keys.split(u' ');
        sendKeys(*editor, tokens.first());
        // While the bar edits, the cell shows the bar's text and its references are outlined.
        const QModelIndex b2Index = editor->controller().model().index(1, 1);
        QCOMPARE(b2Index.data().toString(), tokens.first());
        QCOMPARE(editor->grid().highlights().size(), tokens.first().startsWith(u'=') ? 1 : 0);
        sendKeys(*editor, tokens.last());
        QCOMPARE(editor->controller().model().raw(1, 1), b2);
        QCOMPARE(cellAddress(editor->grid().currentIndex().row(), editor->grid().currentIndex().column()),
                 anchor);
        QCOMPARE(bar->text(), editor->controller().model().raw(editor->grid().currentIndex().row(),
                                                               editor->grid().currentIndex().column()));
        QVERIFY(editor->grid().hasFocus());
        QVERIFY(b2Index.data().toString() != tokens.first() || b2 == tokens.first());
    }

    void pasteWhileEditingCommitsFirst()
    {
        auto editor = editorWithText();
        QVERIFY(editor);
        QApplication::clipboard()->setText(u"1\t2\r\n\r\n3\t4\n"_qs);
        sendKeys(*editor, u"9 C-v"_qs);
        SheetModel &model = editor->controller().model();
        QCOMPARE(model.raw(1, 1), u"1"_qs);
        QCOMPARE(model.raw(1, 2), u"2"_qs);
        QCOMPARE(model.raw(2, 1), u"3"_qs); // the empty line was dropped
        model.undo();
        QCOMPARE(model.raw(1, 1), u"9"_qs); // the typed edit was its own step
        model.undo();
        QCOMPARE(model.raw(1, 1), u"xy"_qs);
    }

    void toolbarShowsAnchorFormat()
    {
        auto editor = editorWithText();
        QVERIFY(editor);
        // Screen readers get each cell as its address and shown text, and
        // each toolbar button by its tooltip.
        editor->controller().model().setRaw(2, 1, u"=6*7"_qs);
        QAccessibleInterface *cells = QAccessible::queryAccessibleInterface(&editor->grid());
        QVERIFY(cells && cells->tableInterface());
        QCOMPARE(cells->tableInterface()->cellAt(2, 1)->text(QAccessible::Name), u"B3, 42"_qs);
        QCOMPARE(cells->tableInterface()->cellAt(3, 1)->text(QAccessible::Name), u"B4"_qs);
        for (QToolButton *button : editor->findChildren<QToolButton *>())
            if (!button->toolTip().isEmpty())
                QCOMPARE(button->accessibleName(), button->toolTip());
        QHash<QString, QToolButton *> buttons;
        for (QToolButton *button : editor->findChildren<QToolButton *>())
            buttons.insert(button->accessibleName(), button);
        QVERIFY(buttons.value(u"Align left"_qs)->isChecked()); // active also when unset
        buttons.value(u"Align center"_qs)->click();
        buttons.value(u"Currency (€)"_qs)->click();
        QVERIFY(!buttons.value(u"Align left"_qs)->isChecked());
        QVERIFY(buttons.value(u"Align center"_qs)->isChecked());
        QVERIFY(buttons.value(u"Currency (€)"_qs)->isChecked());
        QVERIFY(!buttons.value(u"Percent (%)"_qs)->isChecked());
        editor->grid().selectCell(0, 0);
        QVERIFY(buttons.value(u"Align left"_qs)->isChecked());
        QVERIFY(!buttons.value(u"Currency (€)"_qs)->isChecked());
    }

    // A screen reader sees one table whose cells are made on demand: asking
    // for every cell of a big sheet keeps only a bounded number alive, the
    // child the view's focus event names is the current cell, and a reload
    // drops the kept cells.
    void gridIsOneTableWithCellsOnDemand()
    {
        SheetModel model;
        QVERIFY(model.addRows(20000));
        model.setRaw(4, 2, u"=2*21"_qs);
        SheetGridView grid(&model);
        grid.resize(800, 600);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        grid.setFocus();
        grid.selectCell(4, 2);

        QAccessibleInterface *table = QAccessible::queryAccessibleInterface(&grid);
        QVERIFY(table && table->tableInterface());
        QCOMPARE(table->role(), QAccessible::Table);
        QCOMPARE(table->tableInterface()->rowCount(), model.rowCount());
        QCOMPARE(table->tableInterface()->columnCount(), 26);

        QAccessibleInterface *cell = table->tableInterface()->cellAt(4, 2);
        QCOMPARE(cell->role(), QAccessible::Cell);
        QCOMPARE(cell->text(QAccessible::Name), u"C5, 42"_qs);
        QCOMPARE(cell->text(QAccessible::Value), u"=2*21"_qs);
        QVERIFY(cell->state().focused && cell->state().selected);
        QCOMPARE(cell->tableCellInterface()->columnHeaderCells().value(0)->text(QAccessible::Name), u"C"_qs);
        QCOMPARE(cell->tableCellInterface()->rowHeaderCells().value(0)->text(QAccessible::Name), u"5"_qs);
        // The view numbers its children corner, headers, then row by row with the row header first.
        const int focusChild = (4 + 1) * (26 + 1) + 2 + 1;
        QCOMPARE(table->child(focusChild), cell);
        QCOMPARE(table->indexOfChild(cell), focusChild);
        QCOMPARE(table->child(1)->role(), QAccessible::ColumnHeader);

        const QAccessible::Id firstId = QAccessible::uniqueId(cell);
        for (int row = 100; row < 1100; ++row)
            QVERIFY(table->tableInterface()->cellAt(row, row % 26));
        QVERIFY(!QAccessible::accessibleInterface(firstId)); // dropped long ago, not kept per cell

        QAccessibleInterface *again = table->tableInterface()->cellAt(4, 2);
        const QAccessible::Id againId = QAccessible::uniqueId(again);
        model.setRaw(0, 0, u"x"_qs);
        model.undo(); // reloads the sheet; the view tells its table so (with a screen reader on)
        QAccessibleTableModelChangeEvent reset(&grid, QAccessibleTableModelChangeEvent::ModelReset);
        table->tableInterface()->modelChange(&reset);
        QVERIFY(!QAccessible::accessibleInterface(againId));
        QCOMPARE(table->tableInterface()->cellAt(4, 2)->text(QAccessible::Name), u"C5, 42"_qs);
    }

    // A tab moves only after 4 pixels of horizontal movement, and the move is reported once.
    void tabDragThreshold()
    {
        SheetTabBar tabs;
        for (int i = 0; i < 3; ++i)
            tabs.setSheetTab(tabs.addTab(QString()), u"Sheet%1"_qs.arg(i + 1), QString());
        tabs.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tabs));
        QSignalSpy dropped(&tabs, &SheetTabBar::tabDropped);
        const QPoint start = tabs.tabRect(0).center();
        QTest::mousePress(&tabs, Qt::LeftButton, {}, start);
        QTest::mouseMove(&tabs, start + QPoint(SheetTabBar::kDragThreshold, 0));
        QVERIFY(!tabs.isDragging());
        QTest::mouseMove(&tabs, tabs.tabRect(2).center() + QPoint(4, 0));
        QVERIFY(tabs.isDragging());
        QCOMPARE(tabs.tabText(2), u"Sheet1"_qs); // shown at its new place at once
        QTest::mouseRelease(&tabs, Qt::LeftButton, {}, tabs.tabRect(2).center());
        QCOMPARE(dropped.size(), 1);
        QCOMPARE(dropped.first(), (QVariantList{0, 2}));
    }

    // The sheet shown is marked by a bar under its tab (the accent colour, or
    // the sheet's own), and only that tab carries it.
    void activeTabIsMarked_data()
    {
        QTest::addColumn<QString>("color");
        QTest::newRow("no sheet colour") << QString();
        QTest::newRow("sheet colour") << u"#22c55e"_qs;
    }
    void activeTabIsMarked()
    {
        QFETCH(QString, color);
        SheetTabBar tabs;
        for (int i = 0; i < 2; ++i)
            tabs.setSheetTab(tabs.addTab(QString()), u"Sheet%1"_qs.arg(i + 1), color);
        tabs.setCurrentIndex(1);
        tabs.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tabs));
        const QImage shot = tabs.grab().toImage();
        const QColor mark = color.isEmpty() ? QColor(QLatin1String(Common::Colors::kAccent)) : QColor(color);
        const auto markedAtBottom = [&](int index) {
            const QRect tab = tabs.tabRect(index);
            return shot.pixelColor(tab.center().x(), tab.bottom()) == mark;
        };
        QVERIFY(markedAtBottom(1));
        QVERIFY(!markedAtBottom(0));
    }
};

QTEST_MAIN(TestSpreadsheetsViews)
#include "test_spreadsheets_views.moc"
