#include "backup/importstore.h"

#include "common/sqlvalues.h"
#include "db/database.h"

#include <QHash>

namespace Backup {

using Common::sqlValues;
using Common::textOrNull;

namespace {

struct ProjectRow
{
    static constexpr std::array kColumns{"id", "name"};
    ProjectChoice choice;
    static ProjectRow fromRow(const Db::Row &row) { return {{row.text(0), row.text(1)}}; }
};

struct ColumnRow
{
    static constexpr std::array kColumns{"id", "name", "is_default"};
    QString id;
    QString name;
    bool isDefault = false;
    static ColumnRow fromRow(const Db::Row &row) { return {row.text(0), row.text(1), row.flag(2)}; }
};

QString isoOr(const QDateTime &instant, const QString &fallback)
{
    return instant.isValid() ? instant.toUTC().toString(Qt::ISODateWithMs) : fallback;
}

int storeNotes(Db::Tx &tx, const QString &userId, const QList<ImportedNote> &notes)
{
    QHash<QString, QString> projects;
    for (const ProjectRow &row : tx.select<ProjectRow>(
             QStringLiteral("SELECT id, name FROM projects WHERE user_id = $1"), sqlValues(userId)))
        projects.insert(row.choice.name.toLower(), row.choice.id);
    const QString now = Db::nowIso();
    for (const ImportedNote &note : notes) {
        const QString project = projects.value(note.project.toLower());
        const QString created = isoOr(note.created, now);
        tx.execute(
            QStringLiteral("INSERT INTO notes (id, user_id, project_id, title, content, pinned, created_at, "
                           "updated_at) VALUES ($1,$2,$3,$4,$5,$6,$7,$8)"),
            sqlValues(Db::newId(), userId, textOrNull(project), note.title, note.html, note.pinned ? 1 : 0,
                      created, isoOr(note.updated, created)));
    }
    return int(notes.size());
}

int storeTodos(Db::Tx &tx, const QString &userId, const QString &projectId, const QList<ImportedTodo> &todos)
{
    const QVariant owner =
        tx.value(QStringLiteral("SELECT user_id FROM projects WHERE id = $1"), sqlValues(projectId));
    if (owner.toString() != userId)
        throw ImportError(QObject::tr("The project is no longer there."));
    const QList<ColumnRow> columns = tx.select<ColumnRow>(
        QStringLiteral(
            "SELECT id, name, is_default FROM project_columns WHERE project_id = $1 ORDER BY sort_order"),
        sqlValues(projectId));
    if (columns.isEmpty())
        throw ImportError(QObject::tr("The project has no columns to put tasks in."));
    QString open = columns.first().id;
    QString finished = columns.last().id;
    for (const ColumnRow &column : columns) {
        if (column.isDefault)
            open = column.id;
        if (column.name.compare(QLatin1String("Done"), Qt::CaseInsensitive) == 0)
            finished = column.id;
    }
    QHash<QString, int> next;
    const auto nextOrder = [&](const QString &column) {
        if (!next.contains(column))
            next[column] =
                tx.value(QStringLiteral("SELECT COALESCE(MAX(sort_order), -1) + 1 FROM todos WHERE "
                                        "column_id = $1"),
                         sqlValues(column))
                    .toInt();
        return next[column]++;
    };
    const QString now = Db::nowIso();
    for (const ImportedTodo &todo : todos) {
        const QString column = todo.done ? finished : open;
        tx.execute(QStringLiteral(
                       "INSERT INTO todos (id, project_id, column_id, user_id, title, description, priority, "
                       "due_date, completed_at, sort_order, created_at, updated_at) "
                       "VALUES ($1,$2,$3,$4,$5,$6,'medium',$7,$8,$9,$10,$10)"),
                   sqlValues(Db::newId(), projectId, column, userId, todo.title, textOrNull(todo.description),
                             textOrNull(todo.dueDate), todo.done ? QVariant(now) : QVariant(),
                             nextOrder(column), now));
    }
    return int(todos.size());
}

} // namespace

QCoro::Task<QList<ProjectChoice>> ImportStore::listProjects(QString userId)
{
    const QList<ProjectRow> rows = co_await m_db.select<ProjectRow>(
        QStringLiteral(
            "SELECT id, name FROM projects WHERE user_id = $1 AND archived = 0 ORDER BY name COLLATE NOCASE"),
        sqlValues(userId));
    QList<ProjectChoice> choices;
    for (const ProjectRow &row : rows)
        choices.append(row.choice);
    co_return choices;
}

QCoro::Task<int> ImportStore::importNotes(QString userId, QList<ImportedNote> notes)
{
    co_return co_await m_db.transaction([&](Db::Tx &tx) { return storeNotes(tx, userId, notes); });
}

QCoro::Task<int> ImportStore::importTodos(QString userId, QString projectId, QList<ImportedTodo> todos)
{
    co_return co_await m_db.transaction([&](Db::Tx &tx) { return storeTodos(tx, userId, projectId, todos); });
}

} // namespace Backup
