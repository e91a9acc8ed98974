#include "calendarfixture.h"

#include "common/sqlvalues.h"
#include "db/database.h"

#include <ctime>

using Common::sqlValues;

void pinTimeZone()
{
    qputenv("TZ", "Europe/Berlin");
    tzset();
}

CalendarFixture::CalendarFixture()
{
    host.openDatabase();
    userId = addUser(QStringLiteral("ada@example.com"));
}

QString CalendarFixture::addUser(const QString &email)
{
    const QString id = Db::newId();
    exec(QStringLiteral("INSERT INTO users (id, name, email) VALUES ($1, 'Ada', $2)"), sqlValues(id, email));
    return id;
}

QJsonArray CalendarFixture::rows(const QString &sql, const Db::Params &values)
{
    return host.rows(sql, values);
}

void CalendarFixture::exec(const QString &sql, const Db::Params &values)
{
    TestSupport::await(host.db().execute(sql, values));
}

QString CalendarFixture::addProject(const QString &name, const QString &color, bool archived)
{
    const QString id = Db::newId();
    exec(QStringLiteral("INSERT INTO projects (id, user_id, name, color, archived) VALUES ($1,$2,$3,$4,$5)"),
         sqlValues(id, userId, name, color, archived ? 1 : 0));
    exec(QStringLiteral("INSERT INTO project_columns (id, project_id, name) VALUES ($1,$2,'Todo')"),
         sqlValues(id + QStringLiteral("c"), id));
    return id;
}

QString CalendarFixture::addTask(const QString &projectId, const QString &title, const QVariant &dueDate,
                                 const QString &priority)
{
    const QString id = Db::newId();
    exec(QStringLiteral("INSERT INTO todos (id, project_id, column_id, user_id, title, priority, due_date) "
                        "VALUES ($1,$2,$3,$4,$5,$6,$7)"),
         sqlValues(id, projectId, projectId + QStringLiteral("c"), userId, title, priority, dueDate));
    return id;
}

QString CalendarFixture::addEvent(const QString &title, const QString &start, const QVariant &projectId)
{
    const QString id = Db::newId();
    exec(QStringLiteral("INSERT INTO calendar_events (id, user_id, project_id, title, start_date) "
                        "VALUES ($1,$2,$3,$4,$5)"),
         sqlValues(id, userId, projectId, title, start));
    return id;
}

void CalendarFixture::addCalendar(const QString &id, const QString &name, const QVariant &projectId,
                                  bool isDefault, bool visible)
{
    exec(QStringLiteral("INSERT INTO calendars (id, user_id, project_id, name, is_default, visible) "
                        "VALUES ($1,$2,$3,$4,$5,$6)"),
         sqlValues(id, userId, projectId, name, isDefault ? 1 : 0, visible ? 1 : 0));
}
