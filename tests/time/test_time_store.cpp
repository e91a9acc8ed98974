#include "projectfixture.h"
#include "viewkit.h"

#include "common/clock.h"
#include "common/sqlvalues.h"
#include "common/toasts.h"
#include "projects/projectstore.h"
#include "time/duration.h"
#include "time/timecontroller.h"
#include "time/timeentrystore.h"
#include "time/timeline.h"
#include "time/timerange.h"
#include "time/timerstore.h"

#include <QApplication>
#include <QTest>
#include <ctime>

using Common::sqlValues;
using TestSupport::await;
using namespace Time;

namespace {

// The whole test runs two hours east of UTC (TZ is set in main), so local
// days and UTC days differ.
const QDateTime kNow(QDate(2025, 5, 10), QTime(14, 30), Qt::LocalTime);

QDateTime local(int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2025, 5, day), QTime(hour, minute), Qt::LocalTime);
}

} // namespace

class TestTimeStore final : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProjectFixture> m_fx;
    std::unique_ptr<TimerStore> m_timers;
    std::unique_ptr<TimeEntryStore> m_entries;

    int count(const char *table)
    {
        return m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt();
    }

    CreatedEntry addEntry(const QString &title, const QDateTime &start, const QDateTime &end,
                          const QString &project = QString(), bool billable = true, double rate = 0)
    {
        NewTimeEntry entry;
        entry.title = title;
        entry.projectId = project;
        entry.start = start;
        entry.end = end;
        entry.billable = billable;
        entry.hourlyRate = rate;
        return await(m_entries->createTimeEntry(m_fx->userId, entry));
    }

    TimerStart timerNamed(const QString &title)
    {
        TimerStart start;
        start.title = title;
        return start;
    }

private Q_SLOTS:
    void init()
    {
        Common::Clock::setFixedNow(kNow);
        m_fx = std::make_unique<ProjectFixture>();
        m_timers = std::make_unique<TimerStore>(m_fx->db());
        m_entries = std::make_unique<TimeEntryStore>(m_fx->db());
    }

    void cleanup()
    {
        m_entries.reset();
        m_timers.reset();
        m_fx.reset();
        Common::Clock::setFixedNow(QDateTime());
    }

    void formats_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("duration");
        QTest::addColumn<QString>("clock");
        QTest::newRow("zero") << qint64(0) << QStringLiteral("0m") << QStringLiteral("00:00:00");
        QTest::newRow("minutes round down")
            << qint64(45 * 60 + 59) << QStringLiteral("45m") << QStringLiteral("00:45:59");
        QTest::newRow("hours") << qint64(3600 + 5 * 60) << QStringLiteral("1h 5m")
                               << QStringLiteral("01:05:00");
        QTest::newRow("long") << qint64(100 * 3600 + 1) << QStringLiteral("100h 0m")
                              << QStringLiteral("100:00:01");
    }

    void formats()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, duration);
        QFETCH(QString, clock);
        QCOMPARE(formatDuration(seconds), duration);
        QCOMPARE(formatClock(seconds), clock);
        QCOMPARE(formatMoney(earnings(5400, true, 40)), QStringLiteral("$60.00"));
        QCOMPARE(earnings(5400, false, 40), 0.0);
        QCOMPARE(earnings(5400, true, 0), 0.0);
    }

    void rangesAndLabels()
    {
        QCOMPARE(rangeLabel(RangeMode::Today, QDate(2024, 5, 10)), QStringLiteral("Friday, May 10"));
        QCOMPARE(rangeLabel(RangeMode::Week, QDate(2024, 5, 10)), QStringLiteral("May 6 - May 12, 2024"));
        QCOMPARE(rangeLabel(RangeMode::Month, QDate(2024, 5, 10)), QStringLiteral("May 2024"));
        QCOMPARE(stepped(RangeMode::Month, QDate(2025, 1, 31), 1), QDate(2025, 2, 28));
        QCOMPARE(stepped(RangeMode::Week, QDate(2025, 1, 31), -1), QDate(2025, 1, 24));
        // Local day bounds as UTC instants: 00:00 local is 22:00 UTC the day before.
        const StartRange day = instantsOf(daysOf(RangeMode::Today, QDate(2025, 5, 10)));
        QCOMPARE(isoUtc(day.from), QStringLiteral("2025-05-09T22:00:00.000Z"));
        QCOMPARE(isoUtc(day.to), QStringLiteral("2025-05-10T21:59:59.999Z"));
    }

    void stopUnderOneSecondStoresNothing()
    {
        await(m_timers->startTimer(m_fx->userId, timerNamed(QStringLiteral("blip"))));
        Common::Clock::setFixedNow(kNow.addMSecs(400));
        QVERIFY(!await(m_timers->stopTimer(m_fx->userId)).has_value());
        QCOMPARE(count("active_timer"), 0);
        QCOMPARE(count("time_entries"), 0);
        QVERIFY(!await(m_timers->stopTimer(m_fx->userId)).has_value());
    }

    // A new store on the same database (a restart) finds the timer and its
    // full elapsed time; starting another files the running one first.
    void timerSurvivesRestartAndStartFilesTheRunningOne()
    {
        Projects::ProjectStore projects(m_fx->db());
        const QString project = await(projects.createProject(m_fx->userId, QStringLiteral("Larkmoor"),
                                                             QString(), QStringLiteral("#ec4899")))
                                    .id;
        TimerStart first = timerNamed(QStringLiteral("design"));
        first.projectId = project;
        first.hourlyRate = 80;
        const ActiveTimer started = await(m_timers->startTimer(m_fx->userId, first));
        QCOMPARE(started.projectName, QStringLiteral("Larkmoor"));
        QCOMPARE(started.projectColor, QStringLiteral("#ec4899"));

        Common::Clock::setFixedNow(kNow.addSecs(2 * 3600 + 5));
        TimeController restarted(m_fx->db(), m_fx->userId, nullptr);
        await(restarted.load());
        QVERIFY(restarted.timer().has_value());
        QCOMPARE(restarted.elapsedSeconds(), qint64(2 * 3600 + 5));
        QCOMPARE(restarted.timer()->title, QStringLiteral("design"));

        await(m_timers->startTimer(m_fx->userId, timerNamed(QStringLiteral("review"))));
        const QJsonArray entries = m_fx->rows(QStringLiteral("SELECT * FROM time_entries"));
        QCOMPARE(entries.size(), 1);
        const QJsonObject entry = entries.first().toObject();
        QCOMPARE(entry.value(QLatin1String("title")).toString(), QStringLiteral("design"));
        QCOMPARE(entry.value(QLatin1String("duration_seconds")).toInt(), 2 * 3600 + 5);
        QCOMPARE(entry.value(QLatin1String("project_id")).toString(), project);
        QCOMPARE(entry.value(QLatin1String("hourly_rate")).toDouble(), 80.0);
        QCOMPARE(entry.value(QLatin1String("start_time")).toString(),
                 QStringLiteral("2025-05-10T12:30:00.000Z"));
        QCOMPARE(count("active_timer"), 1);
        QCOMPARE(await(m_timers->getActiveTimer(m_fx->userId))->title, QStringLiteral("review"));
    }

    // Stop files the entry and removes the timer together: when the delete
    // is refused, no entry is left behind and the timer still runs; the
    // view tells the user.
    void stopIsOneTransaction()
    {
        await(m_timers->startTimer(m_fx->userId, timerNamed(QStringLiteral("work"))));
        Common::Clock::setFixedNow(kNow.addSecs(600));
        m_fx->exec(QStringLiteral("CREATE TRIGGER keep_timer BEFORE DELETE ON active_timer BEGIN SELECT "
                                  "RAISE(ABORT, 'locked'); END"));
        TestSupport::RecordingToasts toasts;
        TimeController controller(m_fx->db(), m_fx->userId, &toasts);
        await(controller.load());
        QVERIFY(!await(controller.stop()));
        QCOMPARE(count("time_entries"), 0);
        QCOMPARE(count("active_timer"), 1);
        QVERIFY(controller.timer().has_value());
        QCOMPARE(toasts.errors.size(), 1);
        QVERIFY(toasts.errors.first().startsWith(QStringLiteral("Failed to stop timer: ")));

        m_fx->exec(QStringLiteral("DROP TRIGGER keep_timer"));
        QVERIFY(await(controller.stop()));
        QCOMPARE(count("time_entries"), 1);
        QCOMPARE(controller.entries().size(), 1);
    }

    void entriesCreateUpdateAndList()
    {
        const CreatedEntry backwards = addEntry(QStringLiteral("oops"), local(10, 9), local(10, 8));
        QCOMPARE(backwards.durationSeconds, qint64(0));
        const CreatedEntry entry = addEntry(QStringLiteral("write"), local(10, 9), local(10, 10, 30));
        QCOMPARE(entry.durationSeconds, qint64(5400));

        TimeEntryPatch patch;
        patch.title = QStringLiteral("rewrite");
        await(m_entries->updateTimeEntry(entry.id, patch));
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT duration_seconds FROM time_entries WHERE id = $1"),
                              sqlValues(entry.id))
                     .toInt(),
                 5400);
        patch.startTime = local(10, 8);
        patch.endTime = local(10, 8, 20);
        patch.billable = false;
        await(m_entries->updateTimeEntry(entry.id, patch));
        const QJsonObject row =
            m_fx->rows(QStringLiteral("SELECT * FROM time_entries WHERE id = $1"), sqlValues(entry.id))
                .first()
                .toObject();
        QCOMPARE(row.value(QLatin1String("duration_seconds")).toInt(), 1200);
        QCOMPARE(row.value(QLatin1String("billable")).toInt(), 0);
        QCOMPARE(row.value(QLatin1String("start_time")).toString(),
                 QStringLiteral("2025-05-10T06:00:00.000Z"));

        addEntry(QStringLiteral("other day"), local(11, 9), local(11, 10));
        const QList<TimeEntry> day = await(m_entries->listTimeEntries(
            m_fx->userId, QString(), instantsOf(daysOf(RangeMode::Today, QDate(2025, 5, 10)))));
        QCOMPARE(day.size(), 2);
        QCOMPARE(day.first().title, QStringLiteral("oops")); // newest start first
        QCOMPARE(await(m_entries->listTimeEntries(m_fx->userId, QString(), StartRange())).size(), 3);

        await(m_entries->deleteTimeEntry(entry.id));
        QCOMPARE(count("time_entries"), 2);
    }

    // An entry at 00:30 local time (22:30 UTC the day before) belongs to its
    // local day in the range, the by-day totals and the timeline.
    void summaryFollowsLocalDays()
    {
        Projects::ProjectStore projects(m_fx->db());
        const QString project =
            await(projects.createProject(m_fx->userId, QStringLiteral("Larkmoor"), QString(), QString())).id;
        addEntry(QStringLiteral("early"), local(10, 0, 30), local(10, 1, 30), project, true, 50);
        addEntry(QStringLiteral("loose"), local(10, 9), local(10, 9, 30), QString(), false);
        addEntry(QStringLiteral("night"), local(10, 23), local(11, 1));
        addEntry(QStringLiteral("yesterday"), local(9, 23, 50), local(9, 23, 59));

        const StartRange range = instantsOf(daysOf(RangeMode::Today, QDate(2025, 5, 10)));
        const TimeSummary summary = await(m_entries->getTimeSummary(m_fx->userId, range));
        QCOMPARE(summary.totalSeconds, qint64(3600 + 1800 + 7200));
        QCOMPARE(summary.billableSeconds, qint64(3600 + 7200));
        QCOMPARE(summary.byProject.size(), 2); // the no-project group counts as one
        QCOMPARE(summary.byProject.first().name, QStringLiteral("No Project"));
        QCOMPARE(summary.byProject.first().color, QStringLiteral("#64748b"));
        QCOMPARE(summary.byProject.first().entryCount, 2);
        QCOMPARE(summary.byProject.last().name, QStringLiteral("Larkmoor"));
        QCOMPARE(summary.byDay.size(), 1);
        QCOMPARE(summary.byDay.first().day, QDate(2025, 5, 10));

        const QList<TimeEntry> entries = await(m_entries->listTimeEntries(m_fx->userId, QString(), range));
        const HourBuckets buckets = hourBuckets(entries, true, QDate(2025, 5, 10));
        // Each hour ends at h:59:59.999, so a full half hour reads a hair under 30.
        QCOMPARE(qRound(buckets[0]), 30);
        QCOMPARE(qRound(buckets[1]), 30);
        QCOMPARE(qRound(buckets[9]), 30);
        QCOMPARE(buckets[23], 0.0); // 23:00-01:00 ends in an earlier hour: nothing
        QCOMPARE(bucketTooltip(9, 30.0), QStringLiteral("09:00 – 30min"));
        QCOMPARE(bucketTooltip(5, 0), QStringLiteral("05:00"));
        QCOMPARE(bucketOpacity(30, 30), 0.6);
        QCOMPARE(bucketOpacity(0.5, 0.5), 0.4);
    }
};

int main(int argc, char *argv[])
{
    qputenv("TZ", "UTC-2");
    tzset();
    QApplication app(argc, argv);
    TestTimeStore test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_time_store.moc"
