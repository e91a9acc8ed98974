#include "projectfixture.h"
#include "viewkit.h"

#include "common/colorblock.h"
#include "common/modulecontext.h"
#include "common/navigator.h"
#include "common/sqlvalues.h"
#include "common/toasts.h"
#include "layoutcheck.h"
#include "projects/boardcolumn.h"
#include "projects/boardstore.h"
#include "projects/boardview.h"
#include "projects/columndialog.h"
#include "projects/projectdelegate.h"
#include "projects/projectdialog.h"
#include "projects/projectlistmodel.h"
#include "projects/projectlistview.h"
#include "projects/projectstore.h"
#include "projects/projectsview.h"
#include "projects/taskcardlist.h"
#include "projects/taskdetailcontroller.h"
#include "projects/taskdetaildialog.h"
#include "projects/taskdetailstore.h"
#include "projects/taskdialog.h"

#include <QAccessible>
#include <QScrollArea>
#include <QScrollBar>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QWindow>

using Common::sqlValues;
using TestSupport::await;
using namespace Projects;

namespace {

// A point of a child widget in its top-level window's coordinates: pointer
// events sent to the window are routed (and grabbed) as a user's are.
QPoint inWindow(QWidget &window, QWidget *child, const QPoint &local)
{
    return window.mapFromGlobal(child->mapToGlobal(local));
}

} // namespace

class TestProjectsViews final : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProjectFixture> m_fx;
    TestSupport::RecordingNavigator m_navigator;
    TestSupport::RecordingToasts m_toasts;

    Common::ModuleContext context()
    {
        return Common::ModuleContext{m_fx->db(), m_fx->host.bridge(), m_fx->userId, m_toasts, m_navigator};
    }

    Project newProject(const QString &name)
    {
        ProjectStore store(m_fx->db());
        return await(store.createProject(m_fx->userId, name, QString(), QString()));
    }

    Task newTask(const Project &project, const QString &columnId, const QString &title)
    {
        BoardStore store(m_fx->db());
        NewTask input;
        input.projectId = project.id;
        input.columnId = columnId;
        input.title = title;
        return await(store.createTask(m_fx->userId, input));
    }

    std::unique_ptr<BoardView> openBoard(const Project &project)
    {
        auto board = std::make_unique<BoardView>(context(), project.id);
        QSignalSpy loaded(board.get(), &BoardView::loaded);
        board->resize(1400, 800);
        board->show();
        if (board->isLoading())
            loaded.wait();
        QApplication::processEvents();
        return board;
    }

private Q_SLOTS:
    void init()
    {
        m_fx = std::make_unique<ProjectFixture>();
        m_navigator = TestSupport::RecordingNavigator{};
        m_toasts.clear();
        m_toasts.commitAtOnce = true;
    }

    void cleanup() { m_fx.reset(); }

    void createProjectThroughTheDialog()
    {
        ProjectsView view(context());
        QSignalSpy reloaded(&view, &ProjectsView::reloaded);
        view.resize(1000, 700);
        view.show();
        QApplication::setActiveWindow(&view);
        if (view.isLoading())
            QVERIFY(reloaded.wait());
        QVERIFY(!view.isLoading());

        view.openNewProjectDialog();
        ProjectDialog *dialog = view.openDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->focusWidget(), dialog->nameField());
        QPushButton *submit = dialog->submitButton();
        QCOMPARE(submit->text(), QStringLiteral("Create"));

        // Blank names cannot be submitted, not even with Enter.
        QTest::keyClicks(dialog->nameField(), QStringLiteral("   "));
        QVERIFY(!submit->isEnabled());
        QTest::keyClick(dialog->nameField(), Qt::Key_Return);
        QVERIFY(dialog->isVisible());

        QTest::keyClicks(dialog->nameField(), QStringLiteral("Larkmoor "));
        QTest::mouseClick(dialog->colorBlock()->paletteButtons().at(4), Qt::LeftButton);
        QVERIFY(submit->isEnabled());
        const qsizetype before = reloaded.size();
        dialog->nameField()->setFocus(); // Enter on a focused button would press that button
        QTest::keyClick(dialog->nameField(), Qt::Key_Return);
        QTRY_VERIFY(reloaded.size() > before);

        QCOMPARE(view.openDialog(), nullptr);
        QCOMPARE(view.allProjects().size(), 1);
        const Project created = view.allProjects().first();
        QCOMPARE(created.name, QStringLiteral("   Larkmoor ")); // stored as typed
        QCOMPARE(created.color, QStringLiteral("#ec4899"));
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT description FROM projects")),
                 QJsonValue(QJsonValue::Null));
        QCOMPARE(m_navigator.projectChanges, 1);
        QCOMPARE(view.listView()->model()->rowCount(), 1);

        // Enter on the list opens the project's board.
        view.listView()->setCurrentIndex(view.listView()->model()->index(0, 0));
        QTest::keyClick(view.listView(), Qt::Key_Return);
        QCOMPARE(m_navigator.paths, QStringList{QStringLiteral("/projects/") + created.id});
    }

    void searchFindsDescriptionsAndEscapeClearsIt()
    {
        ProjectStore store(m_fx->db());
        await(store.createProject(m_fx->userId, QStringLiteral("Alpha"), QStringLiteral("Quarterly report"),
                                  QString()));
        await(store.createProject(m_fx->userId, QStringLiteral("Beta"), QString(), QString()));
        ProjectsView view(context());
        QSignalSpy reloaded(&view, &ProjectsView::reloaded);
        view.show();
        if (view.isLoading())
            QVERIFY(reloaded.wait(5000));
        const auto shown = [&view] {
            QStringList names;
            for (const Project &project :
                 static_cast<ProjectListModel *>(view.listView()->model())->projects())
                names << project.name;
            return names;
        };
        QTest::keyClicks(view.searchField(), QStringLiteral("REPORT"));
        QCOMPARE(shown(), QStringList{QStringLiteral("Alpha")});
        QTest::keyClick(view.searchField(), Qt::Key_Escape);
        QVERIFY(view.searchField()->text().isEmpty());
        QCOMPARE(shown(), (QStringList{QStringLiteral("Beta"), QStringLiteral("Alpha")}));
    }

    // A column added beyond the right edge is scrolled into view.
    void newColumnIsScrolledIntoView()
    {
        const Project project = newProject(QStringLiteral("Wide"));
        auto board = openBoard(project);
        board->resize(800, 600);
        QApplication::processEvents();
        board->openNewColumnDialog();
        QTest::keyClicks(board->columnDialog()->nameField(), QStringLiteral("Review"));
        QTest::keyClick(board->columnDialog()->nameField(), Qt::Key_Return);
        QTRY_COMPARE(board->model().columns().size(), 4);
        QTRY_VERIFY(board->columnWidget(board->model().columns().last().id));
        BoardColumn *added = board->columnWidget(board->model().columns().last().id);
        const QWidget *viewport = board->scrollArea()->viewport();
        QTRY_VERIFY(viewport->rect().contains(QRect(added->mapTo(viewport, QPoint(0, 0)), added->size())));
        QVERIFY(board->scrollArea()->horizontalScrollBar()->value() > 0);
    }

    void escapeClosesTheDialogWithoutSaving()
    {
        ProjectsView view(context());
        QSignalSpy reloaded(&view, &ProjectsView::reloaded);
        view.show();
        if (view.isLoading())
            QVERIFY(reloaded.wait());
        view.openNewProjectDialog();
        QPointer<ProjectDialog> dialog = view.openDialog();
        QTest::keyClicks(dialog->nameField(), QStringLiteral("Nope"));
        QTest::keyClick(dialog->nameField(), Qt::Key_Escape);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(dialog.isNull());
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM projects")).toInt(), 0);
    }

    void customHexField_data()
    {
        QTest::addColumn<QString>("typed"); // after the "#" already in the field
        QTest::addColumn<QString>("fieldText");
        QTest::addColumn<QString>("colour");

        QTest::newRow("full value") << QStringLiteral("a1B2c3") << QStringLiteral("#a1B2c3")
                                    << QStringLiteral("#a1b2c3");
        QTest::newRow("partial value waits")
            << QStringLiteral("12") << QStringLiteral("#12") << QStringLiteral("#3b82f6");
        QTest::newRow("non-hex letter refused")
            << QStringLiteral("12g4") << QStringLiteral("#124") << QStringLiteral("#3b82f6");
        QTest::newRow("seventh digit refused")
            << QStringLiteral("1234567") << QStringLiteral("#123456") << QStringLiteral("#123456");
        QTest::newRow("second hash refused")
            << QStringLiteral("#ff0000") << QStringLiteral("#ff0000") << QStringLiteral("#ff0000");
        QTest::newRow("space refused")
            << QStringLiteral(" abc") << QStringLiteral("#abc") << QStringLiteral("#3b82f6");
    }

    void customHexField()
    {
        QFETCH(QString, typed);
        QFETCH(QString, fieldText);
        QFETCH(QString, colour);

        Common::ColorBlock block(ProjectDialog::palette(), QStringLiteral("#3b82f6"));
        QLineEdit *field = block.customField();
        QCOMPARE(field->text(), QStringLiteral("#3b82f6"));
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace); // refused: the text would lose its "#"
        QCOMPARE(field->text(), QStringLiteral("#3b82f6"));
        field->setSelection(1, 6);
        QTest::keyClick(field, Qt::Key_Backspace);
        QCOMPARE(field->text(), QStringLiteral("#"));
        QTest::keyClicks(field, typed);
        QCOMPARE(field->text(), fieldText);
        QCOMPARE(block.color(), colour);
    }

    // Nothing in the task form or the projects page overlaps or is clipped
    // in its tallest state (due date and time set, archived rows shown),
    // in the smallest and the usual window.
    void formsKeepTheirLayout_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::newRow("800x600") << QSize(800, 600);
        QTest::newRow("1200x800") << QSize(1200, 800);
    }

    void formsKeepTheirLayout()
    {
        QFETCH(QSize, window);
        const Project project = newProject(QStringLiteral("Layouts"));
        BoardStore store(m_fx->db());
        const QString column = await(store.listColumns(project.id)).first().id;
        auto board = openBoard(project);
        board->resize(window);
        board->openNewTaskDialog(column);
        TaskDialog *dialog = board->taskDialog();
        QTest::keyClicks(dialog->titleField(), QStringLiteral("A title with letters that hang: gjpqy"));
        const QList<QPushButton *> buttons = dialog->findChildren<QPushButton *>();
        for (const QString name : {QStringLiteral("Add due date"), QStringLiteral("Add time")}) {
            const auto button = std::find_if(buttons.cbegin(), buttons.cend(), [&](const QPushButton *b) {
                return b->accessibleName() == name;
            });
            QVERIFY(button != buttons.cend());
            QTest::mouseClick(*button, Qt::LeftButton);
        }
        QTest::qWait(50); // let the layouts settle
        QStringList faults = TestSupport::layoutFaults(dialog);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));

        // The projects page in grid mode with a described and an archived project.
        ProjectStore projects(m_fx->db());
        await(projects.createProject(m_fx->userId, QStringLiteral("Described"),
                                     QStringLiteral("A long description that runs on"), QString()));
        ProjectPatch archive;
        archive.archived = true;
        await(projects.updateProject(project.id, m_fx->userId, archive));
        ProjectsView view(context());
        QSignalSpy reloaded(&view, &ProjectsView::reloaded);
        view.resize(window);
        view.show();
        if (view.isLoading())
            QVERIFY(reloaded.wait(5000));
        for (QToolButton *mode : view.findChildren<QToolButton *>()) {
            if (mode->accessibleName() == QLatin1String("Grid view"))
                mode->click();
        }
        QVERIFY(view.listView()->isGrid());
        QTest::qWait(50);
        faults = TestSupport::layoutFaults(&view);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // A grid card's description and its counts line never share pixels,
    // whatever font the desktop gives.
    void gridCardPartsDoNotOverlap_data()
    {
        QTest::addColumn<QFont>("font");
        QTest::newRow("application font") << QApplication::font();
        QFont large(QStringLiteral("DejaVu Sans"));
        large.setPointSize(16);
        QTest::newRow("large sans") << large;
        QTest::newRow("serif") << QFont(QStringLiteral("DejaVu Serif"));
    }

    void gridCardPartsDoNotOverlap()
    {
        QFETCH(QFont, font);
        const int height = ProjectDelegate::cardHeight(font);
        QVERIFY(height >= ProjectDelegate::kCardHeight + ProjectDelegate::kGap);
        const QRect box(0, 0, ProjectDelegate::kCardMinWidth, height - ProjectDelegate::kGap);
        const ProjectDelegate::CardParts parts = ProjectDelegate::cardParts(box, font);
        const QList<QRect> shown{parts.tile, parts.name, parts.description, parts.footer};
        for (qsizetype i = 0; i < shown.size(); ++i) {
            QVERIFY2(box.contains(shown[i]), qPrintable(QString::number(i)));
            for (qsizetype j = i + 1; j < shown.size(); ++j)
                QVERIFY2(!shown[i].intersects(shown[j]),
                         qPrintable(QStringLiteral("%1 and %2").arg(i).arg(j)));
        }
    }

    void dragCardToAnotherColumnIsStored()
    {
        const Project project = newProject(QStringLiteral("Board"));
        BoardStore store(m_fx->db());
        const QList<ProjectColumn> columns = await(store.listColumns(project.id));
        const Task dragged = newTask(project, columns[0].id, QStringLiteral("drag me"));
        newTask(project, columns[2].id, QStringLiteral("first done"));
        newTask(project, columns[2].id, QStringLiteral("second done"));

        auto board = openBoard(project);
        QVERIFY(board->projectFound());
        TaskCardList *from = board->columnWidget(columns[0].id)->cardList();
        TaskCardList *to = board->columnWidget(columns[2].id)->cardList();
        QCOMPARE(from->cardRects().size(), 1);

        QWindow *window = board->windowHandle();
        const QPoint press = inWindow(*board, from, from->cardRects().first().center());
        // Aim the dragged card at the second card of "Done".
        const QPoint grabOffset = from->cardRects().first().center() - from->cardRects().first().topLeft();
        const QPoint aim = inWindow(*board, to, to->cardRects().at(1).topLeft() + grabOffset);

        QSignalSpy stored(board.get(), &BoardView::taskMoveStored);
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, press);
        QTest::mouseMove(window, press + QPoint(2, 1));
        QVERIFY(!board->detailDialog());
        QCOMPARE(board->model().tasksIn(columns[0].id).size(), 1); // under the threshold: no drag yet
        QTest::mouseMove(window, press + QPoint(12, 0));
        QTest::mouseMove(window, aim);
        // Over another column's card the card moves there at once.
        QCOMPARE(board->model().tasksIn(columns[2].id).size(), 3);
        QCOMPARE(board->model().tasksIn(columns[2].id).at(1).id, dragged.id);
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, aim);
        QTRY_COMPARE(stored.size(), 1);

        const QJsonObject row =
            m_fx->rows(QStringLiteral("SELECT column_id, sort_order, completed_at FROM todos "
                                      "WHERE id = $1"),
                       sqlValues(dragged.id))
                .first()
                .toObject();
        QCOMPARE(row.value(QLatin1String("column_id")).toString(), columns[2].id);
        QCOMPARE(row.value(QLatin1String("sort_order")).toInt(), 1);
        // Landing in the done column marks it complete.
        QVERIFY(!row.value(QLatin1String("completed_at")).toString().isEmpty());

        // Moving it out again (the card menu's "Move to") clears the stamp.
        board->moveTaskToColumn(dragged.id, columns[1].id);
        QTRY_COMPARE(stored.size(), 2);
        const QJsonObject moved =
            m_fx->rows(QStringLiteral("SELECT column_id, sort_order, completed_at FROM todos "
                                      "WHERE id = $1"),
                       sqlValues(dragged.id))
                .first()
                .toObject();
        QCOMPARE(moved.value(QLatin1String("column_id")).toString(), columns[1].id);
        QCOMPARE(moved.value(QLatin1String("sort_order")).toInt(), 0);
        QVERIFY(moved.value(QLatin1String("completed_at")).isNull());
    }

    // The last card leaving its column empties (and hides) the list that took
    // the press; the drag must still follow the pointer, take the release and
    // leave the board working. Events go through the window, as a user's do.
    void draggingTheLastCardOutOfAColumn()
    {
        const Project project = newProject(QStringLiteral("Lonely"));
        BoardStore store(m_fx->db());
        const QList<ProjectColumn> columns = await(store.listColumns(project.id));
        const Task only = newTask(project, columns[0].id, QStringLiteral("only card"));
        newTask(project, columns[1].id, QStringLiteral("other"));

        auto board = openBoard(project);
        QWindow *window = board->windowHandle();
        QVERIFY(window);
        TaskCardList *from = board->columnWidget(columns[0].id)->cardList();
        BoardColumn *target = board->columnWidget(columns[2].id);

        const QPoint press = inWindow(*board, from, from->cardRects().first().center());
        const QPoint aim = inWindow(*board, target, target->rect().center());
        QSignalSpy stored(board.get(), &BoardView::taskMoveStored);
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, press);
        QTest::mouseMove(window, press + QPoint(12, 0));
        // Halfway: over the middle column the card leaves its own, which empties.
        QTest::mouseMove(window, inWindow(*board, board->columnWidget(columns[1].id),
                                          board->columnWidget(columns[1].id)->rect().center()));
        QCOMPARE(board->model().tasksIn(columns[0].id).size(), 0);
        QTest::mouseMove(window, aim);
        QCOMPARE(board->model().locate(only.id)->columnId, columns[2].id);
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, aim);
        QTRY_COMPARE(stored.size(), 1);
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT column_id FROM todos WHERE id = $1"), sqlValues(only.id))
                     .toString(),
                 columns[2].id);

        // The board answers again: a click on the moved card opens it.
        TaskCardList *to = target->cardList();
        QTRY_VERIFY(to->isVisible() && !to->cardRects().isEmpty());
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier,
                          inWindow(*board, to, to->cardRects().first().center()));
        QVERIFY(board->detailDialog());
        QTest::keyClick(window, Qt::Key_Escape);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!board->detailDialog() || !board->detailDialog()->isVisible());
    }

    // Escape during a drag puts the card back and stores nothing, also when
    // its list emptied on the way.
    void escapeCancelsADragOfTheLastCard()
    {
        const Project project = newProject(QStringLiteral("Cancel"));
        BoardStore store(m_fx->db());
        const QList<ProjectColumn> columns = await(store.listColumns(project.id));
        const Task only = newTask(project, columns[0].id, QStringLiteral("stays"));

        auto board = openBoard(project);
        QWindow *window = board->windowHandle();
        TaskCardList *from = board->columnWidget(columns[0].id)->cardList();
        BoardColumn *target = board->columnWidget(columns[1].id);
        const QPoint press = inWindow(*board, from, from->cardRects().first().center());
        QSignalSpy stored(board.get(), &BoardView::taskMoveStored);
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, press);
        QTest::mouseMove(window, press + QPoint(12, 0));
        QTest::mouseMove(window, inWindow(*board, target, target->rect().center()));
        QCOMPARE(board->model().locate(only.id)->columnId, columns[1].id);
        QTest::keyClick(window, Qt::Key_Escape);
        QCOMPARE(board->model().locate(only.id)->columnId, columns[0].id);
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier,
                            inWindow(*board, target, target->rect().center()));
        QApplication::processEvents();
        QCOMPARE(stored.size(), 0);
        QCOMPARE(board->model().locate(only.id)->columnId, columns[0].id);
    }

    // Painted cards reach screen readers as children of their list, with
    // the card's facts and the click's actions.
    void cardsAreAccessibleChildren()
    {
        const Project project = newProject(QStringLiteral("Readable"));
        BoardStore store(m_fx->db());
        const QList<ProjectColumn> columns = await(store.listColumns(project.id));
        newTask(project, columns[0].id, QStringLiteral("plain"));
        NewTask input{project.id,
                      columns[0].id,
                      QStringLiteral("urgent one"),
                      QString(),
                      QStringLiteral("urgent"),
                      QStringLiteral("2020-05-10T14:30")};
        const Task urgent = await(store.createTask(m_fx->userId, input));

        auto board = openBoard(project);
        QAccessibleInterface *list =
            QAccessible::queryAccessibleInterface(board->columnWidget(columns[0].id)->cardList());
        QVERIFY(list);
        QCOMPARE(list->text(QAccessible::Name), QStringLiteral("Tasks in Todo"));
        QCOMPARE(list->childCount(), 2);
        QAccessibleInterface *card = list->child(1);
        QVERIFY(card && card->isValid());
        QCOMPARE(card->parent(), list);
        QCOMPARE(list->indexOfChild(card), 1);
        QCOMPARE(card->role(), QAccessible::ListItem);
        QCOMPARE(card->text(QAccessible::Name), QStringLiteral("urgent one"));
        QCOMPARE(card->text(QAccessible::Description),
                 QStringLiteral("Todo, Urgent priority, due May 10 14:30, overdue"));
        QCOMPARE(list->childAt(card->rect().center().x(), card->rect().center().y()), card);

        QAccessibleActionInterface *actions = card->actionInterface();
        QVERIFY(actions);
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        actions->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(board->detailDialog());
        QCOMPARE(board->detailDialog()->task().id, urgent.id);

        // The column's colour dot is named too; scroll areas are no Tab stops.
        const QList<QLabel *> labels = board->columnWidget(columns[0].id)->findChildren<QLabel *>();
        QVERIFY(std::any_of(labels.cbegin(), labels.cend(), [](const QLabel *label) {
            return label->accessibleName().startsWith(QLatin1String("Colour: "));
        }));
        for (QScrollArea *area : board->findChildren<QScrollArea *>())
            QVERIFY2(!(area->focusPolicy() & Qt::TabFocus), qPrintable(area->objectName()));
    }

    // Tab in Task Details goes the way the eye does: title bar left to
    // right, then the subtasks, the new subtask, the comments, the new comment.
    void detailTabOrderFollowsTheScreen()
    {
        const Project project = newProject(QStringLiteral("Tabs"));
        BoardStore store(m_fx->db());
        const QString column = await(store.listColumns(project.id)).first().id;
        const Task task = newTask(project, column, QStringLiteral("tabbed"));
        TaskDetailStore details(m_fx->db());
        await(details.createSubtask(task.id, QStringLiteral("Step")));
        await(details.createComment(task.id, m_fx->userId, QStringLiteral("Note")));

        auto board = openBoard(project);
        QApplication::setActiveWindow(board.get());
        board->openTaskDetails(task.id);
        TaskDetailDialog *dialog = board->detailDialog();
        QTRY_COMPARE(dialog->controller()->comments().size(), 1);
        QApplication::processEvents(); // new rows are shown by a queued call
        QTest::keyClicks(dialog->commentField(), QStringLiteral("draft")); // Post becomes a Tab stop
        const QList<QToolButton *> buttons = dialog->findChildren<QToolButton *>();
        const auto edit = std::find_if(buttons.cbegin(), buttons.cend(), [](const QToolButton *button) {
            return button->accessibleName() == QLatin1String("Edit task");
        });
        QVERIFY(edit != buttons.cend());
        (*edit)->setFocus(Qt::TabFocusReason);
        QStringList visited;
        for (int i = 0; i < 10; ++i) {
            visited << QApplication::focusWidget()->accessibleName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(visited, (QStringList{QStringLiteral("Edit task"), QStringLiteral("Delete task"),
                                       QStringLiteral("Close"), QStringLiteral("Mark Step done"),
                                       QStringLiteral("Remove subtask Step"), QStringLiteral("New subtask"),
                                       QStringLiteral("Delete comment"), QStringLiteral("New comment"),
                                       QStringLiteral("Post Comment"), QStringLiteral("Edit task")}));
    }

    // Ticking a subtask, removing one or posting a comment rebuilds rows;
    // keyboard focus stays where the user was instead of jumping away.
    void detailFocusStaysAfterRowsAreRebuilt()
    {
        const Project project = newProject(QStringLiteral("Focus"));
        BoardStore store(m_fx->db());
        const QString column = await(store.listColumns(project.id)).first().id;
        const Task task = newTask(project, column, QStringLiteral("focused"));
        TaskDetailStore details(m_fx->db());
        await(details.createSubtask(task.id, QStringLiteral("Step")));

        auto board = openBoard(project);
        QApplication::setActiveWindow(board.get());
        board->openTaskDetails(task.id);
        TaskDetailDialog *dialog = board->detailDialog();
        QTRY_COMPARE(dialog->controller()->subtasks().size(), 1);
        QApplication::processEvents();
        const auto named = [dialog](const QString &name) -> QToolButton * {
            for (QToolButton *button : dialog->findChildren<QToolButton *>()) {
                if (button->accessibleName() == name)
                    return button;
            }
            return nullptr;
        };

        QToolButton *toggle = named(QStringLiteral("Mark Step done"));
        QVERIFY(toggle);
        toggle->setFocus(Qt::TabFocusReason);
        QTest::keyClick(toggle, Qt::Key_Space);
        QTRY_VERIFY(dialog->controller()->subtasks().first().completed);
        QTRY_COMPARE(QApplication::focusWidget(), named(QStringLiteral("Mark Step open")));

        // The removed row's place goes to the new-subtask field.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->accessibleName(), QStringLiteral("Remove subtask Step"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QTRY_VERIFY(dialog->controller()->subtasks().isEmpty());
        QTRY_COMPARE(QApplication::focusWidget()->accessibleName(), QStringLiteral("New subtask"));

        // Posting leaves the cursor in the comment field for the next one.
        QTest::keyClicks(dialog->commentField(), QStringLiteral("Looks good"));
        QPushButton *post = nullptr;
        for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
            if (button->accessibleName() == QLatin1String("Post Comment"))
                post = button;
        }
        QVERIFY(post);
        post->setFocus(Qt::TabFocusReason);
        QTest::keyClick(post, Qt::Key_Space);
        QTRY_COMPARE(dialog->controller()->comments().size(), 1);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(dialog->commentField()));
    }

    // A second click or Enter while the first write is still being stored
    // must not write twice or count twice.
    void detailDialogIgnoresARepeatWhileStoring()
    {
        const Project project = newProject(QStringLiteral("Repeats"));
        BoardStore store(m_fx->db());
        const QString column = await(store.listColumns(project.id)).first().id;
        const Task task = newTask(project, column, QStringLiteral("busy"));
        auto board = openBoard(project);
        board->openTaskDetails(task.id);
        TaskDetailDialog *dialog = board->detailDialog();
        TaskDetailController *details = dialog->controller();
        QTRY_VERIFY(details->isLoaded());

        dialog->subtaskField()->setText(QStringLiteral("only once"));
        auto first = dialog->addSubtask();
        auto second = dialog->addSubtask();
        await(std::move(first));
        await(std::move(second));
        QCOMPARE(details->subtasks().size(), 1);

        const QString id = details->subtasks().first().id;
        auto toggle = details->toggleSubtask(id);
        auto again = details->toggleSubtask(id);
        await(std::move(toggle));
        await(std::move(again));
        const Task *card = board->model().task(task.id);
        QCOMPARE(card->subtaskCount, 1);
        QCOMPARE(card->completedSubtasks, 1);
        const Task stored = await(store.listTasks(project.id)).first();
        QCOMPARE(stored.subtaskCount, 1);
        QCOMPARE(stored.completedSubtasks, 1);
    }

    void detailDialogUpdatesTheCardCounts()
    {
        const Project project = newProject(QStringLiteral("Details"));
        BoardStore store(m_fx->db());
        const QString column = await(store.listColumns(project.id)).first().id;
        const Task task = newTask(project, column, QStringLiteral("with details"));

        auto board = openBoard(project);
        board->openTaskDetails(task.id);
        TaskDetailDialog *details = board->detailDialog();
        QVERIFY(details);
        TaskDetailController *controller = details->controller();
        QTRY_VERIFY(controller->isLoaded());
        QCOMPARE(details->subtaskHeading()->text(), QStringLiteral(" Subtasks (0/0)"));
        QVERIFY(details->progressBar()->isHidden());

        QSignalSpy subtasks(controller, &TaskDetailController::subtasksChanged);
        QTest::keyClicks(details->subtaskField(), QStringLiteral("   "));
        QVERIFY(!details->addSubtaskButton()->isEnabled());
        details->subtaskField()->clear();
        for (const QString &title : {QStringLiteral("one"), QStringLiteral("two")}) {
            QTest::keyClicks(details->subtaskField(), title);
            const qsizetype before = subtasks.size();
            QTest::keyClick(details->subtaskField(), Qt::Key_Return);
            QTRY_VERIFY(subtasks.size() > before);
        }
        QVERIFY(details->subtaskField()->text().isEmpty());
        await(controller->toggleSubtask(controller->subtasks().first().id));
        QCOMPARE(details->subtaskHeading()->text(), QStringLiteral(" Subtasks (1/2)"));
        QCOMPARE(details->progressBar()->value(), 50);

        QSignalSpy comments(controller, &TaskDetailController::commentsChanged);
        QTest::keyClicks(details->commentField(), QStringLiteral("Looks good"));
        QTest::mouseClick(details->postCommentButton(), Qt::LeftButton);
        QTRY_VERIFY(!comments.isEmpty());
        QVERIFY(details->commentField()->toPlainText().isEmpty());

        const Task *card = board->model().task(task.id);
        QCOMPARE(card->subtaskCount, 2);
        QCOMPARE(card->completedSubtasks, 1);
        QCOMPARE(card->commentCount, 1);

        // Removing the completed subtask lowers both counts.
        controller->removeSubtask(controller->subtasks().first().id);
        controller->removeComment(controller->comments().first().id);
        card = board->model().task(task.id);
        QCOMPARE(card->subtaskCount, 1);
        QCOMPARE(card->completedSubtasks, 0);
        QCOMPARE(card->commentCount, 0);

        // The counts agree with a fresh load.
        const Task reloaded = await(store.listTasks(project.id)).first();
        QCOMPARE(reloaded.subtaskCount, 1);
        QCOMPARE(reloaded.completedSubtasks, 0);
        QCOMPARE(reloaded.commentCount, 0);
    }
};

QTEST_MAIN(TestProjectsViews)
#include "test_projects_views.moc"
