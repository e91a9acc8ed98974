// The goal page driven as a user would, offscreen, on a real database at a
// fixed moment: texts, cards, the three dialogs, the menu and the layout.

#include "layoutcheck.h"
#include "quietshell.h"
#include "userfixture.h"

#include "common/choicerow.h"
#include "common/clock.h"
#include "common/colorblock.h"
#include "common/modulecontext.h"
#include "common/sqlvalues.h"
#include "common/stattile.h"
#include "common/theme.h"
#include "goals/goalcard.h"
#include "goals/goaldetaildialog.h"
#include "goals/goaldialog.h"
#include "goals/goalpanels.h"
#include "goals/goalstore.h"
#include "goals/goalsview.h"
#include "goals/progresschart.h"
#include "goals/progressdialog.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <ctime>

using Common::sqlValues;
using TestSupport::await;
using namespace Goals;

class TestGoalsViews final : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestSupport::UserFixture> m_fx;
    TestSupport::NullNavigator m_navigator;
    TestSupport::NullToasts m_toasts;

    QString newGoal(const QString &title, double target, GoalType type = GoalType::Numeric,
                    const QStringList &milestones = {})
    {
        GoalStore store(m_fx->db());
        NewGoal goal;
        goal.title = title;
        goal.targetValue = target;
        goal.goalType = type;
        goal.unit = type == GoalType::Numeric ? QStringLiteral("km") : QString();
        goal.category = QStringLiteral("health");
        return await(store.createGoal(m_fx->userId, goal, milestones));
    }

    std::unique_ptr<GoalsView> openPage(QSize size = QSize(1200, 800))
    {
        auto view = std::make_unique<GoalsView>(
            Common::ModuleContext{m_fx->db(), m_fx->host.bridge(), m_fx->userId, m_toasts, m_navigator});
        QSignalSpy refreshed(view.get(), &GoalsView::refreshed);
        view->resize(size);
        view->show();
        QApplication::setActiveWindow(view.get());
        if (view->isLoading())
            refreshed.wait();
        QApplication::processEvents();
        return view;
    }

    static void andRedraw(GoalsView &view, const std::function<void()> &action)
    {
        QSignalSpy refreshed(&view, &GoalsView::refreshed);
        action();
        QTRY_VERIFY(!refreshed.isEmpty());
    }

    static QStringList visibleTexts(QWidget *root)
    {
        QStringList texts;
        for (QLabel *label : root->findChildren<QLabel *>()) {
            if (label->isVisible())
                texts << label->text();
        }
        return texts;
    }

    static QStringList menuOf(GoalCard *card)
    {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), card->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(card, &event);
        QMenu *menu = card->window()->findChild<QMenu *>();
        QStringList actions;
        if (!menu)
            return actions;
        for (QAction *action : menu->actions())
            actions << action->text();
        menu->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return actions;
    }

private Q_SLOTS:
    void init()
    {
        Common::Clock::setFixedNow(QDateTime(QDate(2026, 7, 2), QTime(0, 0))); // 1 July noon UTC
        m_fx = std::make_unique<TestSupport::UserFixture>();
    }

    void cleanup()
    {
        m_fx.reset();
        Common::Clock::setFixedNow(QDateTime());
    }

    void emptyPageTexts()
    {
        auto view = openPage();
        const QStringList texts = visibleTexts(view.get());
        for (const char *text :
             {"Goal Tracker", "Set ambitious goals and track your progress", "Total Goals", "Global",
              "Active Goals", "Status", "Completed", "Done", "Completion Rate", "Efficiency", "No goals yet",
              "Start by setting your first goal to track your progress.", " Status Breakdown", "On Track",
              "Behind"})
            QVERIFY2(texts.contains(QString::fromUtf8(text)), text);
        QCOMPARE(view->statTile(0)->value(), QStringLiteral("00"));
        QVERIFY(!view->categoryPanel()->isVisible());
        QStringList filters;
        for (QPushButton *button : view->filterChoice()->buttons())
            filters << button->text();
        QCOMPARE(filters,
                 (QStringList{QStringLiteral("All"), QStringLiteral("Active"), QStringLiteral("Completed")}));
    }

    void createThroughTheDialog()
    {
        auto view = openPage();
        QTest::mouseClick(view->newGoalButton(), Qt::LeftButton);
        GoalDialog *dialog = view->goalDialog();
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->accessibleName(), QStringLiteral("New Goal"));
        QCOMPARE(dialog->focusWidget(), dialog->titleField());
        QCOMPARE(dialog->titleField()->placeholderText(),
                 QStringLiteral("e.g. Save 50,000 for emergency fund"));
        QCOMPARE(dialog->submitButton()->text(), QStringLiteral("Create Goal"));
        QCOMPARE(dialog->colorBlock()->paletteButtons().size(), 15);
        QCOMPARE(dialog->categoryField()->currentData().toString(), QStringLiteral("personal"));
        QCOMPARE(dialog->timeframeField()->currentData().toString(), QStringLiteral("monthly"));
        QCOMPARE(dialog->projectField()->itemText(0), QStringLiteral("No project"));
        QVERIFY(dialog->showsNumericFields());

        // A milestone goal with two listed milestones, Enter adding each.
        QTest::keyClicks(dialog->titleField(), QStringLiteral("Launch"));
        QTest::mouseClick(dialog->typeChoice()->buttons().at(1), Qt::LeftButton);
        QVERIFY(dialog->showsMilestones());
        for (const QString &title : {QStringLiteral("Design"), QStringLiteral(" Build ")}) {
            QTest::keyClicks(dialog->milestoneField(), title);
            QTest::keyClick(dialog->milestoneField(), Qt::Key_Return);
        }
        QVERIFY(dialog->isVisible()); // Enter in the milestone field did not save
        QCOMPARE(dialog->milestones(), (QStringList{QStringLiteral("Design"), QStringLiteral("Build")}));
        dialog->titleField()->setFocus();
        andRedraw(*view, [&] { QTest::keyClick(dialog->titleField(), Qt::Key_Return, Qt::ControlModifier); });
        QTRY_VERIFY(!view->goalDialog());
        QCOMPARE(view->cards().size(), 1);
        GoalCard *card = view->cards().first();
        QCOMPARE(card->figuresText(), QStringLiteral("0/2 milestones"));
        QCOMPARE(card->percentText(), QStringLiteral("0%"));
        QCOMPARE(menuOf(card), (QStringList{QStringLiteral("Edit"), QStringLiteral("View Details"),
                                            QStringLiteral("Delete")}));

        // Edit fills the dialog; milestones are only listed when creating.
        view->openEditDialog(card->goalId());
        dialog = view->goalDialog();
        QCOMPARE(dialog->submitButton()->text(), QStringLiteral("Save Changes"));
        QCOMPARE(dialog->titleField()->text(), QStringLiteral("Launch"));
        QVERIFY(!dialog->showsMilestones());
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTRY_VERIFY(!view->goalDialog());
    }

    void progressDialogCompletesANumericGoal()
    {
        const QString id = newGoal(QStringLiteral("Run"), 100);
        auto view = openPage();
        GoalCard *card = view->cardFor(id);
        QCOMPARE(card->figuresText(), QStringLiteral("0 / 100 km"));
        QCOMPARE(menuOf(card), (QStringList{QStringLiteral("Edit"), QStringLiteral("Update Progress"),
                                            QStringLiteral("View Details"), QStringLiteral("Delete")}));

        view->openProgressDialog(id);
        ProgressDialog *dialog = view->progressDialog();
        QCOMPARE(dialog->currentText(), QStringLiteral("Current: 0 / 100 km"));
        QCOMPARE(dialog->valueField()->placeholderText(), QStringLiteral("Enter new value (km)"));
        QCOMPARE(dialog->focusWidget(), dialog->valueField());
        QTest::keyClicks(dialog->valueField(), QStringLiteral("abc"));
        QTest::keyClick(dialog->valueField(), Qt::Key_Return);
        QVERIFY(dialog->isVisible()); // not a number: nothing happens
        dialog->valueField()->setText(QStringLiteral("100"));
        andRedraw(*view, [&] { QTest::keyClick(dialog->valueField(), Qt::Key_Return); });
        QTRY_VERIFY(!view->progressDialog());
        QCOMPARE(card->healthText(), QStringLiteral("✓ Completed"));
        QCOMPARE(card->percentText(), QStringLiteral("100%"));
        QCOMPARE(view->statTile(2)->value(), QStringLiteral("1"));
        QCOMPARE(view->statTile(3)->value(), QStringLiteral("100"));
    }

    void detailDialogLogsAndTicks()
    {
        const QString run = newGoal(QStringLiteral("Run"), 100);
        GoalStore store(m_fx->db());
        await(store.logGoalProgress(run, 20, QStringLiteral("first")));
        const QString launch = newGoal(QStringLiteral("Launch"), 0, GoalType::Milestone,
                                       {QStringLiteral("Design"), QStringLiteral("Build")});
        auto view = openPage();

        QSignalSpy loaded(view.get(), &GoalsView::detailLoaded);
        QTest::mouseClick(view->cardFor(run), Qt::LeftButton);
        QTRY_VERIFY(!loaded.isEmpty());
        GoalDetailDialog *detail = view->detailDialog();
        QVERIFY(detail->shownTexts().contains(QStringLiteral("20 km")));
        QVERIFY(detail->shownTexts().contains(QStringLiteral("first")));
        QVERIFY(!detail->chart()); // one entry: no chart yet
        QCOMPARE(detail->valueField()->text(), QStringLiteral("20"));
        detail->valueField()->setText(QStringLiteral("45"));
        QTest::keyClicks(detail->noteField(), QStringLiteral(" second "));
        loaded.clear();
        QTest::keyClick(detail->noteField(), Qt::Key_Return);
        QTRY_VERIFY(!loaded.isEmpty());
        QVERIFY(detail->chart());
        QCOMPARE(detail->chart()->points().size(), 2);
        QVERIFY(detail->shownTexts().contains(QStringLiteral("45 / 100 km")));
        QCOMPARE(
            m_fx->scalar(QStringLiteral("SELECT note FROM goal_progress_log WHERE value = 45")).toString(),
            QStringLiteral("second"));
        QTest::keyClick(detail, Qt::Key_Escape);
        QTRY_VERIFY(!view->detailDialog());

        loaded.clear();
        view->openDetail(launch);
        QTRY_VERIFY(!loaded.isEmpty());
        detail = view->detailDialog();
        QVERIFY(detail->shownTexts().contains(QStringLiteral("No progress updates yet.")));
        QVERIFY(detail->shownTexts().contains(QStringLiteral("0 / 2 milestones completed")));
        for (int tick = 0; tick < 2; ++tick) {
            QToolButton *toggle = nullptr;
            for (QToolButton *button : detail->findChildren<QToolButton *>()) {
                if (button->isCheckable() && !button->isChecked() && button->isVisible())
                    toggle = button;
            }
            QVERIFY(toggle);
            loaded.clear();
            QTest::mouseClick(toggle, Qt::LeftButton);
            QTRY_VERIFY(!loaded.isEmpty());
        }
        QTRY_VERIFY(detail->shownTexts().contains(QStringLiteral("2 / 2 milestones completed")));
        QCOMPARE(view->cardFor(launch)->healthText(), QStringLiteral("✓ Completed"));
    }

    void layoutHoldsAtBothSizes_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1200x800") << QSize(1200, 800);
        QTest::newRow("narrow") << QSize(560, 600);
    }

    void layoutHoldsAtBothSizes()
    {
        QFETCH(QSize, size);
        const QString run =
            newGoal(QStringLiteral("A goal whose title is long enough to need a second line"), 5000);
        m_fx->exec(QStringLiteral("UPDATE goals SET start_date = '2026-06-01', end_date = '2026-07-31', "
                                  "current_value = 1200 WHERE id = $1"),
                   sqlValues(run));
        newGoal(QStringLiteral("Launch"), 0, GoalType::Milestone, {QStringLiteral("Design")});
        auto view = openPage(size);
        QCOMPARE(view->cardFor(run)->healthText(), QStringLiteral("Behind"));
        QCOMPARE(view->cardFor(run)->metaText(), QStringLiteral("Yearly  ·  Jul 31, 2026"));
        QTest::qWait(50); // layout requests travel up one level per pass
        if (qEnvironmentVariableIsSet("QN_SHOTS"))
            view->grab().save(QStringLiteral("/tmp/goals_%1.png").arg(size.width()));
        const QStringList faults = TestSupport::layoutFaults(view.get());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        const auto *scroll = view->findChild<QScrollArea *>();
        QVERIFY(scroll->widget()->width() <= scroll->viewport()->width());

        // The long goal form scrolls inside its panel and still fits the window.
        view->openNewGoalDialog();
        QTest::qWait(50);
        if (qEnvironmentVariableIsSet("QN_SHOTS"))
            view->grab().save(QStringLiteral("/tmp/goaldialog_%1.png").arg(size.width()));
        QVERIFY(view->rect().contains(view->goalDialog()->panel()->geometry()));
    }
};

int main(int argc, char **argv)
{
    qputenv("TZ", "Pacific/Auckland");
    tzset();
    QApplication app(argc, argv);
    Common::applyTheme(app); // the real style sheet: sizes and fonts as users see them
    TestGoalsViews test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_goals_views.moc"
