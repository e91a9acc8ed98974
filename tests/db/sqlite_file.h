#pragma once

#include <QJsonArray>
#include <QList>
#include <QString>
#include <QVariant>

struct sqlite3;

// A real SQLite file opened with the C API, for checking what the schema step
// leaves behind. Placeholders are $1, $2 ... bound by number, as the
// application's database service binds them.
class SqliteFile final
{
public:
    explicit SqliteFile(const QString &path);
    ~SqliteFile();
    SqliteFile(const SqliteFile &) = delete;
    SqliteFile &operator=(const SqliteFile &) = delete;

    bool isOpen() const { return m_db != nullptr; }

    // Runs one statement to its end; on failure returns false and the
    // engine's message in *error.
    bool execute(const QString &sql, const QJsonArray &values = {}, QString *error = nullptr);

    // Every row of a query; INTEGER as qlonglong, REAL as double, TEXT as
    // QString, NULL as an invalid QVariant. Fails the current test on error.
    QList<QVariantList> rows(const QString &sql, const QJsonArray &values = {});

    // The first column of the first row, or an invalid QVariant.
    QVariant scalar(const QString &sql, const QJsonArray &values = {});

    // Every column of a table as "name|type|notnull|default|pk".
    QStringList columns(const QString &table);

    // Runs the whole schema step as the start-up does: failures of tolerated
    // statements are swallowed; the first failure of any other aborts the step
    // and its message is returned. Empty on success.
    QString applySchema();

    // Schema entries and every table's rows in a stable text form, for
    // comparing a database before and after a change.
    QString dump();

private:
    sqlite3 *m_db = nullptr;
};
