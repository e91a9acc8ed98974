#pragma once

#include "bridge/args.h"

#include <QJsonValue>

namespace Mail {

QJsonValue fetchMessages(const Bridge::Args &args);
QJsonValue searchMessages(const Bridge::Args &args);
QJsonValue fetchBody(const Bridge::Args &args);

} // namespace Mail
