#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace Host {

// Whole-file reads and atomic writes of a settings-store file that never
// follow a symbolic link: a link planted in the data folder would otherwise
// send the write (or the read) anywhere on disk. Both throw
// Bridge::BridgeError with the reason in words ("disk full", "is a symbolic
// link", ...).

// The file's bytes, or nullopt when it does not exist.
std::optional<QByteArray> readStoreFile(const QString &path);

// Writes a temporary file beside `path`, flushes it to disk and renames it
// over `path`, so a crash leaves either the old or the new content.
void writeStoreFile(const QString &path, const QByteArray &content);

} // namespace Host
