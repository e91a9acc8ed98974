// The typed database path: values keep their SQLite types both ways, stored
// dates and instants parse once, patches build the partial-update statement,
// and a transaction is all or nothing.
#include "common/sqlvalues.h"
#include "db/database.h"
#include "db/partialupdate.h"
#include "testhost.h"

#include <QTest>
#include <QTimeZone>

using TestSupport::await;

namespace {

struct Sample
{
    static constexpr std::array kColumns{"n", "r", "t", "b", "missing"};
    qint64 integer = 0;
    double real = 0;
    std::optional<QString> text;
    QByteArray blob;
    bool missingIsNull = false;
    static Sample fromRow(const Db::Row &row)
    {
        return {row.integer(0), row.real(1), row.optText(2), row.blob(3), row.isNull(4)};
    }
};

struct Stamps
{
    QDate date;
    QDateTime instant;
    static Stamps fromRow(const Db::Row &row) { return {row.date(0), row.instant(1)}; }
};

struct NotePatch
{
    static constexpr const char *kTable = "notes";
    static constexpr bool kHasUpdatedAt = true;
    Db::Set<QString> title;
    Db::SetNullable<QString> projectId;
    Db::Set<bool> pinned;
    void apply(Db::UpdateBuilder &update) const
    {
        update.set("title", title);
        update.set("project_id", projectId);
        update.set("is_pinned", pinned);
    }
};

} // namespace

class TestDatabase final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void valuesKeepTheirTypes()
    {
        TestSupport::TestHost host;
        host.openDatabase();
        Db::Database &db = host.db();
        await(db.execute(QStringLiteral("CREATE TABLE sample (n, r, t, b)")));
        const qint64 big = (qint64(1) << 53) + 1; // would lose its last bit as a double
        const QByteArray bytes("\x00\x01\xff", 3);
        await(db.execute(QStringLiteral("INSERT INTO sample VALUES ($1, $2, $3, $4)"),
                         Common::sqlValues(big, 2.5, QVariant(), bytes)));
        const QList<Sample> rows = await(
            db.select<Sample>(QStringLiteral("SELECT b, t, r, n FROM sample"))); // other order on purpose
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].integer, big);
        QCOMPARE(rows[0].real, 2.5);
        QVERIFY(!rows[0].text.has_value());
        QCOMPARE(rows[0].blob, bytes);
        QVERIFY(rows[0].missingIsNull);
        QCOMPARE(await(db.value(QStringLiteral(
                           "SELECT typeof(n) || typeof(r) || typeof(t) || typeof(b) FROM sample")))
                     .toString(),
                 QStringLiteral("integerrealnullblob"));
    }

    void storedTimes_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("instant");
        QTest::addColumn<QDate>("expectedDate");
        QTest::addColumn<QDateTime>("expectedInstant");
        const QDateTime noon(QDate(2026, 3, 1), QTime(12, 0), QTimeZone::utc());
        QTest::newRow("ISO with Z") << "2026-03-01"
                                    << "2026-03-01T12:00:00.000Z" << QDate(2026, 3, 1) << noon;
        QTest::newRow("database default form is UTC") << "2026-03-01"
                                                      << "2026-03-01 12:00:00" << QDate(2026, 3, 1) << noon;
        QTest::newRow("offset") << "2026-03-01T23:59:00Z"
                                << "2026-03-01T14:00:00+02:00" << QDate(2026, 3, 1) << noon;
        QTest::newRow("offset without colon") << "2026-03-01"
                                              << "2026-03-01T07:30:00-0430" << QDate(2026, 3, 1) << noon;
        QTest::newRow("hours-only offset") << "2026-03-01"
                                           << "2026-03-01T13:00+01" << QDate(2026, 3, 1) << noon;
        QTest::newRow("offset crosses the day") << "2026-03-01"
                                                << "2026-03-02T01:00:00+13:00" << QDate(2026, 3, 1) << noon;
        QTest::newRow("tenths of a second")
            << "2026-03-01"
            << "2026-03-01T11:59:59.5Z" << QDate(2026, 3, 1) << noon.addMSecs(-500);
        QTest::newRow("microseconds")
            << "2026-03-01"
            << "2026-03-01T11:59:59.250000Z" << QDate(2026, 3, 1) << noon.addMSecs(-750);
        QTest::newRow("bare date is midnight UTC")
            << "2026-03-01"
            << "2026-03-01" << QDate(2026, 3, 1)
            << QDateTime(QDate(2026, 3, 1), QTime(0, 0), QTimeZone::utc());
        QTest::newRow("no such day") << "2026-02-30"
                                     << "2026-02-30T12:00:00Z" << QDate() << QDateTime();
        QTest::newRow("not a date") << "soon"
                                    << "" << QDate() << QDateTime();
    }

    void storedTimes()
    {
        QFETCH(QString, date);
        QFETCH(QString, instant);
        QFETCH(QDate, expectedDate);
        QFETCH(QDateTime, expectedInstant);
        TestSupport::TestHost host;
        host.openDatabase();
        const Db::Params values = Common::sqlValues(date, instant);
        const std::optional<Stamps> stamps =
            await(host.db().selectOne<Stamps>(QStringLiteral("SELECT $1, $2"), values));
        QVERIFY(stamps.has_value());
        QCOMPARE(stamps->date, expectedDate);
        QCOMPARE(stamps->instant, expectedInstant);
    }

    void localDateTimes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");
        const QDateTime noonUtc(QDate(2026, 7, 1), QTime(12, 0), QTimeZone::utc());
        QTest::newRow("zoned text becomes local") << "2026-07-01T12:00:00.000Z" << noonUtc.toLocalTime();
        QTest::newRow("offset becomes local") << "2026-07-01T14:00+02:00" << noonUtc.toLocalTime();
        QTest::newRow("plain text is local")
            << "2026-07-01T12:00" << QDateTime(QDate(2026, 7, 1), QTime(12, 0));
        QTest::newRow("space separator")
            << "2026-07-01 12:00:30" << QDateTime(QDate(2026, 7, 1), QTime(12, 0, 30));
        QTest::newRow("bare date is local midnight")
            << "2026-07-01" << QDateTime(QDate(2026, 7, 1), QTime(0, 0));
        QTest::newRow("garbage") << "July" << QDateTime();
    }

    void localDateTimes()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        const QDateTime parsed = Db::parseLocalDateTime(text);
        QCOMPARE(parsed, expected);
        if (expected.isValid())
            QCOMPARE(parsed.timeSpec(), Qt::LocalTime);
    }

    void repeatedTextsReadBackExactly()
    {
        // Rows repeat, lengthen, shorten and change only in a non-ASCII
        // character: each must read as itself, not as the row before.
        const QStringList texts = {QStringLiteral("p1"),        QStringLiteral("p1"),
                                   QStringLiteral("p10"),       QStringLiteral("p1"),
                                   QStringLiteral("caf\u00e9"), QStringLiteral("cafe"),
                                   QStringLiteral("caf\u00e9"), QString(),
                                   QStringLiteral(""),          QStringLiteral("p1")};
        TestSupport::TestHost host;
        host.openDatabase();
        QString sql = QStringLiteral("SELECT n, 0 AS r, t FROM (");
        Db::Params values;
        for (qsizetype i = 0; i < texts.size(); ++i) {
            sql += (i ? QStringLiteral(" UNION ALL ") : QString()) +
                   QStringLiteral("SELECT %1 AS n, $%2 AS t").arg(i).arg(i + 1);
            values.append(texts.at(i).isNull() ? QVariant() : QVariant(texts.at(i)));
        }
        sql += QStringLiteral(") ORDER BY n");
        const QList<Sample> rows = await(host.db().select<Sample>(sql, values));
        QCOMPARE(rows.size(), texts.size());
        for (qsizetype i = 0; i < texts.size(); ++i) {
            QCOMPARE(rows.at(i).text.has_value(), !texts.at(i).isNull());
            QCOMPARE(rows.at(i).text.value_or(QString()), texts.at(i));
        }
    }

    void patchBuildsTheStatementInFieldOrder()
    {
        NotePatch nothing;
        QVERIFY(!Db::buildUpdate(nothing, QStringLiteral("id1"), QStringLiteral("now")).has_value());

        NotePatch patch;
        patch.pinned = true;
        patch.projectId = std::optional<QString>(); // to NULL
        const std::optional<Db::UpdateStatement> statement =
            Db::buildUpdate(patch, QStringLiteral("id1"), QStringLiteral("now"));
        QVERIFY(statement.has_value());
        QCOMPARE(statement->sql,
                 QStringLiteral(
                     "UPDATE notes SET project_id = $1, is_pinned = $2, updated_at = $3 WHERE id = $4"));
        QCOMPARE(statement->values.size(), 4);
        QVERIFY(statement->values[0].isNull());
        QCOMPARE(statement->values[1], QVariant(true));
        QCOMPARE(statement->values[2].toString(), QStringLiteral("now"));
        QCOMPARE(statement->values[3].toString(), QStringLiteral("id1"));
    }

    void transactionIsAllOrNothing()
    {
        TestSupport::TestHost host;
        host.openDatabase();
        Db::Database &db = host.db();
        await(db.execute(QStringLiteral("CREATE TABLE t (v INTEGER UNIQUE)")));
        QVERIFY_THROWS_EXCEPTION(std::exception, await(db.transaction([](Db::Tx &tx) {
                                     tx.execute(QStringLiteral("INSERT INTO t VALUES (1)"));
                                     tx.execute(QStringLiteral("INSERT INTO t VALUES (1)")); // refused
                                 })));
        QCOMPARE(await(db.value(QStringLiteral("SELECT COUNT(*) FROM t"))).toInt(), 0);

        // A body's own exception rolls back too, and the value comes back.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, await(db.transaction([](Db::Tx &tx) {
                                     tx.execute(QStringLiteral("INSERT INTO t VALUES (2)"));
                                     throw std::runtime_error("changed my mind");
                                 })));
        const qint64 count = await(db.transaction([](Db::Tx &tx) {
            tx.execute(QStringLiteral("INSERT INTO t VALUES (3)"));
            return tx.value(QStringLiteral("SELECT COUNT(*) FROM t")).toLongLong();
        }));
        QCOMPARE(count, 1);
    }
};

QTEST_GUILESS_MAIN(TestDatabase)
#include "test_database.moc"
