#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QStringList>
#include <QUrl>

// One HTTP answer as the tests look at it.
struct HttpAnswer
{
    int status = 0; // 0 when no HTTP answer came at all
    QByteArray body;
    QByteArray contentType;
    QJsonObject json() const; // empty when the body is not a JSON object
};

// The real quillnest-accounts executable on a free loopback port, stopped
// with SIGTERM when the object goes away.
class ServiceProcess final
{
public:
    ServiceProcess() = default;
    ~ServiceProcess();
    ServiceProcess(const ServiceProcess &) = delete;
    ServiceProcess &operator=(const ServiceProcess &) = delete;

    // Starts with --listen 127.0.0.1:0 --db dbPath plus extra arguments and
    // waits for the "listening on" line. False (with the reason in
    // errorText()) when the service did not come up.
    bool start(const QString &dbPath, const QStringList &extraArguments = {});
    // Sends SIGTERM and waits for a clean exit; true when it exited with 0.
    bool stop();

    // Everything the service wrote to stderr so far (its access log).
    QByteArray log();

    QUrl url(const QString &path) const;
    QString errorText() const { return m_error; }

    HttpAnswer post(const QString &path, const QByteArray &body);
    HttpAnswer get(const QString &path);

    // Runs the executable with the given arguments to completion (for start-up
    // failures); returns the exit code and fills stdErr.
    static int runToExit(const QStringList &arguments, QByteArray *stdErr);

private:
    HttpAnswer wait(class QNetworkReply *reply);

    QProcess m_process;
    QNetworkAccessManager m_network;
    int m_port = 0;
    QString m_error;
    QByteArray m_log;
};
