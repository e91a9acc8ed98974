#pragma once

#include "db/row.h"

#include <QJsonObject>
#include <QList>
#include <QString>

namespace Projects {

// A project as the views hold it: its row plus the two task counts.
struct Project
{
    QString id;
    QString name;
    QString description; // empty when the column is null
    bool hasDescription = false;
    QString color = QStringLiteral("#3b82f6");
    QString icon = QStringLiteral("folder");
    bool archived = false;
    int sortOrder = 0;
    int todoCount = 0;
    int completedCount = 0;
    QString createdAt;
    QString updatedAt;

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
    QString priority = QStringLiteral("medium");
    QString dueDate;     // empty when null; local date-time text without zone
    QString completedAt; // empty when null
    int sortOrder = 0;
    bool archived = false;
    QString createdAt;
    QString updatedAt;
    int subtaskCount = 0;
    int completedSubtasks = 0;
    int commentCount = 0;
    QList<Label> labels; // no operation loads labels yet: always empty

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

    static TaskComment fromRow(const Db::Row &row);
};

} // namespace Projects
