#pragma once

#include "app/launchrequest.h"

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace App {

// Keeps one running Quillnest per user and data folder. The first start
// listens on a local socket; a later start hands its request over that
// socket to the running one and ends.
//
// The socket lives in "com.quillnest.app" inside the user's runtime folder
// ($XDG_RUNTIME_DIR), a folder that only its owner may enter; the socket is
// owner-only too, and a connection from another user is dropped before it
// is read. Its name is derived from the configuration folder, so starts with
// other data (tests, a second profile) are instances of their own. A socket
// left behind by a crashed instance is detected (nobody answers) and replaced.
class SingleInstance final : public QObject
{
    Q_OBJECT
public:
    enum class Outcome {
        Primary,    // this start listens; requests arrive as requestReceived
        HandedOff,  // the running instance accepted the request: end with 0
        Standalone, // no usable socket folder: run without the guard
        Failed,     // an instance runs but did not accept the request
    };

    explicit SingleInstance(QString socketPath, QObject *parent = nullptr);
    ~SingleInstance() override;

    // "<runtime folder>/com.quillnest.app/instance-<hash of the configuration
    // folder>", or empty when the runtime folder is missing or not safe.
    static QString defaultSocketPath();

    // Hands `request` to a running instance, or becomes the running one.
    // `message` says why on Standalone and Failed.
    Outcome claimOrHandOff(const LaunchRequest &request, QString *message = nullptr);

    QString socketPath() const { return m_socketPath; }

    // How long a start waits for the running instance's answer, in ms.
    static constexpr int kAnswerTimeoutMs = 5000;
    // How long the running instance waits for a whole request, in ms.
    static constexpr int kRequestTimeoutMs = 3000;
    // Connections read at once. One more makes the instance drop the one
    // that has waited longest: a real start writes its request as soon as it
    // is connected, so only silent clients are old, and they cannot keep a
    // real start out.
    static constexpr int kMaxPendingConnections = 16;

Q_SIGNALS:
    void requestReceived(const App::LaunchRequest &request);

private:
    Outcome handOff(QLocalSocket &socket, const LaunchRequest &request, QString *message);
    bool listen(QString *message);
    void accept();
    void readRequest(QLocalSocket *socket);

    QString m_socketPath;
    QLocalServer *m_server = nullptr;
    QList<QLocalSocket *> m_reading; // oldest first
};

// True when `folder` is a real folder (not a link) of the current user that
// nobody else may write or enter; a folder of the user with wider rights is
// narrowed first.
bool makePrivateFolder(const QString &folder);

} // namespace App
