// Deleting in the projects module can be taken back: a project, column,
// task, subtask or comment leaves at once, Undo within the window brings it
// back where it was with its rows untouched, and a shutdown while the toast
// shows deletes it whole.
#include "projectfixture.h"

#include "common/toasthost.h"
#include "projects/boardcontroller.h"
#include "projects/boardstore.h"
#include "projects/projectscontroller.h"
#include "projects/projectspages.h"
#include "projects/projectstore.h"
#include "projects/taskdetailcontroller.h"
#include "projects/taskdetailstore.h"
#include "viewkit.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using TestSupport::await;
using namespace Projects;

class TestProjectsUndo final : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProjectFixture> m_fx;
    Project m_project;
    QString m_todo;   // first column
    QString m_second; // its second task

    std::unique_ptr<BoardController> loadedBoard(Common::Toasts &toasts)
    {
        auto board = std::make_unique<BoardController>(m_fx->db(), m_fx->userId, m_project.id);
        board->setToasts(&toasts);
        QSignalSpy loaded(board.get(), &BoardController::loaded);
        board->load();
        if (loaded.isEmpty())
            loaded.wait(5000);
        return board;
    }

    int count(const QString &sql) { return m_fx->scalar(sql).toInt(); }

    QStringList sidebarNames()
    {
        Shell::PageRegistry registry;
        registerPages(registry);
        QStringList names;
        for (const Shell::SidebarProject &entry : await(registry.sidebarProjects(m_fx->db(), m_fx->userId)))
            names.append(entry.name);
        return names;
    }

    std::unique_ptr<TaskDetailController> loadedDetails(BoardController &board, Common::Toasts &toasts)
    {
        auto details = std::make_unique<TaskDetailController>(
            m_fx->db(), m_fx->userId, *board.model().task(m_second), &board.model(), toasts);
        QSignalSpy loaded(details.get(), &TaskDetailController::loaded);
        details->load();
        if (loaded.isEmpty())
            loaded.wait(5000);
        return details;
    }

    static QStringList subtaskTitles(const TaskDetailController &details)
    {
        QStringList titles;
        for (const Subtask &subtask : details.subtasks())
            titles.append(subtask.title);
        return titles;
    }

    QStringList titlesIn(BoardController &board, const QString &columnId)
    {
        QStringList titles;
        for (const Task &task : board.model().tasksIn(columnId))
            titles.append(task.title);
        return titles;
    }

private Q_SLOTS:
    void init()
    {
        m_fx = std::make_unique<ProjectFixture>();
        ProjectStore projects(m_fx->db());
        m_project =
            await(projects.createProject(m_fx->userId, QStringLiteral("Board"), QString(), QString()));
        BoardStore store(m_fx->db());
        m_todo = await(store.listColumns(m_project.id)).first().id;
        for (const QString &title :
             {QStringLiteral("First"), QStringLiteral("Second"), QStringLiteral("Third")}) {
            const Task task =
                await(store.createTask(m_fx->userId, NewTask{m_project.id, m_todo, title, {}, {}, {}}));
            if (title == QLatin1String("Second"))
                m_second = task.id;
        }
        const Db::Params subtask{Db::newId(), m_second};
        m_fx->exec(QStringLiteral("INSERT INTO subtasks (id, todo_id, title) VALUES ($1, $2, 'Step')"),
                   subtask);
        // Two more subtasks (the middle one done) and a comment on "Second".
        TaskDetailStore details(m_fx->db());
        const Subtask done = await(details.createSubtask(m_second, QStringLiteral("Done step")));
        await(details.updateSubtask(done.id, true, std::nullopt));
        await(details.createSubtask(m_second, QStringLiteral("Last step")));
        await(details.createComment(m_second, m_fx->userId, QStringLiteral("A remark")));
    }

    void cleanup() { m_fx.reset(); }

    void undoWithinTheWindowRestoresInPlace_data()
    {
        QTest::addColumn<bool>("wholeColumn");
        QTest::newRow("task") << false;
        QTest::newRow("column with its tasks") << true;
    }

    void undoWithinTheWindowRestoresInPlace()
    {
        QFETCH(bool, wholeColumn);
        QWidget window;
        Common::ToastHost toasts(&window);
        auto board = loadedBoard(toasts);
        const QStringList before = titlesIn(*board, m_todo);
        const int columnsBefore = int(board->model().columns().size());

        if (wholeColumn)
            board->deleteColumn(m_todo);
        else
            board->deleteTask(m_second);
        // Gone from the board at once, with the toast to take it back.
        QCOMPARE(toasts.toasts().size(), 1);
        QCOMPARE(toasts.toasts().first()->message(),
                 wholeColumn ? QStringLiteral("Deleted \"Todo\"") : QStringLiteral("Deleted \"Second\""));
        if (wholeColumn)
            QCOMPARE(board->model().columns().size(), columnsBefore - 1);
        else
            QCOMPARE(titlesIn(*board, m_todo),
                     (QStringList{QStringLiteral("First"), QStringLiteral("Third")}));
        // A reload meanwhile does not bring it back.
        QSignalSpy reloaded(board.get(), &BoardController::tasksReloaded);
        board->reloadColumns(true);
        QVERIFY(!reloaded.isEmpty() || reloaded.wait(5000));
        QCOMPARE(board->model().columns().size(), wholeColumn ? columnsBefore - 1 : columnsBefore);

        toasts.toasts().first()->actionButton()->click();
        QTRY_COMPARE(board->model().columns().size(), columnsBefore);
        QTRY_COMPARE(titlesIn(*board, m_todo), before);
        QCOMPARE(board->model().columns().first().id, m_todo);
        // The rows never went: ids, positions and children as they were.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM todos")), 3);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM subtasks")), 3);
        await(toasts.flushDeletions());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM todos")), 3);
    }

    void shutdownWhileTheToastShowsDeletesWhole_data()
    {
        QTest::addColumn<bool>("wholeColumn");
        QTest::newRow("task") << false;
        QTest::newRow("column with its tasks") << true;
    }

    void shutdownWhileTheToastShowsDeletesWhole()
    {
        QFETCH(bool, wholeColumn);
        {
            QWidget window;
            Common::ToastHost toasts(&window);
            auto board = loadedBoard(toasts);
            if (wholeColumn)
                board->deleteColumn(m_todo);
            else
                board->deleteTask(m_second);
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM todos")), 3);
            // The window closes: the board goes first, then the app flushes.
            board.reset();
            await(toasts.flushDeletions());
        }
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM todos")), wholeColumn ? 0 : 2);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM subtasks")), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM todo_comments")), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM project_columns WHERE id = '%1'").arg(m_todo)),
                 wholeColumn ? 0 : 1);
    }
    // A board opened again while the toast shows leaves the deleted task out.
    void reopenedBoardLeavesThePendingTaskOut()
    {
        QWidget window;
        Common::ToastHost toasts(&window);
        auto board = loadedBoard(toasts);
        board->deleteTask(m_second);
        board.reset();
        auto again = loadedBoard(toasts);
        QCOMPARE(titlesIn(*again, m_todo), (QStringList{QStringLiteral("First"), QStringLiteral("Third")}));
        toasts.toasts().first()->actionButton()->click();
        QTRY_COMPARE(titlesIn(*again, m_todo).size(), 3);
        await(toasts.flushDeletions());
    }

    void projectDeletion_data()
    {
        QTest::addColumn<bool>("undo");
        QTest::newRow("undone") << true;
        QTest::newRow("window closes") << false;
    }

    void projectDeletion()
    {
        QFETCH(bool, undo);
        const Db::Params note{Db::newId(), m_fx->userId, m_project.id};
        m_fx->exec(QStringLiteral("INSERT INTO notes (id, user_id, title, content, project_id) "
                                  "VALUES ($1, $2, 'Plan', '', $3)"),
                   note);
        QWidget window;
        Common::ToastHost toasts(&window);
        TestSupport::RecordingNavigator navigator;
        const Common::ModuleContext context{m_fx->db(), m_fx->host.bridge(), m_fx->userId, toasts, navigator};
        ProjectsController projects(context);
        QSignalSpy changed(&projects, &ProjectsController::listChanged);
        projects.reload();
        QVERIFY(!changed.isEmpty() || changed.wait(5000));
        QCOMPARE(projects.projects().size(), 1);

        projects.remove(projects.projects().first());
        // Gone from the list and the sidebar at once, also after a reload.
        QVERIFY(projects.projects().isEmpty());
        QCOMPARE(toasts.toasts().first()->message(), QStringLiteral("Deleted \"Board\""));
        QVERIFY(sidebarNames().isEmpty());
        changed.clear();
        projects.reload();
        QVERIFY(!changed.isEmpty() || changed.wait(5000));
        QVERIFY(projects.projects().isEmpty());
        // A board opened meanwhile finds no project.
        auto board = loadedBoard(toasts);
        QVERIFY(!board->project());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM todos")), 3);

        if (undo) {
            changed.clear();
            toasts.toasts().first()->actionButton()->click();
            QVERIFY(!changed.isEmpty() || changed.wait(5000));
            QCOMPARE(projects.projects().size(), 1);
            QCOMPARE(projects.projects().first().todoCount, 3);
            QCOMPARE(sidebarNames(), QStringList{QStringLiteral("Board")});
        }
        await(toasts.flushDeletions());
        const int kept = undo ? 1 : 0;
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM projects")), kept);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM project_columns")), kept * 3);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM todos")), kept * 3);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM subtasks")), kept * 3);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM calendars WHERE project_id IS NOT NULL")), kept);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM notes WHERE project_id IS NOT NULL")), kept);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM notes")), 1);
    }

    void subtaskAndCommentDeletion_data()
    {
        QTest::addColumn<bool>("comment");
        QTest::addColumn<bool>("undo");
        QTest::newRow("done subtask, undone") << false << true;
        QTest::newRow("done subtask, window closes") << false << false;
        QTest::newRow("comment, undone") << true << true;
        QTest::newRow("comment, window closes") << true << false;
    }

    void subtaskAndCommentDeletion()
    {
        QFETCH(bool, comment);
        QFETCH(bool, undo);
        QWidget window;
        Common::ToastHost toasts(&window);
        auto board = loadedBoard(toasts);
        auto details = loadedDetails(*board, toasts);
        const QStringList before = subtaskTitles(*details);
        QCOMPARE(before, (QStringList{QStringLiteral("Step"), QStringLiteral("Done step"),
                                      QStringLiteral("Last step")}));

        if (comment)
            details->removeComment(details->comments().first().id);
        else
            details->removeSubtask(details->subtasks().at(1).id);
        QCOMPARE(toasts.toasts().first()->message(),
                 comment ? QStringLiteral("Deleted \"A remark\"") : QStringLiteral("Deleted \"Done step\""));
        const auto cardCounts = [&](const Task &task) {
            return QList<int>{task.subtaskCount, task.completedSubtasks, task.commentCount};
        };
        const QList<int> lowered = comment ? QList<int>{3, 1, 0} : QList<int>{2, 0, 1};
        QCOMPARE(cardCounts(*board->model().task(m_second)), lowered);
        // Reopened details and a reloaded board agree while the toast shows.
        details.reset();
        details = loadedDetails(*board, toasts);
        QCOMPARE(details->comments().size(), comment ? 0 : 1);
        QCOMPARE(details->subtasks().size(), comment ? 3 : 2);
        QSignalSpy reloaded(board.get(), &BoardController::tasksReloaded);
        board->reloadTasks();
        QVERIFY(!reloaded.isEmpty() || reloaded.wait(5000));
        QCOMPARE(cardCounts(*board->model().task(m_second)), lowered);

        if (undo) {
            toasts.toasts().first()->actionButton()->click();
            QTRY_COMPARE(subtaskTitles(*details), before); // back in its place
            QTRY_COMPARE(details->comments().size(), 1);
            QTRY_COMPARE(cardCounts(*board->model().task(m_second)), (QList<int>{3, 1, 1}));
        }
        await(toasts.flushDeletions());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM subtasks")), undo || comment ? 3 : 2);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM todo_comments")), undo || !comment ? 1 : 0);
        board->reloadTasks();
        QTRY_COMPARE(cardCounts(*board->model().task(m_second)), undo ? (QList<int>{3, 1, 1}) : lowered);
    }
};

QTEST_MAIN(TestProjectsUndo)
#include "test_projects_undo.moc"
