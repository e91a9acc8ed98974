#include "projectfixture.h"
#include "viewkit.h"

#include "common/clock.h"
#include "common/modulecontext.h"
#include "common/navigator.h"
#include "common/toasts.h"
#include "layoutcheck.h"
#include "time/entrydialog.h"
#include "time/entrylist.h"
#include "time/timecontroller.h"
#include "time/timerbar.h"
#include "time/timeview.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using TestSupport::await;
using namespace Time;

namespace {

const QDateTime kNow(QDate(2025, 1, 31), QTime(14, 30, 0), Qt::LocalTime);

bool shows(QWidget *root, const QString &text)
{
    for (const QLabel *label : root->findChildren<QLabel *>())
        if (label->isVisibleTo(root) && label->text() == text)
            return true;
    for (const QPushButton *button : root->findChildren<QPushButton *>())
        if (button->isVisibleTo(root) && button->text() == text)
            return true;
    return false;
}

} // namespace

class TestTimeViews final : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProjectFixture> m_fx;
    TestSupport::RecordingNavigator m_navigator;
    TestSupport::RecordingToasts m_toasts;

    std::unique_ptr<TimeView> openView(const QSize &size = QSize(980, 800))
    {
        auto view = std::make_unique<TimeView>(
            Common::ModuleContext{m_fx->db(), m_fx->host.bridge(), m_fx->userId, m_toasts, m_navigator});
        view->resize(size);
        view->show();
        QTest::qWaitFor(
            [&view] { return !view->controller()->isLoading() && !view->controller()->isRangeLoading(); },
            5000);
        QApplication::processEvents(); // rows added to shown layouts appear on the next pass
        return view;
    }

private Q_SLOTS:
    void init()
    {
        Common::Clock::setFixedNow(kNow);
        m_fx = std::make_unique<ProjectFixture>();
    }
    void cleanup()
    {
        m_fx.reset();
        Common::Clock::setFixedNow(QDateTime());
    }

    void emptyPageTexts()
    {
        auto view = openView();
        for (const char *text :
             {"Time Tracker", "Track your work sessions and analyze productivity", "+ New Entry",
              "No time entries yet",
              "Start the timer above or add a manual entry to begin tracking your work.", " Add Manual Entry",
              "Breakdown will appear after logging time", " Daily Timeline", "Recent Time Entries",
              " By Project", " This Week", "ACTIVE", "Today", "Week", "Month", "Friday, Jan 31"})
            QVERIFY2(shows(view.get(), QString::fromUtf8(text)), text);
        TimerBar *bar = view->timerBar();
        QCOMPARE(bar->titleField()->placeholderText(), QStringLiteral("What are you working on?"));
        QCOMPARE(bar->clock()->text(), QStringLiteral("00:00:00"));
        QCOMPARE(bar->actionButton()->text(), QStringLiteral(" Start"));
        QVERIFY(!bar->actionButton()->isEnabled());
        QCOMPARE(bar->billableSwitch()->toolTip(), QStringLiteral("Non-billable"));
        QVERIFY(!bar->rateField()->isVisible());
        bar->billableSwitch()->click();
        QCOMPARE(bar->billableSwitch()->toolTip(), QStringLiteral("Billable"));
        QCOMPARE(bar->rateField()->placeholderText(), QStringLiteral("$/hr"));
        QCOMPARE(view->statistic(QStringLiteral("Total Time"))->text(), QStringLiteral("0m"));
        QCOMPARE(view->statistic(QStringLiteral("Total Entries"))->text(), QStringLiteral("00"));
        QCOMPARE(view->statistic(QStringLiteral("Billable Total"))->text(), QStringLiteral("$0.00"));
    }

    // Enter in the title starts; the bar locks and counts from the stored
    // start; Space on the focused bar stops and files the entry.
    void startWithEnterStopWithSpace()
    {
        auto view = openView();
        QAbstractItemModelTester tester(view->entryList()->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        TimerBar *bar = view->timerBar();
        bar->billableSwitch()->click();
        bar->rateField()->setText(QStringLiteral("60"));
        QTest::keyClicks(bar->titleField(), QStringLiteral("  Write report "));
        QTest::keyClick(bar->titleField(), Qt::Key_Return);
        QTRY_VERIFY(view->controller()->timer().has_value());
        QCOMPARE(view->controller()->timer()->title, QStringLiteral("Write report"));
        QCOMPARE(bar->actionButton()->text(), QStringLiteral(" Stop"));
        QVERIFY(bar->titleField()->isReadOnly());
        QVERIFY(!bar->projectBox()->isEnabled());
        QCOMPARE(bar->startedLabel()->text(), QStringLiteral("Started at 14:30"));
        QVERIFY(shows(view.get(), QStringLiteral("$60/hr")));

        Common::Clock::setFixedNow(kNow.addSecs(3600 + 65));
        QTRY_COMPARE(bar->clock()->text(), QStringLiteral("01:01:05"));

        bar->setFocus();
        QTest::keyClick(bar, Qt::Key_Space);
        QTRY_VERIFY(!view->controller()->timer().has_value());
        QTRY_COMPARE(view->controller()->entries().size(), 1);
        QCOMPARE(bar->titleField()->text(), QString());
        QCOMPARE(view->statistic(QStringLiteral("Total Entries"))->text(), QStringLiteral("01"));
        QCOMPARE(view->statistic(QStringLiteral("Total Time"))->text(), QStringLiteral("1h 1m"));
        QCOMPARE(view->statistic(QStringLiteral("Active Projects"))->text(), QStringLiteral("01"));
        QCOMPARE(view->statistic(QStringLiteral("Billable Total"))->text(), QStringLiteral("$61.08"));
        QVERIFY(shows(view.get(), QStringLiteral("+ Add entry")));
        QCOMPARE(view->entryList()->model()->index(0, 0).data().toString(), QStringLiteral("Today"));
    }

    void manualEntryDialog()
    {
        auto view = openView();
        view->openManualEntry();
        EntryDialog *dialog = view->openDialog();
        QVERIFY(dialog);
        for (const char *text : {"Add Manual Entry", "Title *", "Project", "Start Time *", "End Time *",
                                 "Billable", "Hourly Rate ($)", "Cancel", "Create Entry"})
            QVERIFY2(shows(dialog, QString::fromUtf8(text)), text);
        QCOMPARE(dialog->titleField()->placeholderText(), QStringLiteral("What did you work on?"));
        QCOMPARE(dialog->preview()->text(), QStringLiteral("Duration: 1h 0m"));
        QVERIFY(!dialog->rateField()->isEnabled());
        dialog->billableSwitch()->setChecked(true);
        dialog->rateField()->setText(QStringLiteral("40"));
        QCOMPARE(dialog->preview()->text(), QStringLiteral("Duration: 1h 0m  ·  $40.00"));

        dialog->submitButton()->click(); // blank title: nothing happens
        QVERIFY(view->openDialog());
        dialog->titleField()->setText(QStringLiteral("Call"));
        dialog->submitButton()->click();
        QTRY_VERIFY(!view->openDialog());
        QTRY_COMPARE(view->controller()->entries().size(), 1);
        QCOMPARE(view->controller()->entries().first().durationSeconds, qint64(3600));
    }

    void monthStepFromThe31stAndLayouts()
    {
        auto view = openView();
        view->controller()->setMode(RangeMode::Month);
        view->controller()->step(1);
        QCOMPARE(view->rangeLabel()->text(), QStringLiteral("February 2025"));
        view->controller()->setMode(RangeMode::Week);
        QCOMPARE(view->rangeLabel()->text(), QStringLiteral("Jan 27 - Feb 2, 2025"));
        // The week's rows arrive after its load; check the layout once they are placed.
        QTest::qWaitFor([&view] { return !view->controller()->isRangeLoading(); }, 5000);
        QApplication::processEvents();
        for (const QSize size : {QSize(1200 - 220, 800), QSize(800 - 220, 600)}) {
            view->resize(size);
            QApplication::processEvents();
            const QStringList faults = TestSupport::layoutFaults(view.get());
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        }
    }
};

QTEST_MAIN(TestTimeViews)
#include "test_time_views.moc"
