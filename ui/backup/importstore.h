#pragma once

#include "backup/importfiles.h"

#include <QCoroTask>
#include <QList>
#include <QString>

namespace Db {
class Database;
}

namespace Backup {

struct ProjectChoice
{
    QString id;
    QString name;
};

// Writes imported rows: each import is one transaction, so a failure leaves
// nothing half imported. SQL only.
class ImportStore final
{
public:
    explicit ImportStore(Db::Database &db) : m_db(db) {}

    // The user's projects that are not archived, by name.
    QCoro::Task<QList<ProjectChoice>> listProjects(QString userId);
    // Notes with a project name are linked to the user's project of that
    // name (case-insensitive) when there is one. Answers the notes stored.
    QCoro::Task<int> importNotes(QString userId, QList<ImportedNote> notes);
    // Tasks go at the end of the project's default column; done ones at the
    // end of its "Done" column (its last one when none is called so),
    // completed now. Throws when the project is not the user's.
    QCoro::Task<int> importTodos(QString userId, QString projectId, QList<ImportedTodo> todos);

private:
    Db::Database &m_db;
};

} // namespace Backup
