#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>

namespace Mail {
// The fourteen command names, in the order of the command table.
const QStringList &commandNames();
// Runs one command synchronously on the calling thread (the host calls it on a
// worker of its blocking pool). Returns the JSON result or throws
// Bridge::BridgeError carrying the one error string.
QJsonValue runCommand(const QString &name, const QJsonObject &args);
} // namespace Mail
