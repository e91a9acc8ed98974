#include "serviceprocess.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>

namespace {

// Upper bounds so a hung service fails the test instead of blocking ctest;
// never used as a measure of speed.
constexpr int kStartBoundMs = 30000;
constexpr int kRequestBoundMs = 30000;

const QString kExecutable = QStringLiteral(QUILLNEST_ACCOUNTS_EXE);

} // namespace

QJsonObject HttpAnswer::json() const
{
    return QJsonDocument::fromJson(body).object();
}

ServiceProcess::~ServiceProcess()
{
    stop();
}

bool ServiceProcess::start(const QString &dbPath, const QStringList &extraArguments)
{
    m_network.setProxy(QNetworkProxy::NoProxy);
    m_process.setProgram(kExecutable);
    m_process.setArguments(QStringList{QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"),
                                       QStringLiteral("--db"), dbPath} +
                           extraArguments);
    m_process.start();
    if (!m_process.waitForStarted(kStartBoundMs)) {
        m_error = m_process.errorString();
        return false;
    }
    QByteArray line;
    while (!line.endsWith('\n')) {
        if (!m_process.waitForReadyRead(kStartBoundMs)) {
            m_error = QStringLiteral("no \"listening on\" line; exit code %1; stderr: %2")
                          .arg(m_process.exitCode())
                          .arg(QString::fromUtf8(log()));
            return false;
        }
        line += m_process.readLine();
    }
    static const QRegularExpression pattern(QStringLiteral("^listening on 127\\.0\\.0\\.1:(\\d+)\\n$"));
    const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(line));
    if (!match.hasMatch()) {
        m_error = QStringLiteral("unexpected first line: ") + QString::fromUtf8(line);
        return false;
    }
    m_port = match.captured(1).toInt();
    return m_port > 0;
}

bool ServiceProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    m_process.terminate();
    const bool finished = m_process.waitForFinished(kStartBoundMs);
    if (!finished) {
        m_process.kill();
        m_process.waitForFinished(kStartBoundMs);
    }
    log();
    return finished && m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
}

QByteArray ServiceProcess::log()
{
    m_log += m_process.readAllStandardError();
    return m_log;
}

QUrl ServiceProcess::url(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path));
}

HttpAnswer ServiceProcess::post(const QString &path, const QByteArray &body)
{
    QNetworkRequest request(url(path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setTransferTimeout(kRequestBoundMs);
    return wait(m_network.post(request, body));
}

HttpAnswer ServiceProcess::get(const QString &path)
{
    QNetworkRequest request(url(path));
    request.setTransferTimeout(kRequestBoundMs);
    return wait(m_network.get(request));
}

HttpAnswer ServiceProcess::wait(QNetworkReply *reply)
{
    if (!reply->isFinished()) {
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    HttpAnswer answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.body = reply->readAll();
    answer.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    reply->deleteLater();
    return answer;
}

int ServiceProcess::runToExit(const QStringList &arguments, QByteArray *stdErr)
{
    QProcess process;
    process.start(kExecutable, arguments);
    if (!process.waitForFinished(kStartBoundMs)) {
        process.kill();
        process.waitForFinished(kStartBoundMs);
        return -1;
    }
    if (stdErr)
        *stdErr = process.readAllStandardError();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}
