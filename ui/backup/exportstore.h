#pragma once

#include "backup/csvtable.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <optional>

namespace Db {
class Database;
}

namespace Backup {

// One note as the export writes it.
struct ExportNote
{
    QString title;
    QString html;
    bool pinned = false;
    QDateTime created;
    QDateTime updated;
    std::optional<QString> project;
};

// Everything of one user that the export writes, read in one go.
struct ExportData
{
    CsvTable projects;
    CsvTable tasks;
    CsvTable timeEntries;
    CsvTable transactions;
    CsvTable leads;
    QList<ExportNote> notes;
};

// Reads a user's rows for the export (SQL only, one connection, so the
// tables agree with each other).
class ExportStore final
{
public:
    explicit ExportStore(Db::Database &db) : m_db(db) {}
    QCoro::Task<ExportData> read(QString userId);

private:
    Db::Database &m_db;
};

// A stored instant (ISO 8601 or the database default YYYY-MM-DD HH:MM:SS,
// both UTC) as ISO 8601 UTC text; anything else unchanged.
QVariant isoInstant(const QVariant &stored);

} // namespace Backup
