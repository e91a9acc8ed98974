#include "backup/snapshotfiles.h"

#include "backup/retention.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QTimeZone>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Backup {

namespace {

constexpr char kPrefix[] = "quillnest-";
constexpr char kStampFormat[] = "yyyyMMdd'T'HHmmss'Z'";
constexpr char kDamagedSuffix[] = ".damaged";
// What the mail accounts' password column holds for a password kept in the keyring.
constexpr char kKeyringMarker[] = "keyring:quillnest-mail";

// Snapshots, restores and pruning touch the same folder: one at a time.
QMutex &folderLock()
{
    static QMutex lock;
    return lock;
}

// RAII for a connection opened here (never one of the pool's).
struct Connection
{
    sqlite3 *handle = nullptr;
    ~Connection() { sqlite3_close_v2(handle); }
};

QString sqliteText(sqlite3 *db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

// The plain words for a failed write into the backups folder, from the
// system's error number.
QString writeFailure(int error, const QString &folder, const QString &detail)
{
    if (error == ENOSPC || error == EDQUOT)
        return QObject::tr("The disk is full: the snapshot was not written. Older snapshots are kept.");
    if (error == EACCES || error == EPERM || error == EROFS || error == ENOTDIR || error == EISDIR)
        return QObject::tr("The backups folder %1 cannot be written to. Older snapshots are kept.")
            .arg(folder);
    return QObject::tr("The snapshot could not be written (%1). Older snapshots are kept.").arg(detail);
}

// The same from SQLite's primary result code.
QString sqliteWriteFailure(int code, const QString &folder, const QString &detail)
{
    if (code == SQLITE_FULL)
        return writeFailure(ENOSPC, folder, detail);
    if (code == SQLITE_READONLY || code == SQLITE_CANTOPEN || code == SQLITE_PERM)
        return writeFailure(EACCES, folder, detail);
    return writeFailure(0, folder, detail);
}

void openReadOnly(const QString &path, Connection &connection)
{
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &connection.handle,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK)
        throw SnapshotError(
            QObject::tr("%1 cannot be opened: %2")
                .arg(QFileInfo(path).fileName(), connection.handle ? sqliteText(connection.handle)
                                                                   : QString::fromUtf8(sqlite3_errstr(rc))));
    // A writer may hold the file briefly at a checkpoint; wait rather than fail (ms).
    sqlite3_busy_timeout(connection.handle, 5000);
}

// Runs one statement and hands each row's first column to `onRow`; answers
// the SQLite result code (SQLITE_DONE when all went well).
template <typename OnRow> int eachRow(sqlite3 *db, const char *sql, const QByteArray &bound, OnRow onRow)
{
    sqlite3_stmt *statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc != SQLITE_OK)
        return rc;
    if (!bound.isNull())
        sqlite3_bind_text(statement, 1, bound.constData(), int(bound.size()), SQLITE_TRANSIENT);
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
        onRow(statement);
    sqlite3_finalize(statement);
    return rc;
}

void syncFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// Makes the folder (0700) and checks that it takes files.
void prepareFolder(const QString &folder)
{
    if (!QDir().mkpath(folder))
        throw SnapshotError(writeFailure(EACCES, folder, QString()));
    ::chmod(QFile::encodeName(folder).constData(), S_IRWXU);
}

// Creates the empty file the snapshot is written into, 0600 from the start
// (VACUUM INTO accepts an empty file).
void createEmptyPrivateFile(const QString &path, const QString &folder)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                          S_IRUSR | S_IWUSR);
    if (fd < 0)
        throw SnapshotError(writeFailure(errno, folder, QString::fromUtf8(std::strerror(errno))));
    ::close(fd);
}

std::optional<SnapshotCounts> readCounts(const QString &path)
{
    try {
        Connection connection;
        openReadOnly(path, connection);
        SnapshotCounts counts;
        const int rc =
            eachRow(connection.handle,
                    "SELECT (SELECT COUNT(*) FROM todos), (SELECT COUNT(*) FROM notes),"
                    " (SELECT COUNT(*) FROM calendar_events), (SELECT COUNT(*) FROM finance_transactions)",
                    QByteArray(), [&](sqlite3_stmt *row) {
                        counts.tasks = sqlite3_column_int64(row, 0);
                        counts.notes = sqlite3_column_int64(row, 1);
                        counts.events = sqlite3_column_int64(row, 2);
                        counts.transactions = sqlite3_column_int64(row, 3);
                    });
        if (rc != SQLITE_DONE)
            return std::nullopt;
        return counts;
    } catch (const SnapshotError &) {
        return std::nullopt;
    }
}

SnapshotInfo describe(const QFileInfo &file)
{
    SnapshotInfo info;
    info.path = file.absoluteFilePath();
    info.takenAt = snapshotTime(file.fileName()).value_or(QDateTime());
    info.bytes = file.size();
    info.damaged = file.fileName().endsWith(QLatin1String(kDamagedSuffix));
    if (!info.damaged)
        info.counts = readCounts(info.path);
    return info;
}

QString freeName(const QString &folder, QDateTime takenAt)
{
    // Two snapshots within one second: the later one takes the next second.
    while (
        QFileInfo::exists(QDir(folder).filePath(snapshotFileName(takenAt))) ||
        QFileInfo::exists(QDir(folder).filePath(snapshotFileName(takenAt) + QLatin1String(kDamagedSuffix))))
        takenAt = takenAt.addSecs(1);
    return QDir(folder).filePath(snapshotFileName(takenAt));
}

// Mail passwords belong in the keyring; the column holds only its marker.
// Rows from before the keyring may still hold a password in the clear: a
// snapshot never keeps it (after a restore such an account asks for its
// password again). secure_delete overwrites the old bytes instead of leaving
// them in free pages.
void dropClearPasswords(const QString &path, const QString &folder)
{
    Connection connection;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &connection.handle,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
        throw SnapshotError(sqliteWriteFailure(SQLITE_CANTOPEN, folder, sqliteText(connection.handle)));
    bool hasTable = false;
    eachRow(connection.handle, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'mail_accounts'",
            QByteArray(), [&](sqlite3_stmt *) { hasTable = true; });
    if (!hasTable)
        return;
    eachRow(connection.handle, "PRAGMA secure_delete = ON", QByteArray(), [](sqlite3_stmt *) {});
    const int rc = eachRow(connection.handle, "UPDATE mail_accounts SET password = '' WHERE password <> ?1",
                           QByteArray(kKeyringMarker), [](sqlite3_stmt *) {});
    if (rc != SQLITE_DONE)
        throw SnapshotError(
            sqliteWriteFailure(sqlite3_errcode(connection.handle), folder, sqliteText(connection.handle)));
}

SnapshotInfo writeLocked(sqlite3 *source, const QString &folder, const QDateTime &now)
{
    prepareFolder(folder);
    const QString target = freeName(folder, now);
    const QString part = target + QStringLiteral(".part");
    QFile::remove(part);
    createEmptyPrivateFile(part, folder);
    struct RemovePart
    {
        const QString &path;
        bool keep = false;
        ~RemovePart()
        {
            if (!keep)
                QFile::remove(path);
        }
    } cleanup{part};

    const int rc = eachRow(source, "VACUUM INTO ?1", QFile::encodeName(part), [](sqlite3_stmt *) {});
    if (rc != SQLITE_DONE) {
        const int extended = sqlite3_extended_errcode(source);
        const int primary = extended & 0xff;
        throw SnapshotError(sqliteWriteFailure(primary, folder, sqliteText(source)));
    }
    dropClearPasswords(part, folder);
    syncFile(part);
    const QString problem = integrityProblem(part);
    if (!problem.isEmpty())
        throw SnapshotError(QObject::tr("The snapshot failed its check (%1) and was not kept.").arg(problem));
    if (::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) != 0)
        throw SnapshotError(writeFailure(errno, folder, QString::fromUtf8(std::strerror(errno))));
    cleanup.keep = true;
    syncFile(folder);
    return describe(QFileInfo(target));
}

} // namespace

QString backupFolderFor(const QString &databasePath)
{
    return QFileInfo(databasePath).absoluteDir().filePath(QStringLiteral("backups"));
}

QString snapshotFileName(const QDateTime &takenAt)
{
    return QLatin1String(kPrefix) + takenAt.toUTC().toString(QLatin1String(kStampFormat)) +
           QStringLiteral(".db");
}

std::optional<QDateTime> snapshotTime(const QString &fileName)
{
    static const QRegularExpression pattern(QStringLiteral("^quillnest-(\\d{8}T\\d{6}Z)\\.db(\\.damaged)?$"));
    const QRegularExpressionMatch match = pattern.match(fileName);
    if (!match.hasMatch())
        return std::nullopt;
    QDateTime instant = QDateTime::fromString(match.captured(1), QLatin1String(kStampFormat));
    if (!instant.isValid())
        return std::nullopt;
    instant.setTimeZone(QTimeZone::utc());
    return instant;
}

SnapshotInfo writeSnapshot(sqlite3 *source, const QString &folder, const QDateTime &now)
{
    const QMutexLocker locker(&folderLock());
    return writeLocked(source, folder, now);
}

SnapshotInfo writeSnapshotOf(const QString &databasePath, const QString &folder, const QDateTime &now)
{
    Connection connection;
    openReadOnly(databasePath, connection);
    return writeSnapshot(connection.handle, folder, now);
}

QString integrityProblem(const QString &path)
{
    try {
        Connection connection;
        openReadOnly(path, connection);
        QStringList lines;
        const int rc =
            eachRow(connection.handle, "PRAGMA integrity_check", QByteArray(), [&](sqlite3_stmt *row) {
                lines.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(row, 0))));
            });
        if (rc != SQLITE_DONE)
            return sqliteText(connection.handle);
        if (lines == QStringList{QStringLiteral("ok")})
            return QString();
        return lines.mid(0, 3).join(QStringLiteral("; "));
    } catch (const SnapshotError &error) {
        return error.message();
    }
}

QList<SnapshotInfo> listSnapshots(const QString &folder)
{
    QList<SnapshotInfo> snapshots;
    const QFileInfoList files =
        QDir(folder).entryInfoList(QStringList{QStringLiteral("quillnest-*")}, QDir::Files);
    for (const QFileInfo &file : files) {
        if (snapshotTime(file.fileName()))
            snapshots.append(describe(file));
    }
    std::sort(snapshots.begin(), snapshots.end(),
              [](const SnapshotInfo &a, const SnapshotInfo &b) { return a.takenAt > b.takenAt; });
    return snapshots;
}

QString markDamaged(const QString &path)
{
    if (path.endsWith(QLatin1String(kDamagedSuffix)))
        return path;
    const QString marked = path + QLatin1String(kDamagedSuffix);
    QFile::rename(path, marked);
    return marked;
}

QStringList pruneSnapshots(const QString &folder)
{
    const QMutexLocker locker(&folderLock());
    QList<QFileInfo> sound;
    QList<QDateTime> takenAt;
    const QFileInfoList files =
        QDir(folder).entryInfoList(QStringList{QStringLiteral("quillnest-*.db")}, QDir::Files);
    for (const QFileInfo &file : files) {
        if (const std::optional<QDateTime> instant = snapshotTime(file.fileName())) {
            sound.append(file);
            takenAt.append(*instant);
        }
    }
    const QList<int> keep = snapshotsToKeep(takenAt);
    QStringList removed;
    for (int index = 0; index < sound.size(); ++index) {
        if (keep.contains(index))
            continue;
        if (QFile::remove(sound[index].absoluteFilePath()))
            removed.append(sound[index].absoluteFilePath());
    }
    return removed;
}

QString stageRestore(const QString &snapshotPath, const QString &databasePath)
{
    const QMutexLocker locker(&folderLock());
    if (snapshotPath.endsWith(QLatin1String(kDamagedSuffix)))
        throw SnapshotError(QObject::tr("This snapshot is damaged and cannot be restored."));
    const QString problem = integrityProblem(snapshotPath);
    if (!problem.isEmpty()) {
        markDamaged(snapshotPath);
        throw SnapshotError(
            QObject::tr(
                "The snapshot failed its check (%1); it was marked as damaged and nothing was restored.")
                .arg(problem));
    }
    const QString staged = databasePath + QStringLiteral(".restoring");
    QFile::remove(staged);
    const QString folder = QFileInfo(databasePath).absolutePath();
    createEmptyPrivateFile(staged, folder);
    QFile in(snapshotPath);
    QFile out(staged);
    bool copied = in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    // Copied in 1 MiB pieces so memory stays flat for large files.
    while (copied && !in.atEnd()) {
        const QByteArray piece = in.read(1 << 20);
        copied = !piece.isEmpty() && out.write(piece) == piece.size();
    }
    copied = copied && out.flush();
    out.close();
    if (!copied) {
        QFile::remove(staged);
        throw SnapshotError(
            QObject::tr("The snapshot could not be copied beside the database (%1); nothing was restored.")
                .arg(out.errorString()));
    }
    syncFile(staged);
    return staged;
}

void swapInStaged(const QString &databasePath)
{
    const QMutexLocker locker(&folderLock());
    const QString staged = databasePath + QStringLiteral(".restoring");
    // The old file's log and shared memory belong to the old file: left in
    // place they would be replayed into the restored one.
    for (const char *companion : {"-wal", "-shm", "-journal"})
        QFile::remove(databasePath + QLatin1String(companion));
    if (::rename(QFile::encodeName(staged).constData(), QFile::encodeName(databasePath).constData()) != 0)
        throw SnapshotError(QObject::tr("The restored file could not take the database's place: %1")
                                .arg(QString::fromUtf8(std::strerror(errno))));
    syncFile(QFileInfo(databasePath).absolutePath());
}

} // namespace Backup
