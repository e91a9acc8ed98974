// quillnest --bridge as a script drives it: one answer per line whatever the
// bytes, and settings that reach the disk on their own timer or when the
// process is told to end.
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

class BridgeProcessTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void answersEveryLineWhateverItHolds();
    void autoSaveFiresWhileWaitingForInput();
    void terminationWritesPendingSettings_data();
    void terminationWritesPendingSettings();

private:
    void start(QProcess &process, const QTemporaryDir &home);
    QString storePath(const QTemporaryDir &home) const
    {
        return home.filePath(QStringLiteral("data/com.quillnest.app/prefs.json"));
    }
};

namespace {

QByteArray storeLoad(double autoSave)
{
    return QByteArray(R"({"cmd":"plugin:store|load","args":{"path":"prefs.json","options":{"autoSave":)") +
           QByteArray::number(autoSave, 'g', 17) + "}}}\n";
}

const QByteArray kSet = R"({"cmd":"plugin:store|set","args":{"rid":1,"key":"theme","value":"dark"}})"
                        "\n";

// Waits for the next `count` answer lines.
QList<QByteArray> answers(QProcess &process, int count)
{
    QList<QByteArray> lines;
    while (lines.size() < count && process.waitForReadyRead(10000)) {
        while (process.canReadLine() && lines.size() < count)
            lines.append(process.readLine().trimmed());
    }
    return lines;
}

QJsonValue storedTheme(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QJsonValue::Undefined;
    return QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("theme"));
}

} // namespace

void BridgeProcessTest::start(QProcess &process, const QTemporaryDir &home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(QStringLiteral(QUILLNEST_EXECUTABLE), {QStringLiteral("--bridge")});
    QVERIFY(process.waitForStarted());
}

void BridgeProcessTest::answersEveryLineWhateverItHolds()
{
    QTemporaryDir home;
    QProcess process;
    start(process, home);
    const QByteArray name = R"({"cmd":"plugin:app|name"})";
    process.write(name + QByteArray("\0junk\n", 6) + name + "\n" + QByteArray("\0\n", 2) + name);
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 0);
    const QList<QByteArray> lines = process.readAllStandardOutput().trimmed().split('\n');
    QCOMPARE(lines, (QList<QByteArray>{R"({"error":"invalid input: NUL byte"})", R"({"ok":"Quillnest"})",
                                       R"({"error":"invalid input: NUL byte"})", R"({"ok":"Quillnest"})"}));
}

void BridgeProcessTest::autoSaveFiresWhileWaitingForInput()
{
    QTemporaryDir home;
    QProcess process;
    start(process, home);
    process.write(storeLoad(100) + kSet);
    QCOMPARE(answers(process, 2).size(), 2);
    // No further input: the write must come from the store's own timer.
    QTRY_COMPARE_WITH_TIMEOUT(storedTheme(storePath(home)), QJsonValue(QStringLiteral("dark")), 10000);
    process.kill();
    process.waitForFinished();
    QCOMPARE(storedTheme(storePath(home)), QJsonValue(QStringLiteral("dark")));
}

void BridgeProcessTest::terminationWritesPendingSettings_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<double>("autoSave");
    QTest::newRow("SIGTERM, a minute's delay") << int(SIGTERM) << 60000.0;
    QTest::newRow("SIGINT, a delay beyond 2^31 ms") << int(SIGINT) << 4294967296.0;
}

void BridgeProcessTest::terminationWritesPendingSettings()
{
    QFETCH(int, signal);
    QFETCH(double, autoSave);
    QTemporaryDir home;
    QProcess process;
    start(process, home);
    process.write(storeLoad(autoSave) + kSet);
    QCOMPARE(answers(process, 2), (QList<QByteArray>{R"({"ok":1})", R"({"ok":null})"}));
    QVERIFY(!QFile::exists(storePath(home)));
    ::kill(pid_t(process.processId()), signal);
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitCode(), 128 + signal);
    QCOMPARE(storedTheme(storePath(home)), QJsonValue(QStringLiteral("dark")));
}

QTEST_GUILESS_MAIN(BridgeProcessTest)
#include "test_bridge_process.moc"
