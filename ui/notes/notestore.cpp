#include "notes/notestore.h"

#include "common/clock.h"
#include "common/sqlvalues.h"
#include "db/database.h"

namespace Notes {

using Common::sqlValues;

namespace {

struct ListStatement
{
    QString sql;
    Db::Params values;
};

ListStatement listStatement(const QString &userId, const NoteFilter &filter)
{
    ListStatement statement{QStringLiteral("SELECT * FROM notes WHERE user_id = $1"), sqlValues(userId)};
    if (filter.kind == NoteFilter::Kind::WithoutProject) {
        statement.sql += QStringLiteral(" AND project_id IS NULL");
    } else if (filter.kind == NoteFilter::Kind::Project) {
        statement.sql += QStringLiteral(" AND project_id = $2");
        statement.values.append(filter.projectId);
    }
    statement.sql += QStringLiteral(" ORDER BY pinned DESC, updated_at DESC");
    return statement;
}

} // namespace

QCoro::Task<QList<Note>> NoteStore::listNotes(QString userId, NoteFilter filter)
{
    const ListStatement statement = listStatement(userId, filter);
    co_return co_await m_db.select<Note>(statement.sql, statement.values);
}

QCoro::Task<Note> NoteStore::createNote(QString userId, QString title, QString projectId)
{
    Note note;
    note.id = Db::newId();
    note.userId = userId;
    note.projectId = projectId;
    note.title = title;
    const QString now = Common::Clock::nowIso();
    note.createdAt = note.updatedAt = QDateTime::fromString(now, Qt::ISODateWithMs);
    note.refreshDerivedText();
    const Db::Params values = sqlValues(note.id, userId, Common::textOrNull(projectId), title, now, now);
    co_await m_db.execute(QStringLiteral("INSERT INTO notes (id, user_id, project_id, title, created_at, "
                                         "updated_at) VALUES ($1,$2,$3,$4,$5,$6)"),
                          values);
    co_return note;
}

QCoro::Task<std::optional<QDateTime>> NoteStore::updateNote(QString noteId, NotePatch patch)
{
    const QString now = Common::Clock::nowIso();
    const std::optional<Db::UpdateStatement> statement = Db::buildUpdate(patch, noteId, now);
    if (!statement)
        co_return std::nullopt;
    co_await m_db.execute(statement->sql, statement->values);
    co_return QDateTime::fromString(now, Qt::ISODateWithMs);
}

QCoro::Task<void> NoteStore::deleteNote(QString noteId)
{
    co_await m_db.execute(QStringLiteral("DELETE FROM notes WHERE id = $1"), sqlValues(noteId));
}

} // namespace Notes
