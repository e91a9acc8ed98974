/*
 * Plain records for a project, a board column, a task, a subtask and a task comment, as the views
 * hold them. Each one pairs its fields with a kColumns list of database column names and a fromRow
 * factory that builds it from a Db::Row. The fields start with the defaults a record has before
 * any row fills it, such as a medium priority and the stock colours and icon.
 */
#pragma once

#include "db/row.h"

#include <array>

#include <QList>
#include <QString>

namespace Projects {

// A project as the views hold it: its row plus the two task counts.
struct Project
{
    QString id;
    QString name;
    QString description; // empty when the column is null
    // Kept apart from description, because that text alone cannot tell a null column from an empty
    // one.
    bool hasDescription = false;
    QString color = QStringLiteral("#3b82f6");
    QString icon = QStringLiteral("folder");
    bool archived = false;
    int sortOrder = 0;
    int todoCount = 0;
    int completedCount = 0;
    QString createdAt;
    QString updatedAt;

    // std::array deduces a fixed count of const char* names, here eleven; the list and the fields
    // are separate, so adding a field means adding its column here as well.
    static constexpr std::array kColumns{
        "id",         "name",      "description",    "color",      "icon",      "archived",
        "sort_order", "todoCount", "completedCount", "created_at", "updated_at"};
    static Project fromRow(const Db::Row &row);
};

struct ProjectColumn
{
    QString id;
    QString projectId;
    QString name;
    QString color = QStringLiteral("#6366f1");
    int sortOrder = 0;
    bool isDefault = false;
    QString createdAt;

    static constexpr std::array kColumns{"id",         "project_id", "name",      "color",
                                         "sort_order", "is_default", "created_at"};
    static ProjectColumn fromRow(const Db::Row &row);
};

// A label chip on a task card.
struct Label
{
    QString name;
    QString color;
};

struct Task
{
    QString id;
    QString projectId;
    QString columnId;
    QString userId;
    QString title;
    QString description; // empty when null
    // Common::priorityFor turns this text into the label and chip that the cards show and the
    // screen reader speaks.
    QString priority = QStringLiteral("medium");
    QString dueDate;     // empty when null; local date-time text without zone
    // The card painter and cardDescription treat any non-empty value as completed: the title is
    // struck through and greyed, and the word "completed" is spoken.
    QString completedAt; // empty when null
    int sortOrder = 0;
    bool archived = false;
    QString createdAt;
    QString updatedAt;
    // These three counts are changed in place through BoardModel::adjustCounts when the detail
    // dialog adds, toggles or removes items; cards show each count only when it is above zero.
    int subtaskCount = 0;
    int completedSubtasks = 0;
    int commentCount = 0;
    QList<Label> labels; // no operation loads labels yet: always empty

    static constexpr std::array kColumns{"id",           "project_id",   "column_id",         "user_id",
                                         "title",        "description",  "priority",          "due_date",
                                         "completed_at", "sort_order",   "archived",          "created_at",
                                         "updated_at",   "subtaskCount", "completedSubtasks", "commentCount"};
    static Task fromRow(const Db::Row &row);
};

struct Subtask
{
    QString id;
    QString todoId;
    QString title;
    bool completed = false;
    int sortOrder = 0;
    QString createdAt;

    static constexpr std::array kColumns{"id", "todo_id", "title", "completed", "sort_order", "created_at"};
    static Subtask fromRow(const Db::Row &row);
};

struct TaskComment
{
    QString id;
    QString todoId;
    QString userId;
    QString content;
    QString createdAt;
    QString updatedAt;

    static constexpr std::array kColumns{"id", "todo_id", "user_id", "content", "created_at", "updated_at"};
    static TaskComment fromRow(const Db::Row &row);
};

} // namespace Projects
