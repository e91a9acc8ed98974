// The board's controller and the projects list model, without a display:
// what the user does on the board reaches the database, and what the
// database refuses puts the board back.
#include "projectfixture.h"

#include "projects/boardcontroller.h"
#include "projects/boardstore.h"
#include "projects/projectlistmodel.h"
#include "projects/projectstore.h"
#include "projects/taskdialog.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using TestSupport::await;
using namespace Projects;

class TestProjectsBoard final : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProjectFixture> m_fx;
    Project m_project;

    // The spy is attached before load() so that a loaded signal emitted during the call is still
    // counted. The wait of up to five seconds only happens when nothing has arrived yet. The board
    // is built for the fixture's user and the project made in init().
    std::unique_ptr<BoardController> loadedBoard()
    {
        auto board = std::make_unique<BoardController>(m_fx->db(), m_fx->userId, m_project.id);
        QSignalSpy loaded(board.get(), &BoardController::loaded);
        board->load();
        if (loaded.isEmpty())
            loaded.wait(5000);
        return board;
    }

    // Runs `action` and waits until the controller has read the tasks again
    // (the spy comes first: a quick read may finish within the call).
    template <typename Action> static bool reloadsAfter(BoardController &board, Action action)
    {
        QSignalSpy reloaded(&board, &BoardController::tasksReloaded);
        action();
        return !reloaded.isEmpty() || reloaded.wait(5000);
    }

private Q_SLOTS:
    // Each test gets a new fixture, so a new database, plus one project named "Board". Its id is
    // what loadedBoard() hands to the controller.
    void init()
    {
        m_fx = std::make_unique<ProjectFixture>();
        ProjectStore projects(m_fx->db());
        m_project =
            await(projects.createProject(m_fx->userId, QStringLiteral("Board"), QString(), QString()));
    }

    // Dropping the fixture closes that test's database before the next init() opens a new one.
    void cleanup() { m_fx.reset(); }

    // Creating straight into the last of the three default columns must store a completion time.
    // Meanwhile the board shows a provisional card at once and refuses further creates until the
    // real row has been read back.
    void createIntoDoneIsStoredComplete()
    {
        auto board = loadedBoard();
        QVERIFY(board->project().has_value());
        QCOMPARE(board->model().columns().size(), 3);
        // The last column is the one whose tasks get completed_at, as the check after the reload
        // shows.
        const QString done = board->model().columns().last().id;

        TaskForm form;
        form.title = QStringLiteral("Ship it");
        form.priority = QStringLiteral("high");
        QSignalSpy reloaded(board.get(), &BoardController::tasksReloaded);
        board->createTask(done, form);
        // The card shows at once, before anything is stored.
        QCOMPARE(board->model().tasksIn(done).size(), 1);
        QVERIFY(BoardController::isProvisional(board->model().tasksIn(done).first().id));
        // While a provisional card is pending, canCreate() is false. It turns true again only
        // after the reload, which is checked at the end.
        QVERIFY(!board->canCreate());
        QVERIFY(reloaded.wait(5000));

        QCOMPARE(board->model().tasksIn(done).size(), 1);
        QVERIFY(!BoardController::isProvisional(board->model().tasksIn(done).first().id));
        QVERIFY(!m_fx->scalar(QStringLiteral("SELECT completed_at FROM todos")).isNull());
        QVERIFY(board->canCreate());
    }

    void moveIntoAndOutOfDoneStoresTheStamp()
    {
        auto board = loadedBoard();
        const QString todo = board->model().columns().first().id;
        const QString done = board->model().columns().last().id;
        BoardStore store(m_fx->db());
        NewTask input{m_project.id, todo, QStringLiteral("Card"), QString(), QString(), QString()};
        // The task is written through the store, not the controller, so the board only sees it
        // after the explicit reloadTasks() below.
        const Task task = await(store.createTask(m_fx->userId, input));
        QVERIFY(reloadsAfter(*board, [&] { board->reloadTasks(); }));

        // taskMoveStored marks the end of the database write. It is checked with isEmpty() first
        // because it may already have fired inside moveTaskToColumn().
        QSignalSpy stored(board.get(), &BoardController::taskMoveStored);
        board->moveTaskToColumn(task.id, done);
        QVERIFY(!stored.isEmpty() || stored.wait(5000));
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT column_id FROM todos")).toString(), done);
        QVERIFY(!m_fx->scalar(QStringLiteral("SELECT completed_at FROM todos")).isNull());
        // The model's own copy of the task carries the stamp too, not just the stored row.
        QVERIFY(!board->model().task(task.id)->completedAt.isEmpty());

        // Clearing the spy makes the next wait count only the second move's signal.
        stored.clear();
        board->moveTaskToColumn(task.id, todo);
        QVERIFY(!stored.isEmpty() || stored.wait(5000));
        // Moving back into the first column clears completed_at to NULL.
        QVERIFY(m_fx->scalar(QStringLiteral("SELECT completed_at FROM todos")).isNull());
    }

    void refusedDeleteBringsTheCardBack()
    {
        auto board = loadedBoard();
        const QString todo = board->model().columns().first().id;
        BoardStore store(m_fx->db());
        NewTask input{m_project.id, todo, QStringLiteral("Keep me"), QString(), QString(), QString()};
        const Task task = await(store.createTask(m_fx->userId, input));
        QVERIFY(reloadsAfter(*board, [&] { board->reloadTasks(); }));

        m_fx->exec(QStringLiteral(
            "CREATE TRIGGER keep BEFORE DELETE ON todos BEGIN SELECT RAISE(ABORT, 'no'); END"));
        // The refusal may come back before deleteTask() returns: record
        // what the column showed on the way.
        QList<qsizetype> shown;
        // The lambda captures the local list and the board by reference. It is disconnected right
        // after the action, while both still exist.
        const QMetaObject::Connection watch = connect(&board->model(), &BoardModel::columnChanged, this,
                                                      [&] { shown << board->model().tasksIn(todo).size(); });
        QVERIFY(reloadsAfter(*board, [&] { board->deleteTask(task.id); }));
        disconnect(watch);
        // value(0, -1) yields -1 if columnChanged never fired, so a missing removal fails the
        // comparison instead of reading past the list.
        QCOMPARE(shown.value(0, -1), 0);                  // gone at once
        QCOMPARE(board->model().tasksIn(todo).size(), 1); // back after the refusal
    }

    // The tester checks the model's invariants on every reset and row change. The list here holds
    // init()'s "Board" plus "Second", so the sizes go 2, 1, 0, including shrinking to empty.
    void projectListModelHoldsUp()
    {
        ProjectListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        ProjectStore projects(m_fx->db());
        await(projects.createProject(m_fx->userId, QStringLiteral("Second"), QString(), QString()));
        const QList<Project> all = await(projects.listProjects(m_fx->userId));
        model.setProjects(all);
        QCOMPARE(model.rowCount(), 2);
        model.setProjects({all.first()});
        QCOMPARE(model.rowCount(), 1);
        model.setProjects({});
        QCOMPARE(model.rowCount(), 0);
    }
};

// Runs without a GUI application object, so no display is needed.
QTEST_GUILESS_MAIN(TestProjectsBoard)
#include "test_projects_board.moc"
