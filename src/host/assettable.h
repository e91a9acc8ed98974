#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace Host {

// One Brotli-compressed asset inside the linked blob.
struct AssetEntry
{
    const char *path; // "style/theme.qss", "fonts/Inter-Regular.otf", "icons/folder.svg"
    unsigned offset;
    unsigned size;
};

const unsigned char *assetBlob();
const std::vector<AssetEntry> &assetEntries();

// The decompressed asset. Throws BridgeError "asset not found: <path>" when
// the table has no such path (a leading "/" is ignored).
QByteArray loadAsset(const QString &path);
bool hasAsset(const QString &path);
QStringList assetPaths();

} // namespace Host
