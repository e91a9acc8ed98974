#include "mail/mailservice.h"

#include "bridge/args.h"
#include "bridge/bridgeerror.h"
#include "mail/foldercommands.h"
#include "mail/imapsession.h"
#include "mail/messagecommands.h"
#include "mail/sendcommand.h"
#include "mail/sessionpool.h"
#include "mail/statecommands.h"

#include <utility>

namespace Mail {

namespace {

using Handler = QJsonValue (*)(const Bridge::Args &);

const std::pair<QString, Handler> kCommands[] = {
    {QStringLiteral("mail_list_folders"), listFolders},
    {QStringLiteral("mail_folder_status"), folderStatus},
    {QStringLiteral("mail_fetch_messages"), fetchMessages},
    {QStringLiteral("mail_search"), searchMessages},
    {QStringLiteral("mail_fetch_body"), fetchBody},
    {QStringLiteral("mail_mark_read"), markRead},
    {QStringLiteral("mail_flag_message"), flagMessage},
    {QStringLiteral("mail_move_message"), moveMessage},
    {QStringLiteral("mail_delete_message"), deleteMessage},
    {QStringLiteral("mail_permanent_delete"), permanentDelete},
    {QStringLiteral("mail_create_folder"), createFolder},
    {QStringLiteral("mail_delete_folder"), deleteFolder},
    {QStringLiteral("mail_test_connection"), testConnection},
    {QStringLiteral("mail_send"), sendMail},
};

} // namespace

const QStringList &commandNames()
{
    static const QStringList names = [] {
        QStringList out;
        for (const auto &command : kCommands)
            out.append(command.first);
        return out;
    }();
    return names;
}

QJsonValue runCommand(const QString &name, const QJsonObject &args)
{
    for (const auto &command : kCommands) {
        if (command.first != name)
            continue;
        const Bridge::Args commandArgs(name, args);
        try {
            return command.second(commandArgs);
        } catch (const StaleSessionError &) {
            // The reused session had died while it waited and nothing was
            // done on it: once more on a new one.
        }
        const FreshSessionScope fresh;
        try {
            return command.second(commandArgs);
        } catch (const StaleSessionError &e) {
            throw Bridge::BridgeError(e.message()); // new sessions are never marked reused
        }
    }
    throw Bridge::BridgeError(QStringLiteral("Command %1 not found").arg(name));
}

} // namespace Mail
