#include "shell/databaseproblem.h"

#include "db/database.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace Shell {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("DatabaseProblem", text);
}

// SQLite's primary result code from the database service's text
// "error returned from database: (code: 1032) ...": extended codes keep the
// primary one in their low byte. -1 when the text carries none.
int primaryCode(const QString &detail)
{
    static const QRegularExpression pattern(QStringLiteral("\\(code: (\\d+)\\)"));
    const QRegularExpressionMatch match = pattern.match(detail);
    return match.hasMatch() ? match.captured(1).toInt() & 0xff : -1;
}

} // namespace

DatabaseProblem describeDatabaseProblem(const QString &detail, const DatabaseFileFacts &facts)
{
    DatabaseProblem problem;
    problem.path = facts.filePath;
    problem.detail = detail;
    // 8 READONLY, 11 CORRUPT, 26 NOTADB.
    const int code = primaryCode(detail);
    if (!facts.folderExists) {
        problem.cause = tr("The folder for Quillnest's data does not exist and cannot be created. "
                           "Check that the folder above it can be written to.");
    } else if (!facts.folderWritable) {
        problem.cause =
            tr("The folder that holds the database is read-only, so Quillnest cannot save anything. "
               "Allow writing to the folder and try again.");
    } else if ((facts.fileExists && !facts.fileWritable) || code == 8) {
        problem.cause = tr("The database file is read-only, so Quillnest cannot save your changes. "
                           "Allow writing to the file and try again, or start with a new database.");
        problem.canStartFresh = facts.fileExists;
    } else if (code == 26) {
        problem.cause =
            tr("The file is not a Quillnest database: it was overwritten by something else or is damaged.");
        problem.canStartFresh = true;
    } else if (code == 11) {
        problem.cause = tr("The database file is damaged: parts of it are missing or broken, "
                           "for example after it was cut short.");
        problem.canStartFresh = true;
    } else {
        problem.cause = tr("The database file cannot be opened.");
        problem.canStartFresh = facts.fileExists;
    }
    return problem;
}

QCoro::Task<void> checkWritable(Db::Database &db)
{
    // Takes the write lock like any change, and changes no row.
    co_await db.execute(QStringLiteral("UPDATE users SET id = id WHERE 0"));
}

} // namespace Shell
