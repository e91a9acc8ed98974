// The settings store's own rules: names it will not take and links it will
// not follow.
#include "testhost.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using Bridge::BridgeError;
using TestSupport::TestHost;

class StoreTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refusesFilesTheHostKeeps_data();
    void refusesFilesTheHostKeeps();
    void refusesANameTooLongToSave();
    void doesNotFollowAPlantedLink_data();
    void doesNotFollowAPlantedLink();
};

namespace {

QString failureOf(TestHost &host, const QString &name, const QJsonObject &args)
{
    try {
        host.call(name, args);
    } catch (const BridgeError &e) {
        return e.message();
    }
    return {};
}

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void StoreTest::refusesFilesTheHostKeeps_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name : {"quillnest.log", "quillnest.log.1", "quillnest.db", "quillnest.db-wal",
                             "quillnest.db-shm", ".window-state.json"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void StoreTest::refusesFilesTheHostKeeps()
{
    QFETCH(QString, name);
    TestHost host;
    QDir().mkpath(host.dataFolder());
    const QString path = host.dataFolder() + QLatin1Char('/') + name;
    writeFile(path, "not JSON: a live log line\n");
    QCOMPARE(failureOf(host, QStringLiteral("plugin:store|load"), {{QStringLiteral("path"), name}}),
             QStringLiteral("store path names a file the application keeps itself: ") + name);
    // Neither renamed aside as corrupt nor touched.
    QCOMPARE(readFile(path), QByteArray("not JSON: a live log line\n"));
    QCOMPARE(QDir(host.dataFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
}

void StoreTest::refusesANameTooLongToSave()
{
    TestHost host;
    const QString name = QString(300, QLatin1Char('n')) + QStringLiteral(".json");
    QCOMPARE(failureOf(host, QStringLiteral("plugin:store|load"), {{QStringLiteral("path"), name}}),
             QStringLiteral("store path is longer than 200 bytes"));
}

void StoreTest::doesNotFollowAPlantedLink_data()
{
    QTest::addColumn<bool>("targetExists");
    QTest::newRow("link to an existing file") << true;
    QTest::newRow("dangling link") << false;
}

void StoreTest::doesNotFollowAPlantedLink()
{
    QFETCH(bool, targetExists);
    TestHost host;
    QTemporaryDir outside;
    const QString target = outside.filePath(QStringLiteral("victim.json"));
    if (targetExists)
        writeFile(target, "{\"keep\": true}");
    QDir().mkpath(host.dataFolder());
    const QString link = host.dataFolder() + QStringLiteral("/prefs.json");
    QVERIFY(QFile::link(target, link));

    const QString loaded = failureOf(host, QStringLiteral("plugin:store|load"),
                                     {{QStringLiteral("path"), QStringLiteral("prefs.json")}});
    QCOMPARE(loaded,
             QStringLiteral("failed to read store file %1: it is a symbolic link, which is not followed")
                 .arg(link));
    QCOMPARE(readFile(target), targetExists ? QByteArray("{\"keep\": true}") : QByteArray());
    QCOMPARE(QFile::exists(target), targetExists);
    QCOMPARE(QFileInfo(link).isSymLink(), true);
}

QTEST_GUILESS_MAIN(StoreTest)
#include "test_store.moc"
