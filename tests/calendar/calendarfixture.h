#pragma once

#include "testhost.h"

#include <QJsonArray>
#include <QJsonObject>

// A real database on temporary folders with one signed-in user, and rows
// written straight into it (so tests control ids and stored text).
struct CalendarFixture
{
    TestSupport::TestHost host;
    QString userId;

    CalendarFixture();

    Db::Database &db() { return host.db(); }
    QString addUser(const QString &email);
    QJsonArray rows(const QString &sql, const Db::Params &values = {});
    void exec(const QString &sql, const Db::Params &values = {});

    // A project with one column; returns its id.
    QString addProject(const QString &name, const QString &color, bool archived = false);
    // A task on `projectId`'s column; returns its id.
    QString addTask(const QString &projectId, const QString &title, const QVariant &dueDate,
                    const QString &priority = QStringLiteral("medium"));
    QString addEvent(const QString &title, const QString &start, const QVariant &projectId = QVariant());
    void addCalendar(const QString &id, const QString &name, const QVariant &projectId, bool isDefault,
                     bool visible = true);
};

// Pins the local zone for the whole run (Europe/Berlin: UTC+1, +2 in summer),
// so conversions to UTC are visible in stored text.
void pinTimeZone();
