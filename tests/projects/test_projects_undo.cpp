// Deleting on the board can be taken back: the column or task leaves at
// once, Undo within the window brings it back where it was with its rows
// untouched, and a shutdown while the toast shows deletes it whole.
#include "projectfixture.h"

#include "common/toasthost.h"
#include "projects/boardcontroller.h"
#include "projects/boardstore.h"
#include "projects/projectstore.h"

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
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM subtasks")), 1);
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
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM project_columns WHERE id = '%1'").arg(m_todo)),
                 wholeColumn ? 0 : 1);
    }
};

QTEST_MAIN(TestProjectsUndo)
#include "test_projects_undo.moc"
