// The database service under load and misuse: concurrent writers, statement
// lists that fail part-way, results too large or too long-running, and
// integers JSON cannot hold.
#include "bridge/bridgeerror.h"
#include "host/sqlservice.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrentRun>

using Bridge::BridgeError;

class SqlTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void concurrentTransactionsWaitForTheWriteLock();
    void loadedDatabasesUseWriteAheadLogging();
    void failedListSaysWhatWasApplied_data();
    void failedListSaysWhatWasApplied();
    void integersBeyondDoublePrecisionAreText();
    void oversizedResultIsRefused();
    void runawayStatementsCanBeStopped_data();
    void runawayStatementsCanBeStopped();
};

namespace {

const QString kDb = QStringLiteral("sqlite:test.db");

QString failureOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const BridgeError &e) {
        return e.message();
    }
    return {};
}

const QString kRunaway = QStringLiteral(
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT count(*) AS c FROM n");

} // namespace

void SqlTest::concurrentTransactionsWaitForTheWriteLock()
{
    // Two services on one file stand for two processes (two bridges).
    QTemporaryDir folder;
    Host::SqlService first(folder.path());
    Host::SqlService second(folder.path());
    first.load(kDb);
    second.load(kDb);
    first.execute(kDb, QStringLiteral("CREATE TABLE t (n INTEGER)"), {});
    const auto writer = [&](Host::SqlService *service) {
        QStringList failures;
        for (int i = 0; i < 150; ++i) {
            const QString failure = failureOf([&] {
                service->execute(
                    kDb, QStringLiteral("BEGIN; SELECT count(*) FROM t; INSERT INTO t VALUES (1); COMMIT"),
                    {});
            });
            if (!failure.isEmpty())
                failures.append(failure);
        }
        return failures;
    };
    QFuture<QStringList> a = QtConcurrent::run(writer, &first);
    QFuture<QStringList> b = QtConcurrent::run(writer, &second);
    QCOMPARE(a.result() + b.result(), QStringList());
    QCOMPARE(
        first.select(kDb, QStringLiteral("SELECT count(*) AS c FROM t"), {}).first()[QStringLiteral("c")],
        QJsonValue(300));
}

void SqlTest::loadedDatabasesUseWriteAheadLogging()
{
    QTemporaryDir folder;
    Host::SqlService service(folder.path());
    service.load(QStringLiteral("sqlite:other.db"));
    QCOMPARE(service.select(QStringLiteral("sqlite:other.db"), QStringLiteral("PRAGMA journal_mode"), {})
                 .first()[QStringLiteral("journal_mode")],
             QJsonValue(QStringLiteral("wal")));
}

void SqlTest::failedListSaysWhatWasApplied_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("rowsLeft");
    QTest::newRow("without a transaction")
        << "INSERT INTO t VALUES ('a'); INSERT INTO t VALUES ('b;c');"
           " INSERT INTO missing VALUES (1); INSERT INTO t VALUES ('d');"
           " INSERT INTO t VALUES ('e')"
        << QStringLiteral("statement 3 of 5 failed; statements 1–2 were applied: ") << 2;
    QTest::newRow("first statement") << "INSERT INTO missing VALUES (1); INSERT INTO t VALUES ('a')"
                                     << "statement 1 of 2 failed; nothing was applied: " << 0;
    QTest::newRow("inside a transaction")
        << "BEGIN; INSERT INTO t VALUES ('a'); INSERT INTO missing VALUES (1); COMMIT"
        << "statement 3 of 4 failed; the open transaction was rolled back: " << 0;
    QTest::newRow("one statement") << "INSERT INTO missing VALUES (1)"
                                   << "error returned from database: " << 0;
}

void SqlTest::failedListSaysWhatWasApplied()
{
    QFETCH(QString, list);
    QFETCH(QString, prefix);
    QFETCH(int, rowsLeft);
    QTemporaryDir folder;
    Host::SqlService service(folder.path());
    service.load(kDb);
    service.execute(kDb, QStringLiteral("CREATE TABLE t (v TEXT)"), {});
    const QString error = failureOf([&] { service.execute(kDb, list, {}); });
    QVERIFY2(error.startsWith(prefix), qPrintable(error));
    QVERIFY2(error.contains(QLatin1String("no such table: missing")), qPrintable(error));
    QCOMPARE(
        service.select(kDb, QStringLiteral("SELECT count(*) AS c FROM t"), {}).first()[QStringLiteral("c")],
        QJsonValue(rowsLeft));
}

void SqlTest::integersBeyondDoublePrecisionAreText()
{
    QTemporaryDir folder;
    Host::SqlService service(folder.path());
    service.load(kDb);
    const QJsonObject row = service
                                .select(kDb,
                                        QStringLiteral("SELECT 9007199254740992 AS edge, 9007199254740993 AS "
                                                       "above, -9223372036854775808 AS low"),
                                        {})
                                .first()
                                .toObject();
    QCOMPARE(row[QStringLiteral("edge")], QJsonValue(9007199254740992.0));
    QCOMPARE(row[QStringLiteral("above")], QJsonValue(QStringLiteral("9007199254740993")));
    QCOMPARE(row[QStringLiteral("low")], QJsonValue(QStringLiteral("-9223372036854775808")));
}

void SqlTest::oversizedResultIsRefused()
{
    QTemporaryDir folder;
    Host::SqlService service(folder.path());
    service.load(kDb);
    const QString error =
        failureOf([&] { service.select(kDb, QStringLiteral("SELECT zeroblob(64 * 1024 * 1024) AS b"), {}); });
    QCOMPARE(error,
             QStringLiteral(
                 "query result too large: more than 256 MiB after 0 rows; select fewer rows or columns"));
    // The connection is fine afterwards.
    QCOMPARE(service.select(kDb, QStringLiteral("SELECT 1 AS one"), {}).size(), 1);
}

void SqlTest::runawayStatementsCanBeStopped_data()
{
    QTest::addColumn<bool>("timeLimit");
    QTest::newRow("interrupted at shutdown") << false;
    QTest::newRow("time limit from the environment") << true;
}

void SqlTest::runawayStatementsCanBeStopped()
{
    QFETCH(bool, timeLimit);
    QTemporaryDir folder;
    if (timeLimit)
        qputenv(Host::SqlService::kTimeLimitVariable, "300");
    Host::SqlService service(folder.path());
    qunsetenv(Host::SqlService::kTimeLimitVariable);
    service.load(kDb);
    QFuture<QString> running =
        QtConcurrent::run([&] { return failureOf([&] { service.select(kDb, kRunaway, {}); }); });
    if (!timeLimit) {
        QTest::qWait(300);
        service.interruptAll();
    }
    running.waitForFinished();
    QVERIFY2(
        running.result().startsWith(QLatin1String("error returned from database: (code: 9) interrupted")),
        qPrintable(running.result()));
}

QTEST_GUILESS_MAIN(SqlTest)
#include "test_sql.moc"
