#pragma once

#include "bridge/args.h"

#include <QJsonValue>

namespace Mail {

QJsonValue listFolders(const Bridge::Args &args);
QJsonValue folderStatus(const Bridge::Args &args);
QJsonValue createFolder(const Bridge::Args &args);
QJsonValue deleteFolder(const Bridge::Args &args);
QJsonValue testConnection(const Bridge::Args &args);

} // namespace Mail
