#include "calendar/calendardates.h"
#include "calendar/eventdraft.h"
#include "calendar/icsformat.h"
#include "calendar/repetitions.h"

#include <QFile>
#include <QTest>
#include <QTimeZone>
#include <ctime>

using namespace Calendars;

Q_DECLARE_METATYPE(Calendars::Recurrence)

namespace {

CalendarEvent repeating(const QDateTime &start, Recurrence recurrence,
                        std::optional<QDate> until = std::nullopt)
{
    CalendarEvent event;
    event.id = QStringLiteral("e1");
    event.title = QStringLiteral("Series");
    event.start = start;
    event.recurrence = recurrence;
    event.recurrenceEnd = until;
    return event;
}

Ics::ReadResult readFixture(const QString &name)
{
    QFile file(QFINDTESTDATA(QStringLiteral("fixtures/") + name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return Ics::read(file.readAll());
}

const NewEvent *titled(const Ics::ReadResult &read, const QString &title)
{
    for (const NewEvent &event : read.events) {
        if (event.title == title)
            return &event;
    }
    return nullptr;
}

QDateTime utc(int y, int mo, int d, int h, int mi)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone::utc());
}

QList<QDate> days(const QList<QDateTime> &starts)
{
    QList<QDate> list;
    for (const QDateTime &start : starts)
        list << start.date();
    return list;
}

} // namespace

class TestCalendarRules final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("TZ", "Europe/Berlin");
        tzset();
    }

    void repetitions_data()
    {
        QTest::addColumn<QDate>("origin");
        QTest::addColumn<int>("recurrence");
        QTest::addColumn<QDate>("until");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<QList<QDate>>("expected");
        QTest::newRow("monthly on the 31st skips short months")
            << QDate(2024, 1, 31) << int(Recurrence::Monthly) << QDate() << QDate(2024, 1, 1)
            << QDate(2024, 5, 31) << QList<QDate>{QDate(2024, 3, 31), QDate(2024, 5, 31)};
        QTest::newRow("yearly on Feb 29 only in leap years")
            << QDate(2024, 2, 29) << int(Recurrence::Yearly) << QDate() << QDate(2025, 1, 1)
            << QDate(2032, 12, 31) << QList<QDate>{QDate(2028, 2, 29), QDate(2032, 2, 29)};
        QTest::newRow("weekly from long before the window")
            << QDate(2020, 1, 6) << int(Recurrence::Weekly) << QDate() << QDate(2024, 5, 1)
            << QDate(2024, 5, 20) << QList<QDate>{QDate(2024, 5, 6), QDate(2024, 5, 13), QDate(2024, 5, 20)};
        QTest::newRow("daily until the repeat-until day inclusive")
            << QDate(2024, 5, 10) << int(Recurrence::Daily) << QDate(2024, 5, 12) << QDate(2024, 5, 1)
            << QDate(2024, 5, 31) << QList<QDate>{QDate(2024, 5, 11), QDate(2024, 5, 12)};
        QTest::newRow("none never repeats") << QDate(2024, 5, 10) << int(Recurrence::None) << QDate()
                                            << QDate(2024, 5, 1) << QDate(2024, 5, 31) << QList<QDate>{};
    }
    void repetitions()
    {
        QFETCH(QDate, origin);
        QFETCH(int, recurrence);
        QFETCH(QDate, until);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(QList<QDate>, expected);
        const CalendarEvent event = repeating(QDateTime(origin, QTime(9, 30)), Recurrence(recurrence),
                                              until.isValid() ? std::optional<QDate>(until) : std::nullopt);
        const QList<QDateTime> starts = repeatedStarts(event, first, last);
        QCOMPARE(days(starts), expected);
        for (const QDateTime &start : starts)
            QCOMPARE(start.time(), QTime(9, 30)); // wall-clock kept across DST
    }

    void titles_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("title");
        QTest::newRow("month") << int(ViewMode::Month) << QStringLiteral("May 2024");
        QTest::newRow("week") << int(ViewMode::Week) << QStringLiteral("May 6 – May 12, 2024");
        QTest::newRow("day") << int(ViewMode::Day) << QStringLiteral("Friday, May 10, 2024");
    }
    void titles()
    {
        QFETCH(int, mode);
        QFETCH(QString, title);
        QCOMPARE(periodTitle(QDate(2024, 5, 10), ViewMode(mode)), title);
    }

    void monthGrid()
    {
        // May 2024 starts on a Wednesday and ends on a Friday: five weeks.
        QCOMPARE(monthGridFirst(QDate(2024, 5, 10)), QDate(2024, 4, 29));
        QCOMPARE(monthGridWeeks(QDate(2024, 5, 10)), 5);
        // February 2021 starts on a Monday and has 28 days: four weeks.
        QCOMPARE(monthGridWeeks(QDate(2021, 2, 1)), 4);
        QCOMPARE(monthGridWeeks(QDate(2021, 5, 1)), 6);
        QCOMPARE(Texts::dayNumber(QDate(2024, 5, 1)), QStringLiteral("1. May"));
        QCOMPARE(Texts::popupStart(QDateTime(QDate(2024, 5, 10), QTime(14, 5))),
                 QStringLiteral("Fri, May 10 • 14:05"));
        QCOMPARE(stepped(QDate(2024, 1, 31), ViewMode::Month, 1), QDate(2024, 2, 29));
    }

    void newEventDraft_data()
    {
        QTest::addColumn<int>("hour");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::newRow("toolbar") << -1 << QDateTime(QDate(2024, 5, 10), QTime(9, 0))
                                 << QDateTime(QDate(2024, 5, 10), QTime(10, 0));
        QTest::newRow("hour cell") << 15 << QDateTime(QDate(2024, 5, 10), QTime(15, 0))
                                   << QDateTime(QDate(2024, 5, 10), QTime(16, 0));
        QTest::newRow("last hour ends at midnight") << 23 << QDateTime(QDate(2024, 5, 10), QTime(23, 0))
                                                    << QDateTime(QDate(2024, 5, 11), QTime(0, 0));
    }
    void newEventDraft()
    {
        QFETCH(int, hour);
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        Calendars::Calendar personal;
        personal.id = QStringLiteral("p");
        personal.isDefault = true;
        personal.color = QStringLiteral("#8b5cf6");
        const EventDraft draft = EventDraft::forNewEvent(QDate(2024, 5, 10), {personal},
                                                         hour < 0 ? std::nullopt : std::optional<int>(hour));
        QCOMPARE(draft.startMoment(), start);
        QCOMPARE(draft.endMoment(), std::optional<QDateTime>(end));
        QCOMPARE(draft.color, QStringLiteral("#8b5cf6"));
        QCOMPARE(draft.calendarId, QStringLiteral("p"));
        QVERIFY(!draft.canSubmit());
        QVERIFY(!draft.recurrenceEndMoment()); // no repeat: never sent
    }

    void icsRoundTrip()
    {
        QList<CalendarEvent> events;
        CalendarEvent timed =
            repeating(QDateTime(QDate(2024, 5, 10), QTime(14, 30)), Recurrence::Weekly, QDate(2024, 8, 1));
        timed.title = QStringLiteral("Stand-up; team, \"all\" — ünïcode and a long title that needs folding");
        timed.description = QStringLiteral("Line one\nLine two, with \\ backslash");
        timed.end = QDateTime(QDate(2024, 5, 10), QTime(15, 0));
        events << timed;
        CalendarEvent allDay = repeating(QDateTime(QDate(2024, 2, 29), QTime(0, 0)), Recurrence::Yearly);
        allDay.id = QStringLiteral("e2");
        allDay.title = QStringLiteral("Leap day");
        allDay.allDay = true;
        allDay.end = QDateTime(QDate(2024, 3, 2), QTime(23, 59, 59));
        events << allDay;
        for (const Recurrence r : {Recurrence::None, Recurrence::Daily, Recurrence::Monthly}) {
            CalendarEvent e = repeating(QDateTime(QDate(2024, 1, 5), QTime(8, 0)), r);
            e.id = recurrenceKey(r);
            e.title = recurrenceKey(r);
            events << e;
        }

        const QByteArray file =
            Ics::write(events, QDateTime(QDate(2024, 5, 1), QTime(12, 0), QTimeZone::utc()));
        for (const QByteArray &line : file.split('\n'))
            QVERIFY2(line.size() <= 76, line.constData()); // 75 octets plus CR
        const Ics::ReadResult read = Ics::read(file);
        QCOMPARE(read.events.size(), events.size());
        QCOMPARE(read.events[0].title, timed.title);
        QCOMPARE(read.events[0].description, timed.description);
        QCOMPARE(read.events[0].start, timed.start);
        QCOMPARE(read.events[0].end, timed.end);
        QCOMPARE(read.events[0].recurrence, Recurrence::Weekly);
        QCOMPARE(read.events[0].recurrenceEnd->date(), QDate(2024, 8, 1));
        QCOMPARE(read.events[1].allDay, true);
        QCOMPARE(read.events[1].start, QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
        QCOMPARE(read.events[1].end,
                 std::optional<QDateTime>(QDateTime(QDate(2024, 3, 2), QTime(23, 59, 59))));
        QCOMPARE(read.events[1].recurrence, Recurrence::Yearly);
        QVERIFY(!read.events[1].recurrenceEnd);
        for (int i = 2; i < events.size(); ++i)
            QCOMPARE(read.events[i].recurrence, events[i].recurrence);
    }

    // Files written by Python's icalendar (fixtures/make_fixtures.py).
    void icsTimesInZones_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::newRow("IANA name") << "Vienna" << utc(2012, 2, 13, 9, 0) << utc(2012, 2, 13, 10, 0);
        QTest::newRow("IANA name, other side")
            << "New York" << utc(2024, 3, 1, 14, 0) << utc(2024, 3, 1, 14, 30);
        QTest::newRow("Windows name in summer")
            << "Windows summer" << utc(2024, 7, 1, 8, 0) << utc(2024, 7, 1, 9, 0);
        QTest::newRow("file's own zone, winter")
            << "Office winter" << utc(2024, 1, 15, 9, 0) << utc(2024, 1, 15, 10, 0);
        QTest::newRow("file's own zone, summer")
            << "Office summer" << utc(2024, 7, 15, 8, 0) << utc(2024, 7, 15, 9, 0);
        QTest::newRow("DURATION instead of DTEND")
            << "Duration" << utc(2024, 3, 1, 10, 0) << utc(2024, 3, 1, 11, 30);
    }

    void icsTimesInZones()
    {
        QFETCH(QString, title);
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        const Ics::ReadResult read = readFixture(QStringLiteral("zones.ics"));
        QCOMPARE(read.skipped, 0);
        const NewEvent *event = titled(read, title);
        QVERIFY(event);
        QCOMPARE(event->start.toUTC(), start);
        QVERIFY(event->end);
        QCOMPARE(event->end->toUTC(), end);
        QVERIFY(event->uid && event->uid->endsWith(QLatin1String("@fixture")));
    }

    void icsAllDayDuration()
    {
        const NewEvent *event = titled(readFixture(QStringLiteral("zones.ics")), QStringLiteral("Two days"));
        QVERIFY(event && event->allDay);
        QCOMPARE(event->start.date(), QDate(2024, 3, 4));
        QCOMPARE(event->end->date(), QDate(2024, 3, 5));
    }

    void icsRepetitionRules_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<Recurrence>("recurrence");
        QTest::addColumn<QDate>("lastDay"); // invalid: no end
        QTest::newRow("COUNT becomes the last day") << "Ten days" << Recurrence::Daily << QDate(2024, 4, 10);
        QTest::newRow("weekly on the start day")
            << "Four Mondays" << Recurrence::Weekly << QDate(2024, 4, 22);
        QTest::newRow("weekdays: every day, COUNT of weekdays")
            << "Weekdays" << Recurrence::Daily << QDate(2024, 4, 12);
        QTest::newRow("INTERVAL kept as its frequency")
            << "Every other week" << Recurrence::Weekly << QDate();
        QTest::newRow("n-th weekday: monthly") << "Second Tuesday" << Recurrence::Monthly << QDate();
        QTest::newRow("UNTIL") << "Yearly in April" << Recurrence::Yearly << QDate(2030, 4, 1);
        QTest::newRow("hourly: once") << "Hourly" << Recurrence::None << QDate();
    }

    void icsRepetitionRules()
    {
        QFETCH(QString, title);
        QFETCH(Recurrence, recurrence);
        QFETCH(QDate, lastDay);
        const Ics::ReadResult read = readFixture(QStringLiteral("rules.ics"));
        QCOMPARE(read.events.size(), 7);
        // Weekdays, every other week, the second Tuesday and hourly.
        QCOMPARE(read.simplified, 4);
        const NewEvent *event = titled(read, title);
        QVERIFY(event);
        QCOMPARE(event->recurrence, recurrence);
        QCOMPARE(event->recurrenceEnd ? event->recurrenceEnd->date() : QDate(), lastDay);
    }

    void icsUnclosedAlarmSwallowsNothing()
    {
        const Ics::ReadResult read = readFixture(QStringLiteral("unclosed-alarm.ics"));
        QCOMPARE(read.events.size(), 2);
        QCOMPARE(read.skipped, 0);
        QVERIFY(!read.events[0].description); // the alarm's text is not the event's
        QCOMPARE(read.events[1].title, QStringLiteral("After the alarm"));

        // An event whose END:VEVENT is lost is counted, the next one read.
        const Ics::ReadResult lost = Ics::read("BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nSUMMARY:A\r\n"
                                               "DTSTART:20240101T100000Z\r\nBEGIN:VEVENT\r\nSUMMARY:B\r\n"
                                               "DTSTART:20240102T100000Z\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
        QCOMPARE(lost.events.size(), 1);
        QCOMPARE(lost.events[0].title, QStringLiteral("B"));
        QCOMPARE(lost.skipped, 1);
    }

    void icsRefusesOtherFiles()
    {
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, Ics::read("name,start\nx,y\n"));
        const Ics::ReadResult read = Ics::read(
            "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nSUMMARY:No start\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
        QCOMPARE(read.events.size(), 0);
        QCOMPARE(read.skipped, 1);
    }
};

QTEST_GUILESS_MAIN(TestCalendarRules)
#include "test_calendar_rules.moc"
