#include "calendarfixture.h"
#include "viewkit.h"

#include "calendar/calendarcontroller.h"
#include "calendar/calendardialog.h"
#include "calendar/calendargrid.h"
#include "calendar/calendarpanel.h"
#include "calendar/calendarrow.h"
#include "calendar/calendarview.h"
#include "calendar/entrytext.h"
#include "calendar/eventdialog.h"
#include "calendar/eventpopup.h"
#include "calendar/minimonth.h"
#include "common/clock.h"
#include "common/colorblock.h"
#include "common/modulecontext.h"
#include "common/navigator.h"
#include "common/sqlvalues.h"
#include "common/toasts.h"
#include "layoutcheck.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>

using Common::sqlValues;
using namespace Calendars;

namespace {

// Wednesday, May 15, 2024, 10:00 local (Berlin).
const QDateTime kNow(QDate(2024, 5, 15), QTime(10, 0));

QList<GridItem> itemsOn(const CalendarGrid *grid, const QDate &day, GridItem::Kind kind)
{
    QList<GridItem> found;
    for (const GridItem &item : grid->items()) {
        if (item.date == day && item.kind == kind)
            found << item;
    }
    return found;
}

QStringList actionTexts(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *action : menu->actions()) {
        if (!action->isSeparator())
            texts << action->text();
    }
    return texts;
}

void click(CalendarGrid *grid, const GridItem &item, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseClick(grid->viewport(), button, Qt::NoModifier, grid->visibleRect(item).center());
}

} // namespace

class TestCalendarViews final : public QObject
{
    Q_OBJECT

    std::unique_ptr<CalendarFixture> m_fx;
    TestSupport::RecordingNavigator m_navigator;
    TestSupport::RecordingToasts m_toasts;

    Common::ModuleContext context()
    {
        return Common::ModuleContext{m_fx->db(), m_fx->host.bridge(), m_fx->userId, m_toasts, m_navigator};
    }

    std::unique_ptr<CalendarView> openView(const QSize &size = QSize(1000, 760))
    {
        auto view = std::make_unique<CalendarView>(context());
        QSignalSpy loaded(view.get(), &CalendarView::loaded);
        view->resize(size);
        view->show();
        QApplication::setActiveWindow(view.get());
        if (view->isLoadingShown())
            loaded.wait(5000);
        QApplication::processEvents();
        return view;
    }

private Q_SLOTS:
    void initTestCase()
    {
        pinTimeZone();
        Common::Clock::setFixedNow(kNow);
    }
    void init()
    {
        m_fx = std::make_unique<CalendarFixture>();
        m_navigator.paths.clear();
        m_toasts.clear();
    }
    void cleanup() { m_fx.reset(); }

    void monthCellShowsThreeAndMore()
    {
        for (int i = 0; i < 5; ++i)
            m_fx->addEvent(QStringLiteral("Meeting %1").arg(i + 1),
                           QStringLiteral("2024-05-20T0%1:00:00.000Z").arg(i + 5));
        const auto view = openView();
        QVERIFY(!view->isLoadingShown());
        QCOMPARE(view->titleLabel()->text(), QStringLiteral("May 2024"));
        CalendarGrid *grid = view->currentGrid();
        const QDate day(2024, 5, 20);
        const QList<GridItem> entries = itemsOn(grid, day, GridItem::Kind::Entry);
        QCOMPARE(entries.size(), 3);
        QCOMPARE(EntryText::monthLabel(entries[0].shown),
                 QStringLiteral("07:00 Meeting 1")); // 05:00Z in summer
        QCOMPARE(EntryText::accessibleName(entries[0].shown), QStringLiteral("Meeting 1, 07:00"));
        const QList<GridItem> more = itemsOn(grid, day, GridItem::Kind::More);
        QCOMPARE(more.size(), 1);
        QCOMPARE(more[0].more, 2);

        // "+2 more" opens that day in day mode.
        QSignalSpy reloaded(view->controller(), &CalendarController::entriesChanged);
        click(grid, more[0]);
        QCOMPARE(view->controller()->mode(), ViewMode::Day);
        QCOMPARE(view->controller()->currentDate(), day);
        QCOMPARE(view->titleLabel()->text(), QStringLiteral("Monday, May 20, 2024"));
        QVERIFY(reloaded.size() > 0 || reloaded.wait(5000));
        QCOMPARE(itemsOn(view->currentGrid(), day, GridItem::Kind::Entry).size(), 5);
    }

    void multiDayAllDayEventOnlyOnItsFirstDay()
    {
        const QString id = m_fx->addEvent(QStringLiteral("Trip"), QStringLiteral("2024-05-05T22:00:00.000Z"));
        m_fx->exec(
            QStringLiteral("UPDATE calendar_events SET all_day = 1, end_date = '2024-05-10T21:59:59.000Z' "
                           "WHERE id = $1"),
            sqlValues(id));
        const auto view = openView();
        CalendarGrid *grid = view->currentGrid();
        QCOMPARE(itemsOn(grid, QDate(2024, 5, 6), GridItem::Kind::Entry).size(), 1);
        for (int day = 7; day <= 10; ++day)
            QCOMPARE(itemsOn(grid, QDate(2024, 5, day), GridItem::Kind::Entry).size(), 0);
        QCOMPARE(EntryText::monthLabel(itemsOn(grid, QDate(2024, 5, 6), GridItem::Kind::Entry)[0].shown),
                 QStringLiteral("Trip"));

        // Week mode leaves all-day entries out; day mode lists them under "All Day".
        QSignalSpy reloaded(view->controller(), &CalendarController::entriesChanged);
        view->controller()->setCurrentDate(QDate(2024, 5, 6));
        view->modeButton(ViewMode::Week)->click();
        QVERIFY(reloaded.size() > 0 || reloaded.wait(5000));
        QCOMPARE(itemsOn(view->currentGrid(), QDate(2024, 5, 6), GridItem::Kind::Entry).size(), 0);
        view->modeButton(ViewMode::Day)->click();
        QCOMPARE(itemsOn(view->currentGrid(), QDate(2024, 5, 6), GridItem::Kind::Entry).size(), 1);
        QVERIFY(!itemsOn(view->currentGrid(), QDate(2024, 5, 6), GridItem::Kind::Entry)[0].scrolls);
    }

    void savingAnAllDayEventThroughTheForm()
    {
        const auto view = openView();
        view->newEventButton()->click();
        EventDialog *dialog = view->eventDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->focusWidget(), dialog->titleField());
        QCOMPARE(dialog->titleField()->placeholderText(), QStringLiteral("Event title"));
        QCOMPARE(dialog->submitButton()->text(), QStringLiteral("Create"));
        QCOMPARE(dialog->startDateField()->date(), QDate(2024, 5, 15));
        QCOMPARE(dialog->startTimeField()->time(), QTime(9, 0));
        QCOMPARE(dialog->endTimeField()->time(), QTime(10, 0));
        QCOMPARE(dialog->calendarBox()->currentText(), QStringLiteral("Personal"));
        QVERIFY(!dialog->submitButton()->isEnabled());
        QTest::keyClicks(dialog->titleField(), QStringLiteral("  "));
        QVERIFY(!dialog->submitButton()->isEnabled());

        QTest::keyClicks(dialog->titleField(), QStringLiteral("Conference"));
        dialog->allDayBox()->setChecked(true);
        QVERIFY(!dialog->startTimeField()->isVisibleTo(dialog));
        dialog->endDateField()->setDate(QDate(2024, 5, 17));
        dialog->recurrenceBox()->setCurrentIndex(dialog->recurrenceBox()->findText(QStringLiteral("Weekly")));
        QVERIFY(dialog->repeatUntilField()->isVisibleTo(dialog));
        dialog->repeatUntilField()->setDate(QDate(2024, 6, 30));
        QSignalSpy changed(view->controller(), &CalendarController::entriesChanged);
        dialog->submitButton()->click();
        QVERIFY(changed.wait(5000));
        QTRY_VERIFY(!view->eventDialog());

        const QJsonObject row = m_fx->rows(QStringLiteral("SELECT * FROM calendar_events"))[0].toObject();
        QCOMPARE(row[QStringLiteral("title")].toString(), QStringLiteral("  Conference"));
        QCOMPARE(row[QStringLiteral("start_date")].toString(), QStringLiteral("2024-05-14T22:00:00.000Z"));
        QCOMPARE(row[QStringLiteral("end_date")].toString(), QStringLiteral("2024-05-17T21:59:59.000Z"));
        QCOMPARE(row[QStringLiteral("all_day")].toInt(), 1);
        QCOMPARE(row[QStringLiteral("recurrence")].toString(), QStringLiteral("weekly"));
        QCOMPARE(row[QStringLiteral("recurrence_end")].toString(),
                 QStringLiteral("2024-06-30T00:00:00.000Z"));
        QVERIFY(row[QStringLiteral("project_id")].isNull());
        QCOMPARE(itemsOn(view->currentGrid(), QDate(2024, 5, 15), GridItem::Kind::Entry).size(), 1);
    }

    void hourCellPrefillsItsHour()
    {
        const QString project = m_fx->addProject(QStringLiteral("Launch"), QStringLiteral("#ec4899"));
        m_fx->addTask(project, QStringLiteral("Review"), QStringLiteral("2024-05-16T14:30"));
        const auto view = openView();
        view->modeButton(ViewMode::Week)->click();
        QCOMPARE(view->titleLabel()->text(), QStringLiteral("May 13 – May 19, 2024"));
        CalendarGrid *grid = view->currentGrid();
        // The timed task sits in the 14:00 row of Thursday.
        const QList<GridItem> entries = itemsOn(grid, QDate(2024, 5, 16), GridItem::Kind::Entry);
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries[0].hour, 14);
        QCOMPARE(entries[0].shown.entry->title, QStringLiteral("📋 Review"));

        GridItem cell;
        for (const GridItem &item : itemsOn(grid, QDate(2024, 5, 17), GridItem::Kind::Hour)) {
            if (item.hour == 15)
                cell = item;
        }
        grid->verticalScrollBar()->setValue(cell.rect.top() - 10);
        click(grid, cell);
        EventDialog *dialog = view->eventDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->startDateField()->date(), QDate(2024, 5, 17));
        QCOMPARE(dialog->startTimeField()->time(), QTime(15, 0));
        QCOMPARE(dialog->endTimeField()->time(), QTime(16, 0));
    }

    void taskEntriesOpenTheTaskAndOfferNoDelete()
    {
        const QString project = m_fx->addProject(QStringLiteral("Launch"), QStringLiteral("#ec4899"));
        m_fx->addTask(project, QStringLiteral("Review"), QStringLiteral("2024-05-16"));
        m_fx->addEvent(QStringLiteral("Lunch"), QStringLiteral("2024-05-16T10:00:00.000Z"));
        const auto view = openView();
        const QList<GridItem> entries =
            itemsOn(view->currentGrid(), QDate(2024, 5, 16), GridItem::Kind::Entry);
        QCOMPARE(entries.size(), 2);
        QPointer<QMenu> eventMenu = view->showEntryMenu(entries[0].shown, QPoint(10, 10));
        QCOMPARE(actionTexts(eventMenu), QStringList({QStringLiteral(" View Details"),
                                                      QStringLiteral(" Edit"), QStringLiteral(" Delete")}));
        eventMenu->close();
        QPointer<QMenu> taskMenu = view->showEntryMenu(entries[1].shown, QPoint(10, 10));
        QCOMPARE(actionTexts(taskMenu),
                 QStringList({QStringLiteral(" View Details"), QStringLiteral(" Edit")}));
        taskMenu->close();

        click(view->currentGrid(), entries[1]);
        EventPopup *popup = view->eventPopup();
        QVERIFY(popup);
        QVERIFY(!popup->deleteButton());
        QCOMPARE(popup->lines(), QStringList({QStringLiteral("All day"), QStringLiteral("Launch")}));
        popup->editButton()->click();
        QVERIFY(!view->eventDialog()); // the task's own dialog, not an event form
        QWidget *details = nullptr;
        for (QWidget *widget : view->findChildren<QWidget *>()) {
            if (widget->accessibleName() == QStringLiteral("Task Details") && widget->isVisible())
                details = widget;
        }
        QVERIFY(details);
    }

    void eventPopupShowsAndDeletes()
    {
        const QString id =
            m_fx->addEvent(QStringLiteral("Lunch"), QStringLiteral("2024-05-16T10:00:00.000Z"));
        m_fx->exec(QStringLiteral("UPDATE calendar_events SET end_date = '2024-05-16T11:15:00.000Z', "
                                  "recurrence = 'monthly', description = '<b>bring</b> cake' WHERE id = $1"),
                   sqlValues(id));
        const auto view = openView();
        const GridItem entry =
            itemsOn(view->currentGrid(), QDate(2024, 5, 16), GridItem::Kind::Entry).first();
        // Enter on the focused entry opens it, as a click does.
        view->currentGrid()->setFocus();
        view->controller()->setCurrentDate(QDate(2024, 5, 16));
        QTest::keyClick(view->currentGrid(), Qt::Key_Tab);
        QCOMPARE(view->currentGrid()->items()[view->currentGrid()->focusedItem()].shown.entry->id, id);
        QTest::keyClick(view->currentGrid(), Qt::Key_Return);
        QPointer<EventPopup> popup = view->eventPopup();
        QVERIFY(popup);
        QCOMPARE(popup->lines(),
                 QStringList({QStringLiteral("Thu, May 16 • 12:00 - 13:15"), QStringLiteral("Monthly"),
                              QStringLiteral("<b>bring</b> cake")}));
        popup->deleteButton()->click();
        QTRY_VERIFY(popup.isNull());
        QCOMPARE(m_fx->rows(QStringLiteral("SELECT id FROM calendar_events")).size(), 0);
        Q_UNUSED(entry);
    }

    void cellMenuOffersRepetitions()
    {
        const auto view = openView();
        QPointer<QMenu> menu = view->showCellMenu(QDate(2024, 5, 15), QPoint(10, 10));
        QCOMPARE(actionTexts(menu),
                 QStringList({QStringLiteral("Wednesday, May 15"), QStringLiteral(" New Event"),
                              QStringLiteral(" Daily Event"), QStringLiteral(" Weekly Event"),
                              QStringLiteral(" Monthly Event"), QStringLiteral(" Yearly Event")}));
        menu->actions().at(5)->trigger(); // " Monthly Event"
        EventDialog *dialog = view->eventDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->recurrenceBox()->currentText(), QStringLiteral("Monthly"));
        QCOMPARE(dialog->calendarBox()->currentIndex(), -1);
        QCOMPARE(dialog->draft().color, QStringLiteral("#3b82f6"));
    }

    void keyboardMovesThroughTime_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QDate>("date");
        QTest::newRow("right") << int(Qt::Key_Right) << QDate(2024, 5, 16);
        QTest::newRow("up a week") << int(Qt::Key_Up) << QDate(2024, 5, 8);
        QTest::newRow("next month") << int(Qt::Key_PageDown) << QDate(2024, 6, 15);
        QTest::newRow("previous month") << int(Qt::Key_PageUp) << QDate(2024, 4, 15);
    }
    void keyboardMovesThroughTime()
    {
        QFETCH(int, key);
        QFETCH(QDate, date);
        const auto view = openView();
        CalendarGrid *grid = view->currentGrid();
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key(key));
        QCOMPARE(view->controller()->currentDate(), date);
        QTest::keyClick(grid, Qt::Key_T);
        QCOMPARE(view->controller()->currentDate(), QDate(2024, 5, 15));
        QTest::keyClick(grid, Qt::Key_N);
        QVERIFY(view->eventDialog());
        QCOMPARE(view->eventDialog()->accessibleName(), QStringLiteral("New Event"));
    }

    void wheelChangesMonthOncePerPause()
    {
        const auto view = openView();
        QWidget *area = view->currentGrid()->viewport();
        const auto wheel = [area](int delta) {
            QWheelEvent event(QPointF(50, 50), QPointF(area->mapToGlobal(QPoint(50, 50))), QPoint(),
                              QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(area, &event);
        };
        wheel(-120);
        wheel(-120);
        QCOMPARE(view->controller()->currentDate(), QDate(2024, 6, 15));
        QTest::qWait(400);
        wheel(120);
        QCOMPARE(view->controller()->currentDate(), QDate(2024, 5, 15));
    }

    void sidePanelCalendars()
    {
        const QString project = m_fx->addProject(QStringLiteral("Launch"), QStringLiteral("#ec4899"));
        m_fx->addEvent(QStringLiteral("Own"), QStringLiteral("2024-05-16T10:00:00.000Z"));
        const auto view = openView();
        CalendarPanel *panel = view->panel();
        QVERIFY(panel->projectHeading()->isVisible());
        QCOMPARE(panel->miniMonth()->title(), QStringLiteral("May 2024"));

        // Inline add: Escape hides the field, Enter adds the trimmed name.
        panel->addButton()->click();
        QVERIFY(panel->nameField()->isVisible());
        QCOMPARE(panel->nameField()->placeholderText(), QStringLiteral("Calendar name"));
        QTest::keyClick(panel->nameField(), Qt::Key_Escape);
        QVERIFY(!panel->nameField()->isVisible());
        panel->addButton()->click();
        QTest::keyClicks(panel->nameField(), QStringLiteral("  Gym "));
        QSignalSpy calendarsChanged(view->controller(), &CalendarController::calendarsChanged);
        QTest::keyClick(panel->nameField(), Qt::Key_Return);
        QVERIFY(calendarsChanged.wait(5000));
        QStringList names;
        for (const CalendarRow *row : panel->rows())
            names << row->calendar().name;
        QCOMPARE(names,
                 QStringList({QStringLiteral("Personal"), QStringLiteral("Gym"), QStringLiteral("Launch")}));

        // Menus: the default calendar cannot be deleted.
        const QList<Calendars::Calendar> calendars = view->controller()->calendars();
        QPointer<QMenu> menu = view->showCalendarMenu(calendars[0], QPoint(10, 10));
        QCOMPARE(actionTexts(menu),
                 QStringList({QStringLiteral("Personal"), QStringLiteral(" Edit Calendar")}));
        menu->close();
        menu = view->showCalendarMenu(calendars[1], QPoint(10, 10));
        QCOMPARE(actionTexts(menu), QStringList({QStringLiteral("Gym"), QStringLiteral(" Edit Calendar"),
                                                 QStringLiteral(" Delete Calendar")}));
        menu->close();

        // Hiding the default calendar hides the entry without project.
        QCOMPARE(itemsOn(view->currentGrid(), QDate(2024, 5, 16), GridItem::Kind::Entry).size(), 1);
        QSignalSpy entries(view->controller(), &CalendarController::entriesChanged);
        panel->rows().first()->click();
        QVERIFY(entries.wait(5000));
        QVERIFY(!panel->rows().first()->isChecked());
        QCOMPARE(itemsOn(view->currentGrid(), QDate(2024, 5, 16), GridItem::Kind::Entry).size(), 0);
        QCOMPARE(m_fx->rows(QStringLiteral("SELECT visible FROM calendars WHERE is_default = 1"))[0]
                     .toObject()[QStringLiteral("visible")]
                     .toInt(),
                 0);
    }

    void editCalendarDialog()
    {
        const auto view = openView();
        const Calendars::Calendar personal = view->controller()->calendars().first();
        view->openEditCalendar(personal);
        CalendarDialog *dialog = view->calendarDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->focusWidget(), dialog->nameField());
        QCOMPARE(dialog->colorBlock()->paletteButtons().size(), 10);
        QCOMPARE(dialog->colorBlock()->customField()->placeholderText(), QStringLiteral("#000000"));
        dialog->nameField()->setText(QStringLiteral("   "));
        QVERIFY(!dialog->submitButton()->isEnabled());
        dialog->nameField()->setText(QStringLiteral("Home "));
        QTest::mouseClick(dialog->colorBlock()->paletteButtons().at(3), Qt::LeftButton);
        QSignalSpy changed(view->controller(), &CalendarController::calendarsChanged);
        dialog->submitButton()->click();
        QVERIFY(changed.wait(5000));
        const QJsonObject row = m_fx->rows(QStringLiteral("SELECT name, color FROM calendars"))[0].toObject();
        QCOMPARE(row[QStringLiteral("name")].toString(), QStringLiteral("Home "));
        QCOMPARE(row[QStringLiteral("color")].toString(), QStringLiteral("#ec4899"));
    }

    void repetitionsToggle()
    {
        const QString id = m_fx->addEvent(QStringLiteral("Rent"), QStringLiteral("2024-03-31T08:00:00.000Z"));
        m_fx->exec(QStringLiteral("UPDATE calendar_events SET recurrence = 'monthly' WHERE id = $1"),
                   sqlValues(id));
        const auto view = openView();
        QVERIFY(!view->repetitionsButton()->isChecked());
        QCOMPARE(view->controller()->entriesOn(QDate(2024, 5, 31)).size(), 0);
        view->repetitionsButton()->click();
        // The series starts before the window; May 31 repeats it, April has no 31st.
        QTRY_COMPARE_WITH_TIMEOUT(view->controller()->entriesOn(QDate(2024, 5, 31)).size(), 1, 5000);
        const QList<ShownEntry> &shown = view->controller()->entriesOn(QDate(2024, 5, 31));
        QVERIFY(shown[0].repeated);
        QCOMPARE(shown[0].start.time(), QTime(10, 0));
        QCOMPARE(view->controller()->entriesOn(QDate(2024, 4, 30)).size(), 0);

        // Remembered for the next opening.
        const auto again = openView();
        QTRY_VERIFY(again->repetitionsButton()->isChecked());
    }

    // The import a user starts from the toolbar, on the real database.
    void importSkipsWhatIsAlreadyThere()
    {
        CalendarController controller(context());
        const QString zones = QFINDTESTDATA("fixtures/zones.ics");
        QVERIFY(QCoro::waitFor(controller.importIcs(zones)));
        QCOMPARE(m_toasts.successes.takeLast(), QStringLiteral("Imported 7 events"));
        const QJsonArray vienna =
            m_fx->rows(QStringLiteral("SELECT start_date, uid FROM calendar_events WHERE title = 'Vienna'"));
        QCOMPARE(vienna.size(), 1);
        QVERIFY(vienna[0][QStringLiteral("start_date")].toString().startsWith(
            QLatin1String("2012-02-13T09:00:00")));
        QCOMPARE(vienna[0][QStringLiteral("uid")].toString(), QStringLiteral("vienna@fixture"));

        // The same file again, and a file other program wrote again.
        QVERIFY(QCoro::waitFor(controller.importIcs(zones)));
        QCOMPARE(m_toasts.successes.takeLast(), QStringLiteral("Imported 0 events, 7 already there"));

        // Own events and imported ones, exported and read back.
        m_fx->addEvent(QStringLiteral("Own"), QStringLiteral("2024-05-20T08:00:00.000Z"));
        QTemporaryDir dir;
        const QString exported = dir.filePath(QStringLiteral("out.ics"));
        QVERIFY(QCoro::waitFor(controller.exportIcs(exported)));
        QVERIFY(QCoro::waitFor(controller.importIcs(exported)));
        QCOMPARE(m_toasts.successes.takeLast(), QStringLiteral("Imported 0 events, 8 already there"));
        QCOMPARE(m_fx->rows(QStringLiteral("SELECT id FROM calendar_events")).size(), 8);

        // Another user imports the same file: nothing of theirs is there yet.
        const QString otherUser = m_fx->addUser(QStringLiteral("other@example.com"));
        Common::ModuleContext otherContext{m_fx->db(), m_fx->host.bridge(), otherUser, m_toasts, m_navigator};
        CalendarController otherController(otherContext);
        QVERIFY(QCoro::waitFor(otherController.importIcs(zones)));
        QCOMPARE(m_toasts.successes.takeLast(), QStringLiteral("Imported 7 events"));

        QVERIFY(QCoro::waitFor(controller.importIcs(QFINDTESTDATA("fixtures/rules.ics"))));
        QCOMPARE(m_toasts.successes.takeLast(),
                 QStringLiteral("Imported 7 events, 4 repeating events simplified"));
    }

    void layoutAtWindowSizes_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("mode");
        // The page beside the 260 px sidebar in the 1200 x 800 and 800 x 600 windows.
        for (const QSize size : {QSize(940, 800), QSize(540, 600)}) {
            for (const ViewMode mode : {ViewMode::Month, ViewMode::Week, ViewMode::Day}) {
                QTest::addRow("%dx%d %s", size.width(), size.height(), qPrintable(modeLabel(mode)))
                    << size << int(mode);
            }
        }
    }
    void layoutAtWindowSizes()
    {
        QFETCH(QSize, size);
        QFETCH(int, mode);
        for (int i = 0; i < 5; ++i)
            m_fx->addEvent(QStringLiteral("A fairly long meeting title %1").arg(i),
                           QStringLiteral("2024-05-15T0%1:00:00.000Z").arg(i + 5));
        const auto view = openView(size);
        view->modeButton(ViewMode(mode))->click();
        QApplication::processEvents();
        QCOMPARE(TestSupport::layoutFaults(view.get()), QStringList());
        // Every day of the shown period keeps room for at least one entry line.
        CalendarGrid *grid = view->currentGrid();
        for (const GridItem &item : grid->items()) {
            if (item.kind == GridItem::Kind::Entry)
                QVERIFY(grid->visibleRect(item).width() >= 40);
        }
    }
};

QTEST_MAIN(TestCalendarViews)
#include "test_calendar_views.moc"
