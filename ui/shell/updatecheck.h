#pragma once

#include "common/updateavailability.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <optional>

namespace Host {
class CommandBridge;
}

namespace Shell {

using UpdateInfo = Common::UpdateInfo;

// The manifest's platform key for the platform this build runs on.
QString updatePlatformKey();

// The update-manifest URL: $QUILLNEST_UPDATE_URL when set, else the address
// the build was configured with.
QString updateManifestUrl();

// 1 when `a` is newer, -1 when older, 0 when equal. Dot-separated numbers;
// a piece that is not a number counts as 0, a missing one too.
int compareVersions(const QString &a, const QString &b);

// The update a manifest offers over `ownVersion`, or nothing when it offers
// nothing newer. Throws std::runtime_error for a manifest that cannot be read.
std::optional<UpdateInfo> updateFromManifest(const QByteArray &manifest, const QString &ownVersion);

// Asks the manifest endpoint once. Never fails: a non-2xx answer gives
// nothing; any other failure gives nothing and one "Update check failed:"
// line in the diagnostic log.
QCoro::Task<std::optional<UpdateInfo>> checkForUpdate(Host::CommandBridge &bridge, QString manifestUrl);

} // namespace Shell
