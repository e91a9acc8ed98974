#include "app/singleinstance.h"

#include "host/appconfig.h"
#include "host/paths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTimer>
#include <cerrno>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcInstance, "quillnest.instance")

namespace App {

namespace {

const QByteArray kAccepted = QByteArrayLiteral("ok\n");
const QByteArray kRefused = QByteArrayLiteral("refused\n");

// How long a start waits for another start that is deciding at the same time, in ms.
constexpr int kLockTimeoutMs = 5000;

bool peerIsCurrentUser(const QLocalSocket &socket)
{
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == geteuid();
}

QString runtimeFolder()
{
    const QString fromEnvironment = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!fromEnvironment.isEmpty())
        return QDir::isAbsolutePath(fromEnvironment) ? fromEnvironment : QString();
    // Qt falls back to a private folder below /tmp and checks its owner.
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

} // namespace

bool makePrivateFolder(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder);
    if (::mkdir(path.constData(), S_IRWXU) != 0 && errno != EEXIST)
        return false;
    struct stat info
    {
    };
    if (::lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid())
        return false;
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0 && ::chmod(path.constData(), S_IRWXU) != 0)
        return false;
    return true;
}

SingleInstance::SingleInstance(QString socketPath, QObject *parent)
    : QObject(parent), m_socketPath(std::move(socketPath))
{
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close(); // removes the socket file
}

QString SingleInstance::defaultSocketPath()
{
    const QString runtime = runtimeFolder();
    if (runtime.isEmpty())
        return {};
    // The runtime folder itself must be the user's own and closed to others.
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(runtime).constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != geteuid() || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return {};
    const QByteArray folderHash =
        QCryptographicHash::hash(QDir::cleanPath(Host::configFolder()).toUtf8(), QCryptographicHash::Sha256)
            .toHex();
    return runtime + QLatin1Char('/') + QString::fromLatin1(Host::kAppIdentifier) +
           QStringLiteral("/instance-") + QString::fromLatin1(folderHash.left(16));
}

SingleInstance::Outcome SingleInstance::claimOrHandOff(const LaunchRequest &request, QString *message)
{
    auto standalone = [message](const QString &why) {
        if (message)
            *message = why;
        return Outcome::Standalone;
    };
    if (m_socketPath.isEmpty())
        return standalone(QStringLiteral("no private runtime folder (XDG_RUNTIME_DIR)"));
    // sockaddr_un holds at most 107 bytes of path.
    if (QFile::encodeName(m_socketPath).size() >= qsizetype(sizeof(sockaddr_un::sun_path)))
        return standalone(QStringLiteral("the socket path %1 is too long").arg(m_socketPath));
    const QString folder = QFileInfo(m_socketPath).absolutePath();
    if (!makePrivateFolder(folder))
        return standalone(QStringLiteral("%1 is not a private folder of this user").arg(folder));

    // Two starts at the same moment must not both decide that nobody runs.
    QLockFile lock(m_socketPath + QStringLiteral(".lock"));
    if (!lock.tryLock(kLockTimeoutMs))
        return standalone(QStringLiteral("%1 stays locked").arg(lock.fileName()));

    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (socket.waitForConnected(kAnswerTimeoutMs))
        return handOff(socket, request, message);
    // Nobody answers: no socket, or one that a crashed instance left behind.
    QLocalServer::removeServer(m_socketPath);
    return listen(message) ? Outcome::Primary : Outcome::Standalone;
}

SingleInstance::Outcome SingleInstance::handOff(QLocalSocket &socket, const LaunchRequest &request,
                                                QString *message)
{
    socket.write(encodeLaunchRequest(request) + '\n');
    socket.waitForBytesWritten(kAnswerTimeoutMs);
    QByteArray answer;
    QElapsedTimer waited;
    waited.start();
    while (!answer.contains('\n') && socket.waitForReadyRead(kAnswerTimeoutMs))
        answer += socket.readAll();
    answer += socket.readAll();
    if (answer == kAccepted)
        return Outcome::HandedOff;
    if (message) {
        if (answer == kRefused)
            *message = QStringLiteral("the running Quillnest refused the request");
        else if (waited.elapsed() < kAnswerTimeoutMs)
            *message = QStringLiteral("the running Quillnest closed the connection without answering");
        else
            *message = QStringLiteral("the running Quillnest did not answer within %1 s")
                           .arg(kAnswerTimeoutMs / 1000);
    }
    return Outcome::Failed;
}

bool SingleInstance::listen(QString *message)
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_socketPath)) {
        if (message)
            *message = QStringLiteral("cannot listen on %1: %2").arg(m_socketPath, m_server->errorString());
        delete m_server;
        m_server = nullptr;
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::accept);
    return true;
}

void SingleInstance::accept()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsCurrentUser(*socket)) {
            qCWarning(lcInstance) << "dropped a connection to the instance socket from another user";
            socket->abort();
            socket->deleteLater();
            continue;
        }
        if (m_reading.size() >= kMaxPendingConnections) {
            qCWarning(lcInstance) << "dropped the oldest silent connection to the instance socket";
            QLocalSocket *oldest = m_reading.takeFirst();
            oldest->abort();
            oldest->deleteLater();
        }
        m_reading.append(socket);
        connect(socket, &QObject::destroyed, this, [this, socket] { m_reading.removeOne(socket); });
        // A start that connects and then stays silent is dropped.
        QTimer::singleShot(kRequestTimeoutMs, socket, [socket] { socket->abort(); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequest(socket); });
        readRequest(socket);
    }
}

void SingleInstance::readRequest(QLocalSocket *socket)
{
    const qsizetype lineEnd = socket->peek(kMaxLaunchRequestBytes + 1).indexOf('\n');
    if (lineEnd < 0) {
        if (socket->bytesAvailable() > kMaxLaunchRequestBytes) {
            qCWarning(lcInstance) << "dropped a request to the instance socket larger than"
                                  << kMaxLaunchRequestBytes << "bytes";
            socket->abort();
        }
        return;
    }
    const QByteArray line = socket->read(lineEnd + 1).chopped(1);
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    m_reading.removeOne(socket); // answered: no longer one that could be dropped
    const std::optional<LaunchRequest> request = decodeLaunchRequest(line);
    socket->write(request ? kAccepted : kRefused);
    socket->flush(); // the few bytes go out now, not at the next event-loop turn
    socket->disconnectFromServer();
    if (!request) {
        qCWarning(lcInstance) << "refused a malformed request on the instance socket";
        return;
    }
    Q_EMIT requestReceived(*request);
}

} // namespace App
