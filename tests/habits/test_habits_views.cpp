// The habit page driven as a user would, offscreen, on a real database at a
// fixed moment: texts, cards, squares, the dialog, the menu and dragging.

#include "layoutcheck.h"
#include "quietshell.h"
#include "userfixture.h"

#include "common/cardreorder.h"
#include "common/choicerow.h"
#include "common/clock.h"
#include "common/colorblock.h"
#include "common/modulecontext.h"
#include "common/navigator.h"
#include "common/sqlvalues.h"
#include "common/stattile.h"
#include "common/theme.h"
#include "common/toasts.h"
#include "habits/checkring.h"
#include "habits/datestrip.h"
#include "habits/habitcard.h"
#include "habits/habitdialog.h"
#include "habits/habitpanels.h"
#include "habits/habitscontroller.h"
#include "habits/habitstore.h"
#include "habits/habitsview.h"

#include <QAccessible>
#include <QApplication>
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
using namespace Habits;

namespace {

// Wednesday 11 March 2026.
const QDate kWednesday(2026, 3, 11);

void sendMouse(QWidget *target, QEvent::Type type, const QPoint &local, Qt::MouseButtons buttons)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(local), QPointF(target->mapToGlobal(local)), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

} // namespace

class TestHabitsViews final : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestSupport::UserFixture> m_fx;
    TestSupport::NullNavigator m_navigator;
    TestSupport::NullToasts m_toasts;

    QString newHabit(const QString &name, HabitUnit unit = HabitUnit::Check, double goal = 0)
    {
        HabitStore store(m_fx->db());
        NewHabit habit;
        habit.name = name;
        habit.unit = unit;
        habit.goalValue = goal;
        habit.unitLabel = unit == HabitUnit::Number ? QStringLiteral("glasses") : QString();
        habit.color = QStringLiteral("#ec4899");
        return await(store.createHabit(m_fx->userId, habit));
    }

    std::unique_ptr<HabitsView> openPage(QSize size = QSize(1200, 800))
    {
        auto view = std::make_unique<HabitsView>(
            Common::ModuleContext{m_fx->db(), m_fx->host.bridge(), m_fx->userId, m_toasts, m_navigator});
        QSignalSpy refreshed(view.get(), &HabitsView::refreshed);
        view->resize(size);
        view->show();
        QApplication::setActiveWindow(view.get());
        if (view->isLoading())
            refreshed.wait();
        QApplication::processEvents();
        return view;
    }

    // Waits for the next redraw after `action`.
    static void andRedraw(HabitsView &view, const std::function<void()> &action)
    {
        QSignalSpy refreshed(&view, &HabitsView::refreshed);
        action();
        QTRY_VERIFY(!refreshed.isEmpty());
    }

private Q_SLOTS:
    void init()
    {
        Common::Clock::setFixedNow(QDateTime(kWednesday, QTime(8, 0)));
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
        QVERIFY(!view->isLoading());
        QCOMPARE(view->statTile(0)->value(), QStringLiteral("00"));
        QCOMPARE(view->statTile(1)->value(), QStringLiteral("0"));
        QCOMPARE(view->statTile(1)->suffix(), QStringLiteral("/ 0"));
        QCOMPARE(view->statTile(2)->suffix(), QStringLiteral("days"));
        QCOMPARE(view->statTile(3)->value() + view->statTile(3)->suffix(), QStringLiteral("0%"));
        QVERIFY(view->emptyState()->isVisible());
        QStringList texts;
        for (QLabel *label : view->findChildren<QLabel *>()) {
            if (label->isVisible())
                texts << label->text();
        }
        for (const char *text :
             {"Habit Tracker", "Precision tracking for high-performance routines", "Total Habits", "Global",
              "Today's Progress", "Status", "Best Streak", "Momentum", "Avg Completion Rate", "Efficiency",
              "Active Routines", "No habits yet",
              "Start building positive routines by creating your first habit.", "Weekly Overview",
              "Milestones", "First Step", "Complete your first habit", "💯", "100 total completions"})
            QVERIFY2(texts.contains(QString::fromUtf8(text)), text);
        QVERIFY(!view->activeStreaks()->isVisible());
        QStringList ranges;
        for (QPushButton *button : view->rangeChoice()->buttons())
            ranges << button->text();
        QCOMPARE(ranges, (QStringList{QStringLiteral("This Week"), QStringLiteral("7 Days"),
                                      QStringLiteral("30 Days"), QStringLiteral("90 Days")}));
    }

    void createThroughTheDialog()
    {
        auto view = openPage();
        QTest::mouseClick(view->newHabitButton(), Qt::LeftButton);
        HabitDialog *dialog = view->openDialog();
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->accessibleName(), QStringLiteral("New Habit"));
        QCOMPARE(dialog->focusWidget(), dialog->nameField());
        QCOMPARE(dialog->nameField()->placeholderText(), QStringLiteral("e.g. Morning meditation"));
        QCOMPARE(dialog->submitButton()->text(), QStringLiteral("Create"));
        QCOMPARE(dialog->colorBlock()->paletteButtons().size(), 15);
        QCOMPARE(dialog->colorBlock()->color(), QStringLiteral("#6366f1"));
        QVERIFY(!dialog->submitButton()->isEnabled());
        QVERIFY(!dialog->unitField()->isVisible());

        QTest::keyClicks(dialog->nameField(), QStringLiteral("  Water "));
        QTest::mouseClick(dialog->frequencyChoice()->buttons().at(1), Qt::LeftButton);
        QTest::mouseClick(dialog->typeChoice()->buttons().at(1), Qt::LeftButton);
        QVERIFY(dialog->unitField()->isVisible());
        QCOMPARE(dialog->unitField()->placeholderText(), QStringLiteral("e.g. steps, ml, hours, pages"));
        QCOMPARE(dialog->goalField()->placeholderText(), QStringLiteral("e.g. 10000"));
        QTest::keyClicks(dialog->unitField(), QStringLiteral(" glasses "));
        QTest::keyClicks(dialog->goalField(), QStringLiteral("8"));
        QTest::mouseClick(dialog->colorBlock()->paletteButtons().at(3), Qt::LeftButton);
        dialog->nameField()->setFocus();
        andRedraw(*view, [&] { QTest::keyClick(dialog->nameField(), Qt::Key_Return); });
        QTRY_VERIFY(!view->openDialog());

        const QJsonObject row = m_fx->rows(QStringLiteral("SELECT * FROM habits")).first().toObject();
        QCOMPARE(row[u"name"].toString(), QStringLiteral("Water"));
        QCOMPARE(row[u"frequency"].toString(), QStringLiteral("weekly"));
        QCOMPARE(row[u"unit"].toString(), QStringLiteral("number"));
        QCOMPARE(row[u"unit_label"].toString(), QStringLiteral("glasses"));
        QCOMPARE(row[u"goal_value"].toDouble(), 8.0);
        QCOMPARE(row[u"color"].toString(), QStringLiteral("#ec4899"));
        QCOMPARE(view->cards().size(), 1);
        QCOMPARE(view->statTile(0)->value(), QStringLiteral("01"));

        // Edit fills the dialog from the habit.
        view->openEditDialog(row[u"id"].toString());
        dialog = view->openDialog();
        QCOMPARE(dialog->accessibleName(), QStringLiteral("Edit Habit"));
        QCOMPARE(dialog->submitButton()->text(), QStringLiteral("Save"));
        QCOMPARE(dialog->nameField()->text(), QStringLiteral("Water"));
        QCOMPARE(dialog->goalField()->text(), QStringLiteral("8"));
        QVERIFY(dialog->showsMeasuring());
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTRY_VERIFY(!view->openDialog());
    }

    void checkCardAndSquares()
    {
        const QString id = newHabit(QStringLiteral("Walk"));
        HabitStore store(m_fx->db());
        await(store.setHabitCompletion(id, kWednesday.addDays(-1)));
        auto view = openPage();
        HabitCard *card = view->cardFor(id);
        QVERIFY(card);
        QCOMPARE(card->streakText(), QStringLiteral("1 day streak"));
        QCOMPARE(card->rateText(), QStringLiteral("14%"));
        QVERIFY(!card->checkRing()->isChecked());
        QCOMPARE(card->checkRing()->accessibleName(), QStringLiteral("Walk done today"));

        DateStrip *strip = card->dateStrip();
        QCOMPARE(strip->days().size(), 7);
        QCOMPARE(strip->squareSize(), 12);
        QCOMPARE(strip->squareText(1), QStringLiteral("Mar 10 ✓"));
        QCOMPARE(strip->squareText(2), QStringLiteral("Mar 11"));
        QVERIFY(strip->isFuture(3));

        // The ring ticks today; the streak follows.
        andRedraw(*view, [&] { QTest::mouseClick(card->checkRing(), Qt::LeftButton); });
        QTRY_VERIFY(!card->checkRing()->isBusy());
        QVERIFY(card->checkRing()->isChecked());
        QCOMPARE(card->streakText(), QStringLiteral("2 day streak"));
        QCOMPARE(view->statTile(1)->value(), QStringLiteral("1"));

        // A square toggles its day; a future one does nothing.
        andRedraw(*view,
                  [&] { QTest::mouseClick(strip, Qt::LeftButton, {}, strip->squareRect(1).center()); });
        QCOMPARE(card->streakText(), QStringLiteral("1 day streak"));
        QSignalSpy clicked(strip, &DateStrip::dayClicked);
        QTest::mouseClick(strip, Qt::LeftButton, {}, strip->squareRect(4).center());
        QCOMPARE(clicked.size(), 0);
        // And from the keyboard: Left to Tuesday, Space.
        strip->setFocus();
        QTest::keyClick(strip, Qt::Key_Home);
        QTest::keyClick(strip, Qt::Key_Right);
        andRedraw(*view, [&] { QTest::keyClick(strip, Qt::Key_Space); });
        QCOMPARE(card->streakText(), QStringLiteral("2 day streak"));

        // Screen readers see each square as a check box.
        QAccessibleInterface *stripAccess = QAccessible::queryAccessibleInterface(strip);
        QCOMPARE(stripAccess->childCount(), 7);
        QCOMPARE(stripAccess->child(1)->text(QAccessible::Name), QStringLiteral("Mar 10"));
        QVERIFY(stripAccess->child(1)->state().checked);
        QVERIFY(stripAccess->child(5)->state().disabled);

        // Longer ranges draw smaller squares.
        andRedraw(*view, [&] { QTest::mouseClick(view->rangeChoice()->buttons().at(2), Qt::LeftButton); });
        QCOMPARE(strip->days().size(), 30);
        QCOMPARE(strip->squareSize(), 10);
        andRedraw(*view, [&] { QTest::mouseClick(view->rangeChoice()->buttons().at(3), Qt::LeftButton); });
        QCOMPARE(strip->squareSize(), 8);
        QCOMPARE(card->rateText(), QStringLiteral("2%"));
    }

    void measuredCardStoresWhatIsTyped()
    {
        const QString id = newHabit(QStringLiteral("Water"), HabitUnit::Number, 8);
        auto view = openPage();
        HabitCard *card = view->cardFor(id);
        QVERIFY(card->valueField()->isVisible());
        QVERIFY(!card->checkRing()->isVisible());
        QCOMPARE(card->valueField()->text(), QStringLiteral("0"));

        card->valueField()->setFocus();
        card->valueField()->selectAll();
        andRedraw(*view, [&] { QTest::keyClicks(card->valueField(), QStringLiteral("0")); });
        QTRY_COMPARE(m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM habit_completions")).toInt(), 1);
        QTRY_COMPARE(card->streakText(), QStringLiteral("1 day streak"));
        QVERIFY(!card->showsGoalReached());

        card->valueField()->selectAll();
        QTest::keyClicks(card->valueField(), QStringLiteral("12"));
        QTRY_COMPARE(m_fx->scalar(QStringLiteral("SELECT value FROM habit_completions")).toDouble(), 12.0);
        QTRY_VERIFY(card->showsGoalReached());
        QCOMPARE(card->goalPercent(), 100);
        QCOMPARE(card->valueField()->text(), QStringLiteral("12"));
    }

    void menuDragAndPanels()
    {
        const QString first = newHabit(QStringLiteral("First"));
        const QString second = newHabit(QStringLiteral("Second"));
        m_fx->exec(QStringLiteral("UPDATE habits SET sort_order = 1 WHERE id = $1"), sqlValues(second));
        HabitStore store(m_fx->db());
        for (int back = 0; back < 8; ++back)
            await(store.setHabitCompletion(second, kWednesday.addDays(-back)));
        auto view = openPage();
        QCOMPARE(view->cards().at(0)->habitId(), first);
        QCOMPARE(view->activeStreaks()->rowTexts(), QStringList{QStringLiteral("Second: 3 day streak")});
        QCOMPARE(view->milestones()->achieved(), (QStringList{QStringLiteral("First Step")}));
        QCOMPARE(view->weeklyOverview()->percents()[2], 50); // Wednesday: 1 of 2 habits

        // A move shorter than 8 px is no drag; a longer one over the first card reorders.
        HabitCard *dragged = view->cards().at(1);
        const QPoint grip(dragged->width() - 30, 10);
        sendMouse(dragged, QEvent::MouseButtonPress, grip, Qt::LeftButton);
        sendMouse(dragged, QEvent::MouseMove, grip + QPoint(0, -5), Qt::LeftButton);
        QVERIFY(!view->reorder()->isDragging());
        const QPoint overFirst = dragged->mapFromGlobal(view->cards().at(0)->mapToGlobal(QPoint(20, 10)));
        sendMouse(dragged, QEvent::MouseMove, overFirst, Qt::LeftButton);
        QVERIFY(view->reorder()->isDragging());
        sendMouse(dragged, QEvent::MouseButtonRelease, overFirst, Qt::NoButton);
        QTRY_COMPARE(
            m_fx->scalar(QStringLiteral("SELECT sort_order FROM habits WHERE id = $1"), sqlValues(second))
                .toInt(),
            0);
        QCOMPARE(view->cards().at(0)->habitId(), second);

        // Right click: "Edit" and "Delete"; Delete removes the card at once.
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(10, 10),
                                    view->cards().at(1)->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(view->cards().at(1), &menuEvent);
        QMenu *menu = nullptr;
        QTRY_VERIFY((menu = view->findChild<QMenu *>()) != nullptr);
        QStringList actions;
        for (QAction *action : menu->actions())
            actions << action->text();
        QCOMPARE(actions, (QStringList{QStringLiteral("Edit"), QStringLiteral("Delete")}));
        menu->actions().at(1)->trigger();
        QCOMPARE(view->cards().size(), 1);
        QTRY_COMPARE(m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM habits")).toInt(), 1);
        menu->close();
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
        newHabit(QStringLiteral("A habit with a rather long name that has to fit"), HabitUnit::Number, 8);
        newHabit(QStringLiteral("Walk"));
        auto view = openPage(size);
        andRedraw(*view, [&] { QTest::mouseClick(view->rangeChoice()->buttons().at(3), Qt::LeftButton); });
        QTest::qWait(50); // layout requests travel up one level per pass
        if (qEnvironmentVariableIsSet("QN_SHOTS"))
            view->grab().save(QStringLiteral("/tmp/habits_%1.png").arg(size.width()));
        const QStringList faults = TestSupport::layoutFaults(view.get());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        // Nothing is cut off at the right: the page never needs to scroll sideways.
        const auto *scroll = view->findChild<QScrollArea *>();
        QVERIFY(scroll->widget()->width() <= scroll->viewport()->width());
    }
};

int main(int argc, char **argv)
{
    qputenv("TZ", "Pacific/Auckland");
    tzset();
    QApplication app(argc, argv);
    Common::applyTheme(app); // the real style sheet: sizes and fonts as users see them
    TestHabitsViews test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_habits_views.moc"
