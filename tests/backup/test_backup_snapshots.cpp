// Snapshots of the live database: consistent while another connection
// writes, checked before they count, kept by the retention rule, restored in
// place of the database, and refused when damaged.
#include "backup/retention.h"
#include "backup/snapshotfiles.h"
#include "backup/snapshots.h"
#include "common/clock.h"
#include "common/sqlvalues.h"
#include "testhost.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTimeZone>
#include <atomic>
#include <csignal>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>

using TestSupport::await;
using namespace Backup;

namespace {

const QDateTime kNow(QDate(2026, 12, 16), QTime(21, 0), QTimeZone::utc());

qint64 scalar(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    const qint64 value = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
    sqlite3_finalize(statement);
    return value;
}

qint64 scalarOf(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    const qint64 value = scalar(db, sql);
    sqlite3_close(db);
    return value;
}

// Days before kNow, at noon: the stamps of one row of the retention table.
QList<QDateTime> daysAgo(const QList<int> &days)
{
    QList<QDateTime> stamps;
    for (int day : days)
        stamps.append(QDateTime(kNow.date().addDays(-day), QTime(12, 0), QTimeZone::utc()));
    return stamps;
}

int permissionsOf(const QString &path)
{
    struct stat info
    {
    };
    ::stat(QFile::encodeName(path).constData(), &info);
    return int(info.st_mode & 0777);
}

} // namespace

class TestBackupSnapshots final : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSupport::TestHost> m_host;
    QString m_database;
    QString m_folder;

    void addUsers(int count, const QString &prefix)
    {
        for (int i = 0; i < count; ++i)
            await(m_host->db().execute(
                QStringLiteral("INSERT INTO users (id, name, email) VALUES ($1, $2, $3)"),
                Common::sqlValues(Db::newId(), prefix, prefix + QString::number(i))));
    }

private Q_SLOTS:
    void init()
    {
        m_host = std::make_unique<TestSupport::TestHost>();
        m_host->openDatabase();
        Snapshots snapshots(m_host->db());
        m_database = await(snapshots.databasePath());
        m_folder = backupFolderFor(m_database);
    }

    void cleanup()
    {
        Common::Clock::setFixedNow(QDateTime());
        m_host.reset();
    }

    void retentionKeepsSevenDaysAndFourWeeks_data()
    {
        QTest::addColumn<QList<QDateTime>>("stamps");
        QTest::addColumn<QList<int>>("kept");
        QTest::newRow("none") << QList<QDateTime>() << QList<int>();
        QTest::newRow("one") << daysAgo({0}) << QList<int>{0};
        QTest::newRow("thirty days in a row: 7 daily, then the newest of 3 older weeks")
            << daysAgo({0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
                        15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29})
            // kNow is a Wednesday; days 10 and 17 are the Sundays that end
            // the two weeks before the one of days 3-9.
            << QList<int>{0, 1, 2, 3, 4, 5, 6, 10, 17};
        QTest::newRow("several a day: the newest of each day")
            << QList<QDateTime>{kNow, kNow.addSecs(-3600), kNow.addDays(-1), kNow.addDays(-1).addSecs(-60)}
            << QList<int>{0, 2};
        QTest::newRow("gaps count days that have a snapshot, not calendar days")
            << daysAgo({0, 40, 80, 120, 160, 200}) << QList<int>{0, 1, 2, 3, 4, 5};
        QTest::newRow("order of the input does not matter")
            << daysAgo({29, 0, 15, 1, 8}) << QList<int>{0, 1, 2, 3, 4};
        QTest::newRow("weekly snapshots: the seven newest count as daily ones")
            << daysAgo({0, 7, 14, 21, 28, 35, 42, 49, 56, 63}) << QList<int>{0, 1, 2, 3, 4, 5, 6};
    }

    void retentionKeepsSevenDaysAndFourWeeks()
    {
        QFETCH(QList<QDateTime>, stamps);
        QFETCH(QList<int>, kept);
        QCOMPARE(snapshotsToKeep(stamps), kept);
    }

    void snapshotFileNamesCarryTheirUtcTime_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QDateTime>("instant");
        QTest::newRow("snapshot") << QStringLiteral("quillnest-20261216T210000Z.db") << kNow;
        QTest::newRow("damaged") << QStringLiteral("quillnest-20261216T210000Z.db.damaged") << kNow;
        QTest::newRow("half written") << QStringLiteral("quillnest-20261216T210000Z.db.part") << QDateTime();
        QTest::newRow("the database itself") << QStringLiteral("quillnest.db") << QDateTime();
        QTest::newRow("impossible time") << QStringLiteral("quillnest-20261316T250000Z.db") << QDateTime();
    }

    void snapshotFileNamesCarryTheirUtcTime()
    {
        QFETCH(QString, name);
        QFETCH(QDateTime, instant);
        QCOMPARE(snapshotTime(name).value_or(QDateTime()), instant);
        if (instant.isValid())
            QVERIFY(name.startsWith(snapshotFileName(instant)));
    }

    void snapshotIsPrivateCheckedAndCounted()
    {
        addUsers(3, QStringLiteral("u"));
        Common::Clock::setFixedNow(kNow);
        const SnapshotInfo written = await(Snapshots(m_host->db()).takeSnapshot());
        QCOMPARE(QFileInfo(written.path).fileName(), QStringLiteral("quillnest-20261216T210000Z.db"));
        QCOMPARE(permissionsOf(m_folder), 0700);
        QCOMPARE(permissionsOf(written.path), 0600);
        QVERIFY(integrityProblem(written.path).isEmpty());
        QVERIFY(written.counts.has_value());
        QCOMPARE(written.counts->tasks, 0);
        QCOMPARE(scalarOf(written.path, "SELECT COUNT(*) FROM users"), 3);
        QVERIFY(QDir(m_folder).entryList({QStringLiteral("*.part")}, QDir::Files).isEmpty());

        // A second snapshot within the same second gets its own name; the
        // rule keeps the newest of the day.
        const SnapshotInfo again = await(Snapshots(m_host->db()).takeSnapshot());
        QCOMPARE(QFileInfo(again.path).fileName(), QStringLiteral("quillnest-20261216T210001Z.db"));
        const QList<SnapshotInfo> listed = await(Snapshots(m_host->db()).list());
        QCOMPARE(listed.size(), 1);
        QCOMPARE(listed.first().path, again.path);
    }

    void snapshotWhileAnotherConnectionWritesIsNeverTorn()
    {
        // Another connection commits batches of 25 users; every snapshot must
        // hold whole batches only and pass its check.
        constexpr int kBatch = 25;
        std::atomic<bool> stop = false;
        std::atomic<int> batches = 0;
        std::thread writer([&] {
            sqlite3 *db = nullptr;
            sqlite3_open_v2(QFile::encodeName(m_database).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
            sqlite3_busy_timeout(db, 5000);
            for (int batch = 0; !stop; ++batch) {
                sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
                for (int i = 0; i < kBatch; ++i) {
                    const QByteArray sql =
                        QStringLiteral("INSERT INTO users (name, email) VALUES ('w', 'w%1-%2')")
                            .arg(batch)
                            .arg(i)
                            .toUtf8();
                    sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
                }
                if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK)
                    ++batches;
            }
            sqlite3_close(db);
        });
        QTRY_VERIFY(batches > 2);
        QList<SnapshotInfo> taken;
        for (int i = 0; i < 4; ++i) {
            Common::Clock::setFixedNow(kNow.addSecs(i * 10));
            taken.append(writeSnapshotOf(m_database, m_folder, kNow.addSecs(i * 10)));
        }
        stop = true;
        writer.join();
        for (const SnapshotInfo &snapshot : taken) {
            QVERIFY2(integrityProblem(snapshot.path).isEmpty(), qPrintable(snapshot.path));
            QCOMPARE(scalarOf(snapshot.path, "SELECT COUNT(*) FROM users") % kBatch, 0);
        }
        QVERIFY(scalarOf(taken.last().path, "SELECT COUNT(*) FROM users") > 0);
    }

    void restoreBringsBackTheSnapshotAndKeepsTheCurrentFile()
    {
        addUsers(2, QStringLiteral("before"));
        Common::Clock::setFixedNow(kNow);
        const SnapshotInfo chosen = await(Snapshots(m_host->db()).takeSnapshot());
        addUsers(5, QStringLiteral("after"));

        Common::Clock::setFixedNow(kNow.addSecs(60));
        const SnapshotInfo current = await(Snapshots(m_host->db()).prepareRestore(chosen.path));
        QCOMPARE(scalarOf(current.path, "SELECT COUNT(*) FROM users"), 7);
        m_host->db().close();
        swapInStaged(m_database);

        QCOMPARE(await(m_host->db().value(QStringLiteral("SELECT COUNT(*) FROM users"))).toInt(), 2);
        QVERIFY(!QFileInfo::exists(m_database + QStringLiteral(".restoring")));
        QCOMPARE(permissionsOf(m_database), 0600);
        // The restored file is the live database again: writes go on.
        addUsers(1, QStringLiteral("later"));
        QCOMPARE(await(m_host->db().value(QStringLiteral("SELECT COUNT(*) FROM users"))).toInt(), 3);
    }

    void damagedSnapshotIsRefusedAndMarked_data()
    {
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("header overwritten") << qint64(0) << QByteArray(100, 'x');
        QTest::newRow("cut short") << qint64(-1) << QByteArray();
    }

    void damagedSnapshotIsRefusedAndMarked()
    {
        QFETCH(qint64, offset);
        QFETCH(QByteArray, bytes);
        addUsers(300, QStringLiteral("many"));
        Common::Clock::setFixedNow(kNow);
        const SnapshotInfo snapshot = await(Snapshots(m_host->db()).takeSnapshot());
        QFile file(snapshot.path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        if (offset < 0) {
            file.resize(file.size() / 2);
        } else {
            file.seek(offset);
            file.write(bytes);
        }
        file.close();

        QVERIFY_THROWS_EXCEPTION(SnapshotError, await(Snapshots(m_host->db()).prepareRestore(snapshot.path)));
        QVERIFY(!QFileInfo::exists(snapshot.path));
        QVERIFY(QFileInfo::exists(snapshot.path + QStringLiteral(".damaged")));
        QVERIFY(!QFileInfo::exists(m_database + QStringLiteral(".restoring")));
        // Nothing else changed: the database and its rows are as they were.
        QCOMPARE(await(m_host->db().value(QStringLiteral("SELECT COUNT(*) FROM users"))).toInt(), 300);
        const QList<SnapshotInfo> listed = await(Snapshots(m_host->db()).list());
        QCOMPARE(listed.size(), 1);
        QVERIFY(listed.first().damaged);
        QVERIFY_THROWS_EXCEPTION(SnapshotError, stageRestore(listed.first().path, m_database));
    }

    void failedWriteSaysWhyAndKeepsOlderSnapshots()
    {
        Common::Clock::setFixedNow(kNow);
        const SnapshotInfo older = await(Snapshots(m_host->db()).takeSnapshot());
        addUsers(400, QStringLiteral("bulk"));

        // A file size limit below the database's size: the write fails midway.
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit small = saved;
        small.rlim_cur = 8192;
        setrlimit(RLIMIT_FSIZE, &small);
        QString message;
        try {
            writeSnapshotOf(m_database, m_folder, kNow.addDays(1));
        } catch (const SnapshotError &error) {
            message = error.message();
        }
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);

        QVERIFY2(message.contains(QStringLiteral("Older snapshots are kept")), qPrintable(message));
        QCOMPARE(QDir(m_folder).entryList(QDir::Files), QStringList{QFileInfo(older.path).fileName()});
        QVERIFY(integrityProblem(older.path).isEmpty());
    }

    void unusableFolderIsNamed()
    {
        // The place of the folder is taken by a file (running as root ignores
        // permission bits, so this is the unwritable folder that always fails).
        QFile blocker(m_folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        try {
            await(Snapshots(m_host->db()).takeSnapshot());
            QFAIL("a snapshot into a file's place was reported as written");
        } catch (const SnapshotError &error) {
            QVERIFY2(error.message().contains(m_folder), qPrintable(error.message()));
        }
    }

    void clearPasswordsNeverReachASnapshot()
    {
        const QString user = Db::newId();
        await(m_host->db().execute(
            QStringLiteral("INSERT INTO users (id, name, email) VALUES ($1, 'A', 'a@x')"),
            Common::sqlValues(user)));
        const QString insert = QStringLiteral("INSERT INTO mail_accounts (id, user_id, email, imap_host, "
                                              "username, password) VALUES ($1, $2, $3, "
                                              "'imap.x', $3, $4)");
        await(m_host->db().execute(insert, Common::sqlValues(Db::newId(), user, QStringLiteral("old@x"),
                                                             QStringLiteral("hunter2-in-the-clear"))));
        await(m_host->db().execute(insert, Common::sqlValues(Db::newId(), user, QStringLiteral("new@x"),
                                                             QStringLiteral("keyring:quillnest-mail"))));
        const SnapshotInfo snapshot = await(Snapshots(m_host->db()).takeSnapshot());

        QFile file(snapshot.path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains("hunter2-in-the-clear"));
        QCOMPARE(scalarOf(snapshot.path, "SELECT COUNT(*) FROM mail_accounts"), 2);
        QCOMPARE(scalarOf(snapshot.path, "SELECT COUNT(*) FROM mail_accounts WHERE password = "
                                         "'keyring:quillnest-mail'"),
                 1);
        // The live database is not changed by taking a snapshot.
        QCOMPARE(await(m_host->db().value(QStringLiteral(
                           "SELECT COUNT(*) FROM mail_accounts WHERE password = 'hunter2-in-the-clear'")))
                     .toInt(),
                 1);
    }

    void dailySnapshotOnlyWhenTheNewestIsADayOld()
    {
        Common::Clock::setFixedNow(kNow);
        QVERIFY(await(Snapshots(m_host->db()).takeDailySnapshotIfDue()).has_value());
        Common::Clock::setFixedNow(kNow.addSecs(kDailyIntervalSecs - 60));
        QVERIFY(!await(Snapshots(m_host->db()).takeDailySnapshotIfDue()).has_value());
        Common::Clock::setFixedNow(kNow.addSecs(kDailyIntervalSecs));
        QVERIFY(await(Snapshots(m_host->db()).takeDailySnapshotIfDue()).has_value());
    }

    void fileFromAnotherBuildIsCopiedBeforeTheSchemaStep()
    {
        addUsers(4, QStringLiteral("old"));
        int calls = 0;
        m_host->db().setBeforeMigration([&](sqlite3 *connection) {
            ++calls;
            snapshotBeforeSchemaChange(connection);
        });
        const auto reopen = [&] {
            m_host->db().close();
            await(m_host->db().value(QStringLiteral("SELECT 1")));
        };
        // The same build opening its own file again changes nothing.
        reopen();
        QCOMPARE(calls, 0);

        // A file stamped by another build: one copy, then it carries this build's mark.
        sqlite3 *db = nullptr;
        sqlite3_open(QFile::encodeName(m_database).constData(), &db);
        sqlite3_exec(db, "PRAGMA user_version = 7", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        Common::Clock::setFixedNow(kNow);
        reopen();
        QCOMPARE(calls, 1);
        const QList<SnapshotInfo> copies = listSnapshots(m_folder);
        QCOMPARE(copies.size(), 1);
        QCOMPARE(scalarOf(copies.first().path, "SELECT COUNT(*) FROM users"), 4);
        QCOMPARE(scalarOf(copies.first().path, "PRAGMA user_version"), 7);
        reopen();
        QCOMPARE(calls, 1);
        QCOMPARE(scalarOf(m_database, "PRAGMA user_version"), qint64(Db::schemaMark()));
    }

    void pruningFollowsTheRuleAndSparesDamagedFiles()
    {
        QDir().mkpath(m_folder);
        for (int day = 0; day < 12; ++day)
            writeSnapshotOf(m_database, m_folder, kNow.addDays(-day));
        QFile::rename(
            QDir(m_folder).filePath(snapshotFileName(kNow.addDays(-11))),
            QDir(m_folder).filePath(snapshotFileName(kNow.addDays(-11)) + QStringLiteral(".damaged")));
        const QStringList removed = pruneSnapshots(m_folder);
        // Days 0-6 daily and day 10 for its week; days 7-9 go; the damaged
        // day 11 stays outside the rule.
        QCOMPARE(removed.size(), 3);
        const QList<SnapshotInfo> left = listSnapshots(m_folder);
        QCOMPARE(left.size(), 9);
        QVERIFY(std::any_of(left.begin(), left.end(), [](const SnapshotInfo &s) { return s.damaged; }));
        for (int day = 0; day < 7; ++day)
            QVERIFY(QFileInfo::exists(QDir(m_folder).filePath(snapshotFileName(kNow.addDays(-day)))));
    }
};

QTEST_GUILESS_MAIN(TestBackupSnapshots)
#include "test_backup_snapshots.moc"
