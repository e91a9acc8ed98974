// "Export everything": CSV that spreadsheet programs read safely, notes as
// Markdown with front matter, and one zip holding every file, read back.
#include "backup/csvtable.h"
#include "backup/exportarchive.h"
#include "backup/exportstore.h"
#include "common/sqlvalues.h"
#include "testhost.h"
#include "workbookio/csvreader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <quazip.h>
#include <quazipfile.h>

using TestSupport::await;
using namespace Backup;

namespace {

// The cells of a CSV file as text, row by row.
struct Grid final : WorkbookIo::CellSink
{
    QList<QStringList> rows;
    void beginSheet(const QString &) override {}
    void cell(int row, int col, const QString &, const WorkbookIo::CellValue &value) override
    {
        while (rows.size() <= row)
            rows.append(QStringList());
        while (rows[row].size() <= col)
            rows[row].append(QString());
        rows[row][col] = value.toText();
    }
};

Grid parseCsv(const QByteArray &bytes)
{
    Grid grid;
    WorkbookIo::readCsvBytes(bytes, grid);
    return grid;
}

QHash<QString, QByteArray> unzip(const QString &path)
{
    QHash<QString, QByteArray> files;
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip))
        return files;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFile file(&zip);
        file.open(QIODevice::ReadOnly);
        files.insert(zip.getCurrentFileName(), file.readAll());
    }
    return files;
}

} // namespace

class TestBackupExport final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cellsAreTypedAndGuarded_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("cell");
        QTest::newRow("integer") << QVariant(qint64(42)) << QStringLiteral("42");
        QTest::newRow("negative amount stays a number") << QVariant(-12.5) << QStringLiteral("-12.5");
        QTest::newRow("no float noise") << QVariant(0.1 + 0.2 - 0.3 + 19.99) << QStringLiteral("19.99");
        QTest::newRow("null") << QVariant() << QString();
        QTest::newRow("boolean") << QVariant(true) << QStringLiteral("true");
        QTest::newRow("formula") << QVariant(QStringLiteral("=HYPERLINK(\"x\")"))
                                 << QStringLiteral("\"'=HYPERLINK(\"\"x\"\")\"");
        QTest::newRow("plus") << QVariant(QStringLiteral("+49 30 1234")) << QStringLiteral("'+49 30 1234");
        QTest::newRow("minus in text")
            << QVariant(QStringLiteral("-5 apples")) << QStringLiteral("'-5 apples");
        QTest::newRow("at") << QVariant(QStringLiteral("@SUM(1)")) << QStringLiteral("'@SUM(1)");
        QTest::newRow("tab") << QVariant(QStringLiteral("\t=1")) << QStringLiteral("'\t=1");
        QTest::newRow("comma and quote")
            << QVariant(QStringLiteral("a, \"b\"")) << QStringLiteral("\"a, \"\"b\"\"\"");
        QTest::newRow("line break") << QVariant(QStringLiteral("one\ntwo")) << QStringLiteral("\"one\ntwo\"");
        QTest::newRow("text that looks like a number stays text")
            << QVariant(QStringLiteral("007")) << QStringLiteral("007");
        QTest::newRow("unicode") << QVariant(QStringLiteral("Café – €5")) << QStringLiteral("Café – €5");
    }

    void cellsAreTypedAndGuarded()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, cell);
        QCOMPARE(csvCell(value), cell);
    }

    void csvReadsBackAsWritten()
    {
        CsvTable table;
        table.header = {QStringLiteral("name"), QStringLiteral("amount"), QStringLiteral("note")};
        table.rows = {{QStringLiteral("Ann, \"the\" buyer"), -3.5, QStringLiteral("line\r\nbreak")},
                      {QStringLiteral("=1+1"), qint64(7), QVariant()}};
        const QByteArray bytes = table.toCsv();
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"
                                 "name,amount,note\r\n"));
        const Grid grid = parseCsv(bytes);
        QCOMPARE(grid.rows.size(), 3);
        QCOMPARE(grid.rows[1], (QStringList{QStringLiteral("Ann, \"the\" buyer"), QStringLiteral("-3.5"),
                                            QStringLiteral("line\r\nbreak")}));
        QCOMPARE(grid.rows[2].mid(0, 2), (QStringList{QStringLiteral("'=1+1"), QStringLiteral("7")}));

        const QJsonArray json = QJsonDocument::fromJson(table.toJson()).array();
        QCOMPARE(json.size(), 2);
        QCOMPARE(json[0].toObject()[QStringLiteral("amount")].toDouble(), -3.5);
        QVERIFY(json[1].toObject()[QStringLiteral("note")].isNull());
        // JSON is not a spreadsheet: no guard there.
        QCOMPARE(json[1].toObject()[QStringLiteral("name")].toString(), QStringLiteral("=1+1"));
    }

    void fileNamesAreSafe_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << QStringLiteral("Meeting notes") << QStringLiteral("Meeting notes");
        QTest::newRow("separators") << QStringLiteral("a/b\\c:d") << QStringLiteral("a-b-c-d");
        QTest::newRow("climbing out") << QStringLiteral("../../etc/passwd") << QStringLiteral("etc-passwd");
        QTest::newRow("empty") << QString() << QStringLiteral("Untitled");
        QTest::newRow("control characters") << QStringLiteral("a\nb\x01") << QStringLiteral("a-b-");
        QTest::newRow("long") << QString(200, u'x') << QString(80, u'x');
    }

    void fileNamesAreSafe()
    {
        QFETCH(QString, title);
        QFETCH(QString, name);
        QCOMPARE(safeFileName(title), name);
    }

    void noteMarkdownCarriesItsFrontMatter()
    {
        ExportNote note{
            QStringLiteral("Plan: \"Q3\""),
            QStringLiteral("<h1>Goals</h1><p>Ship <b>backups</b></p><ul><li>one</li><li>two</li></ul>"),
            true,
            QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), QTimeZone::utc()),
            QDateTime(QDate(2026, 2, 3), QTime(4, 5, 6), QTimeZone::utc()),
            QStringLiteral("Work")};
        const QString text = QString::fromUtf8(noteMarkdown(note));
        QVERIFY2(text.startsWith(
                     QStringLiteral("---\ntitle: \"Plan: \\\"Q3\\\"\"\ncreated: 2026-01-02T03:04:05Z\n"
                                    "updated: 2026-02-03T04:05:06Z\npinned: true\nproject: \"Work\"\n---\n")),
                 qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("# Goals")));
        QVERIFY(text.contains(QStringLiteral("**backups**")));
        QVERIFY(text.contains(QStringLiteral("- one")));
        note.project.reset();
        QVERIFY(QString::fromUtf8(noteMarkdown(note)).contains(QStringLiteral("\nproject: null\n")));
    }

    void everythingExportsIntoOneZip()
    {
        TestSupport::TestHost host;
        host.openDatabase();
        Db::Database &db = host.db();
        const QString user = Db::newId();
        const QString other = Db::newId();
        const QString project = Db::newId();
        const QString column = Db::newId();
        const auto exec = [&](const QString &sql, const Db::Params &values) {
            await(db.execute(sql, values));
        };
        exec(QStringLiteral(
                 "INSERT INTO users (id, name, email) VALUES ($1, 'Ann', 'ann@x'), ($2, 'Bo', 'bo@x')"),
             Common::sqlValues(user, other));
        exec(QStringLiteral(
                 "INSERT INTO projects (id, user_id, name, created_at) VALUES ($1, $2, 'Home, sweet', "
                 "'2026-03-01 10:00:00')"),
             Common::sqlValues(project, user));
        exec(QStringLiteral("INSERT INTO project_columns (id, project_id, name) VALUES ($1, $2, 'Todo')"),
             Common::sqlValues(column, project));
        exec(QStringLiteral(
                 "INSERT INTO todos (id, project_id, column_id, user_id, title, due_date, completed_at) "
                 "VALUES ($1, $2, $3, $4, '=cmd|calc', '2026-03-05', '2026-03-04T08:00:00.000Z')"),
             Common::sqlValues(Db::newId(), project, column, user));
        exec(QStringLiteral(
                 "INSERT INTO notes (id, user_id, project_id, title, content, pinned) VALUES "
                 "($1, $2, $3, 'Same', '<p>first</p>', 1), ($4, $2, NULL, 'Same', '<p>second</p>', 0)"),
             Common::sqlValues(Db::newId(), user, project, Db::newId()));
        exec(
            QStringLiteral("INSERT INTO notes (id, user_id, title, content) VALUES ($1, $2, 'Not mine', '')"),
            Common::sqlValues(Db::newId(), other));
        const QString account = Db::newId();
        exec(QStringLiteral("INSERT INTO finance_accounts (id, user_id, name, type) VALUES ($1, $2, 'Cash', "
                            "'checking')"),
             Common::sqlValues(account, user));
        exec(QStringLiteral(
                 "INSERT INTO finance_transactions (id, user_id, account_id, type, amount, description, "
                 "date) VALUES ($1, $2, $3, 'expense', -42.1, 'Groceries', '2026-03-02')"),
             Common::sqlValues(Db::newId(), user, account));
        exec(QStringLiteral("INSERT INTO leads (id, user_id, name, pain_points) VALUES ($1, $2, '@lead', "
                            "'[\"slow\"]')"),
             Common::sqlValues(Db::newId(), user));

        const ExportData data = await(ExportStore(db).read(user));
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("export.zip"));
        writeZip(path, exportFiles(data, QByteArray("BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n")));
        const QHash<QString, QByteArray> files = unzip(path);

        QCOMPARE(files.size(), 4 + 8);
        QVERIFY(files.contains(QStringLiteral("notes/Same.md")));
        QVERIFY(files.contains(QStringLiteral("notes/Same (2).md")));
        QVERIFY(files.value(QStringLiteral("notes/Same (2).html")).contains("<p>second</p>"));
        QVERIFY(files.value(QStringLiteral("notes/Same.md")).contains("project: \"Home, sweet\""));
        QVERIFY(!files.contains(QStringLiteral("notes/Not mine.md")));

        const Grid tasks = parseCsv(files.value(QStringLiteral("tasks.csv")));
        QCOMPARE(tasks.rows.size(), 2);
        const QStringList header = tasks.rows[0];
        const auto field = [&](const Grid &grid, const QString &name) {
            return grid.rows[1].value(grid.rows[0].indexOf(name));
        };
        QCOMPARE(field(tasks, QStringLiteral("title")), QStringLiteral("'=cmd|calc"));
        QCOMPARE(field(tasks, QStringLiteral("project")), QStringLiteral("Home, sweet"));
        QCOMPARE(field(tasks, QStringLiteral("done")), QStringLiteral("true"));
        QCOMPARE(field(tasks, QStringLiteral("completed_at")), QStringLiteral("2026-03-04T08:00:00Z"));

        const Grid projects = parseCsv(files.value(QStringLiteral("projects.csv")));
        QCOMPARE(field(projects, QStringLiteral("created_at")), QStringLiteral("2026-03-01T10:00:00Z"));
        const QByteArray transactions = files.value(QStringLiteral("transactions.csv"));
        QVERIFY(transactions.startsWith("\xEF\xBB\xBF"));
        QVERIFY(transactions.contains(",-42.1,"));
        QCOMPARE(field(parseCsv(files.value(QStringLiteral("leads.csv"))), QStringLiteral("name")),
                 QStringLiteral("'@lead"));

        const QJsonArray tasksJson =
            QJsonDocument::fromJson(files.value(QStringLiteral("tasks.json"))).array();
        QCOMPARE(tasksJson.size(), 1);
        QCOMPARE(tasksJson[0].toObject()[QStringLiteral("done")].toBool(), true);
        QCOMPARE(files.value(QStringLiteral("calendar.ics")),
                 QByteArray("BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n"));
    }

    void unwritablePlaceIsNamed()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("missing/export.zip"));
        try {
            writeZip(path, {{QStringLiteral("a.csv"), QByteArray("x")}});
            QFAIL("an export into a missing folder was reported as written");
        } catch (const std::runtime_error &error) {
            QVERIFY2(QString::fromUtf8(error.what()).contains(path), error.what());
        }
        QVERIFY(!QFileInfo::exists(path + QStringLiteral(".part")));
    }
};

QTEST_MAIN(TestBackupExport)
#include "test_backup_export.moc"
