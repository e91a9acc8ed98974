#pragma once

#include "goals/records.h"

#include <QCoroTask>
#include <QObject>
#include <optional>

namespace Db {
class Database;
}

namespace Goals {

// What the goal dialog hands over, as typed.
struct GoalForm
{
    QString title;
    QString description;
    GoalType goalType = GoalType::Numeric;
    QString target; // the number as typed
    QString unit;
    QStringList milestones; // titles to create with a new milestone goal
    QString category = QStringLiteral("personal");
    QString timeframe = QStringLiteral("monthly");
    QDate startDate; // invalid: none
    QDate endDate;   // invalid: none
    QString priority = QStringLiteral("medium");
    QString projectId; // empty: no project
    QString color = QStringLiteral("#6366f1");
};

// A project the goal dialog offers.
struct ProjectChoice
{
    QString id;
    QString name;
    QString color;
};

// What the detail dialog shows besides the goal.
struct GoalDetail
{
    QList<GoalMilestone> milestones;
    QList<GoalProgressEntry> progress; // newest first, at most 50
};

// The goal page's state and actions: the status filter, the goals and
// their statistics, the active projects, and every change (order, create,
// edit, delete, progress, milestones), each stored and followed by a reload.
// Failures are only logged: what was shown stays.
class GoalsController final : public QObject
{
    Q_OBJECT
public:
    GoalsController(Db::Database &db, QString userId, QObject *parent = nullptr);

    // "all", "active" or "completed".
    const QString &filter() const { return m_filter; }
    void setFilter(const QString &filter);
    const QList<Goal> &goals() const { return m_goals; }
    std::optional<Goal> goal(const QString &goalId) const;
    const GoalStats &stats() const { return m_stats; }
    const QList<ProjectChoice> &projects() const { return m_projects; }
    bool hasLoaded() const { return m_loaded; }

    QCoro::Task<void> reload();
    QCoro::Task<void> reloadProjects();
    QCoro::Task<void> remove(QString goalId);
    QCoro::Task<void> move(int from, int to);
    // Creates (empty `editedId`) or edits a goal; true when stored.
    QCoro::Task<bool> save(QString editedId, GoalForm form);
    // Logs a value; true when stored.
    QCoro::Task<bool> logProgress(QString goalId, double value, QString note);

    // The detail dialog's milestones and log; nothing when the read failed.
    QCoro::Task<std::optional<GoalDetail>> loadDetail(QString goalId);
    // Each returns true when stored and reloads the goals.
    QCoro::Task<bool> addMilestone(QString goalId, QString title);
    QCoro::Task<bool> toggleMilestone(QString milestoneId);
    QCoro::Task<bool> deleteMilestone(QString milestoneId);

Q_SIGNALS:
    void changed();
    void projectsChanged();

private:
    Db::Database &m_db;
    QString m_userId;
    QString m_filter = QStringLiteral("all");
    QList<Goal> m_goals;
    GoalStats m_stats;
    QList<ProjectChoice> m_projects;
    quint64 m_generation = 0;
    bool m_loaded = false;
};

// The number typed into a target or value field: a plain decimal with a
// point or the locale's separator; nothing when it is not a number.
std::optional<double> parseNumber(const QString &text);

} // namespace Goals
