#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>
#include <stdexcept>

struct sqlite3;

namespace Backup {

// A snapshot could not be written or read; the text is in plain words and
// fit for a toast.
class SnapshotError final : public std::runtime_error
{
public:
    explicit SnapshotError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

// How much of the user's data a snapshot holds (all users of the file).
struct SnapshotCounts
{
    qint64 tasks = 0;
    qint64 notes = 0;
    qint64 events = 0;
    qint64 transactions = 0;
};

struct SnapshotInfo
{
    QString path;
    QDateTime takenAt; // UTC, from the file name
    qint64 bytes = 0;
    // Failed its integrity check: shown, never restored, never pruned.
    bool damaged = false;
    std::optional<SnapshotCounts> counts; // absent when the file cannot be read
};

// The folder beside the database that holds its snapshots.
QString backupFolderFor(const QString &databasePath);

// quillnest-20261216T205659Z.db for a UTC instant (seconds).
QString snapshotFileName(const QDateTime &takenAt);
// The instant a snapshot's file name carries (also for a ".damaged" file);
// nullopt for any other name.
std::optional<QDateTime> snapshotTime(const QString &fileName);

// The functions below do file and database work: call them on a worker,
// never on the UI thread. Snapshot work is serialised within the process.

// Writes a consistent copy of the database that `source` has open (VACUUM
// INTO, so concurrent writers neither block nor tear it) into `folder`
// (made 0700) as a 0600 file, checks it, and only then gives it its final
// name. On any failure nothing is left behind and older snapshots stay.
SnapshotInfo writeSnapshot(sqlite3 *source, const QString &folder, const QDateTime &now);
// The same from a read-only connection of its own to the database file.
SnapshotInfo writeSnapshotOf(const QString &databasePath, const QString &folder, const QDateTime &now);

// Empty when `PRAGMA integrity_check` of the file says "ok", otherwise what is wrong.
QString integrityProblem(const QString &path);

// Snapshots in the folder, newest first, with their sizes and counts.
QList<SnapshotInfo> listSnapshots(const QString &folder);

// Renames a snapshot that failed its check to "<name>.damaged"; returns the new path.
QString markDamaged(const QString &path);

// Applies the retention rule to the folder's sound snapshots; returns the
// paths removed.
QStringList pruneSnapshots(const QString &folder);

// Checks the snapshot and copies it beside the database as
// "<database>.restoring" (0600). Throws SnapshotError (and marks the
// snapshot damaged) when it fails its check.
QString stageRestore(const QString &snapshotPath, const QString &databasePath);
// With every connection closed: puts the staged copy in the database's
// place and drops the old file's write-ahead log and shared memory.
void swapInStaged(const QString &databasePath);

} // namespace Backup
