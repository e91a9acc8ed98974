#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

namespace Host {
class CommandBridge;
}

namespace MailView {

// The mail page's small files in the settings store: a file is opened by
// its path and then addressed by the resource id the store answers.
QCoro::Task<double> openSettingsFile(Host::CommandBridge &bridge, QString path);
QJsonObject settingsFileArgs(double rid);
QJsonObject settingsKeyArgs(double rid, const QString &key);

} // namespace MailView
