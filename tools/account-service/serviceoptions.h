#pragma once

#include "listenaddress.h"

#include <QString>
#include <QStringList>

namespace Accounts {

// The command line: --listen HOST:PORT --db FILE [--manifest FILE].
struct ServiceOptions
{
    ListenAddress listen;
    QString databasePath;
    QString manifestPath; // empty: GET /update.json answers 404

    // Throws UsageError with the reason; the first element is the program name.
    static ServiceOptions parse(const QStringList &arguments);

    static const char *usage();
};

} // namespace Accounts
