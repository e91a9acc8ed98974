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
