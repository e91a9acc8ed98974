#include "calendarfixture.h"

#include "calendar/calendardates.h"
#include "calendar/calendarstore.h"
#include "calendar/eventdraft.h"
#include "common/sqlvalues.h"

#include <QTest>

using Common::sqlValues;
using TestSupport::await;
using namespace Calendars;

namespace {

QStringList titles(const QList<CalendarEvent> &entries)
{
    QStringList list;
    for (const CalendarEvent &entry : entries)
        list << entry.title;
    return list;
}

} // namespace

class TestCalendarStore final : public QObject
{
    Q_OBJECT

    std::unique_ptr<CalendarFixture> m_fx;

    CalendarStore store() { return CalendarStore(m_fx->db()); }

    QStringList calendarNames()
    {
        QStringList names;
        for (const Calendars::Calendar &c : await(store().listCalendars(m_fx->userId)))
            names << c.name;
        return names;
    }

private Q_SLOTS:
    void initTestCase() { pinTimeZone(); }
    void init() { m_fx = std::make_unique<CalendarFixture>(); }
    void cleanup() { m_fx.reset(); }

    void syncMakesDefaultAndProjectCalendars()
    {
        const QString active = m_fx->addProject(QStringLiteral("Launch"), QStringLiteral("#ec4899"));
        m_fx->addProject(QStringLiteral("Old"), QStringLiteral("#22c55e"), true);
        await(store().syncCalendars(m_fx->userId));
        const QList<Calendars::Calendar> calendars = await(store().listCalendars(m_fx->userId));
        QCOMPARE(calendars.size(), 2);
        QVERIFY(calendars[0].isDefault);
        QCOMPARE(calendars[0].name, QStringLiteral("Personal"));
        QCOMPARE(calendars[0].color, QStringLiteral("#3b82f6"));
        QCOMPARE(calendars[1].projectId, std::optional<QString>(active));
        QCOMPARE(calendars[1].color, QStringLiteral("#ec4899"));

        // A deleted project calendar of an active project comes back; a
        // second sync changes nothing else.
        await(store().deleteCalendar(calendars[1].id, m_fx->userId));
        await(store().syncCalendars(m_fx->userId));
        await(store().syncCalendars(m_fx->userId));
        QCOMPARE(calendarNames(), QStringList({QStringLiteral("Personal"), QStringLiteral("Launch")}));
        QVERIFY(await(store().listCalendars(m_fx->userId))[1].id != calendars[1].id);
    }

    void syncRemovesDuplicates()
    {
        const QString project = m_fx->addProject(QStringLiteral("Launch"), QStringLiteral("#ec4899"));
        m_fx->addCalendar(QStringLiteral("b1"), QStringLiteral("Personal"), QVariant(), true);
        m_fx->addCalendar(QStringLiteral("a1"), QStringLiteral("Home"), QVariant(), true);
        m_fx->addCalendar(QStringLiteral("c2"), QStringLiteral("Launch"), project, false);
        m_fx->addCalendar(QStringLiteral("c1"), QStringLiteral("Launch copy"), project, false);
        m_fx->addCalendar(QStringLiteral("d2"), QStringLiteral("Gym"), QVariant(), false);
        m_fx->addCalendar(QStringLiteral("d1"), QStringLiteral("Gym"), QVariant(), false);
        const QString other = m_fx->addUser(QStringLiteral("bob@example.com"));
        m_fx->exec(QStringLiteral("INSERT INTO calendars (id, user_id, name) VALUES ('0', $1, 'Gym')"),
                   sqlValues(other));

        await(store().syncCalendars(m_fx->userId));
        // Two defaults with different names are two groups: both stay.
        const QJsonArray left =
            m_fx->rows(QStringLiteral("SELECT id FROM calendars WHERE user_id = $1 ORDER BY id"),
                       sqlValues(m_fx->userId));
        QStringList ids;
        for (const QJsonValue &row : left)
            ids << row[QStringLiteral("id")].toString();
        QCOMPARE(ids, QStringList({QStringLiteral("a1"), QStringLiteral("b1"), QStringLiteral("c1"),
                                   QStringLiteral("d1")}));
        QCOMPARE(m_fx->rows(QStringLiteral("SELECT id FROM calendars WHERE user_id = $1"), sqlValues(other))
                     .size(),
                 1);

        // The same default name twice: the smallest id stays.
        m_fx->addCalendar(QStringLiteral("e1"), QStringLiteral("Personal"), QVariant(), true);
        await(store().syncCalendars(m_fx->userId));
        QCOMPARE(m_fx->rows(QStringLiteral("SELECT id FROM calendars WHERE name = 'Personal'")).size(), 1);
        QCOMPARE(m_fx->rows(QStringLiteral("SELECT id FROM calendars WHERE id = 'b1'")).size(), 1);
    }

    void hiddenCalendars_data()
    {
        QTest::addColumn<QString>("hide");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("nothing hidden")
            << QString()
            << QStringList({QStringLiteral("Own"), QStringLiteral("Kickoff"), QStringLiteral("📋 Own task")});
        QTest::newRow("default hides entries without project")
            << QStringLiteral("def")
            << QStringList({QStringLiteral("Kickoff"), QStringLiteral("📋 Own task")});
        QTest::newRow("project calendar hides its entries")
            << QStringLiteral("proj") << QStringList({QStringLiteral("Own")});
        QTest::newRow("custom calendar hides nothing")
            << QStringLiteral("custom")
            << QStringList({QStringLiteral("Own"), QStringLiteral("Kickoff"), QStringLiteral("📋 Own task")});
    }
    void hiddenCalendars()
    {
        QFETCH(QString, hide);
        QFETCH(QStringList, expected);
        const QString project = m_fx->addProject(QStringLiteral("Launch"), QStringLiteral("#ec4899"));
        m_fx->addCalendar(QStringLiteral("def"), QStringLiteral("Personal"), QVariant(), true);
        m_fx->addCalendar(QStringLiteral("proj"), QStringLiteral("Launch"), project, false);
        m_fx->addCalendar(QStringLiteral("custom"), QStringLiteral("Gym"), QVariant(), false);
        m_fx->addEvent(QStringLiteral("Own"), QStringLiteral("2024-05-10T08:00:00.000Z"));
        m_fx->addEvent(QStringLiteral("Kickoff"), QStringLiteral("2024-05-11T08:00:00.000Z"), project);
        m_fx->addTask(project, QStringLiteral("Own task"), QStringLiteral("2024-05-12"));
        const QStringList hidden = hide.isEmpty() ? QStringList() : QStringList{hide};
        QCOMPARE(titles(await(store().listEvents(m_fx->userId, EventWindow{}, hidden))), expected);
    }

    void taskEntries_data()
    {
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("projectColor");
        QTest::addColumn<QString>("priority");
        QTest::addColumn<bool>("allDay");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QString>("color");
        QTest::newRow("date only is all-day on that local day")
            << QStringLiteral("2024-05-10") << QStringLiteral("#14b8a6") << QStringLiteral("high") << true
            << QDateTime(QDate(2024, 5, 10), QTime(0, 0)) << QStringLiteral("#14b8a6");
        QTest::newRow("date and time is timed")
            << QStringLiteral("2024-05-10T14:30") << QString() << QStringLiteral("urgent") << false
            << QDateTime(QDate(2024, 5, 10), QTime(14, 30)) << QStringLiteral("#ef4444");
        QTest::newRow("unknown priority is amber")
            << QStringLiteral("2024-05-10T00:00") << QString() << QStringLiteral("someday") << true
            << QDateTime(QDate(2024, 5, 10), QTime(0, 0)) << QStringLiteral("#eab308");
    }
    void taskEntries()
    {
        QFETCH(QString, due);
        QFETCH(QString, projectColor);
        QFETCH(QString, priority);
        QFETCH(bool, allDay);
        QFETCH(QDateTime, start);
        QFETCH(QString, color);
        const QString project = m_fx->addProject(QStringLiteral("Launch"), projectColor);
        if (projectColor.isEmpty())
            m_fx->exec(QStringLiteral("UPDATE projects SET color = NULL"));
        const QString task = m_fx->addTask(project, QStringLiteral("Ship"), due, priority);
        m_fx->addTask(project, QStringLiteral("Undated"), QVariant());
        const QList<CalendarEvent> entries = await(store().listEvents(m_fx->userId, EventWindow{}, {}));
        QCOMPARE(entries.size(), 1);
        const CalendarEvent &entry = entries.first();
        QCOMPARE(entry.id, QStringLiteral("todo-") + task);
        QCOMPARE(entry.title, QStringLiteral("📋 Ship"));
        QCOMPARE(entry.allDay, allDay);
        QCOMPARE(entry.start, start);
        QCOMPARE(entry.color, color);
        QCOMPARE(entry.category, std::optional<QString>(QStringLiteral("Task")));
        QVERIFY(entry.isTask());
        QVERIFY(!entry.end);
        QCOMPARE(entry.project->name, QStringLiteral("Launch"));
        QCOMPARE(entry.project->color, projectColor.isEmpty() ? QStringLiteral("#3b82f6") : projectColor);
    }

    void windowBoundsComparedAsText()
    {
        // May 2024 in Berlin: the window runs from April 1 00:00 (+02:00) to
        // June 30 23:59:59.999 (+02:00).
        const EventWindow window = loadWindow(QDate(2024, 5, 15));
        QCOMPARE(window.start, QStringLiteral("2024-03-31T22:00:00.000Z"));
        QCOMPARE(window.end, QStringLiteral("2024-06-30T21:59:59.999Z"));
        m_fx->addEvent(QStringLiteral("before"), QStringLiteral("2024-03-31T21:59:59.999Z"));
        m_fx->addEvent(QStringLiteral("first"), window.start);
        m_fx->addEvent(QStringLiteral("last"), window.end);
        m_fx->addEvent(QStringLiteral("after"), QStringLiteral("2024-06-30T22:00:00.000Z"));
        const QString project = m_fx->addProject(QStringLiteral("Launch"), QStringLiteral("#ec4899"));
        // Due dates are local text: "2024-06-30" sorts before the end bound,
        // "2024-03-31" before the start bound.
        m_fx->addTask(project, QStringLiteral("in"), QStringLiteral("2024-06-30"));
        m_fx->addTask(project, QStringLiteral("out"), QStringLiteral("2024-03-31"));
        QCOMPARE(titles(await(store().listEvents(m_fx->userId, window, {}))),
                 QStringList({QStringLiteral("first"), QStringLiteral("last"), QStringLiteral("📋 in")}));
    }

    void createUpdateAndDeleteEvent()
    {
        const QList<Calendars::Calendar> none;
        EventDraft draft = EventDraft::forNewEvent(QDate(2024, 5, 10), none);
        draft.title = QStringLiteral("Trip");
        draft.allDay = true;
        draft.endDate = QDate(2024, 5, 14);
        draft.recurrence = Recurrence::Yearly;
        draft.repeatUntil = QDate(2030, 5, 10);
        const CalendarEvent created = await(store().createEvent(m_fx->userId, draft.toNewEvent()));
        QJsonObject row = m_fx->rows(QStringLiteral("SELECT * FROM calendar_events"))[0].toObject();
        QCOMPARE(row[QStringLiteral("start_date")].toString(), QStringLiteral("2024-05-09T22:00:00.000Z"));
        QCOMPARE(row[QStringLiteral("end_date")].toString(), QStringLiteral("2024-05-14T21:59:59.000Z"));
        QCOMPARE(row[QStringLiteral("all_day")].toInt(), 1);
        QCOMPARE(row[QStringLiteral("color")].toString(), QStringLiteral("#3b82f6"));
        QCOMPARE(row[QStringLiteral("recurrence")].toString(), QStringLiteral("yearly"));
        QCOMPARE(row[QStringLiteral("recurrence_end")].toString(),
                 QStringLiteral("2030-05-10T00:00:00.000Z"));
        QVERIFY(row[QStringLiteral("description")].isNull());
        QVERIFY(row[QStringLiteral("project_id")].isNull());

        // The edit form sends no "Repeat Until" when none is given: the
        // stored one stays; everything else is written.
        const CalendarEvent stored = await(store().listEvents(m_fx->userId, EventWindow{}, {})).first();
        QCOMPARE(stored.recurrenceEnd, std::optional<QDate>(QDate(2030, 5, 10)));
        EventDraft edit = EventDraft::fromEntry(stored);
        QCOMPARE(edit.repeatUntil, QDate(2030, 5, 10));
        edit.repeatUntil = QDate();
        edit.description = QStringLiteral("Bring maps");
        edit.allDay = false;
        await(store().updateEvent(created.id, m_fx->userId, edit.toPatch()));
        row = m_fx->rows(QStringLiteral("SELECT * FROM calendar_events"))[0].toObject();
        QCOMPARE(row[QStringLiteral("recurrence_end")].toString(),
                 QStringLiteral("2030-05-10T00:00:00.000Z"));
        QCOMPARE(row[QStringLiteral("description")].toString(), QStringLiteral("Bring maps"));
        QCOMPARE(row[QStringLiteral("all_day")].toInt(), 0);

        // Another user's ids change nothing.
        const QString other = m_fx->addUser(QStringLiteral("bob@example.com"));
        await(store().deleteEvent(created.id, other));
        QCOMPARE(m_fx->rows(QStringLiteral("SELECT id FROM calendar_events")).size(), 1);
        await(store().deleteEvent(created.id, m_fx->userId));
        QCOMPARE(m_fx->rows(QStringLiteral("SELECT id FROM calendar_events")).size(), 0);
    }

    void calendarOperations()
    {
        const Calendars::Calendar made =
            await(store().createCalendar(m_fx->userId, QStringLiteral("Gym"), QString(), std::nullopt));
        QVERIFY(made.visible);
        QVERIFY(!made.isDefault);
        QCOMPARE(made.color, QStringLiteral("#3b82f6"));
        await(store().toggleCalendarVisibility(made.id, m_fx->userId));
        QVERIFY(!await(store().listCalendars(m_fx->userId)).first().visible);
        await(store().toggleCalendarVisibility(made.id, m_fx->userId));
        QVERIFY(await(store().listCalendars(m_fx->userId)).first().visible);
        await(store().saveCalendar(made.id, m_fx->userId, QStringLiteral(" Gym days "),
                                   QStringLiteral("#14b8a6")));
        const Calendars::Calendar saved = await(store().listCalendars(m_fx->userId)).first();
        QCOMPARE(saved.name, QStringLiteral(" Gym days "));
        QCOMPARE(saved.color, QStringLiteral("#14b8a6"));
    }

    void repeatingSeriesBeforeWindow()
    {
        const QString weekly =
            m_fx->addEvent(QStringLiteral("Weekly"), QStringLiteral("2024-01-01T08:00:00.000Z"));
        m_fx->exec(QStringLiteral("UPDATE calendar_events SET recurrence = 'weekly' WHERE id = $1"),
                   sqlValues(weekly));
        const QString ended =
            m_fx->addEvent(QStringLiteral("Ended"), QStringLiteral("2024-01-01T08:00:00.000Z"));
        m_fx->exec(QStringLiteral("UPDATE calendar_events SET recurrence = 'daily', "
                                  "recurrence_end = '2024-02-01T00:00:00.000Z' WHERE id = $1"),
                   sqlValues(ended));
        m_fx->addEvent(QStringLiteral("Once"), QStringLiteral("2024-01-01T08:00:00.000Z"));
        const QList<CalendarEvent> series =
            await(store().listRepeatingBefore(m_fx->userId, QStringLiteral("2024-03-31T22:00:00.000Z"), {}));
        QCOMPARE(titles(series), QStringList({QStringLiteral("Weekly")}));
    }
};

QTEST_GUILESS_MAIN(TestCalendarStore)
#include "test_calendar_store.moc"
