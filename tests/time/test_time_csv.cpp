// The CSV export of time entries: a number column a spreadsheet can add up
// beside the shown duration, and unambiguous ISO dates and times.
#include "time/timecsv.h"

#include <QTest>
#include <ctime>

using namespace Time;

Q_DECLARE_METATYPE(Time::TimeEntry)

namespace {

TimeEntry entry(const QString &start, const QString &end, qint64 seconds, const QString &title)
{
    TimeEntry made;
    made.title = title;
    made.startTime = QDateTime::fromString(start, Qt::ISODate);
    made.endTime = QDateTime::fromString(end, Qt::ISODate);
    made.durationSeconds = seconds;
    made.billable = true;
    made.hourlyRate = 40;
    return made;
}

} // namespace

class TestTimeCsv final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rows_data()
    {
        QTest::addColumn<TimeEntry>("entry");
        QTest::addColumn<QString>("line");
        QTest::newRow("quarter hours")
            << entry(QStringLiteral("2025-05-10T08:00:00Z"), QStringLiteral("2025-05-10T09:15:00Z"), 4500,
                     QStringLiteral("Review"))
            << QStringLiteral("2025-05-10,2025-05-10T10:00:00+02:00,2025-05-10T11:15:00+02:00,1h 15m,1.25,,"
                              "Review,yes,40.00,50.00");
        QTest::newRow("a third of an hour, four places")
            << entry(QStringLiteral("2025-05-10T08:00:00Z"), QStringLiteral("2025-05-10T08:20:00Z"), 1200,
                     QStringLiteral("Call"))
            << QStringLiteral("2025-05-10,2025-05-10T10:00:00+02:00,2025-05-10T10:20:00+02:00,20m,0.3333,,"
                              "Call,yes,40.00,13.33");
        QTest::newRow("whole hours, past local midnight")
            << entry(QStringLiteral("2025-05-10T21:00:00Z"), QStringLiteral("2025-05-10T23:00:00Z"), 7200,
                     QStringLiteral("=1+1"))
            << QStringLiteral("2025-05-10,2025-05-10T23:00:00+02:00,2025-05-11T01:00:00+02:00,2h 0m,2,,"
                              "\"'=1+1\",yes,40.00,80.00");
        QTest::newRow("winter offset, no end")
            << entry(QStringLiteral("2025-01-10T08:00:00Z"), QString(), 0, QStringLiteral("Open"))
            << QStringLiteral("2025-01-10,2025-01-10T09:00:00+01:00,,0m,0,,Open,yes,40.00,0.00");
    }

    void rows()
    {
        QFETCH(TimeEntry, entry);
        QFETCH(QString, line);
        const QStringList lines = entriesCsv({entry}).split(QLatin1Char('\n'));
        QCOMPARE(lines.first(),
                 QStringLiteral("date,start,end,duration,hours,project,title,billable,rate,earnings"));
        QCOMPARE(lines.at(1), line);
    }
};

int main(int argc, char *argv[])
{
    // A zone with summer time, so offsets show in the times written.
    qputenv("TZ", "Europe/Vienna");
    tzset();
    QCoreApplication app(argc, argv);
    TestTimeCsv test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_time_csv.moc"
