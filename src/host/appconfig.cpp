#include "host/appconfig.h"

#include "host/assettable.h"

#include <cstdio>
#include <cstdlib>
#include <pthread.h>
#include <stdexcept>

namespace Host {

const QStringList &mailCommandNames()
{
    static const QStringList names = {
        QStringLiteral("mail_list_folders"),    QStringLiteral("mail_folder_status"),
        QStringLiteral("mail_fetch_messages"),  QStringLiteral("mail_fetch_body"),
        QStringLiteral("mail_search"),          QStringLiteral("mail_send"),
        QStringLiteral("mail_test_connection"), QStringLiteral("mail_mark_read"),
        QStringLiteral("mail_flag_message"),    QStringLiteral("mail_move_message"),
        QStringLiteral("mail_delete_message"),  QStringLiteral("mail_permanent_delete"),
        QStringLiteral("mail_create_folder"),   QStringLiteral("mail_delete_folder"),
    };
    return names;
}

QSet<QString> grantedCommandSet()
{
    QSet<QString> granted;
    for (const QString &name : mailCommandNames())
        granted.insert(name);
    const auto plugin = [&granted](const char *service, std::initializer_list<const char *> commands) {
        for (const char *command : commands)
            granted.insert(
                QStringLiteral("plugin:%1|%2").arg(QLatin1String(service), QLatin1String(command)));
    };
    plugin("sql", {"load", "execute", "select", "close"});
    plugin("store", {"load", "get_store", "get", "set", "has", "delete", "clear", "reset", "keys", "values",
                     "entries", "length", "reload", "save"});
    plugin("http", {"fetch", "fetch_send", "fetch_read_body", "fetch_cancel", "fetch_cancel_body"});
    plugin("opener", {"open_url", "reveal_item_in_dir"});
    plugin("event", {"listen", "unlisten", "emit", "emit_to"});
    plugin("window-state", {"save_window_state", "restore_state", "filename"});
    plugin("resources", {"close"});
    plugin("app", {"version", "name", "identifier"});
    return granted;
}

AppConfig buildAppConfig()
{
    AppConfig config;
    config.productName = QString::fromLatin1(kProductName);
    config.version = QString::fromLatin1(kVersion);
    config.identifier = QString::fromLatin1(kAppIdentifier);
    config.grantedCommands = grantedCommandSet();
    config.assetPaths = assetPaths();
    // The window cannot be drawn without its style sheet: a build that lost it is broken.
    if (!hasAsset(QStringLiteral("style/theme.qss")))
        throw std::runtime_error("asset table has no style sheet");
    return config;
}

namespace {

struct BuildJob
{
    AppConfig config;
    std::string error;
    bool ok = false;
};

void *buildOnThread(void *argument)
{
    auto *job = static_cast<BuildJob *>(argument);
    try {
        job->config = buildAppConfig();
        job->ok = true;
    } catch (const std::exception &e) {
        job->error = e.what();
    }
    return nullptr;
}

} // namespace

AppConfig buildAppConfigOnLargeStack()
{
    constexpr size_t kStackBytes = 8 * 1024 * 1024;
    BuildJob job;
    pthread_attr_t attributes;
    pthread_t thread;
    if (pthread_attr_init(&attributes) != 0 || pthread_attr_setstacksize(&attributes, kStackBytes) != 0 ||
        pthread_create(&thread, &attributes, buildOnThread, &job) != 0) {
        std::fprintf(stderr, "unable to create thread with 8MiB stack\n");
        std::abort();
    }
    pthread_attr_destroy(&attributes);
    pthread_join(thread, nullptr);
    if (!job.ok) {
        std::fprintf(stderr, "error while creating the application configuration: %s\n", job.error.c_str());
        std::exit(101);
    }
    return std::move(job.config);
}

} // namespace Host
