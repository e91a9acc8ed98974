// The dashboard page as a user meets it: the update notice that may arrive
// after the page is shown, its download button through the system opener,
// the timer tile from the keyboard, and the cards at a narrow window.
#include "layoutcheck.h"
#include "recordingopener.h"
#include "userfixture.h"
#include "viewkit.h"

#include "common/modulecontext.h"
#include "common/updateavailability.h"
#include "dashboard/dashboardcontroller.h"
#include "dashboard/dashboardview.h"
#include "dashboard/datedtasklist.h"
#include "dashboard/updatenotice.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Dashboard;

namespace {

Common::UpdateInfo release(std::optional<QString> url)
{
    return Common::UpdateInfo{QStringLiteral("0.2.0"), QStringLiteral("Faster boards."),
                              QStringLiteral("2026-12-01"), std::move(url)};
}

} // namespace

class TestDashboardView final : public QObject
{
    Q_OBJECT

    QTemporaryDir m_scratch;
    std::unique_ptr<TestSupport::UserFixture> m_fx;
    TestSupport::RecordingToasts m_toasts;
    TestSupport::RecordingNavigator m_navigator;
    Common::UpdateAvailability m_update;

    std::unique_ptr<DashboardView> makeView()
    {
        Common::ModuleContext context{m_fx->db(), m_fx->host.bridge(), m_fx->userId,
                                      m_toasts,   m_navigator,         QStringLiteral("Ada Lovelace"),
                                      &m_update};
        auto view = std::make_unique<DashboardView>(context);
        view->resize(1100, 800);
        view->show();
        // The page shows nothing until the summary is in.
        if (!QTest::qWaitFor([&] { return view->controller().summary().has_value(); }, 5000))
            qWarning("the summary did not load");
        return view;
    }

    QLabel *labelWithText(QWidget *root, const QString &text)
    {
        for (QLabel *label : root->findChildren<QLabel *>())
            if (label->text() == text)
                return label;
        return nullptr;
    }

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("QUILLNEST_OPENER", TestSupport::writeRecordingOpener(m_scratch).toUtf8());
    }

    void init()
    {
        m_fx = std::make_unique<TestSupport::UserFixture>();
        m_update.setInfo(std::nullopt);
        m_toasts = {};
        QFile::remove(m_scratch.filePath(QStringLiteral("opened")));
        QFile::remove(m_scratch.filePath(QStringLiteral("log")));
    }
    void cleanup()
    {
        // Reads the page started may still be on their way back.
        QTest::qWait(20);
        m_fx.reset();
    }

    void noticeFollowsLateUpdateCheck()
    {
        auto view = makeView();
        UpdateNotice *notice = view->updateNotice();
        QVERIFY(!notice->isVisible());

        // The check finishes after the page is up.
        m_update.setInfo(release(QStringLiteral("https://example.org/quillnest-0.2.0.deb")));
        QVERIFY(notice->isVisible());
        QVERIFY(labelWithText(notice, QStringLiteral("Quillnest v0.2.0 is available")));
        QVERIFY(labelWithText(notice, QStringLiteral("Faster boards.")));
        QVERIFY(notice->updateButton()->isVisible());
        QCOMPARE(notice->updateButton()->accessibleName(), QStringLiteral("Update Now"));

        QTest::mouseClick(notice->updateButton(), Qt::LeftButton);
        const QString record = m_scratch.filePath(QStringLiteral("opened"));
        QTRY_VERIFY(QFile::exists(record));
        QFile opened(record);
        QVERIFY(opened.open(QIODevice::ReadOnly));
        QCOMPARE(opened.readAll(), QByteArray("https://example.org/quillnest-0.2.0.deb"));

        // A sign-out clears it.
        m_update.setInfo(std::nullopt);
        QVERIFY(!notice->isVisible());
    }

    void noticeWithoutDownloadHasNoButton()
    {
        m_update.setInfo(release(std::nullopt));
        auto view = makeView();
        QVERIFY(view->updateNotice()->isVisible());
        QVERIFY(!view->updateNotice()->updateButton()->isVisible());
    }

    void refusedDownloadAddressOpensNothing()
    {
        // The opener accepts only http, https and mailto; the page stays quiet.
        m_update.setInfo(release(QStringLiteral("file:///etc/passwd")));
        auto view = makeView();
        QTest::mouseClick(view->updateNotice()->updateButton(), Qt::LeftButton);
        // An allowed address sent the same way afterwards marks the end: once
        // it is opened, anything the refused one had started is too.
        const QString allowed = QStringLiteral("https://example.org/quillnest-0.2.1.deb");
        m_update.setInfo(release(allowed));
        QTest::mouseClick(view->updateNotice()->updateButton(), Qt::LeftButton);
        QTRY_VERIFY(QFile::exists(m_scratch.filePath(QStringLiteral("opened"))));
        QCOMPARE(TestSupport::openedLog(m_scratch), QStringList{allowed});
        QCOMPARE(m_toasts.errors, QStringList());
    }

    void timerStartsFromKeyboard()
    {
        auto view = makeView();
        QVERIFY(!view->timerStartButton()->isEnabled());
        QTest::keyClicks(view->timerTitleField(), QStringLiteral("  Write report "));
        QVERIFY(view->timerStartButton()->isEnabled());
        QTest::keyClick(view->timerTitleField(), Qt::Key_Return);
        QTRY_VERIFY(view->controller().timer().has_value());
        QCOMPARE(view->controller().timer()->title, QStringLiteral("Write report"));
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT count(*) FROM active_timer")).toInt(), 1);
    }

    void overdueLinesAreReadable()
    {
        const QDate today = QDate::currentDate();
        m_fx->exec(QStringLiteral("INSERT INTO projects (id, user_id, name, color) VALUES ('p1', $1, 'Work', "
                                  "'#22c55e')"),
                   Db::Params{m_fx->userId});
        m_fx->exec(
            QStringLiteral("INSERT INTO project_columns (id, project_id, name) VALUES ('c1', 'p1', 'Todo')"));
        m_fx->exec(
            QStringLiteral("INSERT INTO todos (user_id, project_id, column_id, title, due_date) VALUES "
                           "($1, 'p1', 'c1', 'File taxes', $2), ($1, 'p1', 'c1', 'Call Bob', $3)"),
            Db::Params{m_fx->userId, today.addDays(-3).toString(Qt::ISODate),
                       today.addDays(-1).toString(Qt::ISODate) + QStringLiteral("T08:00")});
        auto view = makeView();
        QTRY_VERIFY(view->controller().summary().has_value());
        QVERIFY(labelWithText(view.get(), QStringLiteral("Overdue (2)")));
        auto *list = view->findChild<DatedTaskList *>();
        QVERIFY(list);
        QCOMPARE(list->accessibleName(), QStringLiteral("Overdue tasks"));
        QAbstractItemModelTester tester(list->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        QCOMPARE(list->model()->rowCount(), 2);
        QCOMPARE(list->model()->index(0, 0).data().toString(),
                 QStringLiteral("File taxes, Work, ") +
                     us.toString(today.addDays(-3), QStringLiteral("MMM d")));
        QCOMPARE(list->model()->index(1, 0).data().toString(),
                 QStringLiteral("Call Bob, Work, ") +
                     us.toString(today.addDays(-1), QStringLiteral("MMM d")));
        QCOMPARE(list->height(), 2 * DatedTaskDelegate::kRowHeightPx);
    }

    void narrowWindowStacksCards_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("stacked");
        QTest::newRow("1200x800 page") << QSize(960, 800) << false;
        QTest::newRow("800x600 page") << QSize(560, 600) << true;
    }

    void narrowWindowStacksCards()
    {
        QFETCH(QSize, size);
        QFETCH(bool, stacked);
        m_update.setInfo(release(QStringLiteral("https://example.org/q.deb")));
        auto view = makeView();
        view->resize(size);
        QTRY_VERIFY(view->controller().summary().has_value());
        QCOMPARE(view->isStacked(), stacked);
        // Let the new arrangement settle through the scroll area.
        QTest::qWait(50);
        const QStringList faults = TestSupport::layoutFaults(view.get());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestDashboardView)
#include "test_dashboard_view.moc"
