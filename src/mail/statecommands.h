#pragma once

#include "bridge/args.h"

#include <QJsonValue>

namespace Mail {

QJsonValue markRead(const Bridge::Args &args);
QJsonValue flagMessage(const Bridge::Args &args);
QJsonValue moveMessage(const Bridge::Args &args);
QJsonValue deleteMessage(const Bridge::Args &args);
QJsonValue permanentDelete(const Bridge::Args &args);

} // namespace Mail
