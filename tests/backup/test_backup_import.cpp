// Imports: Markdown files into notes and a to-do list CSV into a project.
// Each one adds everything or, when any file or row is bad, nothing.
#include "backup/backupcontroller.h"
#include "backup/exportarchive.h"
#include "backup/importfiles.h"
#include "backup/importstore.h"
#include "common/sqlvalues.h"
#include "testhost.h"
#include "viewkit.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

using TestSupport::await;
using TestSupport::RecordingToasts;
using namespace Backup;

namespace {

// A user with one project of the three usual columns.
struct Fixture
{
    TestSupport::TestHost host;
    QString user = Db::newId();
    QString project = Db::newId();
    QString todoColumn = Db::newId();
    QString doneColumn = Db::newId();

    Fixture()
    {
        host.openDatabase();
        exec(QStringLiteral("INSERT INTO users (id, name, email) VALUES ($1, 'Ann', 'ann@x')"),
             Common::sqlValues(user));
        exec(QStringLiteral("INSERT INTO projects (id, user_id, name) VALUES ($1, $2, 'Garden')"),
             Common::sqlValues(project, user));
        exec(QStringLiteral(
                 "INSERT INTO project_columns (id, project_id, name, sort_order, is_default) VALUES "
                 "($1, $3, 'Todo', 0, 1), ($4, $3, 'In Progress', 1, 0), ($2, $3, 'Done', 2, 0)"),
             Common::sqlValues(todoColumn, doneColumn, project, Db::newId()));
    }
    void exec(const QString &sql, const Db::Params &values) { await(host.db().execute(sql, values)); }
    int count(const QString &sql) { return await(host.db().value(sql, Common::sqlValues(user))).toInt(); }
};

QString writeFile(QTemporaryDir &folder, const QString &name, const QByteArray &bytes)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

} // namespace

class TestBackupImport final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void exportedNoteReadsBack()
    {
        const ExportNote exported{QStringLiteral("Plan: \"Q3\" – ü"),
                                  QStringLiteral("<p>Ship <b>backups</b></p>"),
                                  true,
                                  QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), QTimeZone::utc()),
                                  QDateTime(QDate(2026, 2, 3), QTime(4, 5, 6), QTimeZone::utc()),
                                  QStringLiteral("Work")};
        const ImportedNote note = parseMarkdownNote(noteMarkdown(exported), QStringLiteral("x.md"));
        QCOMPARE(note.title, exported.title);
        QCOMPARE(note.pinned, true);
        QCOMPARE(note.created, exported.created);
        QCOMPARE(note.updated, exported.updated);
        QCOMPARE(note.project, QStringLiteral("Work"));
        QVERIFY2(note.html.contains(QStringLiteral("font-weight:700")) ||
                     note.html.contains(QStringLiteral("<b>")),
                 qPrintable(note.html));
        QVERIFY(note.html.contains(QStringLiteral("backups")));
    }

    void plainMarkdownTakesItsTitle_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("title");
        QTest::newRow("first heading")
            << QByteArray("intro\n\n# Shopping list\n\n- milk\n") << QStringLiteral("Shopping list");
        QTest::newRow("file name") << QByteArray("just text") << QStringLiteral("ideas");
        QTest::newRow("byte order mark and CRLF")
            << QByteArray("\xEF\xBB\xBF---\r\ntitle: Hi\r\n---\r\nbody") << QStringLiteral("Hi");
        QTest::newRow("unclosed front matter is text")
            << QByteArray("---\ntitle: x\nno end") << QStringLiteral("ideas");
    }

    void plainMarkdownTakesItsTitle()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, title);
        QCOMPARE(parseMarkdownNote(bytes, QStringLiteral("ideas.md")).title, title);
    }

    void hostileNoteFilesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("Latin-1") << QByteArray("caf\xe9 au lait") << QStringLiteral("not UTF-8");
        QTest::newRow("binary") << QByteArray("PK\x03\x04\0\0", 6) << QStringLiteral("not a text file");
    }

    void hostileNoteFilesAreRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        try {
            parseMarkdownNote(bytes, QStringLiteral("bad.md"));
            QFAIL("a hostile file was read as a note");
        } catch (const ImportError &error) {
            QVERIFY2(error.message().contains(message) && error.message().contains(QStringLiteral("bad.md")),
                     qPrintable(error.message()));
        }
    }

    void noteImportIsAllOrNothing()
    {
        Fixture f;
        RecordingToasts toasts;
        BackupController controller(f.host.db(), f.user, toasts, nullptr);
        QTemporaryDir folder;
        const QString good =
            writeFile(folder, QStringLiteral("a.md"), "---\nproject: garden\n---\n# Roses\n");
        const QString other = writeFile(folder, QStringLiteral("b.md"), "# Tulips\n");
        const QString bad = writeFile(folder, QStringLiteral("c.md"), "\xff\xfe\x00x");

        await(controller.importNotes({good, bad, other}));
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM notes WHERE user_id = $1")), 0);
        QCOMPARE(toasts.errors.size(), 1);
        QVERIFY2(toasts.errors.first().contains(QStringLiteral("c.md")), qPrintable(toasts.errors.first()));

        await(controller.importNotes({good, other}));
        QCOMPARE(toasts.successes, QStringList{QStringLiteral("Imported 2 notes")});
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM notes WHERE user_id = $1")), 2);
        // The project is found by name, whatever its case.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM notes n JOIN projects p ON p.id = n.project_id "
                                        "WHERE n.user_id = $1 AND n.title = 'Roses'")),
                 1);
    }

    void todoCsvIsRead_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<int>("tasks");
        QTest::addColumn<int>("skipped");
        QTest::addColumn<QString>("firstDue");
        QTest::addColumn<bool>("firstDone");
        QTest::newRow("exported form")
            << QByteArray("title,description,due_date,done\r\nDig,,2026-04-01,true\r\n") << 1 << 0
            << QStringLiteral("2026-04-01") << true;
        QTest::newRow("other names and order")
            << QByteArray("Completed;Due Date;Task\nx;01.04.2026;Dig\n;;Rake\n") << 2 << 0
            << QStringLiteral("2026-04-01") << true;
        QTest::newRow("rows without title are skipped, blank lines ignored")
            << QByteArray("Title,Notes\nDig,deep\n,orphan note\n\n") << 1 << 1 << QString() << false;
        QTest::newRow("quoted fields with line breaks")
            << QByteArray("title,description\n\"Dig, then rake\",\"line one\nline two\"\n") << 1 << 0
            << QString() << false;
    }

    void todoCsvIsRead()
    {
        QFETCH(QByteArray, csv);
        QFETCH(int, tasks);
        QFETCH(int, skipped);
        QFETCH(QString, firstDue);
        QFETCH(bool, firstDone);
        const TodoList list = parseTodoCsv(csv);
        QCOMPARE(list.todos.size(), tasks);
        QCOMPARE(list.skipped, skipped);
        QCOMPARE(list.todos.first().dueDate, firstDue);
        QCOMPARE(list.todos.first().done, firstDone);
    }

    void hostileTodoCsvIsRefused_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QString>("message");
        QTest::newRow("no title column")
            << QByteArray("what,when\nx,y\n") << QStringLiteral("no \"title\" column");
        QTest::newRow("bad date names its row") << QByteArray("title,due\nA,2026-01-01\nB,31/31/2026\n")
                                                << QStringLiteral("Row 3: \"31/31/2026\"");
        QTest::newRow("empty") << QByteArray() << QStringLiteral("empty");
    }

    void hostileTodoCsvIsRefused()
    {
        QFETCH(QByteArray, csv);
        QFETCH(QString, message);
        try {
            parseTodoCsv(csv);
            QFAIL("a hostile list was read");
        } catch (const ImportError &error) {
            QVERIFY2(error.message().contains(message), qPrintable(error.message()));
        }
    }

    void todosLandInTheProjectsColumns()
    {
        Fixture f;
        f.exec(
            QStringLiteral("INSERT INTO todos (id, project_id, column_id, user_id, title, sort_order) VALUES "
                           "($1, $2, $3, $4, 'Existing', 4)"),
            Common::sqlValues(Db::newId(), f.project, f.todoColumn, f.user));
        RecordingToasts toasts;
        BackupController controller(f.host.db(), f.user, toasts, nullptr);
        QTemporaryDir folder;
        const QString path = writeFile(folder, QStringLiteral("list.csv"),
                                       "title,due date,done\nSow,2026-03-01,\nWater,,yes\n,,\nPrune,,no\n");
        await(controller.importTodos(path, f.project, QStringLiteral("Garden")));
        QCOMPARE(toasts.successes, QStringList{QStringLiteral("Imported 3 tasks into Garden")});
        const QJsonArray rows = f.host.rows(QStringLiteral(
            "SELECT title, column_id, sort_order, completed_at IS NOT NULL AS done, due_date FROM todos "
            "WHERE title <> 'Existing' ORDER BY sort_order, title"));
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0][u"title"].toString(), QStringLiteral("Water"));
        QCOMPARE(rows[0][u"column_id"].toString(), f.doneColumn);
        QCOMPARE(rows[0][u"done"].toInt(), 1);
        QCOMPARE(rows[1][u"title"].toString(), QStringLiteral("Sow"));
        QCOMPARE(rows[1][u"column_id"].toString(), f.todoColumn);
        QCOMPARE(rows[1][u"sort_order"].toInt(), 5);
        QCOMPARE(rows[1][u"due_date"].toString(), QStringLiteral("2026-03-01"));
        QCOMPARE(rows[2][u"title"].toString(), QStringLiteral("Prune"));
        QCOMPARE(rows[2][u"sort_order"].toInt(), 6);
    }

    void todosNeverLandInSomeoneElsesProject()
    {
        Fixture f;
        const QString stranger = Db::newId();
        f.exec(QStringLiteral("INSERT INTO users (id, name, email) VALUES ($1, 'Eve', 'eve@x')"),
               Common::sqlValues(stranger));
        RecordingToasts toasts;
        BackupController controller(f.host.db(), stranger, toasts, nullptr);
        QTemporaryDir folder;
        const QString path = writeFile(folder, QStringLiteral("list.csv"), "title\nSneak\n");
        await(controller.importTodos(path, f.project, QStringLiteral("Garden")));
        QCOMPARE(toasts.errors.size(), 1);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM todos WHERE $1 = $1")), 0);
    }
};

QTEST_MAIN(TestBackupImport)
#include "test_backup_import.moc"
