#pragma once

#include <QLoggingCategory>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcStartup)
Q_DECLARE_LOGGING_CATEGORY(lcBridge)
Q_DECLARE_LOGGING_CATEGORY(lcStore)
Q_DECLARE_LOGGING_CATEGORY(lcSql)
Q_DECLARE_LOGGING_CATEGORY(lcHttp)
Q_DECLARE_LOGGING_CATEGORY(lcWindow)
Q_DECLARE_LOGGING_CATEGORY(lcAssets)

namespace Host {

// Sends every log line to stderr and appends it to `logFilePath` (the folder
// is created when missing; when the file cannot be written only stderr gets
// the line). Passwords and message bodies are never handed to the log.
void installDiagnosticLog(const QString &logFilePath);

} // namespace Host
