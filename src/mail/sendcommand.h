#pragma once

#include "bridge/args.h"

#include <QJsonValue>

namespace Mail {

QJsonValue sendMail(const Bridge::Args &args);

} // namespace Mail
