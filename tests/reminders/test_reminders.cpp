#include "notificationstandin.h"
#include "userfixture.h"
#include "viewkit.h"

#include "common/clock.h"
#include "common/modulecontext.h"
#include "reminders/reminderrules.h"
#include "reminders/reminderscontroller.h"
#include "reminders/reminderstore.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>
#include <ctime>

using namespace Reminders;
using TestSupport::await;

namespace {

// Wednesday, May 15, 2024, 10:00 local.
const QDateTime kNow(QDate(2024, 5, 15), QTime(10, 0));

QDateTime at(int day, int hour, int minute = 0, int second = 0)
{
    return QDateTime(QDate(2024, 5, day), QTime(hour, minute, second));
}

Reminder due(const QString &key, const QDateTime &moment)
{
    return Reminder{key, key, QString(), moment, moment, QString()};
}

QStringList keysOf(const QList<Reminder> &reminders)
{
    QStringList keys;
    for (const Reminder &reminder : reminders)
        keys.append(reminder.key);
    return keys;
}

// Returns once the stand-in has handled everything sent to it before: the
// bus keeps the order of one connection's messages.
void drainBus()
{
    const QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("GetCapabilities"));
    QDBusConnection::sessionBus().call(call, QDBus::BlockWithGui);
}

// Local time is Berlin's while it lives: summer time began there on 29 March
// 2026 at 02:00 (clocks on to 03:00).
class BerlinClocks
{
public:
    BerlinClocks() : m_old(qgetenv("TZ"))
    {
        qputenv("TZ", "Europe/Berlin");
        ::tzset();
    }
    ~BerlinClocks()
    {
        if (m_old.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", m_old);
        ::tzset();
    }

private:
    QByteArray m_old;
};

QString utc(const QDateTime &moment)
{
    return moment.isValid() ? moment.toUTC().toString(Qt::ISODate) : QStringLiteral("invalid");
}

} // namespace

class TestReminders final : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestSupport::UserFixture> m_fx;
    std::unique_ptr<NotificationStandIn> m_service;
    TestSupport::RecordingToasts m_toasts;
    TestSupport::RecordingNavigator m_navigator;

    Common::ModuleContext context()
    {
        return Common::ModuleContext{m_fx->db(), m_fx->host.bridge(), m_fx->userId, m_toasts, m_navigator};
    }

    // A task of `userId` in a project "Garden".
    QString addTask(const QString &userId, const QString &title, const QString &due,
                    const QString &completedAt = QString())
    {
        const QString project = Db::newId();
        const QString column = Db::newId();
        const QString task = Db::newId();
        m_fx->exec(QStringLiteral("INSERT INTO projects (id, user_id, name) VALUES ($1, $2, 'Garden')"),
                   Db::Params{project, userId});
        m_fx->exec(
            QStringLiteral("INSERT INTO project_columns (id, project_id, name) VALUES ($1, $2, 'Todo')"),
            Db::Params{column, project});
        m_fx->exec(QStringLiteral("INSERT INTO todos (id, user_id, project_id, column_id, title, due_date, "
                                  "completed_at) VALUES ($1, $2, $3, $4, $5, $6, $7)"),
                   Db::Params{task, userId, project, column, title, due,
                              completedAt.isEmpty() ? QVariant() : QVariant(completedAt)});
        return task;
    }

    // A controller whose first check has run.
    std::unique_ptr<RemindersController> started()
    {
        auto controller = std::make_unique<RemindersController>(context());
        QSignalSpy checked(controller.get(), &RemindersController::checked);
        if (!checked.wait(10000))
            return nullptr;
        drainBus();
        return controller;
    }

    QStringList summaries() const
    {
        QStringList found;
        for (const NotificationStandIn::Shown &shown : m_service->shown)
            found.append(shown.summary);
        return found;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(QDBusConnection::sessionBus().isConnected()); }

    void init()
    {
        Common::Clock::setFixedNow(kNow);
        m_fx = std::make_unique<TestSupport::UserFixture>();
        m_service = std::make_unique<NotificationStandIn>();
        QVERIFY(m_service->isRegistered());
        m_toasts.clear();
        m_navigator.paths.clear();
    }

    void cleanup()
    {
        m_service.reset();
        m_fx.reset();
        Common::Clock::setFixedNow(QDateTime());
    }

    void reminderTimes_data()
    {
        QTest::addColumn<QString>("dueText");
        QTest::addColumn<QDateTime>("expected");
        QTest::newRow("due time") << u"2024-05-15T14:30"_qs << at(15, 14, 30);
        QTest::newRow("due day: the morning hour") << u"2024-05-16"_qs << at(16, 9);
        QTest::newRow("seconds kept off") << u"2024-05-15T14:30:45"_qs << at(15, 14, 30);
        QTest::newRow("unreadable") << u"soon"_qs << QDateTime();
        QTest::newRow("empty") << QString() << QDateTime();
    }
    void reminderTimes()
    {
        QFETCH(QString, dueText);
        QFETCH(QDateTime, expected);
        QCOMPARE(taskReminderAt(dueText, QTime(9, 0)), expected);
    }

    // A time the clocks skip still gets its reminder, when they have moved on.
    void reminderTimesAcrossTheClockChange_data()
    {
        QTest::addColumn<QString>("dueText");
        QTest::addColumn<QTime>("morning");
        QTest::addColumn<QString>("expected");
        QTest::newRow("skipped due time")
            << u"2026-03-29T02:30"_qs << QTime(9, 0) << u"2026-03-29T01:00:00Z"_qs;
        QTest::newRow("skipped morning hour")
            << u"2026-03-29"_qs << QTime(2, 30) << u"2026-03-29T01:00:00Z"_qs;
        QTest::newRow("the next night")
            << u"2026-03-30T02:30"_qs << QTime(9, 0) << u"2026-03-30T00:30:00Z"_qs;
        QTest::newRow("after the change")
            << u"2026-03-29T09:00"_qs << QTime(9, 0) << u"2026-03-29T07:00:00Z"_qs;
    }
    void reminderTimesAcrossTheClockChange()
    {
        QFETCH(QString, dueText);
        QFETCH(QTime, morning);
        QFETCH(QString, expected);
        const BerlinClocks berlin;
        QCOMPARE(utc(taskReminderAt(dueText, morning)), expected);
    }

    void quietHoursAndLeadTimesAcrossTheClockChange()
    {
        const BerlinClocks berlin;
        ReminderSettings settings;
        settings.quietFrom = QTime(23, 0);
        settings.quietUntil = QTime(2, 30); // skipped that night: over at 03:00
        const QDateTime night(QDate(2026, 3, 29), QTime(1, 30));
        QCOMPARE(utc(afterQuietHours(night, settings)), u"2026-03-29T01:00:00Z"_qs);
        // Ten minutes of real time before 03:05 is 01:55 on the clock.
        const auto lead = eventReminderAt(QDateTime(QDate(2026, 3, 29), QTime(3, 5)), false, std::nullopt);
        QVERIFY(lead);
        QCOMPARE(utc(*lead), u"2026-03-29T00:55:00Z"_qs);
    }

    void eventLeadTimes()
    {
        QCOMPARE(eventReminderAt(at(15, 10, 10), false, std::nullopt), std::optional(at(15, 10)));
        QCOMPARE(eventReminderAt(at(15, 0), true, std::nullopt), std::nullopt);
        QCOMPARE(eventReminderAt(at(15, 0), true, 60 * 24), std::optional(at(14, 0)));
        QCOMPARE(eventReminderAt(at(15, 10), false, -1), std::nullopt);
    }

    void dueReminders_data()
    {
        QTest::addColumn<QDateTime>("since");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QStringList>("expected");
        // Candidates: a at 21:00, b at 23:30 (quiet), c at 06:30 next day (quiet), d at 08:00 next day.
        QTest::newRow("before quiet hours") << at(15, 20, 55) << at(15, 21, 0) << QStringList{u"a"_qs};
        QTest::newRow("inside quiet hours: nothing") << at(15, 23, 0) << at(16, 6, 45) << QStringList();
        QTest::newRow("quiet hours over: held ones shown")
            << at(16, 6, 59, 30) << at(16, 7, 0) << QStringList{u"b"_qs, u"c"_qs};
        QTest::newRow("the last check bounds the past")
            << at(16, 7, 30) << at(16, 8, 0) << QStringList{u"d"_qs};
        QTest::newRow("nothing before it is due") << at(15, 20, 0) << at(15, 20, 59) << QStringList();
    }
    void dueReminders()
    {
        QFETCH(QDateTime, since);
        QFETCH(QDateTime, now);
        QFETCH(QStringList, expected);
        ReminderSettings settings;
        settings.quietFrom = QTime(22, 0);
        settings.quietUntil = QTime(7, 0);
        const QList<Reminder> candidates{due(u"a"_qs, at(15, 21)), due(u"b"_qs, at(15, 23, 30)),
                                         due(u"c"_qs, at(16, 6, 30)), due(u"d"_qs, at(16, 8))};
        QCOMPARE(keysOf(Reminders::dueReminders(candidates, since, now, settings)), expected);
    }

    void dueTaskShownOnceAcrossRestarts()
    {
        addTask(m_fx->userId, u"Buy seeds"_qs, u"2024-05-15T10:00"_qs);
        addTask(m_fx->userId, u"Done already"_qs, u"2024-05-15T10:00"_qs, u"2024-05-15T08:00:00.000Z"_qs);
        addTask(m_fx->addUser(u"bob@example.com"_qs), u"Bob's task"_qs, u"2024-05-15T10:00"_qs);
        addTask(m_fx->userId, u"Later"_qs, u"2024-05-15T18:00"_qs);

        auto controller = started();
        QVERIFY(controller);
        QCOMPARE(summaries(), QStringList{u"Buy seeds — due now"_qs});
        QCOMPARE(m_service->shown.first().body, u"Garden"_qs);
        QVERIFY(m_service->shown.first().actions.contains(u"done"_qs));

        await(controller->check());
        drainBus();
        controller.reset();
        controller = started(); // as after a restart
        QVERIFY(controller);
        QCOMPARE(m_service->shown.size(), 1);
    }

    void missedWhileClosedShownOnceGrouped()
    {
        addTask(m_fx->userId, u"Water plants"_qs, u"2024-05-15T08:00"_qs);
        addTask(m_fx->userId, u"Call Bob"_qs, u"2024-05-15"_qs); // the morning hour, 09:00
        auto controller = started();
        QVERIFY(controller);
        QCOMPARE(summaries(), QStringList{u"2 missed reminders"_qs});
        QCOMPARE(m_service->shown.first().body.split(u'\n'),
                 (QStringList{u"Water plants"_qs, u"Call Bob"_qs}));
    }

    void actionsDoWhatTheySay()
    {
        const QString task = addTask(m_fx->userId, u"Buy seeds"_qs, u"2024-05-15T10:00"_qs);
        auto controller = started();
        QVERIFY(controller);
        QCOMPARE(m_service->shown.size(), 1);
        const uint id = m_service->shown.first().id;

        m_service->invoke(id, u"default"_qs);
        QTRY_COMPARE(m_navigator.paths.size(), 1);
        QVERIFY(m_navigator.paths.first().startsWith(u"/projects/"_qs));

        // Snoozed: shown again ten minutes later, once.
        m_service->invoke(id, u"snooze"_qs);
        drainBus();
        Common::Clock::setFixedNow(kNow.addSecs(9 * 60));
        await(controller->check());
        drainBus();
        QCOMPARE(m_service->shown.size(), 1);
        Common::Clock::setFixedNow(kNow.addSecs(10 * 60));
        await(controller->check());
        drainBus();
        QCOMPARE(m_service->shown.size(), 2);

        m_service->invoke(m_service->shown.last().id, u"done"_qs);
        QTRY_VERIFY(
            !m_fx->scalar(u"SELECT completed_at FROM todos WHERE id = $1"_qs, Db::Params{task}).isNull());
    }

    void settingsSwitchOffAKind()
    {
        addTask(m_fx->userId, u"Buy seeds"_qs, u"2024-05-15T10:00"_qs);
        ReminderStore store(m_fx->db());
        ReminderSettings settings;
        settings.tasks = false;
        await(store.saveSettings(m_fx->userId, settings));
        QCOMPARE(await(store.settings(m_fx->userId)).tasks, false);
        auto controller = started();
        QVERIFY(controller);
        QCOMPARE(m_service->shown.size(), 0);
    }
};

QTEST_MAIN(TestReminders)
#include "test_reminders.moc"
