#include "serviceoptions.h"

namespace Accounts {

const char *ServiceOptions::usage()
{
    return "usage: quillnest-accounts --listen HOST:PORT --db FILE [--manifest FILE]\n"
           "  --listen HOST:PORT  loopback address to listen on; port 0 picks a free one\n"
           "  --db FILE           SQLite file holding the accounts (created when missing)\n"
           "  --manifest FILE     JSON file served at GET /update.json, re-read per request\n";
}

ServiceOptions ServiceOptions::parse(const QStringList &arguments)
{
    ServiceOptions options;
    bool haveListen = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &option = arguments.at(i);
        if (option != QLatin1String("--listen") && option != QLatin1String("--db") &&
            option != QLatin1String("--manifest"))
            throw UsageError("unknown argument \"" + option.toStdString() + "\"");
        if (i + 1 >= arguments.size() || arguments.at(i + 1).isEmpty())
            throw UsageError(option.toStdString() + " needs a value");
        const QString &value = arguments.at(++i);
        if (option == QLatin1String("--listen")) {
            options.listen = ListenAddress::parse(value);
            haveListen = true;
        } else if (option == QLatin1String("--db")) {
            options.databasePath = value;
        } else {
            options.manifestPath = value;
        }
    }
    if (!haveListen)
        throw UsageError("--listen HOST:PORT is required");
    if (options.databasePath.isEmpty())
        throw UsageError("--db FILE is required");
    return options;
}

} // namespace Accounts
