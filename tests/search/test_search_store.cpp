#include "db/database.h"
#include "notes/notestore.h"
#include "projects/boardstore.h"
#include "projects/projectstore.h"
#include "search/searchstore.h"
#include "userfixture.h"

#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;
using TestSupport::await;

namespace {

QStringList found(Search::SearchStore &store, const QString &userId, const QString &typed,
                  const QString &kind = QString())
{
    QStringList titles;
    for (const Search::SearchDocument &document :
         await(store.search(userId, Search::parseQuery(typed), kind, 20)))
        titles << document.title;
    return titles;
}

// The rows a project's task needs: a project and a column, with fixed ids.
const QString kProjectRows =
    u"INSERT INTO projects (id, user_id, name) VALUES ('p1', $1, 'Garden');"
    u"INSERT INTO project_columns (id, project_id, name) VALUES ('c1', 'p1', 'To Do')"_s;

} // namespace

class SearchStoreTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findsEveryKindByAWordOfItsText_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("title");

        QTest::newRow("task by its description")
            << kProjectRows + u";INSERT INTO todos (id, project_id, column_id, user_id, title, description) "
                              u"VALUES ('t1', 'p1', 'c1', $1, 'Prune roses', 'before the frost')"_s
            << u"frost"_s << u"Prune roses"_s;
        QTest::newRow("task by its project's name")
            << kProjectRows + u";INSERT INTO todos (id, project_id, column_id, user_id, title) "
                              u"VALUES ('t1', 'p1', 'c1', $1, 'Prune roses')"_s
            << u"garden prune"_s << u"Prune roses"_s;
        QTest::newRow("project") << kProjectRows << u"garden"_s << u"Garden"_s;
        QTest::newRow("note by a word inside its markup")
            << u"INSERT INTO notes (id, user_id, title, content) VALUES "
               u"('n1', $1, 'Trip', '<p>Book the <strong>ferry</strong> &amp; hotel</p>')"_s
            << u"ferry"_s << u"Trip"_s;
        QTest::newRow("event")
            << u"INSERT INTO calendar_events (id, user_id, title, description, start_date) VALUES "
               u"('e1', $1, 'Dentist', 'bring the insurance card', '2026-03-02T09:00')"_s
            << u"insurance"_s << u"Dentist"_s;
        QTest::newRow("lead by a keyword")
            << u"INSERT INTO leads (id, user_id, name, notes) VALUES ('l1', $1, 'Acme GmbH', 'met at fair');"
               u"INSERT INTO lead_keywords (id, user_id, name) VALUES ('k1', $1, 'woodwork');"
               u"INSERT INTO lead_keyword_map (lead_id, keyword_id) VALUES ('l1', 'k1')"_s
            << u"woodwork"_s << u"Acme GmbH"_s;
        QTest::newRow("transaction by its amount")
            << u"INSERT INTO finance_accounts (id, user_id, name) VALUES ('a1', $1, 'Bank');"
               u"INSERT INTO finance_transactions (id, user_id, account_id, amount, description, date) "
               u"VALUES "
               u"('x1', $1, 'a1', 42.5, 'Bakery', '2026-01-03')"_s
            << u"42.50"_s << u"Bakery"_s;
        QTest::newRow("savings goal")
            << u"INSERT INTO finance_savings_goals (id, user_id, name, description) VALUES "
               u"('g1', $1, 'Bicycle', 'a cargo bike')"_s
            << u"cargo"_s << u"Bicycle"_s;
        QTest::newRow("habit") << u"INSERT INTO habits (id, user_id, name) VALUES ('h1', $1, 'Stretching')"_s
                               << u"stretch"_s << u"Stretching"_s;
        QTest::newRow("goal")
            << u"INSERT INTO goals (id, user_id, title) VALUES ('o1', $1, 'Run a marathon')"_s
            << u"marathon"_s << u"Run a marathon"_s;
        QTest::newRow("sheet by a cell's text")
            << u"INSERT INTO spreadsheets (id, user_id, name) VALUES ('w1', $1, 'Budget');"
               u"INSERT INTO spreadsheet_sheets (id, spreadsheet_id, name, data) VALUES "
               u"('s1', 'w1', 'Sheet1', '[[\"Rent\", {\"raw\": \"=SUM(B1:B3)\"}], [\"Electricity\"]]')"_s
            << u"electricity"_s << u"Budget › Sheet1"_s;
        QTest::newRow("time entry")
            << u"INSERT INTO time_entries (id, user_id, title, description, start_time) VALUES "
               u"('m1', $1, 'Client call', 'pricing review', '2026-01-05T10:00:00Z')"_s
            << u"pricing"_s << u"Client call"_s;
        QTest::newRow("diacritics and case folded")
            << u"INSERT INTO notes (id, user_id, title, content) VALUES ('n1', $1, 'Crème brûlée', '')"_s
            << u"CREME BRU"_s << u"Crème brûlée"_s;
        QTest::newRow("part of a title word")
            << u"INSERT INTO goals (id, user_id, title) VALUES ('o1', $1, 'Quarterly Report')"_s << u"port"_s
            << u"Quarterly Report"_s;
    }

    void findsEveryKindByAWordOfItsText()
    {
        QFETCH(QString, setup);
        QFETCH(QString, typed);
        QFETCH(QString, title);
        TestSupport::UserFixture fixture;
        // Statements are joined by ";" (texts may hold one, as in "&amp;").
        for (const QString &statement : setup.split(QRegularExpression(u";(?=INSERT )"_s)))
            fixture.exec(statement, statement.contains(u"$1"_s) ? Db::Params{fixture.userId} : Db::Params{});
        Search::SearchStore store(fixture.db());
        QCOMPARE(found(store, fixture.userId, typed), QStringList{title});
    }

    // Words that only occur in a note's markup or a sheet's JSON are no match.
    void markupIsNoMatch_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("tag name") << u"strong"_s;
        QTest::newRow("entity") << u"amp"_s;
        QTest::newRow("cell member") << u"raw"_s;
    }

    void markupIsNoMatch()
    {
        QFETCH(QString, typed);
        TestSupport::UserFixture fixture;
        fixture.exec(u"INSERT INTO notes (id, user_id, title, content) VALUES "
                     u"('n1', $1, 'Trip', '<p><strong>Ferry</strong> &amp; hotel</p>')"_s,
                     Db::Params{fixture.userId});
        fixture.exec(u"INSERT INTO spreadsheets (id, user_id, name) VALUES ('w1', $1, 'Budget')"_s,
                     Db::Params{fixture.userId});
        fixture.exec(u"INSERT INTO spreadsheet_sheets (id, spreadsheet_id, name, data) VALUES "
                     u"('s1', 'w1', 'Sheet1', '[[{\"raw\": \"Rent\"}]]')"_s);
        Search::SearchStore store(fixture.db());
        QCOMPARE(found(store, fixture.userId, typed), QStringList());
    }

    // Whatever is typed stays words: quotes, column names and operators
    // neither fail the query nor widen it.
    void typedSyntaxStaysWords_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("unbalanced quote") << u"\"ferry"_s << QStringList{u"Ferry times"_s};
        QTest::newRow("column filter") << u"user_id:ferry"_s << QStringList();
        QTest::newRow("OR operator") << u"ferry OR bus"_s << QStringList();
        QTest::newRow("NEAR and star") << u"NEAR(ferry*)"_s << QStringList();
        QTest::newRow("only punctuation") << u"\"*:^()"_s << QStringList();
    }

    void typedSyntaxStaysWords()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, titles);
        TestSupport::UserFixture fixture;
        fixture.exec(u"INSERT INTO notes (id, user_id, title) VALUES ('n1', $1, 'Ferry times')"_s,
                     Db::Params{fixture.userId});
        fixture.exec(u"INSERT INTO notes (id, user_id, title) VALUES ('n2', $1, 'Bus times')"_s,
                     Db::Params{fixture.userId});
        Search::SearchStore store(fixture.db());
        QCOMPARE(found(store, fixture.userId, typed), titles);
    }

    void anotherUsersItemsNeverAppear()
    {
        TestSupport::UserFixture fixture;
        const QString other = fixture.addUser(u"bob@example.com"_s);
        fixture.exec(u"INSERT INTO notes (id, user_id, title) VALUES ('n1', $1, 'Salary review')"_s,
                     Db::Params{other});
        fixture.exec(u"INSERT INTO goals (id, user_id, title) VALUES ('o1', $1, 'Salary raise')"_s,
                     Db::Params{other});
        Search::SearchStore store(fixture.db());
        QCOMPARE(found(store, fixture.userId, u"salary"_s), QStringList());
        QCOMPARE(found(store, fixture.userId, u"alar"_s), QStringList()); // the title index too
        QCOMPARE(found(store, other, u"salary review"_s), QStringList{u"Salary review"_s});
    }

    // Edits and deletions through the modules' own stores reach the index
    // in the same write.
    void modulesWritesKeepTheIndexInStep()
    {
        TestSupport::UserFixture fixture;
        Projects::ProjectStore projects(fixture.db());
        Projects::BoardStore board(fixture.db());
        Notes::NoteStore notes(fixture.db());
        Search::SearchStore store(fixture.db());

        const Projects::Project project = await(projects.createProject(fixture.userId, u"Home"_s, {}, {}));
        const QString column = await(board.listColumns(project.id)).first().id;
        const Projects::Task task =
            await(board.createTask(fixture.userId, Projects::NewTask{project.id, column, u"Fix the sink"_s}));
        QCOMPARE(found(store, fixture.userId, u"sink"_s), QStringList{u"Fix the sink"_s});

        Projects::TaskPatch rename;
        rename.title = u"Fix the tap"_s;
        await(board.updateTask(task.id, rename));
        QCOMPARE(found(store, fixture.userId, u"sink"_s), QStringList());
        QCOMPARE(found(store, fixture.userId, u"tap"_s), QStringList{u"Fix the tap"_s});

        Projects::ProjectPatch renameProject;
        renameProject.name = u"Cottage"_s;
        await(projects.updateProject(project.id, fixture.userId, renameProject));
        QCOMPARE(found(store, fixture.userId, u"cottage tap"_s), QStringList{u"Fix the tap"_s});

        await(board.deleteTask(task.id));
        QCOMPARE(found(store, fixture.userId, u"tap"_s), QStringList());

        const Notes::Note note = await(notes.createNote(fixture.userId, u"Recipes"_s, {}));
        Notes::NotePatch content;
        content.content = std::optional<QString>(u"<p>Lentil soup</p>"_s);
        await(notes.updateNote(note.id, content));
        QCOMPARE(found(store, fixture.userId, u"lentil"_s), QStringList{u"Recipes"_s});
        await(notes.deleteNote(note.id));
        QCOMPARE(found(store, fixture.userId, u"lentil"_s), QStringList());
        QCOMPARE(fixture.scalar(u"SELECT count(*) FROM search_docs WHERE kind = 'note'"_s).toInt(), 0);
    }

    void ranksTitleMatchesFirstThenNewest()
    {
        TestSupport::UserFixture fixture;
        const QString insert =
            u"INSERT INTO notes (id, user_id, title, content, updated_at) VALUES ($1, $2, $3, $4, $5)"_s;
        fixture.exec(insert, Db::Params{u"n1"_s, fixture.userId, u"Shopping"_s, u"<p>olive oil</p>"_s,
                                        u"2026-01-01"_s});
        fixture.exec(insert, Db::Params{u"n2"_s, fixture.userId, u"Olive harvest"_s, u""_s, u"2025-01-01"_s});
        fixture.exec(insert, Db::Params{u"n3"_s, fixture.userId, u"Olive tree"_s, u""_s, u"2026-02-01"_s});
        Search::SearchStore store(fixture.db());
        QCOMPARE(found(store, fixture.userId, u"oli"_s),
                 (QStringList{u"Olive tree"_s, u"Olive harvest"_s, u"Shopping"_s}));
    }

    void kindNarrowsTheSearch()
    {
        TestSupport::UserFixture fixture;
        fixture.exec(u"INSERT INTO notes (id, user_id, title) VALUES ('n1', $1, 'Acme contract')"_s,
                     Db::Params{fixture.userId});
        fixture.exec(u"INSERT INTO leads (id, user_id, name) VALUES ('l1', $1, 'Acme')"_s,
                     Db::Params{fixture.userId});
        Search::SearchStore store(fixture.db());
        QCOMPARE(found(store, fixture.userId, u"acme"_s, u"lead"_s), QStringList{u"Acme"_s});
    }

    // A database made before the index existed gets it built in batches.
    void buildsTheIndexForAnExistingDatabase()
    {
        TestSupport::UserFixture fixture;
        for (int i = 0; i < Search::SearchStore::kBuildBatch + 5; ++i)
            fixture.exec(u"INSERT INTO habits (id, user_id, name) VALUES ($1, $2, $3)"_s,
                         Db::Params{Db::newId(), fixture.userId, u"Habit %1"_s.arg(i)});
        fixture.exec(u"DELETE FROM search_docs"_s);
        fixture.exec(u"DELETE FROM search_state"_s);
        Search::SearchStore store(fixture.db());
        QVERIFY(await(store.needsBuild()));
        QCOMPARE(found(store, fixture.userId, u"habit"_s), QStringList());

        Search::SearchStore::BuildCursor cursor;
        int steps = 0;
        while (!cursor.progress.finished) {
            cursor = await(store.buildStep(cursor));
            QVERIFY(cursor.progress.done <= cursor.progress.total);
            QVERIFY(++steps < 50);
        }
        QVERIFY(steps > 1);
        QVERIFY(!await(store.needsBuild()));
        QCOMPARE(found(store, fixture.userId, u"habit 2004"_s), QStringList{u"Habit 2004"_s});
        QCOMPARE(fixture.scalar(u"SELECT count(*) FROM search_docs"_s).toInt(),
                 Search::SearchStore::kBuildBatch + 5);
    }

    // The index is derived data: damaged or gone, it is made again and the
    // database still opens and takes writes.
    void damagedIndexIsRebuilt_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("word index dropped") << u"DROP TABLE search_words"_s;
        QTest::newRow("word index segments lost") << u"DELETE FROM search_words_data WHERE id > 10"_s;
        QTest::newRow("title index dropped") << u"DROP TABLE search_titles"_s;
    }

    void damagedIndexIsRebuilt()
    {
        QFETCH(QString, damage);
        TestSupport::UserFixture fixture;
        fixture.exec(u"INSERT INTO goals (id, user_id, title) VALUES ('o1', $1, 'Learn Portuguese')"_s,
                     Db::Params{fixture.userId});
        fixture.exec(damage);
        // The next start: the schema step and the session's index check.
        fixture.db().close();
        Search::SearchStore store(fixture.db());
        await(store.repairIfInconsistent());
        fixture.exec(u"INSERT INTO goals (id, user_id, title) VALUES ('o2', $1, 'Learn Polish')"_s,
                     Db::Params{fixture.userId});
        QCOMPARE(found(store, fixture.userId, u"learn"_s).size(), 2);
        QCOMPARE(found(store, fixture.userId, u"tugu"_s), QStringList{u"Learn Portuguese"_s});
    }

    void recentItemsNewestFirstWithoutRemovedOnes()
    {
        TestSupport::UserFixture fixture;
        for (const QString &id : {u"o1"_s, u"o2"_s, u"o3"_s})
            fixture.exec(u"INSERT INTO goals (id, user_id, title) VALUES ($1, $2, $1)"_s,
                         Db::Params{id, fixture.userId});
        Search::SearchStore store(fixture.db());
        await(store.remember(fixture.userId, u"goal"_s, u"o1"_s, u"2026-01-01T10:00:00Z"_s));
        await(store.remember(fixture.userId, u"goal"_s, u"o2"_s, u"2026-01-01T11:00:00Z"_s));
        await(store.remember(fixture.userId, u"goal"_s, u"o3"_s, u"2026-01-01T12:00:00Z"_s));
        await(store.remember(fixture.userId, u"goal"_s, u"o1"_s, u"2026-01-01T13:00:00Z"_s));
        fixture.exec(u"DELETE FROM goals WHERE id = 'o3'"_s);
        QStringList ids;
        for (const Search::SearchDocument &document : await(store.recent(fixture.userId, 8)))
            ids << document.itemId;
        QCOMPARE(ids, (QStringList{u"o1"_s, u"o2"_s}));
        const QString other = fixture.addUser(u"bob@example.com"_s);
        QVERIFY(await(store.recent(other, 8)).isEmpty());
    }
};

QTEST_GUILESS_MAIN(SearchStoreTest)
#include "test_search_store.moc"
