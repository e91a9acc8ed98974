#pragma once

#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>

namespace Host {

inline constexpr char kProductName[] = "Quillnest";
inline constexpr char kVersion[] = "0.1.4";
inline constexpr char kAppIdentifier[] = "com.quillnest.app";

struct WindowConfig
{
    QString label = QStringLiteral("main");
    QString title = QString::fromLatin1(kProductName);
    QSize size{1200, 800};
    QSize minimumSize{800, 600};
};

// Compiled-in configuration, built once at start-up and read-only afterwards.
struct AppConfig
{
    QString productName;
    QString version;
    QString identifier;
    WindowConfig window;
    QSet<QString> grantedCommands;
    QStringList assetPaths;
};

// The fourteen application mail commands, in the order of their table.
const QStringList &mailCommandNames();

// The commands the window may call; anything else is refused by the bridge.
QSet<QString> grantedCommandSet();

// Builds the configuration; throws std::runtime_error when the compiled-in
// tables are inconsistent (an asset the window needs is missing or damaged).
AppConfig buildAppConfig();

// Builds it on a dedicated thread with an 8 MiB stack and joins it. Stops
// the process as start-up requires: "unable to create thread with 8MiB
// stack" when the thread cannot be made, exit status 101 when building fails.
AppConfig buildAppConfigOnLargeStack();

} // namespace Host
