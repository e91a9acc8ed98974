#pragma once

#include "db/partialupdate.h"
#include "projects/records.h"

#include <QCoroTask>
#include <optional>

namespace Db {
class Database;
}

namespace Projects {

// The fields of a project a partial update may change.
struct ProjectPatch
{
    static constexpr const char *kTable = "projects";
    static constexpr bool kHasUpdatedAt = true;

    Db::Set<QString> name;
    Db::SetNullable<QString> description;
    Db::Set<QString> color;
    Db::Set<bool> archived;
    Db::Set<int> sortOrder;

    void apply(Db::UpdateBuilder &update) const
    {
        update.set("name", name);
        update.set("description", description);
        update.set("color", color);
        update.set("archived", archived);
        update.set("sort_order", sortOrder);
    }
};

// The user's projects: list, read, create (with its board columns and its
// project calendar), partial update and delete. SQL only; every statement is
// scoped by the user's id where the table carries one.
class ProjectStore final
{
public:
    explicit ProjectStore(Db::Database &db) : m_db(db) {}

    // Active and archived projects together, by sort_order, newest first on ties.
    QCoro::Task<QList<Project>> listProjects(QString userId);
    QCoro::Task<std::optional<Project>> getProject(QString projectId, QString userId);
    QCoro::Task<Project> createProject(QString userId, QString name, QString description, QString color);
    QCoro::Task<void> updateProject(QString projectId, QString userId, ProjectPatch patch);
    QCoro::Task<void> deleteProject(QString projectId, QString userId);

private:
    Db::Database &m_db;
};

// The three columns every new project starts with.
struct DefaultColumn
{
    const char *name;
    const char *color;
    bool isDefault;
};
inline constexpr DefaultColumn kDefaultColumns[] = {
    {"Todo", "#6366f1", false},
    {"In Progress", "#eab308", false},
    {"Done", "#22c55e", true},
};

inline constexpr char kDefaultProjectColor[] = "#3b82f6";

} // namespace Projects
