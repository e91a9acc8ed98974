#include "db/schema.h"
#include "db/schema_search.h"
#include "db/schema_tables.h"
#include "sqlite_file.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QStringList kTablesInOrder = {
    u"users"_s,
    u"projects"_s,
    u"project_columns"_s,
    u"todos"_s,
    u"subtasks"_s,
    u"todo_comments"_s,
    u"labels"_s,
    u"todo_labels"_s,
    u"calendar_events"_s,
    u"notes"_s,
    u"calendars"_s,
    u"time_entries"_s,
    u"habits"_s,
    u"habit_completions"_s,
    u"goals"_s,
    u"goal_milestones"_s,
    u"goal_progress_log"_s,
    u"active_timer"_s,
    u"finance_accounts"_s,
    u"finance_categories"_s,
    u"finance_transactions"_s,
    u"finance_tags"_s,
    u"finance_transaction_tags"_s,
    u"finance_recurring"_s,
    u"finance_budgets"_s,
    u"finance_savings_goals"_s,
    u"spreadsheets"_s,
    u"spreadsheet_sheets"_s,
    u"mail_accounts"_s,
    u"leads"_s,
    u"lead_keywords"_s,
    u"lead_keyword_map"_s,
    u"lead_activities"_s,
};

// Column forms as PRAGMA table_info reports them: name|type|notnull|default|pk.
const QString kIdColumn = u"id|TEXT|0|lower(hex(randomblob(16)))|1"_s;
const QString kCreatedColumn = u"created_at|TEXT|0|datetime('now')|0"_s;
const QString kUpdatedColumn = u"updated_at|TEXT|0|datetime('now')|0"_s;

// Tables as an earlier version created them: without the columns that the
// ADD COLUMN migrations bring, holding a little data.
const QStringList kOldFormStatements = {
    u"CREATE TABLE users (id TEXT PRIMARY KEY DEFAULT (lower(hex(randomblob(16)))), name TEXT, "
    "email TEXT NOT NULL UNIQUE, password TEXT, created_at TEXT DEFAULT (datetime('now')), "
    "updated_at TEXT DEFAULT (datetime('now')))"_s,
    u"CREATE TABLE calendar_events (id TEXT PRIMARY KEY, user_id TEXT NOT NULL REFERENCES users(id) "
    "ON DELETE CASCADE, project_id TEXT, todo_id TEXT, title TEXT NOT NULL, description TEXT, "
    "start_date TEXT NOT NULL, end_date TEXT, all_day INTEGER DEFAULT 0, color TEXT DEFAULT '#3b82f6', "
    "recurrence TEXT DEFAULT 'none', recurrence_end TEXT, category TEXT, created_at TEXT, updated_at TEXT)"_s,
    u"CREATE TABLE habits (id TEXT PRIMARY KEY, user_id TEXT NOT NULL, name TEXT NOT NULL, "
    "description TEXT, frequency TEXT DEFAULT 'daily', color TEXT DEFAULT '#3b82f6', "
    "target_count INTEGER DEFAULT 1, archived INTEGER DEFAULT 0, sort_order INTEGER DEFAULT 0, "
    "created_at TEXT DEFAULT (datetime('now')))"_s,
    u"CREATE TABLE habit_completions (id TEXT PRIMARY KEY, habit_id TEXT NOT NULL, "
    "completed_date TEXT NOT NULL, created_at TEXT, UNIQUE(habit_id, completed_date))"_s,
    u"CREATE TABLE goals (id TEXT PRIMARY KEY, user_id TEXT NOT NULL, project_id TEXT, "
    "title TEXT NOT NULL, status TEXT DEFAULT 'active', created_at TEXT, updated_at TEXT)"_s,
    u"CREATE TABLE active_timer (id TEXT PRIMARY KEY, user_id TEXT NOT NULL, project_id TEXT, "
    "todo_id TEXT, title TEXT NOT NULL, start_time TEXT NOT NULL, billable INTEGER DEFAULT 1)"_s,
    u"CREATE TABLE finance_categories (id TEXT PRIMARY KEY, user_id TEXT NOT NULL, parent_id TEXT, "
    "name TEXT NOT NULL, type TEXT NOT NULL DEFAULT 'expense', icon TEXT DEFAULT 'tag', "
    "color TEXT DEFAULT '#6366f1', budget_amount REAL DEFAULT 0, sort_order INTEGER DEFAULT 0, "
    "is_default INTEGER DEFAULT 0, created_at TEXT DEFAULT (datetime('now')))"_s,
    u"CREATE TABLE finance_savings_goals (id TEXT PRIMARY KEY, user_id TEXT NOT NULL, account_id TEXT, "
    "name TEXT NOT NULL, target_amount REAL NOT NULL DEFAULT 0, current_amount REAL DEFAULT 0, "
    "deadline TEXT, color TEXT DEFAULT '#22c55e', icon TEXT DEFAULT 'piggy-bank', "
    "status TEXT DEFAULT 'active', created_at TEXT, updated_at TEXT)"_s,
    u"CREATE TABLE mail_accounts (id TEXT PRIMARY KEY, user_id TEXT NOT NULL, email TEXT NOT NULL, "
    "display_name TEXT, imap_host TEXT NOT NULL, imap_port INTEGER NOT NULL DEFAULT 993, "
    "username TEXT NOT NULL, password TEXT NOT NULL, color TEXT DEFAULT '#3b82f6', "
    "sort_order INTEGER DEFAULT 0, created_at TEXT, updated_at TEXT)"_s,
    u"CREATE TABLE leads (id TEXT PRIMARY KEY, user_id TEXT NOT NULL, name TEXT NOT NULL, "
    "platform TEXT NOT NULL DEFAULT 'custom', status TEXT NOT NULL DEFAULT 'new', "
    "priority TEXT NOT NULL DEFAULT 'medium', archived INTEGER DEFAULT 0, created_at TEXT, updated_at TEXT)"_s,

    u"INSERT INTO users (id, name, email) VALUES ('u1', 'Ada', 'ada@example.com'), "
    "('u2', 'Bob', 'bob@example.com')"_s,
    u"INSERT INTO calendar_events (id, user_id, title, start_date) VALUES ('e1', 'u1', 'Dentist', '2024-05-10')"_s,
    u"INSERT INTO habits (id, user_id, name) VALUES ('h1', 'u1', 'Read')"_s,
    u"INSERT INTO habit_completions (id, habit_id, completed_date) VALUES ('hc1', 'h1', '2024-05-10')"_s,
    u"INSERT INTO goals (id, user_id, title) VALUES ('g1', 'u1', 'Run a marathon')"_s,
    u"INSERT INTO active_timer (id, user_id, title, start_time) VALUES ('t1', 'u1', 'Write', '2024-05-10T08:00:00.000Z')"_s,
    u"INSERT INTO mail_accounts (id, user_id, email, imap_host, username, password) "
    "VALUES ('m1', 'u1', 'ada@example.com', 'imap.example.com', 'ada', 'secret')"_s,
    u"INSERT INTO leads (id, user_id, name) VALUES ('l1', 'u1', 'Acme')"_s,
    u"INSERT INTO finance_savings_goals (id, user_id, name) VALUES ('s1', 'u1', 'Bike')"_s,
    // Seeded German names of two users, a user's own "Rent" beside them, and
    // names that only resemble an old one.
    u"INSERT INTO finance_categories (id, user_id, name, is_default) VALUES "
    "('c1', 'u1', 'Miete', 1), ('c2', 'u1', 'Rent', 0), ('c3', 'u2', 'Miete', 1), "
    "('c4', 'u1', 'ÖPNV', 1), ('c5', 'u1', 'Bücher', 1), ('c6', 'u1', 'Abos & Verträge', 1), "
    "('c7', 'u1', 'Mietkaution', 0), ('c8', 'u1', 'miete', 0), ('c9', 'u1', 'Sonstiges', 1)"_s,
};

} // namespace

class TestSchema final : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    int m_fileCount = 0;
    std::unique_ptr<SqliteFile> m_fresh; // read-only checks share one new database

    std::unique_ptr<SqliteFile> newFile()
    {
        auto file = std::make_unique<SqliteFile>(m_dir.filePath(u"quillnest-%1.db"_s.arg(++m_fileCount)));
        if (!file->isOpen())
            qFatal("cannot open a database file in %s", qPrintable(m_dir.path()));
        return file;
    }

    std::unique_ptr<SqliteFile> freshDatabase()
    {
        auto file = newFile();
        const QString error = file->applySchema();
        if (!error.isEmpty())
            QTest::qFail(qPrintable(error), __FILE__, __LINE__);
        return file;
    }

    std::unique_ptr<SqliteFile> oldFormDatabase()
    {
        auto file = newFile();
        for (const QString &sql : kOldFormStatements) {
            QString error;
            if (!file->execute(sql, {}, &error))
                qFatal("old-form setup failed: %s", qPrintable(error));
        }
        // The application's connections enforce foreign keys from the moment
        // they open, so the migrations run under enforcement.
        if (!file->execute(u"PRAGMA foreign_keys=ON"_s))
            qFatal("cannot enable foreign keys");
        return file;
    }

    static int indexOfStep(const QString &sql, const QJsonArray &values = {})
    {
        const QList<Db::SchemaStep> &steps = Db::schemaSteps();
        for (int i = 0; i < steps.size(); ++i) {
            if (steps.at(i).sql.startsWith(sql) &&
                (values.isEmpty() || steps.at(i).values == values.toVariantList()))
                return i;
        }
        return -1;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_fresh = freshDatabase();
    }

    void freshDatabaseHasEveryTableInCreationOrder()
    {
        SqliteFile *db = m_fresh.get();
        QStringList tables;
        for (const QVariantList &row : db->rows(u"SELECT name FROM sqlite_master WHERE type = 'table' AND "
                                                u"name NOT LIKE 'search%' AND name NOT LIKE 'reminder%' "
                                                u"ORDER BY rowid"_s))
            tables << row.first().toString();
        QCOMPARE(tables, kTablesInOrder);
    }

    void freshDatabaseColumns_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("users") << u"users"_s << QStringList{kIdColumn,
                                                            u"name|TEXT|0||0"_s,
                                                            u"email|TEXT|1||0"_s,
                                                            u"password|TEXT|0||0"_s,
                                                            kCreatedColumn,
                                                            kUpdatedColumn};
        QTest::newRow("todos") << u"todos"_s
                               << QStringList{kIdColumn,
                                              u"project_id|TEXT|1||0"_s,
                                              u"column_id|TEXT|1||0"_s,
                                              u"user_id|TEXT|1||0"_s,
                                              u"title|TEXT|1||0"_s,
                                              u"description|TEXT|0||0"_s,
                                              u"priority|TEXT|0|'medium'|0"_s,
                                              u"due_date|TEXT|0||0"_s,
                                              u"completed_at|TEXT|0||0"_s,
                                              u"sort_order|INTEGER|0|0|0"_s,
                                              u"archived|INTEGER|0|0|0"_s,
                                              kCreatedColumn,
                                              kUpdatedColumn};
        // calendar_id and uid come from migrations, so they are last on every database.
        QTest::newRow("calendar_events") << u"calendar_events"_s
                                         << QStringList{kIdColumn,
                                                        u"user_id|TEXT|1||0"_s,
                                                        u"project_id|TEXT|0||0"_s,
                                                        u"todo_id|TEXT|0||0"_s,
                                                        u"title|TEXT|1||0"_s,
                                                        u"description|TEXT|0||0"_s,
                                                        u"start_date|TEXT|1||0"_s,
                                                        u"end_date|TEXT|0||0"_s,
                                                        u"all_day|INTEGER|0|0|0"_s,
                                                        u"color|TEXT|0|'#3b82f6'|0"_s,
                                                        u"recurrence|TEXT|0|'none'|0"_s,
                                                        u"recurrence_end|TEXT|0||0"_s,
                                                        u"category|TEXT|0||0"_s,
                                                        kCreatedColumn,
                                                        kUpdatedColumn,
                                                        u"calendar_id|TEXT|0||0"_s,
                                                        u"uid|TEXT|0||0"_s};
        QTest::newRow("habits") << u"habits"_s
                                << QStringList{kIdColumn,
                                               u"user_id|TEXT|1||0"_s,
                                               u"name|TEXT|1||0"_s,
                                               u"description|TEXT|0||0"_s,
                                               u"frequency|TEXT|0|'daily'|0"_s,
                                               u"color|TEXT|0|'#3b82f6'|0"_s,
                                               u"target_count|INTEGER|0|1|0"_s,
                                               u"unit|TEXT|0|'check'|0"_s,
                                               u"unit_label|TEXT|0|''|0"_s,
                                               u"goal_value|REAL|0|0|0"_s,
                                               u"archived|INTEGER|0|0|0"_s,
                                               u"sort_order|INTEGER|0|0|0"_s,
                                               kCreatedColumn};
        QTest::newRow("habit_completions")
            << u"habit_completions"_s
            << QStringList{kIdColumn, u"habit_id|TEXT|1||0"_s, u"completed_date|TEXT|1||0"_s,
                           u"value|REAL|0|0|0"_s, kCreatedColumn};
        QTest::newRow("goals") << u"goals"_s
                               << QStringList{kIdColumn,
                                              u"user_id|TEXT|1||0"_s,
                                              u"project_id|TEXT|0||0"_s,
                                              u"title|TEXT|1||0"_s,
                                              u"description|TEXT|0||0"_s,
                                              u"category|TEXT|0|'business'|0"_s,
                                              u"goal_type|TEXT|0|'numeric'|0"_s,
                                              u"target_value|REAL|0|0|0"_s,
                                              u"current_value|REAL|0|0|0"_s,
                                              u"unit|TEXT|0|''|0"_s,
                                              u"timeframe|TEXT|0|'yearly'|0"_s,
                                              u"start_date|TEXT|0||0"_s,
                                              u"end_date|TEXT|0||0"_s,
                                              u"priority|TEXT|0|'medium'|0"_s,
                                              u"color|TEXT|0|'#3b82f6'|0"_s,
                                              u"status|TEXT|0|'active'|0"_s,
                                              kCreatedColumn,
                                              kUpdatedColumn,
                                              u"sort_order|INTEGER|0|0|0"_s};
        QTest::newRow("active_timer") << u"active_timer"_s
                                      << QStringList{kIdColumn,
                                                     u"user_id|TEXT|1||0"_s,
                                                     u"project_id|TEXT|0||0"_s,
                                                     u"todo_id|TEXT|0||0"_s,
                                                     u"title|TEXT|1||0"_s,
                                                     u"start_time|TEXT|1||0"_s,
                                                     u"billable|INTEGER|0|1|0"_s,
                                                     u"hourly_rate|REAL|0|0|0"_s};
        QTest::newRow("finance_transactions") << u"finance_transactions"_s
                                              << QStringList{kIdColumn,
                                                             u"user_id|TEXT|1||0"_s,
                                                             u"account_id|TEXT|1||0"_s,
                                                             u"category_id|TEXT|0||0"_s,
                                                             u"type|TEXT|1|'expense'|0"_s,
                                                             u"amount|REAL|1|0|0"_s,
                                                             u"currency|TEXT|0|'EUR'|0"_s,
                                                             u"description|TEXT|1||0"_s,
                                                             u"notes|TEXT|0||0"_s,
                                                             u"date|TEXT|1||0"_s,
                                                             u"recurring_id|TEXT|0||0"_s,
                                                             u"transfer_account_id|TEXT|0||0"_s,
                                                             kCreatedColumn,
                                                             kUpdatedColumn};
        QTest::newRow("finance_savings_goals") << u"finance_savings_goals"_s
                                               << QStringList{kIdColumn,
                                                              u"user_id|TEXT|1||0"_s,
                                                              u"account_id|TEXT|0||0"_s,
                                                              u"name|TEXT|1||0"_s,
                                                              u"target_amount|REAL|1|0|0"_s,
                                                              u"current_amount|REAL|0|0|0"_s,
                                                              u"deadline|TEXT|0||0"_s,
                                                              u"color|TEXT|0|'#22c55e'|0"_s,
                                                              u"icon|TEXT|0|'piggy-bank'|0"_s,
                                                              u"status|TEXT|0|'active'|0"_s,
                                                              kCreatedColumn,
                                                              kUpdatedColumn,
                                                              u"description|TEXT|0||0"_s,
                                                              u"category|TEXT|0||0"_s};
        QTest::newRow("spreadsheet_sheets") << u"spreadsheet_sheets"_s
                                            << QStringList{kIdColumn,
                                                           u"spreadsheet_id|TEXT|1||0"_s,
                                                           u"name|TEXT|1|'Sheet1'|0"_s,
                                                           u"sheet_index|INTEGER|0|0|0"_s,
                                                           u"data|TEXT|0|'[]'|0"_s,
                                                           u"config|TEXT|0|'{}'|0"_s,
                                                           kCreatedColumn,
                                                           kUpdatedColumn};
        QTest::newRow("mail_accounts") << u"mail_accounts"_s
                                       << QStringList{kIdColumn,
                                                      u"user_id|TEXT|1||0"_s,
                                                      u"email|TEXT|1||0"_s,
                                                      u"display_name|TEXT|0||0"_s,
                                                      u"imap_host|TEXT|1||0"_s,
                                                      u"imap_port|INTEGER|1|993|0"_s,
                                                      u"smtp_host|TEXT|0|''|0"_s,
                                                      u"smtp_port|INTEGER|1|587|0"_s,
                                                      u"username|TEXT|1||0"_s,
                                                      u"password|TEXT|1||0"_s,
                                                      u"color|TEXT|0|'#3b82f6'|0"_s,
                                                      u"sort_order|INTEGER|0|0|0"_s,
                                                      kCreatedColumn,
                                                      kUpdatedColumn};
        QTest::newRow("leads") << u"leads"_s
                               << QStringList{kIdColumn,
                                              u"user_id|TEXT|1||0"_s,
                                              u"name|TEXT|1||0"_s,
                                              u"platform|TEXT|1|'custom'|0"_s,
                                              u"profile_url|TEXT|0||0"_s,
                                              u"email|TEXT|0||0"_s,
                                              u"phone|TEXT|0||0"_s,
                                              u"status|TEXT|1|'new'|0"_s,
                                              u"priority|TEXT|1|'medium'|0"_s,
                                              u"source_detail|TEXT|0||0"_s,
                                              u"notes|TEXT|0||0"_s,
                                              u"color|TEXT|0|'#3b82f6'|0"_s,
                                              u"pain_points|TEXT|0|'[]'|0"_s,
                                              u"lead_message|TEXT|0||0"_s,
                                              u"archived|INTEGER|0|0|0"_s,
                                              kCreatedColumn,
                                              kUpdatedColumn};
        QTest::newRow("lead_keyword_map")
            << u"lead_keyword_map"_s << QStringList{u"lead_id|TEXT|1||1"_s, u"keyword_id|TEXT|1||2"_s};
    }

    void freshDatabaseColumns()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, expected);
        SqliteFile *db = m_fresh.get();
        QCOMPARE(db->columns(table), expected);
    }

    void foreignKeyRules_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("expected"); // column -> parent (rule), in declaration order

        QTest::newRow("todos") << u"todos"_s
                               << QStringList{u"project_id -> projects (CASCADE)"_s,
                                              u"column_id -> project_columns (CASCADE)"_s,
                                              u"user_id -> users (CASCADE)"_s};
        QTest::newRow("calendar_events")
            << u"calendar_events"_s
            << QStringList{u"user_id -> users (CASCADE)"_s, u"project_id -> projects (SET NULL)"_s,
                           u"todo_id -> todos (SET NULL)"_s, u"calendar_id -> calendars (SET NULL)"_s};
        QTest::newRow("calendars") << u"calendars"_s
                                   << QStringList{u"user_id -> users (CASCADE)"_s,
                                                  u"project_id -> projects (CASCADE)"_s};
        QTest::newRow("time_entries")
            << u"time_entries"_s
            << QStringList{u"user_id -> users (CASCADE)"_s, u"project_id -> projects (SET NULL)"_s,
                           u"todo_id -> todos (SET NULL)"_s};
        QTest::newRow("finance_categories")
            << u"finance_categories"_s
            << QStringList{u"user_id -> users (CASCADE)"_s, u"parent_id -> finance_categories (CASCADE)"_s};
        QTest::newRow("finance_transactions")
            << u"finance_transactions"_s
            << QStringList{u"user_id -> users (CASCADE)"_s, u"account_id -> finance_accounts (CASCADE)"_s,
                           u"category_id -> finance_categories (SET NULL)"_s,
                           u"recurring_id -> finance_recurring (SET NULL)"_s,
                           u"transfer_account_id -> finance_accounts (SET NULL)"_s};
        QTest::newRow("finance_budgets")
            << u"finance_budgets"_s
            << QStringList{u"user_id -> users (CASCADE)"_s, u"category_id -> finance_categories (CASCADE)"_s};
        QTest::newRow("finance_savings_goals")
            << u"finance_savings_goals"_s
            << QStringList{u"user_id -> users (CASCADE)"_s, u"account_id -> finance_accounts (SET NULL)"_s};
        QTest::newRow("lead_keyword_map")
            << u"lead_keyword_map"_s
            << QStringList{u"lead_id -> leads (CASCADE)"_s, u"keyword_id -> lead_keywords (CASCADE)"_s};
        QTest::newRow("lead_activities")
            << u"lead_activities"_s
            << QStringList{u"lead_id -> leads (CASCADE)"_s, u"user_id -> users (CASCADE)"_s};
    }

    void foreignKeyRules()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, expected);
        SqliteFile *db = m_fresh.get();
        // foreign_key_list numbers keys from the last declared one down.
        QStringList keys;
        for (const QVariantList &row : db->rows(u"PRAGMA foreign_key_list(%1)"_s.arg(table))) {
            QCOMPARE(row.at(4).toString(), u"id"_s);
            keys.prepend(
                u"%1 -> %2 (%3)"_s.arg(row.at(3).toString(), row.at(2).toString(), row.at(6).toString()));
        }
        QCOMPARE(keys, expected);
    }

    void stepPlacement_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("previous");

        QTest::newRow("calendar_id after calendars")
            << u"ALTER TABLE calendar_events ADD COLUMN calendar_id"_s
            << u"CREATE TABLE IF NOT EXISTS calendars "_s;
        QTest::newRow("calendar uid after calendar_id")
            << u"ALTER TABLE calendar_events ADD COLUMN uid"_s
            << u"ALTER TABLE calendar_events ADD COLUMN calendar_id"_s;
        QTest::newRow("habit unit after habit_completions")
            << u"ALTER TABLE habits ADD COLUMN unit "_s << u"CREATE TABLE IF NOT EXISTS habit_completions "_s;
        QTest::newRow("completion value after habit goal value")
            << u"ALTER TABLE habit_completions ADD COLUMN value"_s
            << u"ALTER TABLE habits ADD COLUMN goal_value"_s;
        QTest::newRow("goal sort order after goals")
            << u"ALTER TABLE goals ADD COLUMN sort_order"_s << u"CREATE TABLE IF NOT EXISTS goals "_s;
        QTest::newRow("goal milestones after goal sort order")
            << u"CREATE TABLE IF NOT EXISTS goal_milestones "_s
            << u"ALTER TABLE goals ADD COLUMN sort_order"_s;
        QTest::newRow("smtp host after the last table") << u"ALTER TABLE mail_accounts ADD COLUMN smtp_host"_s
                                                        << u"CREATE TABLE IF NOT EXISTS lead_activities "_s;
        QTest::newRow("timer rate after smtp port") << u"ALTER TABLE active_timer ADD COLUMN hourly_rate"_s
                                                    << u"ALTER TABLE mail_accounts ADD COLUMN smtp_port"_s;
        QTest::newRow("renaming after lead message")
            << u"UPDATE finance_categories"_s << u"ALTER TABLE leads ADD COLUMN lead_message"_s;
        QTest::newRow("savings description after the renaming")
            << u"ALTER TABLE finance_savings_goals ADD COLUMN description"_s
            << u"UPDATE finance_categories"_s;
        QTest::newRow("indexes after savings category")
            << u"CREATE INDEX IF NOT EXISTS"_s << u"ALTER TABLE finance_savings_goals ADD COLUMN category"_s;
        QTest::newRow("foreign keys after WAL")
            << u"PRAGMA foreign_keys=ON"_s << u"PRAGMA journal_mode=WAL"_s;
    }

    void stepPlacement()
    {
        QFETCH(QString, step);
        QFETCH(QString, previous);
        const int at = indexOfStep(step);
        QVERIFY2(at > 0, qPrintable(step));
        // The step before the first match; for repeated kinds (renames,
        // indexes) the last one of the earlier kind.
        QVERIFY2(Db::schemaSteps().at(at - 1).sql.startsWith(previous),
                 qPrintable(Db::schemaSteps().at(at - 1).sql));
    }

    void stepFailureHandling()
    {
        const QList<Db::SchemaStep> &steps = Db::schemaSteps();
        QCOMPARE(steps.last().sql, u"PRAGMA foreign_keys=ON"_s);
        QCOMPARE(steps.at(steps.size() - 2).sql, u"PRAGMA journal_mode=WAL"_s);
        int creates = 0, alters = 0, renames = 0, indexes = 0;
        for (const Db::SchemaStep &step : steps) {
            if (Db::searchIndexStatements().contains(step.sql)) {
                // The search index is derived data: it never stops the start.
                QVERIFY(step.ignoreFailure);
            } else if (Db::reminderTableStatements().contains(step.sql)) {
                // Without them only reminders stop.
                QVERIFY(step.ignoreFailure);
            } else if (step.sql.startsWith(u"CREATE TABLE IF NOT EXISTS "_s)) {
                ++creates;
                QVERIFY(!step.ignoreFailure);
            } else if (step.sql.startsWith(u"ALTER TABLE "_s)) {
                ++alters;
                QVERIFY(step.ignoreFailure);
            } else if (step.sql.startsWith(u"UPDATE "_s)) {
                ++renames;
                QVERIFY(step.ignoreFailure);
            } else if (step.sql.startsWith(u"CREATE INDEX IF NOT EXISTS "_s)) {
                ++indexes;
                QVERIFY(step.ignoreFailure);
            } else {
                QVERIFY2(step.sql.startsWith(u"PRAGMA "_s), qPrintable(step.sql));
                QVERIFY(!step.ignoreFailure);
            }
        }
        QCOMPARE(creates, 33);
        QCOMPARE(alters, 14);
        QCOMPARE(renames, 36);
        QVERIFY(indexes > 0);
    }

    void renamingOrder_data()
    {
        QTest::addColumn<int>("position"); // among the renaming steps
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("german");

        QTest::newRow("first") << 0 << u"Salary"_s << u"Gehalt"_s;
        QTest::newRow("end of the left half") << 18 << u"Public Transit"_s << u"ÖPNV"_s;
        QTest::newRow("start of the right half") << 19 << u"Leisure"_s << u"Freizeit"_s;
        QTest::newRow("ampersand and umlaut") << 30 << u"Subscriptions"_s << u"Abos & Verträge"_s;
        QTest::newRow("last") << 35 << u"Other"_s << u"Sonstiges"_s;
    }

    void renamingOrder()
    {
        QFETCH(int, position);
        QFETCH(QString, english);
        QFETCH(QString, german);
        const int first = indexOfStep(u"UPDATE finance_categories"_s);
        const Db::SchemaStep &step = Db::schemaSteps().at(first + position);
        QCOMPARE(step.sql, u"UPDATE finance_categories SET name = $1 WHERE name = $2"_s);
        QCOMPARE(step.values, (QVariantList{english, german}));
    }

    void oldDatabaseGainsMissingColumns_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("added"); // the last columns, in order

        QTest::newRow("calendar_events")
            << u"calendar_events"_s << QStringList{u"calendar_id|TEXT|0||0"_s, u"uid|TEXT|0||0"_s};
        QTest::newRow("habits") << u"habits"_s
                                << QStringList{u"unit|TEXT|0|'check'|0"_s, u"unit_label|TEXT|0|''|0"_s,
                                               u"goal_value|REAL|0|0|0"_s};
        QTest::newRow("habit_completions") << u"habit_completions"_s << QStringList{u"value|REAL|0|0|0"_s};
        QTest::newRow("goals") << u"goals"_s << QStringList{u"sort_order|INTEGER|0|0|0"_s};
        // Added later, smtp_port cannot carry the NOT NULL of a new table.
        QTest::newRow("mail_accounts")
            << u"mail_accounts"_s << QStringList{u"smtp_host|TEXT|0|''|0"_s, u"smtp_port|INTEGER|0|587|0"_s};
        QTest::newRow("active_timer") << u"active_timer"_s << QStringList{u"hourly_rate|REAL|0|0|0"_s};
        QTest::newRow("leads") << u"leads"_s
                               << QStringList{u"pain_points|TEXT|0|'[]'|0"_s, u"lead_message|TEXT|0||0"_s};
        QTest::newRow("finance_savings_goals")
            << u"finance_savings_goals"_s << QStringList{u"description|TEXT|0||0"_s, u"category|TEXT|0||0"_s};
    }

    void oldDatabaseGainsMissingColumns()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, added);
        auto db = oldFormDatabase();
        const int before = db->columns(table).size();
        QCOMPARE(db->applySchema(), QString());
        const QStringList after = db->columns(table);
        QCOMPARE(after.size(), before + added.size());
        QCOMPARE(after.mid(before), added);
    }

    void oldDatabaseKeepsItsRowsAndGetsDefaults()
    {
        auto db = oldFormDatabase();
        QCOMPARE(db->applySchema(), QString());
        QVERIFY(!db->scalar(u"SELECT calendar_id FROM calendar_events WHERE id = 'e1'"_s).isValid());
        QCOMPARE(db->scalar(u"SELECT title FROM calendar_events WHERE id = 'e1'"_s).toString(), u"Dentist"_s);
        QCOMPARE(db->rows(u"SELECT unit, unit_label, goal_value FROM habits"_s),
                 (QList<QVariantList>{{u"check"_s, QString(), 0.0}}));
        QCOMPARE(db->scalar(u"SELECT value FROM habit_completions"_s), QVariant(0.0));
        QCOMPARE(db->scalar(u"SELECT sort_order FROM goals"_s), QVariant(0LL));
        QCOMPARE(db->rows(u"SELECT smtp_host, smtp_port FROM mail_accounts"_s),
                 (QList<QVariantList>{{QString(), 587LL}}));
        QCOMPARE(db->scalar(u"SELECT hourly_rate FROM active_timer"_s), QVariant(0.0));
        QCOMPARE(db->scalar(u"SELECT pain_points FROM leads"_s).toString(), u"[]"_s);
        // The tables the old version did not have exist now.
        QCOMPARE(
            db->scalar(
                u"SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'search%' AND name NOT LIKE 'reminder%'"_s),
            QVariant(33LL));
    }

    void oldCategoryNamesAreRenamed()
    {
        auto db = oldFormDatabase();
        QCOMPARE(db->applySchema(), QString());
        const QList<QVariantList> expected = {
            {u"c1"_s, u"Rent"_s}, // seeded "Miete"
            {u"c2"_s, u"Rent"_s}, // already English: untouched
            {u"c3"_s, u"Rent"_s}, // another user's "Miete"
            {u"c4"_s, u"Public Transit"_s}, {u"c5"_s, u"Books"_s},
            {u"c6"_s, u"Subscriptions"_s},  {u"c7"_s, u"Mietkaution"_s}, // only starts like an old name
            {u"c8"_s, u"miete"_s},                                       // case differs: not the old name
            {u"c9"_s, u"Other"_s},
        };
        QCOMPARE(db->rows(u"SELECT id, name FROM finance_categories ORDER BY id"_s), expected);
    }

    void secondRunChangesNothing_data()
    {
        QTest::addColumn<bool>("oldForm");
        QTest::newRow("fresh file") << false;
        QTest::newRow("migrated old file") << true;
    }

    void secondRunChangesNothing()
    {
        QFETCH(bool, oldForm);
        auto db = oldForm ? oldFormDatabase() : newFile();
        QCOMPARE(db->applySchema(), QString());
        if (!oldForm) {
            QVERIFY(db->execute(u"INSERT INTO users (id, email) VALUES ('u1', 'ada@example.com')"_s));
            QVERIFY(db->execute(
                u"INSERT INTO finance_categories (id, user_id, name) VALUES ('c1', 'u1', 'Rent')"_s));
        }
        const QString first = db->dump();
        QCOMPARE(db->applySchema(), QString());
        QCOMPARE(db->dump(), first);

        // A later start opens a new connection; it changes nothing either.
        db.reset();
        SqliteFile again(m_dir.filePath(u"quillnest-%1.db"_s.arg(m_fileCount)));
        QCOMPARE(again.applySchema(), QString());
        QCOMPARE(again.dump(), first);
    }

    void connectionSettings()
    {
        auto db = freshDatabase();
        QCOMPARE(db->scalar(u"PRAGMA journal_mode"_s).toString(), u"wal"_s);
        QCOMPARE(db->scalar(u"PRAGMA foreign_keys"_s), QVariant(1LL));
        // Write-ahead logging is a property of the file and holds for later connections.
        SqliteFile other(m_dir.filePath(u"quillnest-%1.db"_s.arg(m_fileCount)));
        QCOMPARE(other.scalar(u"PRAGMA journal_mode"_s).toString(), u"wal"_s);
    }

    void deletingAProjectCascadesAndDetaches()
    {
        auto db = freshDatabase();
        const QStringList setup = {
            u"INSERT INTO users (id, email) VALUES ('u1', 'ada@example.com')"_s,
            u"INSERT INTO projects (id, user_id, name) VALUES ('p1', 'u1', 'Launch'), ('p2', 'u1', 'Other')"_s,
            u"INSERT INTO project_columns (id, project_id, name) VALUES ('col1', 'p1', 'Todo'), ('col2', 'p2', 'Todo')"_s,
            u"INSERT INTO todos (id, project_id, column_id, user_id, title) VALUES "
            "('t1', 'p1', 'col1', 'u1', 'Write'), ('t2', 'p2', 'col2', 'u1', 'Keep')"_s,
            u"INSERT INTO subtasks (id, todo_id, title) VALUES ('s1', 't1', 'Outline')"_s,
            u"INSERT INTO todo_comments (id, todo_id, user_id, content) VALUES ('k1', 't1', 'u1', 'Soon')"_s,
            u"INSERT INTO labels (id, user_id, name) VALUES ('lb1', 'u1', 'Urgent')"_s,
            u"INSERT INTO todo_labels (id, todo_id, label_id) VALUES ('tl1', 't1', 'lb1')"_s,
            u"INSERT INTO calendars (id, user_id, project_id, name) VALUES "
            "('cal1', 'u1', 'p1', 'Launch'), ('cal0', 'u1', NULL, 'Personal')"_s,
            u"INSERT INTO calendar_events (id, user_id, project_id, todo_id, title, start_date, calendar_id) "
            u"VALUES "
            "('e1', 'u1', 'p1', 't1', 'Review', '2024-05-10', 'cal1'), "
            "('e0', 'u1', NULL, NULL, 'Dentist', '2024-05-11', 'cal0')"_s,
            u"INSERT INTO notes (id, user_id, project_id, title) VALUES ('n1', 'u1', 'p1', 'Plan')"_s,
            u"INSERT INTO time_entries (id, user_id, project_id, todo_id, title, start_time) VALUES "
            "('te1', 'u1', 'p1', 't1', 'Writing', '2024-05-10T08:00:00.000Z')"_s,
            u"INSERT INTO active_timer (id, user_id, project_id, todo_id, title, start_time) VALUES "
            "('at1', 'u1', 'p1', 't1', 'Writing', '2024-05-10T09:00:00.000Z')"_s,
            u"INSERT INTO goals (id, user_id, project_id, title) VALUES ('g1', 'u1', 'p1', 'Ship')"_s,
        };
        for (const QString &sql : setup) {
            QString error;
            QVERIFY2(db->execute(sql, {}, &error), qPrintable(error));
        }

        QVERIFY(db->execute(u"DELETE FROM projects WHERE id = $1"_s, {u"p1"_s}));

        // Board, tasks and everything hanging off a task go with the project.
        QCOMPARE(db->rows(u"SELECT id FROM project_columns"_s), (QList<QVariantList>{{u"col2"_s}}));
        QCOMPARE(db->rows(u"SELECT id FROM todos"_s), (QList<QVariantList>{{u"t2"_s}}));
        QCOMPARE(db->scalar(u"SELECT COUNT(*) FROM subtasks"_s), QVariant(0LL));
        QCOMPARE(db->scalar(u"SELECT COUNT(*) FROM todo_comments"_s), QVariant(0LL));
        QCOMPARE(db->scalar(u"SELECT COUNT(*) FROM todo_labels"_s), QVariant(0LL));
        QCOMPARE(db->scalar(u"SELECT COUNT(*) FROM labels"_s), QVariant(1LL));
        QCOMPARE(db->rows(u"SELECT id FROM calendars"_s), (QList<QVariantList>{{u"cal0"_s}}));

        // Rows that only refer to the project or its tasks stay, detached.
        const QVariant null;
        QCOMPARE(db->rows(u"SELECT id, project_id, todo_id, calendar_id FROM calendar_events ORDER BY id"_s),
                 (QList<QVariantList>{{u"e0"_s, null, null, u"cal0"_s}, {u"e1"_s, null, null, null}}));
        QCOMPARE(db->rows(u"SELECT project_id FROM notes"_s), (QList<QVariantList>{{null}}));
        QCOMPARE(db->rows(u"SELECT project_id, todo_id FROM time_entries"_s),
                 (QList<QVariantList>{{null, null}}));
        QCOMPARE(db->rows(u"SELECT project_id, todo_id FROM active_timer"_s),
                 (QList<QVariantList>{{null, null}}));
        QCOMPARE(db->rows(u"SELECT project_id FROM goals"_s), (QList<QVariantList>{{null}}));
    }

    void foreignKeysRejectUnknownParents()
    {
        auto db = freshDatabase();
        QString error;
        QVERIFY(!db->execute(u"INSERT INTO projects (id, user_id, name) VALUES ('p1', 'nobody', 'Orphan')"_s,
                             {}, &error));
        QVERIFY2(error.contains(u"FOREIGN KEY"_s), qPrintable(error));
    }

    void secondCompletionOfADayIsRejected()
    {
        auto db = freshDatabase();
        QVERIFY(db->execute(u"INSERT INTO users (id, email) VALUES ('u1', 'ada@example.com')"_s));
        QVERIFY(db->execute(u"INSERT INTO habits (id, user_id, name) VALUES ('h1', 'u1', 'Read')"_s));
        const QString insert =
            u"INSERT INTO habit_completions (id, habit_id, completed_date, value) VALUES ($1, 'h1', $2, 1)"_s;
        QVERIFY(db->execute(insert, {u"a"_s, u"2024-05-10"_s}));
        QString error;
        QVERIFY(!db->execute(insert, {u"b"_s, u"2024-05-10"_s}, &error));
        QVERIFY2(error.contains(u"UNIQUE"_s), qPrintable(error));
        QVERIFY(db->execute(insert, {u"c"_s, u"2024-05-11"_s}));
    }

    void emailIsUnique()
    {
        auto db = freshDatabase();
        QVERIFY(db->execute(u"INSERT INTO users (email) VALUES ('ada@example.com')"_s));
        QVERIFY(!db->execute(u"INSERT INTO users (email) VALUES ('ada@example.com')"_s));
        // The id default has the form the application's own ids have.
        QVERIFY(QRegularExpression(u"^[0-9a-f]{32}$"_s)
                    .match(db->scalar(u"SELECT id FROM users"_s).toString())
                    .hasMatch());
    }

    void everyIndexIsCreated_data()
    {
        QTest::addColumn<bool>("oldForm");
        QTest::newRow("fresh file") << false;
        QTest::newRow("migrated old file") << true;
    }

    void everyIndexIsCreated()
    {
        // Index failures are swallowed, so a wrong column name would pass
        // unnoticed at start-up.
        QFETCH(bool, oldForm);
        auto db = oldForm ? oldFormDatabase() : newFile();
        QCOMPARE(db->applySchema(), QString());
        QStringList expected;
        for (const Db::SchemaStep &step : Db::schemaSteps()) {
            if (step.sql.startsWith(u"CREATE INDEX IF NOT EXISTS "_s))
                expected << step.sql.section(u' ', 5, 5);
            else if (step.sql.startsWith(u"CREATE UNIQUE INDEX IF NOT EXISTS "_s))
                expected << step.sql.section(u' ', 6, 6);
        }
        QStringList created;
        for (const QVariantList &row : db->rows(
                 u"SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL ORDER BY rowid"_s))
            created << row.first().toString();
        QCOMPARE(created, expected);
    }

    void queriesUseIndexes_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("index");

        QTest::newRow("calendar window")
            << u"SELECT * FROM calendar_events WHERE user_id = $1 AND start_date >= $2 AND start_date <= $3 ORDER BY start_date"_s
            << u"idx_calendar_events_user_id_start_date"_s;
        QTest::newRow("time summary")
            << u"SELECT COALESCE(SUM(duration_seconds), 0) as s FROM time_entries WHERE user_id = $1 AND start_time >= $2 AND start_time <= $3"_s
            << u"idx_time_entries_user_id_start_time"_s;
        QTest::newRow("board tasks")
            << u"SELECT t.* FROM todos t WHERE t.project_id = $1 AND t.archived = 0 ORDER BY t.sort_order"_s
            << u"idx_todos_project_id"_s;
        QTest::newRow("subtask count")
            << u"SELECT COUNT(*) FROM subtasks WHERE todo_id = $1"_s << u"idx_subtasks_todo_id"_s;
        QTest::newRow("transactions of a range")
            << u"SELECT * FROM finance_transactions t WHERE t.user_id = $1 AND t.date >= $2 AND t.date <= $3"_s
            << u"idx_finance_transactions_user_id_date"_s;
        QTest::newRow("budgets of a month")
            << u"SELECT * FROM finance_budgets b WHERE b.user_id = $1 AND b.month = $2"_s
            << u"idx_finance_budgets_user_id_month"_s;
        QTest::newRow("sheets of a workbook")
            << u"SELECT * FROM spreadsheet_sheets WHERE spreadsheet_id = $1 ORDER BY sheet_index"_s
            << u"idx_spreadsheet_sheets_spreadsheet_id"_s;
        QTest::newRow("leads of a keyword")
            << u"SELECT COUNT(*) FROM lead_keyword_map WHERE keyword_id = $1"_s
            << u"idx_lead_keyword_map_keyword_id"_s;
        QTest::newRow("goal progress")
            << u"SELECT * FROM goal_progress_log WHERE goal_id = $1 ORDER BY created_at DESC LIMIT 50"_s
            << u"idx_goal_progress_log_goal_id"_s;
        QTest::newRow("dashboard overdue tasks")
            << u"SELECT t.id FROM todos t WHERE t.user_id = $1 AND t.due_date < $2 AND t.completed_at IS NULL AND t.due_date IS NOT NULL ORDER BY t.due_date"_s
            << u"idx_todos_open_user_id_due_date"_s;
        QTest::newRow("dashboard open tasks")
            << u"SELECT t.id FROM todos t WHERE t.user_id = $1 AND t.completed_at IS NULL ORDER BY t.updated_at DESC LIMIT 8"_s
            << u"idx_todos_open_user_id_updated_at"_s;
        QTest::newRow("dashboard done count")
            << u"SELECT COUNT(*) as c FROM todos WHERE user_id = $1 AND completed_at IS NOT NULL"_s
            << u"idx_todos_done_user_id_completed_at"_s;
        QTest::newRow("habits of a user")
            << u"SELECT * FROM habits WHERE user_id = $1 AND archived = 0 ORDER BY sort_order, created_at"_s
            << u"idx_habits_user_id"_s;
        QTest::newRow("month total")
            << u"SELECT COALESCE(SUM(amount), 0) FROM finance_transactions WHERE user_id = $1 AND type = 'expense' AND date >= $2 AND date < $3"_s
            << u"idx_finance_transactions_user_id_type_date_amount"_s;
        QTest::newRow("recent notes")
            << u"SELECT id, title, updated_at FROM notes WHERE user_id = $1 ORDER BY updated_at DESC LIMIT 5"_s
            << u"idx_notes_user_id_updated_at"_s;
        QTest::newRow("done tasks of a project")
            << u"SELECT COUNT(*) FROM todos WHERE project_id = $1 AND completed_at IS NOT NULL"_s
            << u"idx_todos_done_project_id"_s;
    }

    void queriesUseIndexes()
    {
        QFETCH(QString, query);
        QFETCH(QString, index);
        SqliteFile *db = m_fresh.get();
        QStringList plan;
        for (const QVariantList &row : db->rows(u"EXPLAIN QUERY PLAN "_s + query))
            plan << row.last().toString();
        QVERIFY2(plan.join(u'\n').contains(u"INDEX "_s + index + u' '), qPrintable(plan.join(u'\n')));
    }
    void indexesLeaveResultsUnchanged_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QJsonArray>("values");

        const QString todayTasks =
            u"SELECT t.id, t.title, t.priority, t.due_date, p.name as project_name FROM todos t "
            "LEFT JOIN projects p ON p.id = t.project_id WHERE t.user_id = $1 AND "_s;
        QTest::newRow("calendar events of a window")
            << u"SELECT * FROM calendar_events WHERE user_id = $1 AND start_date >= $2 AND start_date <= $3 ORDER BY start_date"_s
            << QJsonArray{u"u1"_s, u"2024-05-01"_s, u"2024-05-31T23:59"_s};
        QTest::newRow("calendar tasks of a window")
            << u"SELECT t.*, p.name as project_name, p.color as project_color FROM todos t LEFT JOIN projects p ON p.id = t.project_id WHERE t.user_id = $1 AND t.due_date IS NOT NULL AND t.due_date >= $2 AND t.due_date <= $3"_s
            << QJsonArray{u"u1"_s, u"2024-05-01"_s, u"2024-05-31T23:59"_s};
        QTest::newRow("dashboard upcoming tasks")
            << todayTasks +
                   u"t.due_date > $2 AND t.due_date <= $3 AND t.completed_at IS NULL ORDER BY t.due_date LIMIT 5"_s
            << QJsonArray{u"u1"_s, u"2024-05-01"_s, u"2024-05-08"_s};
        QTest::newRow("dashboard overdue tasks")
            << todayTasks +
                   u"t.due_date < $2 AND t.completed_at IS NULL AND t.due_date IS NOT NULL ORDER BY t.due_date"_s
            << QJsonArray{u"u1"_s, u"2024-05-03"_s};
        QTest::newRow("dashboard today tasks")
            << todayTasks + u"t.due_date LIKE $2 AND t.completed_at IS NULL ORDER BY t.due_date"_s
            << QJsonArray{u"u1"_s, u"2024-05-02%"_s};
        QTest::newRow("dashboard open tasks")
            << todayTasks + u"t.completed_at IS NULL ORDER BY t.updated_at DESC LIMIT 8"_s
            << QJsonArray{u"u1"_s};
        QTest::newRow("board tasks")
            << u"SELECT t.*, (SELECT COUNT(*) FROM subtasks WHERE todo_id = t.id) as subtaskCount FROM todos t WHERE t.project_id = $1 AND t.archived = 0 ORDER BY t.sort_order"_s
            << QJsonArray{u"p1"_s};
        QTest::newRow("time entries of a range")
            << u"SELECT te.*, p.name as project_name FROM time_entries te LEFT JOIN projects p ON p.id = te.project_id WHERE te.user_id = $1 AND te.start_time >= $2 AND te.start_time <= $3 ORDER BY te.start_time DESC"_s
            << QJsonArray{u"u1"_s, u"2024-05-01T00:00:00.000Z"_s, u"2024-05-31T23:59:59.999Z"_s};
        QTest::newRow("time by project")
            << u"SELECT p.id, p.name, COALESCE(SUM(te.duration_seconds), 0) as total_seconds, COUNT(te.id) as entry_count FROM time_entries te LEFT JOIN projects p ON p.id = te.project_id WHERE te.user_id = $1 AND te.start_time >= $2 AND te.start_time <= $3 GROUP BY te.project_id ORDER BY total_seconds DESC"_s
            << QJsonArray{u"u1"_s, u"2024-05-01T00:00:00.000Z"_s, u"2024-05-31T23:59:59.999Z"_s};
        QTest::newRow("finance categories")
            << u"SELECT * FROM finance_categories WHERE user_id = $1 GROUP BY name, COALESCE(parent_id, '') ORDER BY sort_order, name"_s
            << QJsonArray{u"u1"_s};
        QTest::newRow("transactions")
            << u"SELECT t.*, c.name as category_name FROM finance_transactions t LEFT JOIN finance_categories c ON c.id = t.category_id WHERE t.user_id = $1 ORDER BY t.date DESC, t.created_at DESC LIMIT $2"_s
            << QJsonArray{u"u1"_s, 3};
        QTest::newRow("transactions of a range")
            << u"SELECT t.*, c.name as category_name FROM finance_transactions t LEFT JOIN finance_categories c ON c.id = t.category_id WHERE t.user_id = $1 AND t.date >= $2 AND t.date <= $3 ORDER BY t.date DESC, t.created_at DESC"_s
            << QJsonArray{u"u1"_s, u"2024-05-01"_s, u"2024-05-31"_s};
        QTest::newRow("month by category")
            << u"SELECT c.id, c.name, COALESCE(SUM(t.amount), 0) as total FROM finance_categories c LEFT JOIN finance_transactions t ON t.category_id = c.id AND t.date >= $2 AND t.date < $3 AND t.user_id = $1 WHERE c.user_id = $1 AND c.type = 'expense' GROUP BY c.id HAVING total > 0 ORDER BY total DESC"_s
            << QJsonArray{u"u1"_s, u"2024-05"_s, u"2024-06"_s};
        QTest::newRow("budgets")
            << u"SELECT b.*, c.name as category_name, COALESCE((SELECT SUM(t.amount) FROM finance_transactions t WHERE t.category_id = b.category_id AND t.type = 'expense' AND t.date >= $2 AND t.date < $3 AND t.user_id = $1), 0) as spent FROM finance_budgets b LEFT JOIN finance_categories c ON c.id = b.category_id WHERE b.user_id = $1 AND b.month = $2 ORDER BY c.sort_order"_s
            << QJsonArray{u"u1"_s, u"2024-05"_s, u"2024-06"_s};
        QTest::newRow("lead keywords of leads")
            << u"SELECT lkm.lead_id, lk.id, lk.name FROM lead_keyword_map lkm JOIN lead_keywords lk ON lk.id = lkm.keyword_id WHERE lkm.lead_id IN ($1, $2)"_s
            << QJsonArray{u"l1"_s, u"l2"_s};
        QTest::newRow("keywords with lead counts")
            << u"SELECT lk.*, (SELECT COUNT(*) FROM lead_keyword_map WHERE keyword_id = lk.id) as lead_count FROM lead_keywords lk WHERE lk.user_id = $1 ORDER BY lk.name"_s
            << QJsonArray{u"u1"_s};
        QTest::newRow("lead activities")
            << u"SELECT la.*, l.name as lead_name FROM lead_activities la JOIN leads l ON l.id = la.lead_id WHERE la.user_id = $1 ORDER BY la.created_at DESC LIMIT $2"_s
            << QJsonArray{u"u1"_s, 3};
        QTest::newRow("duplicate calendars")
            << u"SELECT MIN(id) FROM calendars WHERE user_id = $1 GROUP BY COALESCE(project_id, 'default-' || is_default || name)"_s
            << QJsonArray{u"u1"_s};
    }

    void indexesLeaveResultsUnchanged()
    {
        QFETCH(QString, query);
        QFETCH(QJsonArray, values);
        auto db = freshDatabase();
        // Rows inserted in an order unlike their ids, with ties in every
        // ordering key, for two users.
        const QStringList data = {
            u"INSERT INTO users (id, email) VALUES ('u1', 'ada@example.com'), ('u2', 'bob@example.com')"_s,
            u"INSERT INTO projects (id, user_id, name) VALUES ('p2', 'u1', 'Beta'), ('p1', 'u1', 'Alpha')"_s,
            u"INSERT INTO project_columns (id, project_id, name) VALUES ('c2', 'p1', 'Done'), ('c1', 'p1', 'Todo'), ('c3', 'p2', 'Todo')"_s,
            u"INSERT INTO todos (id, project_id, column_id, user_id, title, due_date, sort_order, "
            u"updated_at) VALUES "
            "('t5', 'p1', 'c1', 'u1', 'E', '2024-05-03', 0, '2024-05-01T10:00:00.000Z'), "
            "('t2', 'p1', 'c2', 'u1', 'B', '2024-05-02T10:00', 0, '2024-05-01T10:00:00.000Z'), "
            "('t9', 'p2', 'c3', 'u1', 'I', '2024-05-02', 1, '2024-05-01T09:00:00.000Z'), "
            "('t1', 'p1', 'c1', 'u1', 'A', '2024-05-02', 1, '2024-05-01T10:00:00.000Z'), "
            "('t7', 'p1', 'c1', 'u1', 'G', '2024-05-02', 2, '2024-05-02T10:00:00.000Z'), "
            "('t3', 'p2', 'c3', 'u1', 'C', '2024-05-02', 0, '2024-05-01T10:00:00.000Z'), "
            "('t8', 'p1', 'c2', 'u2', 'H', '2024-05-02', 1, '2024-05-01T10:00:00.000Z'), "
            "('t4', 'p1', 'c1', 'u1', 'D', NULL, 3, '2024-05-01T10:00:00.000Z'), "
            "('t6', 'p1', 'c1', 'u1', 'F', '2024-05-02', 0, '2024-05-01T10:00:00.000Z')"_s,
            u"INSERT INTO subtasks (id, todo_id, title) VALUES ('s1', 't1', 'x'), ('s2', 't1', 'y'), ('s3', 't5', 'z')"_s,
            u"INSERT INTO calendars (id, user_id, project_id, name, is_default) VALUES "
            "('k3', 'u1', NULL, 'Personal', 1), ('k1', 'u1', NULL, 'Personal', 1), ('k2', 'u1', 'p1', "
            "'Alpha', 0), "
            "('k0', 'u1', 'p1', 'Alpha', 0), ('k4', 'u2', NULL, 'Personal', 1)"_s,
            u"INSERT INTO calendar_events (id, user_id, title, start_date) VALUES "
            "('e4', 'u1', 'D', '2024-05-10'), ('e2', 'u1', 'B', '2024-05-10'), ('e9', 'u2', 'I', "
            "'2024-05-10'), "
            "('e1', 'u1', 'A', '2024-05-09T08:00'), ('e3', 'u1', 'C', '2024-05-10'), ('e5', 'u1', 'E', '2024-06-01')"_s,
            u"INSERT INTO time_entries (id, user_id, project_id, title, start_time, duration_seconds) VALUES "
            "('te3', 'u1', 'p1', 'C', '2024-05-10T08:00:00.000Z', 60), ('te1', 'u1', 'p2', 'A', "
            "'2024-05-10T08:00:00.000Z', 60), "
            "('te2', 'u1', NULL, 'B', '2024-05-10T08:00:00.000Z', 60), ('te4', 'u2', 'p1', 'D', "
            "'2024-05-10T08:00:00.000Z', 60), "
            "('te5', 'u1', 'p1', 'E', '2024-05-11T08:00:00.000Z', 60)"_s,
            u"INSERT INTO finance_accounts (id, user_id, name) VALUES ('a1', 'u1', 'Cash')"_s,
            u"INSERT INTO finance_categories (id, user_id, parent_id, name, sort_order, icon) VALUES "
            "('fc3', 'u1', NULL, 'Food', 0, 'first'), ('fc1', 'u1', NULL, 'Food', 0, 'second'), "
            "('fc2', 'u1', 'fc3', 'Snacks', 1, 'x'), ('fc4', 'u1', NULL, 'Rent', 0, 'y'), ('fc5', 'u2', NULL, 'Food', 0, 'z')"_s,
            u"INSERT INTO finance_transactions (id, user_id, account_id, category_id, amount, description, "
            u"date, created_at) VALUES "
            "('tx4', 'u1', 'a1', 'fc3', 10, 'D', '2024-05-10', '2024-05-10T08:00:00.000Z'), "
            "('tx2', 'u1', 'a1', 'fc1', 10, 'B', '2024-05-10', '2024-05-10T08:00:00.000Z'), "
            "('tx1', 'u1', 'a1', 'fc4', 10, 'A', '2024-05-10', '2024-05-10T08:00:00.000Z'), "
            "('tx3', 'u1', 'a1', 'fc2', 10, 'C', '2024-05-10', '2024-05-10T08:00:00.000Z'), "
            "('tx5', 'u2', 'a1', 'fc5', 10, 'E', '2024-05-10', '2024-05-10T08:00:00.000Z')"_s,
            u"INSERT INTO finance_budgets (id, user_id, category_id, amount, month) VALUES "
            "('b2', 'u1', 'fc4', 100, '2024-05'), ('b1', 'u1', 'fc3', 100, '2024-05'), ('b3', 'u1', 'fc1', 100, '2024-05')"_s,
            u"INSERT INTO leads (id, user_id, name) VALUES ('l2', 'u1', 'Beta'), ('l1', 'u1', 'Alpha')"_s,
            u"INSERT INTO lead_keywords (id, user_id, name) VALUES ('kw2', 'u1', 'saas'), ('kw1', 'u1', 'saas'), ('kw3', 'u1', 'b2b')"_s,
            u"INSERT INTO lead_keyword_map (lead_id, keyword_id) VALUES ('l2', 'kw1'), ('l1', 'kw3'), ('l1', 'kw2'), ('l2', 'kw3')"_s,
            u"INSERT INTO lead_activities (id, lead_id, user_id, description, created_at) VALUES "
            "('la3', 'l1', 'u1', 'C', '2024-05-10T08:00:00.000Z'), ('la1', 'l2', 'u1', 'A', "
            "'2024-05-10T08:00:00.000Z'), "
            "('la2', 'l1', 'u1', 'B', '2024-05-10T08:00:00.000Z'), ('la4', 'l2', 'u1', 'D', '2024-05-10T08:00:00.000Z')"_s,
        };
        for (const QString &sql : data) {
            QString error;
            QVERIFY2(db->execute(sql, {}, &error), qPrintable(error));
        }

        const QList<QVariantList> withIndexes = db->rows(query, values);
        QVERIFY(!withIndexes.isEmpty());
        for (const QVariantList &row :
             db->rows(u"SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL"_s))
            QVERIFY(db->execute(u"DROP INDEX "_s + row.first().toString()));
        QCOMPARE(db->rows(query, values), withIndexes);
    }
};

QTEST_GUILESS_MAIN(TestSchema)
#include "test_schema.moc"
