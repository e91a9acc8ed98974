/*
 * Runs the project, board and task-detail stores against a real database from ProjectFixture and
 * checks the rows they leave behind. It also checks the pure helpers for due dates, for filtering
 * and reordering shown projects, and for the done-column completion rule. init() builds a fresh
 * fixture and the three stores on its database for each test, and cleanup() destroys the stores
 * before the fixture. newProject, newTask and titlesIn wrap the asynchronous store calls in await,
 * so each test reads as straight-line code. Direct SQL through the fixture both checks results and
 * sets up conditions, such as triggers that make one statement of an operation fail.
 */
#include "projectfixture.h"

#include "common/sqlvalues.h"
#include "projects/boardstore.h"
#include "projects/completionrule.h"
#include "projects/duedate.h"
#include "projects/projectfilter.h"
#include "projects/projectstore.h"
#include "projects/taskdetailstore.h"

#include <QTest>

using Common::sqlValues;
using TestSupport::await;
using namespace Projects;

class TestProjectsStore final : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProjectFixture> m_fx;
    // All three stores are constructed on m_fx->db() and are reset before m_fx in cleanup().
    std::unique_ptr<ProjectStore> m_projects;
    std::unique_ptr<BoardStore> m_board;
    std::unique_ptr<TaskDetailStore> m_details;

    // Passes an empty description and colour, so the store's defaults apply. Per the first test,
    // those are NULL, colour #3b82f6 and icon "folder".
    Project newProject(const QString &name)
    {
        return await(m_projects->createProject(m_fx->userId, name, QString(), QString()));
    }

    // Only project, column and title are set; every other NewTask field keeps its
    // default-constructed value.
    Task newTask(const Project &project, const QString &columnId, const QString &title)
    {
        NewTask input;
        input.projectId = project.id;
        input.columnId = columnId;
        input.title = title;
        return await(m_board->createTask(m_fx->userId, input));
    }

    // Keeps the order listTasks returns and drops tasks from other columns. Archived tasks never
    // appear, because listTasks leaves them out.
    QStringList titlesIn(const QString &projectId, const QString &columnId)
    {
        QStringList titles;
        for (const Task &task : await(m_board->listTasks(projectId))) {
            if (task.columnId == columnId)
                titles << task.title;
        }
        return titles;
    }

private Q_SLOTS:
    void init()
    {
        m_fx = std::make_unique<ProjectFixture>();
        m_projects = std::make_unique<ProjectStore>(m_fx->db());
        m_board = std::make_unique<BoardStore>(m_fx->db());
        m_details = std::make_unique<TaskDetailStore>(m_fx->db());
    }

    // Stores go first, in reverse order of creation, and the fixture that owns the database goes
    // last.
    void cleanup()
    {
        m_details.reset();
        m_board.reset();
        m_projects.reset();
        m_fx.reset();
    }

    // The leading and trailing spaces in the name survive into the calendar row, so creation
    // stores the name as given. The three default columns come back in order 0..2, and only the
    // last one, Done, has isDefault set.
    void createMakesThreeColumnsAndACalendar()
    {
        const Project project = await(m_projects->createProject(m_fx->userId, QStringLiteral("  Larkmoor "),
                                                                QString(), QStringLiteral("#ec4899")));
        QCOMPARE(project.icon, QStringLiteral("folder"));

        const QList<ProjectColumn> columns = await(m_board->listColumns(project.id));
        QCOMPARE(columns.size(), 3);
        QCOMPARE(columns[0].name, QStringLiteral("Todo"));
        QCOMPARE(columns[0].color, QStringLiteral("#6366f1"));
        QCOMPARE(columns[1].name, QStringLiteral("In Progress"));
        QCOMPARE(columns[1].color, QStringLiteral("#eab308"));
        QCOMPARE(columns[2].name, QStringLiteral("Done"));
        QCOMPARE(columns[2].color, QStringLiteral("#22c55e"));
        // isDefault marks the done column. The completion-rule test at the end uses it the same
        // way.
        QCOMPARE(columns[0].isDefault || columns[1].isDefault, false);
        QVERIFY(columns[2].isDefault);

        const QJsonArray calendars = m_fx->rows(
            QStringLiteral(
                "SELECT user_id, name, color, visible, is_default FROM calendars WHERE project_id = $1"),
            sqlValues(project.id));
        QCOMPARE(calendars.size(), 1);
        const QJsonObject calendar = calendars.first().toObject();
        QCOMPARE(calendar.value(QLatin1String("user_id")).toString(), m_fx->userId);
        QCOMPARE(calendar.value(QLatin1String("name")).toString(), QStringLiteral("  Larkmoor "));
        QCOMPARE(calendar.value(QLatin1String("color")).toString(), QStringLiteral("#ec4899"));
        QCOMPARE(calendar.value(QLatin1String("visible")).toInt(), 1);
        QCOMPARE(calendar.value(QLatin1String("is_default")).toInt(), 0);

        // Empty description is stored as NULL and the colour defaults.
        const Project plain = newProject(QStringLiteral("Plain"));
        // scalar maps SQL NULL to a JSON null, which is what the comparison expects.
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT description FROM projects WHERE id = $1"),
                              sqlValues(plain.id)),
                 QJsonValue(QJsonValue::Null));
        QCOMPARE(plain.color, QStringLiteral("#3b82f6"));
    }

    // A statement refused halfway through a create or a delete leaves
    // nothing of it behind: the whole operation is one transaction.
    void createAndDeleteAreAllOrNothing()
    {
        // The third statement of a create is the second column's insert.
        m_fx->exec(QStringLiteral("CREATE TRIGGER refuse_second_column BEFORE INSERT ON project_columns "
                                  "WHEN NEW.sort_order = 1 BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        // The abort reaches the caller as an exception thrown out of await.
        QVERIFY_THROWS_EXCEPTION(std::exception, newProject(QStringLiteral("Half")));
        // Every table is empty, so the project row and first column inserted earlier in the same
        // create were undone as well.
        for (const char *table : {"projects", "project_columns", "calendars"})
            QCOMPARE(
                m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt(), 0);
        // Without the trigger, the following create runs normally.
        m_fx->exec(QStringLiteral("DROP TRIGGER refuse_second_column"));

        const Project project = newProject(QStringLiteral("Whole"));
        newTask(project, await(m_board->listColumns(project.id)).first().id, QStringLiteral("kept"));
        // The third statement of a delete removes the columns.
        m_fx->exec(QStringLiteral("CREATE TRIGGER refuse_column_delete BEFORE DELETE ON project_columns "
                                  "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        QVERIFY_THROWS_EXCEPTION(std::exception, await(m_projects->deleteProject(project.id, m_fx->userId)));
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM projects")).toInt(), 1);
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM calendars")).toInt(), 1);
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM todos")).toInt(), 1);
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM project_columns")).toInt(), 3);
        // The connection is not left inside a transaction: the next write works.
        m_fx->exec(QStringLiteral("DROP TRIGGER refuse_column_delete"));
        // This delete succeeds, which shows the failed attempt left no open transaction holding
        // the connection.
        await(m_projects->deleteProject(project.id, m_fx->userId));
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM projects")).toInt(), 0);
    }

    void newProjectIsListedFirstAmongEqualPositions()
    {
        const Project older = newProject(QStringLiteral("Older"));
        QTest::qWait(5); // created_at has millisecond resolution
        const Project newer = newProject(QStringLiteral("Newer"));
        // Both projects share the same position, so the one with the later created_at is listed
        // first.
        const QList<Project> listed = await(m_projects->listProjects(m_fx->userId));
        QCOMPARE(listed.size(), 2);
        QCOMPARE(listed[0].id, newer.id);
        QCOMPARE(listed[1].id, older.id);
    }

    void countsIncludeArchivedTasksAndReadCompletionTime()
    {
        const Project project = newProject(QStringLiteral("Counts"));
        const QString todo = await(m_board->listColumns(project.id)).first().id;
        const Task done = newTask(project, todo, QStringLiteral("done"));
        const Task archived = newTask(project, todo, QStringLiteral("archived"));
        newTask(project, todo, QStringLiteral("open"));
        TaskPatch completion;
        completion.completedAt = QStringLiteral("2024-05-10T10:00:00.000Z");
        await(m_board->updateTask(done.id, completion));
        TaskPatch archive;
        archive.archived = true;
        // A stamp that is not a date still counts: completedCount below is 2, so the count does
        // not depend on the stamp's form.
        archive.completedAt = QStringLiteral("x");
        await(m_board->updateTask(archived.id, archive));

        const Project listed = await(m_projects->listProjects(m_fx->userId)).first();
        QCOMPARE(listed.todoCount, 3);
        QCOMPARE(listed.completedCount, 2);
        QCOMPARE(await(m_board->listTasks(project.id)).size(), 2); // the board leaves archived tasks out
        QCOMPARE(
            m_fx->scalar(QStringLiteral("SELECT archived FROM todos WHERE id = $1"), sqlValues(archived.id))
                .toInt(),
            1);
    }

    // An empty patch writes nothing. A real patch writes only its set fields and refreshes
    // updated_at. Another user's id neither changes the project nor can read it back.
    void updateProjectWritesKnownFieldsOnly()
    {
        const Project project = newProject(QStringLiteral("Before"));
        const QString stamp = QStringLiteral("2000-01-01T00:00:00.000Z");
        // There is no WHERE clause because this database holds just the one project. The old stamp
        // makes any refresh of updated_at visible.
        m_fx->exec(QStringLiteral("UPDATE projects SET updated_at = $1"), sqlValues(stamp));

        // Nothing known: no statement, updated_at untouched.
        await(m_projects->updateProject(project.id, m_fx->userId, ProjectPatch{}));
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT updated_at FROM projects")).toString(), stamp);

        ProjectPatch changes;
        changes.name = QStringLiteral("After");
        changes.archived = true;
        changes.sortOrder = 4;
        await(m_projects->updateProject(project.id, m_fx->userId, changes));
        const QJsonObject row = m_fx->rows(QStringLiteral("SELECT * FROM projects")).first().toObject();
        QCOMPARE(row.value(QLatin1String("name")).toString(), QStringLiteral("After"));
        QCOMPARE(row.value(QLatin1String("archived")).toInt(), 1);
        QCOMPARE(row.value(QLatin1String("sort_order")).toInt(), 4);
        // icon was not in the patch, so it keeps the "folder" default from creation.
        QCOMPARE(row.value(QLatin1String("icon")).toString(), QStringLiteral("folder"));
        QVERIFY(row.value(QLatin1String("updated_at")).toString() != stamp);

        // Another user's id changes nothing.
        const QString stranger = m_fx->addUser(QStringLiteral("eve@example.com"));
        ProjectPatch rename;
        rename.name = QStringLiteral("Eve");
        // The update is scoped to the owner, so this call leaves the row as it was: the name below
        // is still "After".
        await(m_projects->updateProject(project.id, stranger, rename));
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT name FROM projects")).toString(),
                 QStringLiteral("After"));
        // getProject returns an empty optional when the given user does not own the project.
        QVERIFY(!await(m_projects->getProject(project.id, stranger)).has_value());
    }

    // Deleting a project removes its columns, tasks, subtasks, comments and calendar. Notes and
    // calendar events stay, with project_id set to NULL, and a second project shows that nothing
    // outside the deleted one is touched.
    void deleteRemovesBoardAndCalendarAndKeepsNotesAndEvents()
    {
        const Project project = newProject(QStringLiteral("Doomed"));
        const Project kept = newProject(QStringLiteral("Kept"));
        const QString todo = await(m_board->listColumns(project.id)).first().id;
        const Task task = newTask(project, todo, QStringLiteral("t"));
        await(m_details->createSubtask(task.id, QStringLiteral("s")));
        await(m_details->createComment(task.id, m_fx->userId, QStringLiteral("c")));
        m_fx->exec(
            QStringLiteral("INSERT INTO notes (id, user_id, project_id, title) VALUES ($1, $2, $3, 'n')"),
            sqlValues(Db::newId(), m_fx->userId, project.id));
        m_fx->exec(QStringLiteral("INSERT INTO calendar_events (id, user_id, project_id, title, start_date) "
                                  "VALUES ($1, $2, $3, 'e', '2024-05-10')"),
                   sqlValues(Db::newId(), m_fx->userId, project.id));

        // Someone else's id deletes nothing at all.
        const QString stranger = m_fx->addUser(QStringLiteral("eve@example.com"));
        await(m_projects->deleteProject(project.id, stranger));
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM todos")).toInt(), 1);
        // Two calendars, one per project: the stranger's delete removed nothing.
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM calendars")).toInt(), 2);

        await(m_projects->deleteProject(project.id, m_fx->userId));
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM projects")).toInt(), 1);
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM project_columns WHERE project_id = $1"),
                              sqlValues(project.id))
                     .toInt(),
                 0);
        // The three columns left belong to the "Kept" project.
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM project_columns")).toInt(), 3);
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM todos")).toInt(), 0);
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM subtasks")).toInt(), 0);
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM todo_comments")).toInt(), 0);
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT project_id FROM calendars")).toString(), kept.id);
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM notes WHERE project_id IS NULL")).toInt(),
                 1);
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM calendar_events WHERE project_id IS NULL"))
                     .toInt(),
                 1);
    }

    // Only the filtered projects get new positions. Projects hidden by the search keep sort_order
    // 0, so among equal positions the newest-first order decides the listing.
    void reorderWithSearchRenumbersOnlyShownProjects()
    {
        // Listed order (newest first): gamma-b, beta, gamma-a, alpha; all at 0.
        for (const char *name : {"alpha", "Gamma-a", "beta", "gamma-b"}) {
            newProject(QString::fromLatin1(name));
            // The pause gives each project a distinct created_at, so newest-first order among
            // equal positions is fixed.
            QTest::qWait(3);
        }
        const QList<Project> all = await(m_projects->listProjects(m_fx->userId));
        // The filter matches regardless of case: "GAMMA" picks both "Gamma-a" and "gamma-b",
        // newest first.
        const QList<Project> shown = shownProjects(all, QStringLiteral("GAMMA"));
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0].name, QStringLiteral("gamma-b"));

        // Moving index 0 to 1 puts gamma-a at 0 and gamma-b at 1. Only the returned projects are
        // written back, so alpha and beta are never patched.
        const QList<Project> reordered = reorderShown(shown, 0, 1);
        for (const Project &project : reordered) {
            ProjectPatch move;
            move.sortOrder = project.sortOrder;
            await(m_projects->updateProject(project.id, m_fx->userId, move));
        }

        QStringList order;
        QList<int> positions;
        for (const Project &project : await(m_projects->listProjects(m_fx->userId))) {
            order << project.name;
            positions << project.sortOrder;
        }
        // Hidden projects keep 0 and share it with the first shown one.
        QCOMPARE(order, (QStringList{QStringLiteral("beta"), QStringLiteral("Gamma-a"),
                                     QStringLiteral("alpha"), QStringLiteral("gamma-b")}));
        // The zeros are beta, Gamma-a and alpha, newest first, followed by gamma-b at 1.
        QCOMPARE(positions, (QList<int>{0, 0, 0, 1}));
    }

    // A new column goes after the existing ones: 3 after the default 0..2, and 0 on a board with
    // no columns. Without a colour, it stores #6366f1.
    void columnsGetNextPositionAndDefaultColour()
    {
        const Project project = newProject(QStringLiteral("Cols"));
        const ProjectColumn review =
            await(m_board->createColumn(project.id, QStringLiteral("Review"), QString()));
        QCOMPARE(review.sortOrder, 3);
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT color FROM project_columns WHERE id = $1"),
                              sqlValues(review.id))
                     .toString(),
                 QStringLiteral("#6366f1"));

        // An empty name or colour leaves that value alone.
        await(m_board->updateColumn(review.id, QString(), QStringLiteral("#ef4444")));
        await(m_board->updateColumn(review.id, QStringLiteral("QA"), QString()));
        const ProjectColumn updated = await(m_board->listColumns(project.id)).last();
        QCOMPARE(updated.name, QStringLiteral("QA"));
        QCOMPARE(updated.color, QStringLiteral("#ef4444"));

        // The first column of an empty board gets position 0.
        for (const ProjectColumn &column : await(m_board->listColumns(project.id)))
            await(m_board->deleteColumn(column.id));
        QCOMPARE(await(m_board->createColumn(project.id, QStringLiteral("Only"), QStringLiteral("#2563eb")))
                     .sortOrder,
                 0);
    }

    // Deleting a column takes its tasks with it; tasks in other columns are untouched.
    void deletingAColumnRemovesItsTasks()
    {
        const Project project = newProject(QStringLiteral("P"));
        const QList<ProjectColumn> columns = await(m_board->listColumns(project.id));
        newTask(project, columns[0].id, QStringLiteral("gone"));
        newTask(project, columns[1].id, QStringLiteral("stays"));
        await(m_board->deleteColumn(columns[0].id));
        const QList<Task> tasks = await(m_board->listTasks(project.id));
        QCOMPARE(tasks.size(), 1);
        QCOMPARE(tasks.first().title, QStringLiteral("stays"));
    }

    // After a=0, b=1, moving b to 0 leaves both at 0. The new task c then gets 1, one past the
    // highest position, where a count of the tasks would have given 2. A new task also gets a NULL
    // description and "medium" priority.
    void newTaskGoesToTheBottomEvenWithRepeatedPositions()
    {
        const Project project = newProject(QStringLiteral("P"));
        const QString column = await(m_board->listColumns(project.id)).first().id;
        const Task a = newTask(project, column, QStringLiteral("a"));
        const Task b = newTask(project, column, QStringLiteral("b"));
        QCOMPARE(a.sortOrder, 0);
        QCOMPARE(b.sortOrder, 1);
        await(m_board->moveTask(b.id, column, 0)); // a and b both at 0 now
        const Task c = newTask(project, column, QStringLiteral("c"));
        QCOMPARE(c.sortOrder, 1);
        // c at 1 sorts after a and b at 0, so it is shown last.
        QCOMPARE(titlesIn(project.id, column).last(), QStringLiteral("c"));
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT description FROM todos WHERE id = $1"), sqlValues(c.id)),
                 QJsonValue(QJsonValue::Null));
        QCOMPARE(c.priority, QStringLiteral("medium"));
    }

    void moveTaskStoresColumnAndPosition()
    {
        const Project project = newProject(QStringLiteral("P"));
        const QList<ProjectColumn> columns = await(m_board->listColumns(project.id));
        const Task first = newTask(project, columns[1].id, QStringLiteral("first"));
        newTask(project, columns[1].id, QStringLiteral("second"));
        const Task moved = newTask(project, columns[0].id, QStringLiteral("moved"));

        // Dropped at the top: stored at 0 while the first task keeps 0 too.
        await(m_board->moveTask(moved.id, columns[1].id, 0));
        const QJsonArray rows = m_fx->rows(
            QStringLiteral(
                "SELECT title, column_id, sort_order FROM todos WHERE column_id = $1 ORDER BY title"),
            sqlValues(columns[1].id));
        // The rows are sorted by title, so they read first, moved, second.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].toObject().value(QLatin1String("sort_order")).toInt(), 0); // first
        QCOMPARE(rows[1].toObject().value(QLatin1String("sort_order")).toInt(), 0); // moved
        QCOMPARE(rows[2].toObject().value(QLatin1String("sort_order")).toInt(), 1); // second
        QCOMPARE(titlesIn(project.id, columns[0].id), QStringList());
        QVERIFY(titlesIn(project.id, columns[1].id).contains(QStringLiteral("moved")));
        // first only names a row in the comments above.
        Q_UNUSED(first);
    }

    // The due date is stored as given, with no seconds added. Assigning an empty
    // std::optional<QString> to the patch's dueDate writes NULL. The fields the patch does not
    // name, such as user_id, stay as they were.
    void updateTaskMapsFieldsAndClearsDueDate()
    {
        const Project project = newProject(QStringLiteral("P"));
        const QString column = await(m_board->listColumns(project.id)).first().id;
        NewTask input;
        input.projectId = project.id;
        input.columnId = column;
        input.title = QStringLiteral("t");
        input.dueDate = QStringLiteral("2024-05-10T14:30");
        const Task task = await(m_board->createTask(m_fx->userId, input));
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT due_date FROM todos")).toString(),
                 QStringLiteral("2024-05-10T14:30"));
        TaskPatch changes;
        changes.dueDate = std::optional<QString>();
        changes.priority = QStringLiteral("urgent");
        await(m_board->updateTask(task.id, changes));
        const QJsonObject row = m_fx->rows(QStringLiteral("SELECT * FROM todos")).first().toObject();
        QVERIFY(row.value(QLatin1String("due_date")).isNull());
        QCOMPARE(row.value(QLatin1String("priority")).toString(), QStringLiteral("urgent"));
        QCOMPARE(row.value(QLatin1String("user_id")).toString(), m_fx->userId);
    }

    // Subtasks all get sort_order 0 and still list in insertion order, with titles kept
    // unstripped. A task reports subtask and comment counts, and comments list oldest first.
    void subtasksAndCommentsKeepInsertionOrder()
    {
        const Project project = newProject(QStringLiteral("P"));
        const Task task =
            newTask(project, await(m_board->listColumns(project.id)).first().id, QStringLiteral("t"));
        const Subtask one = await(m_details->createSubtask(task.id, QStringLiteral(" one ")));
        await(m_details->createSubtask(task.id, QStringLiteral("two")));
        await(m_details->createSubtask(task.id, QStringLiteral("three")));
        // Marks the first subtask completed; std::nullopt leaves its title alone.
        await(m_details->updateSubtask(one.id, true, std::nullopt));

        const QList<Subtask> subtasks = await(m_details->listSubtasks(task.id));
        QStringList titles;
        for (const Subtask &s : subtasks) {
            titles << s.title;
            QCOMPARE(s.sortOrder, 0);
        }
        QCOMPARE(titles,
                 (QStringList{QStringLiteral(" one "), QStringLiteral("two"), QStringLiteral("three")}));
        QVERIFY(subtasks[0].completed);
        QVERIFY(!subtasks[1].completed);

        const Task counted = await(m_board->listTasks(project.id)).first();
        QCOMPARE(counted.subtaskCount, 3);
        QCOMPARE(counted.completedSubtasks, 1);

        const TaskComment first =
            await(m_details->createComment(task.id, m_fx->userId, QStringLiteral("first")));
        // The pause separates the two comments' creation times so their oldest-first order is
        // fixed.
        QTest::qWait(3);
        await(m_details->createComment(task.id, m_fx->userId, QStringLiteral("second")));
        QList<TaskComment> comments = await(m_details->listComments(task.id));
        QCOMPARE(comments.size(), 2);
        QCOMPARE(comments[0].content, QStringLiteral("first"));
        await(m_details->deleteComment(first.id));
        comments = await(m_details->listComments(task.id));
        QCOMPARE(comments.size(), 1);
        // Deleting one of the two comments brings the task's commentCount down to 1.
        QCOMPARE(await(m_board->listTasks(project.id)).first().commentCount, 1);
    }

    // A midnight time, whether 00:00:00 or 00:30, reads as date-only. Other times show as HH:mm
    // with a zero-padded hour, while the day is not padded ("Jan 2"). A bare date parses as well.
    // Empty or unparsable input gives no card text.
    void dueDateText_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("hasTime");
        QTest::addColumn<QString>("card");

        QTest::newRow("date only") << QStringLiteral("2024-05-10T00:00:00") << false
                                   << QStringLiteral("May 10");
        QTest::newRow("afternoon") << QStringLiteral("2024-05-10T14:30") << true
                                   << QStringLiteral("May 10 14:30");
        QTest::newRow("just after midnight reads date-only")
            << QStringLiteral("2024-05-10T00:30") << false << QStringLiteral("May 10");
        QTest::newRow("morning pads the hour")
            << QStringLiteral("2024-01-02T09:05") << true << QStringLiteral("Jan 2 09:05");
        QTest::newRow("plain date") << QStringLiteral("2024-12-31") << false << QStringLiteral("Dec 31");
        QTest::newRow("empty") << QString() << false << QString();
        QTest::newRow("garbage") << QStringLiteral("soon") << false << QString();
    }

    void dueDateText()
    {
        QFETCH(QString, stored);
        QFETCH(bool, hasTime);
        QFETCH(QString, card);
        QCOMPARE(DueDate::hasTime(stored), hasTime);
        QCOMPARE(DueDate::cardText(stored), card);
    }

    // Without a time, compose writes midnight with seconds. With a time, it writes HH:mm with no
    // seconds, as the cardText rows above expect.
    void dueDateCompose()
    {
        QCOMPARE(DueDate::compose(QDate(2024, 5, 10), std::nullopt), QStringLiteral("2024-05-10T00:00:00"));
        QCOMPARE(DueDate::compose(QDate(2024, 5, 10), QTime(14, 30)), QStringLiteral("2024-05-10T14:30"));
    }

    // A date-only due turns overdue one second after its midnight, not at exactly 00:00. A timed
    // due turns overdue once the minute has passed (14:31 against 14:30). An empty due is never
    // overdue.
    void overdue_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<bool>("overdue");

        // morning is one second past midnight on the due day.
        const QDateTime morning(QDate(2024, 5, 10), QTime(0, 0, 1));
        QTest::newRow("date-only due today is overdue from midnight")
            << QStringLiteral("2024-05-10T00:00:00") << morning << true;
        QTest::newRow("at the exact instant it is not yet overdue")
            << QStringLiteral("2024-05-10T00:00:00") << QDateTime(QDate(2024, 5, 10), QTime(0, 0)) << false;
        QTest::newRow("later today") << QStringLiteral("2024-05-10T14:30") << morning << false;
        QTest::newRow("a minute past")
            << QStringLiteral("2024-05-10T14:30") << QDateTime(QDate(2024, 5, 10), QTime(14, 31)) << true;
        QTest::newRow("tomorrow") << QStringLiteral("2024-05-11T00:00:00") << morning << false;
        QTest::newRow("no date") << QString() << morning << false;
    }

    void overdue()
    {
        QFETCH(QString, stored);
        QFETCH(QDateTime, now);
        QFETCH(bool, overdue);
        QCOMPARE(DueDate::isOverdue(stored, now), overdue);
    }

    // The columns table drives completedAtAfterMove. An empty optional means keep the stamp, the
    // passed-in string means set it, and a JSON null means clear it.
    void doneColumnRule_data()
    {
        QTest::addColumn<bool>("fromDone");
        QTest::addColumn<bool>("toDone");
        QTest::addColumn<bool>("sameColumn");
        QTest::addColumn<bool>("wasCompleted");
        QTest::addColumn<QString>("expected"); // "keep", "set", "clear"

        QTest::newRow("into done stamps") << false << true << false << false << QStringLiteral("set");
        QTest::newRow("into done keeps an earlier stamp")
            << false << true << false << true << QStringLiteral("keep");
        QTest::newRow("out of done clears") << true << false << false << true << QStringLiteral("clear");
        QTest::newRow("between open columns") << false << false << false << false << QStringLiteral("keep");
        QTest::newRow("reorder inside done") << true << true << true << true << QStringLiteral("keep");
        QTest::newRow("reorder inside todo") << false << false << true << false << QStringLiteral("keep");
    }

    void doneColumnRule()
    {
        QFETCH(bool, fromDone);
        QFETCH(bool, toDone);
        QFETCH(bool, sameColumn);
        QFETCH(bool, wasCompleted);
        QFETCH(QString, expected);

        ProjectColumn from;
        from.id = QStringLiteral("a");
        from.isDefault = fromDone;
        ProjectColumn to = from;
        if (!sameColumn) {
            to.id = QStringLiteral("b");
            to.isDefault = toDone;
        }
        Task task;
        // Any non-empty completedAt counts as an earlier stamp. That is why "into done keeps an
        // earlier stamp" expects keep rather than set.
        task.completedAt = wasCompleted ? QStringLiteral("2024-01-01T00:00:00.000Z") : QString();
        // "now" is the stamp to write; on "set" the rule returns exactly that value.
        const std::optional<QJsonValue> change = completedAtAfterMove(task, from, to, QStringLiteral("now"));
        if (expected == QLatin1String("keep"))
            QVERIFY(!change.has_value());
        else if (expected == QLatin1String("set"))
            QCOMPARE(*change, QJsonValue(QStringLiteral("now")));
        else
            QVERIFY(change && change->isNull());
    }
};

// Runs without a GUI application object; these tests need no display.
QTEST_GUILESS_MAIN(TestProjectsStore)
#include "test_projects_store.moc"
