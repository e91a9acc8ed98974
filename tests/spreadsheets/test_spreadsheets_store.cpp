#include "projectfixture.h"

#include "common/sqlvalues.h"
#include "spreadsheets/gridstate.h"
#include "spreadsheets/spreadsheetstore.h"

#include <QJsonDocument>
#include <QTest>

using Common::sqlValues;
using TestSupport::await;
using namespace Spreadsheets;

class TestSpreadsheetsStore final : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProjectFixture> m_fx;
    std::unique_ptr<SpreadsheetStore> m_store;

    Spreadsheet newWorkbook(const QString &name)
    {
        return await(m_store->createSpreadsheet(m_fx->userId, name, std::nullopt));
    }

    void setUpdatedAt(const QString &id, const QString &when)
    {
        m_fx->exec(QStringLiteral("UPDATE spreadsheets SET updated_at = $1 WHERE id = $2"),
                   sqlValues(when, id));
    }

private Q_SLOTS:
    void init()
    {
        m_fx = std::make_unique<ProjectFixture>();
        m_store = std::make_unique<SpreadsheetStore>(m_fx->db());
    }

    void createStoresWorkbookWithFirstSheet()
    {
        const Spreadsheet workbook = newWorkbook(QStringLiteral("Budget"));
        QVERIFY(!workbook.pinned);
        const QJsonArray stored = m_fx->rows(QStringLiteral("SELECT * FROM spreadsheets"));
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored[0][u"name"].toString(), QStringLiteral("Budget"));
        QVERIFY(stored[0][u"description"].isNull());
        const QList<SpreadsheetSheet> sheets = await(m_store->listSheets(workbook.id));
        QCOMPARE(sheets.size(), 1);
        QCOMPARE(sheets[0].name, QStringLiteral("Sheet1"));
        QCOMPARE(sheets[0].sheetIndex, 0);
        const QJsonArray sheetRows =
            m_fx->rows(QStringLiteral("SELECT data, config, created_at FROM spreadsheet_sheets"));
        QCOMPARE(sheetRows[0][u"data"].toString(), QStringLiteral("[]"));
        QCOMPARE(sheetRows[0][u"config"].toString(), QStringLiteral("{}"));
        QCOMPARE(sheetRows[0][u"created_at"].toString(), stored[0][u"created_at"].toString());
    }

    void listOrdersPinnedThenNewest()
    {
        const Spreadsheet old = newWorkbook(QStringLiteral("Old"));
        const Spreadsheet recent = newWorkbook(QStringLiteral("Recent"));
        const Spreadsheet pinned = newWorkbook(QStringLiteral("Pinned"));
        setUpdatedAt(old.id, QStringLiteral("2025-01-01T10:00:00.000Z"));
        setUpdatedAt(recent.id, QStringLiteral("2025-03-01T10:00:00.000Z"));
        setUpdatedAt(pinned.id, QStringLiteral("2024-01-01T10:00:00.000Z"));
        SpreadsheetPatch pin;
        pin.pinned = true;
        await(m_store->updateSpreadsheet(pinned.id, pin));
        setUpdatedAt(pinned.id, QStringLiteral("2024-01-01T10:00:00.000Z"));
        const QString other = m_fx->addUser(QStringLiteral("bob@example.com"));
        await(m_store->createSpreadsheet(other, QStringLiteral("Not mine"), std::nullopt));

        QStringList names;
        for (const Spreadsheet &workbook : await(m_store->listSpreadsheets(m_fx->userId)))
            names.append(workbook.name);
        QCOMPARE(names, (QStringList{u"Pinned"_qs, u"Recent"_qs, u"Old"_qs}));
    }

    void updateSheetMovesWorkbookUpAndKeepsOtherColumns()
    {
        const Spreadsheet workbook = newWorkbook(QStringLiteral("Budget"));
        setUpdatedAt(workbook.id, QStringLiteral("2025-01-01T10:00:00.000Z"));
        const QString sheetId = await(m_store->listSheets(workbook.id))[0].id;
        SheetPatch patch;
        QJsonObject config;
        config.insert(u"tabColor"_qs, u"#f00"_qs);
        config.insert(u"frozen"_qs, 2);
        patch.config = config;
        await(m_store->updateSheet(sheetId, patch));
        const SpreadsheetSheet sheet = await(m_store->listSheets(workbook.id))[0];
        QCOMPARE(sheet.name, QStringLiteral("Sheet1"));
        QCOMPARE(sheet.config, config);
        const QJsonArray stored =
            m_fx->rows(QStringLiteral("SELECT s.updated_at AS sheet, w.updated_at AS book "
                                      "FROM spreadsheet_sheets s JOIN spreadsheets w "
                                      "ON w.id = s.spreadsheet_id"));
        QCOMPARE(stored[0][u"book"].toString(), stored[0][u"sheet"].toString());
        QVERIFY(stored[0][u"book"].toString() > u"2025-01-01"_qs);

        // Nothing given: nothing runs.
        setUpdatedAt(workbook.id, QStringLiteral("2025-01-01T10:00:00.000Z"));
        await(m_store->updateSheet(sheetId, SheetPatch()));
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT updated_at FROM spreadsheets")).toString(),
                 QStringLiteral("2025-01-01T10:00:00.000Z"));
    }

    void storedDataRoundTripsExactly()
    {
        const QByteArray text =
            R"([["a",{"raw":"5","fmt":{"numFmt":"currency","decimals":0,"x":1}},"=A1"],["",""]])";
        const QJsonArray data = QJsonDocument::fromJson(text).array();
        const GridState grid = readStoredData(data);
        QCOMPARE(grid.rowCount(), 1000);
        QCOMPARE(grid.cells.raw(0, 1), QStringLiteral("5"));
        QCOMPARE(grid.format(0, 1)[u"x"_qs].toInt(), 1);
        const QJsonArray written = storedData(grid);
        QCOMPARE(written.size(), 1000);
        QCOMPARE(written[0].toArray().size(), 26);
        QCOMPARE(written[0].toArray()[1].toObject(), data[0].toArray()[1].toObject());
        QCOMPARE(written[0].toArray()[2].toString(), QStringLiteral("=A1"));
        QCOMPARE(written[999].toArray()[25].toString(), QString());

        const Spreadsheet workbook = newWorkbook(QStringLiteral("Budget"));
        const QString sheetId = await(m_store->listSheets(workbook.id))[0].id;
        SheetPatch patch;
        patch.data = written;
        await(m_store->updateSheet(sheetId, patch));
        QCOMPARE(await(m_store->listSheets(workbook.id))[0].data, written);
    }

    void deletingWorkbookDeletesItsSheets()
    {
        const Spreadsheet workbook = newWorkbook(QStringLiteral("Budget"));
        await(m_store->createSheet(workbook.id, QStringLiteral("Sheet2"), 1));
        await(m_store->deleteSpreadsheet(workbook.id));
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM spreadsheet_sheets")).toInt(), 0);
    }

    void replaceSheetsIsAllOrNothing()
    {
        const Spreadsheet workbook = newWorkbook(QStringLiteral("Budget"));
        SpreadsheetSheet first;
        first.name = QStringLiteral("Q1");
        first.data = QJsonArray{QJsonArray{u"1"_qs}};
        SpreadsheetSheet second;
        second.name = QStringLiteral("Q2");
        const QList<SpreadsheetSheet> created = await(m_store->replaceSheets(workbook.id, {first, second}));
        QCOMPARE(created.size(), 2);
        const QList<SpreadsheetSheet> sheets = await(m_store->listSheets(workbook.id));
        QCOMPARE(sheets.size(), 2);
        QCOMPARE(sheets[0].name, QStringLiteral("Q1"));
        QCOMPARE(sheets[1].sheetIndex, 1);
        QCOMPARE(sheets[0].data, first.data);

        // A failure part-way (the second insert refused) leaves the sheets as they were.
        m_fx->exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON spreadsheet_sheets "
                                  "WHEN NEW.name = 'Boom' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        SpreadsheetSheet boom;
        boom.name = QStringLiteral("Boom");
        bool failed = false;
        try {
            await(m_store->replaceSheets(workbook.id, {second, boom}));
        } catch (const std::exception &) {
            failed = true;
        }
        QVERIFY(failed);
        QCOMPARE(await(m_store->listSheets(workbook.id))[0].name, QStringLiteral("Q1"));
        QCOMPARE(await(m_store->listSheets(workbook.id)).size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestSpreadsheetsStore)
#include "test_spreadsheets_store.moc"
