#include "host/logging.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <cstdio>

Q_LOGGING_CATEGORY(lcStartup, "quillnest.startup")
Q_LOGGING_CATEGORY(lcBridge, "quillnest.bridge")
Q_LOGGING_CATEGORY(lcStore, "quillnest.store")
Q_LOGGING_CATEGORY(lcSql, "quillnest.sql")
Q_LOGGING_CATEGORY(lcHttp, "quillnest.http")
Q_LOGGING_CATEGORY(lcWindow, "quillnest.window")
Q_LOGGING_CATEGORY(lcAssets, "quillnest.assets")

namespace Host {

namespace {

QMutex logMutex;
constexpr qint64 kMaxLogBytes = 5 * 1024 * 1024;
QFile *logFile = nullptr;

const char *levelName(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return "debug";
    case QtInfoMsg:
        return "info";
    case QtWarningMsg:
        return "warning";
    case QtCriticalMsg:
        return "error";
    case QtFatalMsg:
        return "fatal";
    }
    return "log";
}

void writeLine(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const QByteArray line =
        QStringLiteral("%1 %2 %3: %4\n")
            .arg(QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs),
                 QString::fromLatin1(levelName(type)),
                 QString::fromLatin1(context.category ? context.category : "default"), message)
            .toUtf8();
    QMutexLocker lock(&logMutex);
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
    if (logFile) {
        logFile->write(line);
        logFile->flush();
    }
}

} // namespace

void installDiagnosticLog(const QString &logFilePath)
{
    {
        QMutexLocker lock(&logMutex);
        if (!logFile) {
            QDir().mkpath(QFileInfo(logFilePath).absolutePath());
            // One earlier generation is kept; the log never grows without end.
            if (QFileInfo(logFilePath).size() > kMaxLogBytes) {
                QFile::remove(logFilePath + QStringLiteral(".1"));
                QFile::rename(logFilePath, logFilePath + QStringLiteral(".1"));
            }
            auto *file = new QFile(logFilePath);
            if (file->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
                logFile = file;
            else
                delete file;
        }
    }
    qInstallMessageHandler(writeLine);
    if (!logFile)
        qCWarning(lcStartup).noquote()
            << "cannot write the log file" << logFilePath << "- logging to stderr only";
}

} // namespace Host
