#pragma once

#include <QCoroTask>
#include <QString>

namespace Db {
class Database;
}

namespace Shell {

// What the host knows about the database file and the folder that holds it.
struct DatabaseFileFacts
{
    QString filePath;   // .../com.quillnest.app/quillnest.db
    QString folderPath; // the folder that holds it
    QString revealPath; // what "Open data folder" shows: the file, or the nearest folder that exists
    bool folderExists = false;
    bool folderWritable = false;
    bool fileExists = false;
    bool fileWritable = false;
};

// What the "Quillnest cannot open its database" screen says and offers.
struct DatabaseProblem
{
    QString path;
    QString cause;              // in plain words
    QString detail;             // the database's own words
    bool canStartFresh = false; // moving the file aside and starting anew would work
};

// Turns the failure's own text and the file facts into the screen's words.
DatabaseProblem describeDatabaseProblem(const QString &detail, const DatabaseFileFacts &facts);

// The host's side of the screen: the file facts, and moving a broken file
// aside. Never deletes anything.
class DatabaseFiles
{
public:
    virtual ~DatabaseFiles() = default;
    virtual DatabaseFileFacts facts() const = 0;
    // Renames the database file (and its -wal and -shm companions) to
    // "<name>.broken-<UTC time>"; returns the new path of the file. The
    // database must be closed. Throws std::runtime_error in plain words.
    virtual QString moveAside() = 0;
};

// Opening a database does not show that it cannot be written (a read-only
// file or folder): this write that changes nothing does. Throws on failure.
QCoro::Task<void> checkWritable(Db::Database &db);

} // namespace Shell
