#pragma once

#include "db/partialupdate.h"
#include "notes/records.h"

#include <QCoroTask>
#include <optional>

namespace Db {
class Database;
}

namespace Notes {

// The fields of a note a partial update may change.
struct NotePatch
{
    static constexpr const char *kTable = "notes";
    static constexpr bool kHasUpdatedAt = true;

    Db::Set<QString> title;
    Db::SetNullable<QString> content;
    Db::SetNullable<QString> projectId;
    Db::Set<bool> pinned;
    Db::SetNullable<QString> color;

    void apply(Db::UpdateBuilder &update) const
    {
        update.set("title", title);
        update.set("content", content);
        update.set("project_id", projectId);
        update.set("pinned", pinned);
        update.set("color", color);
    }
};

// The user's notes: list (all, without project, one project), create,
// partial update and delete. SQL only.
class NoteStore final
{
public:
    explicit NoteStore(Db::Database &db) : m_db(db) {}

    // Pinned first, then the most recently updated.
    QCoro::Task<QList<Note>> listNotes(QString userId, NoteFilter filter);
    // A note called `title`, in `projectId` (empty: none), content null.
    QCoro::Task<Note> createNote(QString userId, QString title, QString projectId);
    // The updated_at written, or nothing when the patch changes no field.
    QCoro::Task<std::optional<QDateTime>> updateNote(QString noteId, NotePatch patch);
    QCoro::Task<void> deleteNote(QString noteId);

private:
    Db::Database &m_db;
};

} // namespace Notes
