#pragma once

#include <QByteArray>
#include <QJsonValue>

namespace Host {

// JSON text indented by two spaces per level, as the settings-store files are
// written (QJsonDocument only knows four).
QByteArray toPrettyJson(const QJsonValue &value);

} // namespace Host
