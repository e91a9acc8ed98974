// A database that cannot be used at start-up: one clear screen with the
// file's path, the cause in plain words, "Open data folder" and "Start with a
// new database" (the file is moved aside, never deleted); the session stays.
#include "app/databasefolder.h"
#include "layoutcheck.h"
#include "shell/approot.h"
#include "shell/databaseproblem.h"
#include "shell/databaseproblemview.h"
#include "testhost.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

using TestSupport::await;
using TestSupport::TestHost;

namespace {

const QByteArray kSession = R"({"user": {"id": "abc", "name": "Ada", "email": "ada@example.org"}})";

void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A real database with rows, cut to `keep` bytes.
QByteArray truncatedDatabase(qint64 keep)
{
    QByteArray bytes;
    {
        TestHost donor;
        donor.openDatabase();
        for (int i = 0; i < 200; ++i) {
            const Db::Params values{QStringLiteral("id%1").arg(i), QStringLiteral("Name %1").arg(i),
                                    QStringLiteral("u%1@example.org").arg(i)};
            await(donor.db().execute(
                QStringLiteral("INSERT INTO users (id, name, email) VALUES ($1, $2, $3)"), values));
        }
        await(donor.db().execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
        bytes = readFile(donor.configFolder() + QStringLiteral("/quillnest.db"));
    }
    return bytes.left(keep);
}

} // namespace

class DatabaseProblemTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void causeInPlainWords_data();
    void causeInPlainWords();
    void brokenFileShowsTheScreenAndStartsAnew_data();
    void brokenFileShowsTheScreenAndStartsAnew();
    void folderThatCannotBeMadeOffersNoFreshStart();

private:
    QTemporaryDir m_scratch;
    QString m_openerLog;
};

void DatabaseProblemTest::initTestCase()
{
    // "Open data folder" goes through the opener service; this launcher
    // writes down what it was asked to open.
    QVERIFY(m_scratch.isValid());
    m_openerLog = m_scratch.filePath(QStringLiteral("opened.txt"));
    const QString launcher = m_scratch.filePath(QStringLiteral("opener.sh"));
    writeFile(launcher, QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\n").arg(m_openerLog).toUtf8());
    QFile::setPermissions(launcher, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("QUILLNEST_OPENER", launcher.toUtf8());
    qputenv("QUILLNEST_UPDATE_URL", "http://updates.invalid/update.json");
}

void DatabaseProblemTest::causeInPlainWords_data()
{
    QTest::addColumn<QString>("detail");
    QTest::addColumn<bool>("folderExists");
    QTest::addColumn<bool>("folderWritable");
    QTest::addColumn<bool>("fileWritable");
    QTest::addColumn<QString>("causeStart");
    QTest::addColumn<bool>("canStartFresh");
    const QString notADb = QStringLiteral("error returned from database: (code: 26) file is not a database");
    QTest::newRow("not a database") << notADb << true << true << true
                                    << "The file is not a Quillnest database" << true;
    QTest::newRow("malformed") << "error returned from database: (code: 11) database disk image is malformed"
                               << true << true << true << "The database file is damaged" << true;
    QTest::newRow("read-only by code")
        << "error returned from database: (code: 8) attempt to write a readonly database" << true << true
        << true << "The database file is read-only" << true;
    QTest::newRow("read-only extended code")
        << "error returned from database: (code: 1032) attempt to write" << true << true << true
        << "The database file is read-only" << true;
    QTest::newRow("read-only file") << notADb << true << true << false << "The database file is read-only"
                                    << true;
    QTest::newRow("read-only folder")
        << notADb << true << false << true << "The folder that holds the database is read-only" << false;
    QTest::newRow("missing folder") << "unable to create the database folder /x" << false << false << false
                                    << "The folder for Quillnest's data does not exist" << false;
}

void DatabaseProblemTest::causeInPlainWords()
{
    QFETCH(QString, detail);
    QFETCH(bool, folderExists);
    QFETCH(bool, folderWritable);
    QFETCH(bool, fileWritable);
    QFETCH(QString, causeStart);
    QFETCH(bool, canStartFresh);
    Shell::DatabaseFileFacts facts;
    facts.filePath = QStringLiteral("/home/ada/.config/com.quillnest.app/quillnest.db");
    facts.folderExists = folderExists;
    facts.folderWritable = folderWritable;
    facts.fileExists = folderExists;
    facts.fileWritable = fileWritable;
    const Shell::DatabaseProblem problem = Shell::describeDatabaseProblem(detail, facts);
    QVERIFY2(problem.cause.startsWith(causeStart), qPrintable(problem.cause));
    QCOMPARE(problem.canStartFresh, canStartFresh);
    QCOMPARE(problem.path, facts.filePath);
}

void DatabaseProblemTest::brokenFileShowsTheScreenAndStartsAnew_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("garbage") << QByteArray("garbage, not SQLite ").repeated(500);
    QTest::newRow("truncated") << truncatedDatabase(6000);
    QTest::newRow("header only") << truncatedDatabase(60);
}

void DatabaseProblemTest::brokenFileShowsTheScreenAndStartsAnew()
{
    QFETCH(QByteArray, content);
    TestHost host;
    const QString dbPath = host.configFolder() + QStringLiteral("/quillnest.db");
    const QString authPath = host.dataFolder() + QStringLiteral("/auth.json");
    writeFile(authPath, kSession);
    writeFile(dbPath, content);
    App::DatabaseFolder folder(host.configFolder(), QStringLiteral("quillnest.db"));
    Shell::AppRoot root(host.db(), host.bridge(), Shell::PageRegistry{});
    root.setDatabaseFiles(&folder);
    root.resize(800, 600);
    root.show();
    QVERIFY(QTest::qWaitForWindowExposed(&root));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Init error: ")));
    await(root.start());

    QCOMPARE(root.screen(), Shell::AppRoot::Screen::DatabaseProblem);
    Shell::DatabaseProblemView *view = root.databaseProblemView();
    QVERIFY(view);
    QVERIFY(view->findChild<QLabel *>(QStringLiteral("ProblemPath"))->text() == dbPath);
    QVERIFY(!view->cause().isEmpty());
    QCOMPARE(view->accessibleName(), QStringLiteral("Quillnest cannot open its database"));
    // Neither the session nor the file was touched.
    QCOMPARE(readFile(authPath), kSession);
    QCOMPARE(readFile(dbPath), content);
    const QStringList faults = TestSupport::layoutFaults(view);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));

    // The folder that holds the file opens.
    view->openFolderButton()->click();
    QTRY_COMPARE(readFile(m_openerLog), host.configFolder().toUtf8());
    QCOMPARE(view->status(), QString());

    QVERIFY(view->startFreshButton());
    QCOMPARE(view->startFreshButton()->text(), QStringLiteral("Start with a new database"));
    view->startFreshButton()->click();
    QTRY_COMPARE(root.screen(), Shell::AppRoot::Screen::Main);
    // The session was restored on the new database; the old file was kept.
    QCOMPARE(root.currentUser()->email, QStringLiteral("ada@example.org"));
    const QStringList aside =
        QDir(host.configFolder()).entryList({QStringLiteral("quillnest.db.broken-*")}, QDir::Files);
    QVERIFY2(!aside.isEmpty(), qPrintable(QDir(host.configFolder()).entryList().join(QLatin1Char(' '))));
    QCOMPARE(readFile(host.configFolder() + QLatin1Char('/') + aside.first()), content);
    QVERIFY(readFile(dbPath).startsWith("SQLite format 3"));
}

void DatabaseProblemTest::folderThatCannotBeMadeOffersNoFreshStart()
{
    TestHost host;
    // A plain file where the configuration folder should be.
    QDir().mkpath(QFileInfo(host.configFolder()).absolutePath());
    writeFile(host.configFolder(), "not a folder");
    writeFile(host.dataFolder() + QStringLiteral("/auth.json"), kSession);
    App::DatabaseFolder folder(host.configFolder(), QStringLiteral("quillnest.db"));
    Shell::AppRoot root(host.db(), host.bridge(), Shell::PageRegistry{});
    root.setDatabaseFiles(&folder);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Init error: ")));
    await(root.start());
    QCOMPARE(root.screen(), Shell::AppRoot::Screen::DatabaseProblem);
    Shell::DatabaseProblemView *view = root.databaseProblemView();
    QVERIFY(view->cause().startsWith(QStringLiteral("The folder for Quillnest's data does not exist")));
    QVERIFY(!view->startFreshButton());
    QCOMPARE(readFile(host.dataFolder() + QStringLiteral("/auth.json")), kSession);
    // The folder with the file in the way opens.
    view->openFolderButton()->click();
    QTRY_COMPARE(readFile(m_openerLog), QFileInfo(host.configFolder()).absolutePath().toUtf8());
    // Fixed meanwhile: trying again starts normally.
    QFile::remove(host.configFolder());
    view->retryButton()->click();
    QTRY_COMPARE(root.screen(), Shell::AppRoot::Screen::Main);
}

QTEST_MAIN(DatabaseProblemTest)
#include "test_databaseproblem.moc"
