// One running Quillnest per user: later starts (the real executable) hand
// their request over the local socket; stale sockets, hostile clients and
// unsafe folders are dealt with.
#include "app/singleinstance.h"

#include <QDir>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using App::LaunchRequest;
using App::SingleInstance;

Q_DECLARE_METATYPE(App::LaunchRequest)

namespace {

// Generous bounds for a loaded machine; the hand-off itself takes ~0.2 s.
constexpr int kProcessTimeoutMs = 20000;

mode_t modeOf(const QString &path)
{
    struct stat info
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode : 0;
}

// What a crashed instance leaves behind: a socket file nobody listens on.
void leaveStaleSocket(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    qstrncpy(address.sun_path, QFile::encodeName(path).constData(), sizeof address.sun_path);
    QCOMPARE(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ::close(fd);
}

} // namespace

class SingleInstanceTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void laterStartHandsOverItsRequest_data();
    void laterStartHandsOverItsRequest();
    void staleSocketIsReplaced();
    void hostileClientsAreRefused_data();
    void hostileClientsAreRefused();
    void silentClientsDoNotKeepOutTheNextStart();
    void socketFolderIsPrivate_data();
    void socketFolderIsPrivate();
    void unsafeRuntimeFolderMeansNoGuard();
    void killedInstanceIsReplacedByTheNextStart();

private:
    QString socketPath() const { return SingleInstance::defaultSocketPath(); }

    std::unique_ptr<QTemporaryDir> m_root;
};

void SingleInstanceTest::init()
{
    // Every case gets its own runtime and configuration folders; the started
    // executables inherit them.
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    const QString runtime = m_root->filePath(QStringLiteral("run"));
    QVERIFY(QDir().mkpath(runtime));
    QVERIFY(::chmod(QFile::encodeName(runtime).constData(), S_IRWXU) == 0);
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    qputenv("XDG_CONFIG_HOME", m_root->filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", m_root->filePath(QStringLiteral("data")).toUtf8());
}

void SingleInstanceTest::laterStartHandsOverItsRequest_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<LaunchRequest>("expected");
    QTest::newRow("no arguments: come to the front") << QStringList{} << LaunchRequest{};
    QTest::newRow("a page") << QStringList{"--page", "/projects"} << LaunchRequest{"/projects", {}, {}};
    QTest::newRow("a mailto: link") << QStringList{"mailto:ann@example.org?subject=Hi%20there"}
                                    << LaunchRequest{{}, {"mailto:ann@example.org?subject=Hi%20there"}, {}};
}

void SingleInstanceTest::laterStartHandsOverItsRequest()
{
    QFETCH(QStringList, arguments);
    QFETCH(LaunchRequest, expected);
    SingleInstance running(socketPath());
    QCOMPARE(running.claimOrHandOff(LaunchRequest{}), SingleInstance::Outcome::Primary);
    QCOMPARE(modeOf(socketPath()) & 0777, mode_t(S_IRWXU));
    QSignalSpy received(&running, &SingleInstance::requestReceived);

    QProcess later;
    later.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    later.start(QStringLiteral(QUILLNEST_EXECUTABLE), arguments);
    QVERIFY(received.wait(kProcessTimeoutMs));
    QVERIFY(later.waitForFinished(kProcessTimeoutMs));
    QCOMPARE(later.exitStatus(), QProcess::NormalExit);
    QCOMPARE(later.exitCode(), 0);
    QCOMPARE(received.count(), 1);
    const auto request = received.at(0).at(0).value<LaunchRequest>();
    QCOMPARE(request.page, expected.page);
    QCOMPARE(request.mailtoLinks, expected.mailtoLinks);
}

void SingleInstanceTest::staleSocketIsReplaced()
{
    leaveStaleSocket(socketPath());
    SingleInstance next(socketPath());
    QString message;
    QCOMPARE(next.claimOrHandOff(LaunchRequest{}, &message), SingleInstance::Outcome::Primary);
    QLocalSocket client;
    client.connectToServer(socketPath());
    QVERIFY(client.waitForConnected(kProcessTimeoutMs));
}

void SingleInstanceTest::hostileClientsAreRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("not JSON") << QByteArray("rm -rf /\n") << QByteArray("refused\n");
    QTest::newRow("JSON of the wrong shape") << QByteArray("[\"/projects\"]\n") << QByteArray("refused\n");
    QTest::newRow("fields of the wrong types") << QByteArray(R"({"page":1,"mailto":"x"})"
                                                             "\n")
                                               << QByteArray("refused\n");
    QTest::newRow("a link that is no text") << QByteArray(R"({"page":"","mailto":[{}]})"
                                                          "\n")
                                            << QByteArray("refused\n");
    QTest::newRow("too many links")
        << QByteArray(R"({"page":"","mailto":["mailto:a@x.org","mailto:a@x.org","mailto:a@x.org",)"
                      R"("mailto:a@x.org","mailto:a@x.org","mailto:a@x.org","mailto:a@x.org",)"
                      R"("mailto:a@x.org","mailto:a@x.org","mailto:a@x.org","mailto:a@x.org"]})"
                      "\n")
        << QByteArray("refused\n");
    // Dropped without an answer once the limit is passed, never buffered further.
    QTest::newRow("endless line") << QByteArray(App::kMaxLaunchRequestBytes + 4096, 'x') << QByteArray();
    QTest::newRow("silent client") << QByteArray() << QByteArray();
}

// After each bad client the running instance still serves the next start.
void SingleInstanceTest::hostileClientsAreRefused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, answer);
    SingleInstance running(socketPath());
    QCOMPARE(running.claimOrHandOff(LaunchRequest{}), SingleInstance::Outcome::Primary);
    QSignalSpy received(&running, &SingleInstance::requestReceived);

    QLocalSocket hostile;
    hostile.connectToServer(socketPath());
    QVERIFY(hostile.waitForConnected(kProcessTimeoutMs));
    if (!bytes.isEmpty()) {
        // The instance answers from its event loop, so the exchange runs beside it.
        hostile.write(bytes);
        QTRY_VERIFY_WITH_TIMEOUT(hostile.bytesToWrite() == 0 ||
                                     hostile.state() != QLocalSocket::ConnectedState,
                                 kProcessTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(hostile.bytesAvailable() > 0 ||
                                     hostile.state() != QLocalSocket::ConnectedState,
                                 kProcessTimeoutMs);
        QCOMPARE(hostile.readAll(), answer);
    }

    QProcess later;
    later.start(QStringLiteral(QUILLNEST_EXECUTABLE), {QStringLiteral("--page"), QStringLiteral("/notes")});
    QVERIFY(received.wait(kProcessTimeoutMs));
    QVERIFY(later.waitForFinished(kProcessTimeoutMs));
    QCOMPARE(later.exitCode(), 0);
    QCOMPARE(received.count(), 1);
    QCOMPARE(received.at(0).at(0).value<LaunchRequest>().page, QStringLiteral("/notes"));
}

// Local programs that connect and say nothing, more than the instance reads
// at once: the next real start is still served.
void SingleInstanceTest::silentClientsDoNotKeepOutTheNextStart()
{
    SingleInstance running(socketPath());
    QCOMPARE(running.claimOrHandOff(LaunchRequest{}), SingleInstance::Outcome::Primary);
    QSignalSpy received(&running, &SingleInstance::requestReceived);
    std::vector<std::unique_ptr<QLocalSocket>> silent;
    for (int i = 0; i < SingleInstance::kMaxPendingConnections + 4; ++i) {
        silent.push_back(std::make_unique<QLocalSocket>());
        silent.back()->connectToServer(socketPath());
        QVERIFY(silent.back()->waitForConnected(kProcessTimeoutMs));
    }
    QCoreApplication::processEvents(); // the instance takes them all in

    QProcess later;
    later.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    later.start(QStringLiteral(QUILLNEST_EXECUTABLE), {QStringLiteral("--page"), QStringLiteral("/notes")});
    QVERIFY(received.wait(kProcessTimeoutMs));
    QVERIFY(later.waitForFinished(kProcessTimeoutMs));
    QCOMPARE(later.exitCode(), 0);
    QCOMPARE(received.at(0).at(0).value<LaunchRequest>().page, QStringLiteral("/notes"));
}

void SingleInstanceTest::socketFolderIsPrivate_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("missing: made owner-only") << "missing" << true;
    QTest::newRow("own folder open to others: narrowed") << "open" << true;
    QTest::newRow("symbolic link to a folder") << "link" << false;
    QTest::newRow("a plain file") << "file" << false;
    QTest::newRow("another user's folder") << "foreign" << false;
}

void SingleInstanceTest::socketFolderIsPrivate()
{
    QFETCH(QString, setup);
    QFETCH(bool, accepted);
    const QString folder = m_root->filePath(QStringLiteral("sockets"));
    const QByteArray path = QFile::encodeName(folder);
    if (setup == QLatin1String("open")) {
        QVERIFY(QDir().mkpath(folder));
        QCOMPARE(::chmod(path.constData(), 0777), 0);
    } else if (setup == QLatin1String("link")) {
        QVERIFY(QDir().mkpath(m_root->filePath(QStringLiteral("elsewhere"))));
        QVERIFY(QFile::link(m_root->filePath(QStringLiteral("elsewhere")), folder));
    } else if (setup == QLatin1String("file")) {
        QFile file(folder);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (setup == QLatin1String("foreign")) {
        if (geteuid() != 0)
            QSKIP("giving a folder to another user needs root");
        QVERIFY(QDir().mkpath(folder));
        QCOMPARE(::chown(path.constData(), 65534, 65534), 0);
        QCOMPARE(::chmod(path.constData(), 0700), 0);
    }
    QCOMPARE(App::makePrivateFolder(folder), accepted);
    if (accepted)
        QCOMPARE(modeOf(folder) & 0777, mode_t(S_IRWXU));
}

void SingleInstanceTest::unsafeRuntimeFolderMeansNoGuard()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    QCOMPARE(::chmod(runtime.constData(), 0777), 0);
    QVERIFY(SingleInstance::defaultSocketPath().isEmpty());
    SingleInstance instance(SingleInstance::defaultSocketPath());
    QString message;
    QCOMPARE(instance.claimOrHandOff(LaunchRequest{}, &message), SingleInstance::Outcome::Standalone);
    QVERIFY(!message.isEmpty());
}

// The whole path with real processes: a running quillnest takes a later
// start's page; after it is killed, the next start replaces its socket.
void SingleInstanceTest::killedInstanceIsReplacedByTheNextStart()
{
    QByteArray output; // of the running process, as it comes
    auto startRunning = [this, &output](QProcess &process) {
        output.clear();
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral(QUILLNEST_EXECUTABLE), QStringList{});
        // Running once its socket answers (a stale file does not).
        QTRY_VERIFY_WITH_TIMEOUT(
            [this] {
                QLocalSocket probe;
                probe.connectToServer(socketPath());
                return probe.waitForConnected(100);
            }(),
            kProcessTimeoutMs);
    };
    auto handOff = [&output](QProcess &running) {
        QProcess later;
        later.start(QStringLiteral(QUILLNEST_EXECUTABLE),
                    {QStringLiteral("--page"), QStringLiteral("/projects")});
        QVERIFY(later.waitForFinished(kProcessTimeoutMs));
        QCOMPARE(later.exitCode(), 0);
        QTRY_VERIFY_WITH_TIMEOUT((output += running.readAll()).contains("request from a later start"),
                                 kProcessTimeoutMs);
    };

    QProcess first;
    startRunning(first);
    handOff(first);
    first.kill();
    QVERIFY(first.waitForFinished(kProcessTimeoutMs));
    QVERIFY(QFileInfo::exists(socketPath())); // left behind by the killed process

    QProcess second;
    startRunning(second);
    handOff(second);
    second.terminate();
    second.waitForFinished(kProcessTimeoutMs);
}

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "test_singleinstance.moc"
