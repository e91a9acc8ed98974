#include "projectfixture.h"
#include "viewkit.h"

#include "common/clock.h"
#include "common/sqlvalues.h"
#include "notes/noteage.h"
#include "notes/notescontroller.h"
#include "notes/notestore.h"
#include "projects/projectstore.h"

#include <QAbstractItemModelTester>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

using Common::sqlValues;
using TestSupport::await;
using namespace Notes;

namespace {

const QDateTime kNow(QDate(2025, 5, 10), QTime(14, 30), Qt::LocalTime);

// SQLite's own words for SQLITE_FULL, raised for every write of a note.
const QString kDiskFull = QStringLiteral("CREATE TRIGGER disk_full BEFORE UPDATE ON notes BEGIN SELECT "
                                         "RAISE(ABORT, 'database or disk is full'); END");

} // namespace

class TestNotesStore final : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProjectFixture> m_fx;
    std::unique_ptr<NoteStore> m_store;

    Note newNote(const QString &title, const QString &project = QString())
    {
        return await(m_store->createNote(m_fx->userId, title, project));
    }

    QString newProject(const QString &name)
    {
        Projects::ProjectStore projects(m_fx->db());
        return await(projects.createProject(m_fx->userId, name, QString(), QString())).id;
    }

    // Counts every UPDATE of a note, so a test can tell one save from several.
    void countWrites()
    {
        m_fx->exec(QStringLiteral("CREATE TABLE note_writes (n INTEGER)"));
        m_fx->exec(QStringLiteral("CREATE TRIGGER count_note_writes AFTER UPDATE ON notes BEGIN INSERT INTO "
                                  "note_writes VALUES (1); END"));
    }
    int writes() { return m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM note_writes")).toInt(); }

    QString stored(const QString &column, const QString &id)
    {
        return m_fx->scalar(QStringLiteral("SELECT %1 FROM notes WHERE id = $1").arg(column), sqlValues(id))
            .toString();
    }

    QStringList listTexts(NoteListModel *model)
    {
        QStringList texts;
        for (int row = 0; row < model->rowCount(); ++row)
            texts << model->index(row).data().toString();
        return texts;
    }

private Q_SLOTS:
    void init()
    {
        Common::Clock::setFixedNow(kNow);
        m_fx = std::make_unique<ProjectFixture>();
        m_store = std::make_unique<NoteStore>(m_fx->db());
    }

    void cleanup()
    {
        m_store.reset();
        m_fx.reset();
        Common::Clock::setFixedNow(QDateTime());
    }

    void listFiltersAndOrders()
    {
        const QString project = newProject(QStringLiteral("Larkmoor"));
        const Note loose = newNote(QStringLiteral("loose"));
        Common::Clock::setFixedNow(kNow.addSecs(60));
        const Note inProject = newNote(QStringLiteral("in project"), project);
        Common::Clock::setFixedNow(kNow.addSecs(120));
        const Note pinned = newNote(QStringLiteral("pinned old"));
        m_fx->exec(QStringLiteral(
                       "UPDATE notes SET pinned = 1, updated_at = '2020-01-01T00:00:00.000Z' WHERE id = $1"),
                   sqlValues(pinned.id));
        const QString other = m_fx->addUser(QStringLiteral("bo@example.com"));
        await(m_store->createNote(other, QStringLiteral("not mine"), QString()));

        const auto titles = [this](NoteFilter filter) {
            QStringList result;
            for (const Note &note : await(m_store->listNotes(m_fx->userId, filter)))
                result << note.title;
            return result;
        };
        QCOMPARE(titles(NoteFilter::all()),
                 (QStringList{QStringLiteral("pinned old"), QStringLiteral("in project"),
                              QStringLiteral("loose")}));
        QCOMPARE(titles(NoteFilter::withoutProject()),
                 (QStringList{QStringLiteral("pinned old"), QStringLiteral("loose")}));
        QCOMPARE(titles(NoteFilter::project(project)), QStringList{QStringLiteral("in project")});

        const QJsonObject row =
            m_fx->rows(QStringLiteral("SELECT * FROM notes WHERE id = $1"), sqlValues(loose.id))
                .first()
                .toObject();
        QVERIFY(row.value(QLatin1String("content")).isNull());
        QVERIFY(row.value(QLatin1String("project_id")).isNull());
        QCOMPARE(row.value(QLatin1String("pinned")).toInt(), 0);
        QCOMPARE(row.value(QLatin1String("created_at")).toString(), kNow.toUTC().toString(Qt::ISODateWithMs));
        QCOMPARE(stored(QStringLiteral("project_id"), inProject.id), project);
    }

    void updateWritesKnownFieldsAndRenewsUpdatedAt()
    {
        const Note note = newNote(QStringLiteral("a"));
        QVERIFY(!await(m_store->updateNote(note.id, NotePatch())).has_value());
        QCOMPARE(stored(QStringLiteral("updated_at"), note.id), kNow.toUTC().toString(Qt::ISODateWithMs));

        Common::Clock::setFixedNow(kNow.addDays(3));
        NotePatch patch;
        patch.pinned = true;
        patch.content = std::optional<QString>(QStringLiteral("<p>x</p>"));
        const auto at = await(m_store->updateNote(note.id, patch));
        QCOMPARE(at->toUTC(), kNow.addDays(3).toUTC());
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT pinned FROM notes WHERE id = $1"), sqlValues(note.id))
                     .toInt(),
                 1);
        QCOMPARE(stored(QStringLiteral("content"), note.id), QStringLiteral("<p>x</p>"));
        QCOMPARE(stored(QStringLiteral("updated_at"), note.id),
                 kNow.addDays(3).toUTC().toString(Qt::ISODateWithMs));

        await(m_store->deleteNote(note.id));
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM notes")).toInt(), 0);
    }

    void ageTexts_data()
    {
        QTest::addColumn<qint64>("secondsAgo");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("age");
        QTest::newRow("now") << qint64(10) << QStringLiteral("Today") << QStringLiteral("Just now");
        QTest::newRow("minutes") << qint64(5 * 60) << QStringLiteral("Today") << QStringLiteral("5m ago");
        QTest::newRow("hours") << qint64(3 * 3600) << QStringLiteral("Today") << QStringLiteral("3h ago");
        QTest::newRow("one day") << qint64(86400) << QStringLiteral("Yesterday")
                                 << QStringLiteral("Yesterday");
        QTest::newRow("six days") << qint64(6 * 86400 + 5) << QStringLiteral("Last 7 Days")
                                  << QStringLiteral("6d ago");
        QTest::newRow("seven days") << qint64(7 * 86400) << QStringLiteral("Last 30 Days")
                                    << QStringLiteral("May 3");
        QTest::newRow("thirty days") << qint64(30 * 86400) << QStringLiteral("April 2025")
                                     << QStringLiteral("Apr 10");
        QTest::newRow("future clock")
            << qint64(-3600) << QStringLiteral("Today") << QStringLiteral("Just now");
    }

    void ageTexts()
    {
        QFETCH(qint64, secondsAgo);
        QFETCH(QString, group);
        QFETCH(QString, age);
        const QDateTime updated = kNow.addSecs(-secondsAgo);
        QCOMPARE(ageGroup(updated, kNow), group);
        QCOMPARE(relativeAge(updated, kNow), age);
        QCOMPARE(autosavedAt(QDateTime(QDate(2025, 5, 10), QTime(14, 5))),
                 QStringLiteral("Autosaved at 02:05 PM"));
    }

    // Typing continuously saves once when the timer fires; selecting the
    // same unchanged note writes nothing; an empty title stores "Untitled".
    void autosaveWritesOncePerPause()
    {
        countWrites();
        const Note note = newNote(QStringLiteral("Plan"));
        NotesController controller(m_fx->db(), m_fx->userId);
        await(controller.load());
        controller.select(note.id);
        controller.select(note.id);
        QCOMPARE(writes(), 0);

        for (const QString &text :
             {QStringLiteral("<p>a</p>"), QStringLiteral("<p>ab</p>"), QStringLiteral("<p>abc</p>")})
            controller.edit(QString(), text);
        QVERIFY(controller.autosave()->isPending());
        QCOMPARE(writes(), 0);
        QCOMPARE(listTexts(controller.model()),
                 (QStringList{QStringLiteral("Today"), QStringLiteral("Untitled")}));

        Common::Clock::setFixedNow(kNow.addSecs(90));
        controller.autosave()->fireTimer();
        QCOMPARE(controller.statusText(), QStringLiteral(" Saving..."));
        QTRY_VERIFY(!controller.autosave()->isSaving());
        QCOMPARE(writes(), 1);
        QCOMPARE(stored(QStringLiteral("title"), note.id), QStringLiteral("Untitled"));
        QCOMPARE(stored(QStringLiteral("content"), note.id), QStringLiteral("<p>abc</p>"));
        QCOMPARE(controller.statusText(), QStringLiteral("Autosaved"));
        QCOMPARE(controller.selected()->title, QString()); // the field stays empty

        controller.autosave()->flush();
        controller.select(note.id);
        QTRY_VERIFY(!controller.autosave()->isSaving());
        QCOMPARE(writes(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(controller.statusText(), QStringLiteral("Autosaved at 02:31 PM"), 3000);
    }

    // A failed save says so and keeps the text; the next flush stores it.
    void failedSaveIsRetried()
    {
        const Note note = newNote(QStringLiteral("Plan"));
        NotesController controller(m_fx->db(), m_fx->userId);
        await(controller.load());
        controller.select(note.id);
        m_fx->exec(QStringLiteral(
            "CREATE TRIGGER refuse BEFORE UPDATE ON notes BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
        controller.edit(QStringLiteral("Plan"), QStringLiteral("<p>keep me</p>"));
        controller.autosave()->flush();
        QTRY_VERIFY(!controller.autosave()->isSaving());
        QCOMPARE(controller.statusText(), QStringLiteral("Not saved — retrying"));
        QVERIFY(stored(QStringLiteral("content"), note.id).isEmpty());

        m_fx->exec(QStringLiteral("DROP TRIGGER refuse"));
        controller.autosave()->flush();
        QTRY_VERIFY(!controller.autosave()->isSaving());
        QCOMPARE(stored(QStringLiteral("content"), note.id), QStringLiteral("<p>keep me</p>"));
        QCOMPARE(controller.statusText(), QStringLiteral("Autosaved"));
    }

    // Steady typing (a key every 250 ms, never the 300 ms pause) is stored
    // while it goes on, within a second of the first unsaved key.
    void steadyTypingIsSavedEverySecond()
    {
        countWrites();
        const Note note = newNote(QStringLiteral("Plan"));
        NotesController controller(m_fx->db(), m_fx->userId);
        await(controller.load());
        controller.select(note.id);
        QString text;
        QElapsedTimer typing;
        typing.start();
        while (writes() == 0 && typing.elapsed() < 3000) {
            text += u'a';
            controller.edit(QStringLiteral("Plan"), QStringLiteral("<p>%1</p>").arg(text));
            QTest::qWait(250);
        }
        QVERIFY2(writes() > 0, "nothing stored after 3 s of steady typing");
        QVERIFY(stored(QStringLiteral("content"), note.id).startsWith(QStringLiteral("<p>a")));
    }

    // A keystroke only marks the note; the editor's content is read (and
    // serialised) once, when the save runs.
    void contentIsReadWhenTheSaveRuns()
    {
        const Note note = newNote(QStringLiteral("Plan"));
        NotesController controller(m_fx->db(), m_fx->userId);
        await(controller.load());
        int reads = 0;
        QString editor;
        controller.setContentReader([&] {
            ++reads;
            return editor;
        });
        controller.select(note.id);
        for (int key = 0; key < 50; ++key) {
            editor += u'x';
            controller.touchContent();
        }
        controller.editTitle(QStringLiteral("Plan B"));
        QCOMPARE(reads, 0);
        QCOMPARE(controller.selected()->title, QStringLiteral("Plan B"));
        QVERIFY(controller.autosave()->isPending());
        controller.autosave()->fireTimer();
        QCOMPARE(reads, 1);
        QTRY_VERIFY(!controller.autosave()->isSaving());
        QCOMPARE(stored(QStringLiteral("content"), note.id), QString(50, u'x'));
        QCOMPARE(stored(QStringLiteral("title"), note.id), QStringLiteral("Plan B"));
        QCOMPARE(controller.selected()->preview, QString(50, u'x'));
    }

    // On a full disk the edits stay in memory and are tried again on a timer
    // without any further typing.
    void fullDiskRetriesOnATimer()
    {
        const Note note = newNote(QStringLiteral("Plan"));
        NotesController controller(m_fx->db(), m_fx->userId);
        await(controller.load());
        controller.select(note.id);
        m_fx->exec(kDiskFull);
        controller.edit(QStringLiteral("Plan"), QStringLiteral("<p>keep me</p>"));
        controller.autosave()->flush();
        QTRY_COMPARE(controller.statusText(), QStringLiteral("Not saved — retrying"));
        QVERIFY(controller.autosave()->isRetrying());
        m_fx->exec(QStringLiteral("DROP TRIGGER disk_full"));
        QTRY_COMPARE_WITH_TIMEOUT(stored(QStringLiteral("content"), note.id),
                                  QStringLiteral("<p>keep me</p>"), NoteAutosave::kRetryMs * 3);
        QTRY_COMPARE(controller.statusText(), QStringLiteral("Autosaved"));
    }

    // Leaving the page while the disk is full says so; the words are kept
    // and the next notes page shows and stores them.
    void leavingWithUnsavedEditsOnAFullDisk()
    {
        const Note note = newNote(QStringLiteral("Plan"));
        TestSupport::RecordingToasts toasts;
        m_fx->exec(kDiskFull);
        {
            NotesController controller(m_fx->db(), m_fx->userId, &toasts);
            await(controller.load());
            controller.select(note.id);
            controller.edit(QStringLiteral("Plan"), QStringLiteral("<p>last words</p>"));
        }
        QTRY_COMPARE(toasts.errors,
                     QStringList{QStringLiteral("Your last edits could not be saved: the disk is full")});
        m_fx->exec(QStringLiteral("DROP TRIGGER disk_full"));

        NotesController next(m_fx->db(), m_fx->userId, &toasts);
        await(next.load());
        QCOMPARE(next.find(note.id)->content, std::optional<QString>(QStringLiteral("<p>last words</p>")));
        QTRY_COMPARE(stored(QStringLiteral("content"), note.id), QStringLiteral("<p>last words</p>"));
        QCOMPARE(toasts.errors.size(), 1);
    }

    // Switching notes saves the previous one's latest text; deleting a note
    // drops its pending save; closing saves what is pending.
    void switchDeleteAndClose()
    {
        countWrites();
        const Note first = newNote(QStringLiteral("first"));
        const Note second = newNote(QStringLiteral("second"));
        {
            NotesController controller(m_fx->db(), m_fx->userId);
            await(controller.load());
            controller.select(first.id);
            controller.edit(QStringLiteral("first!"), QStringLiteral("<p>1</p>"));
            controller.select(second.id);
            QTRY_VERIFY(!controller.autosave()->isSaving());
            QCOMPARE(stored(QStringLiteral("title"), first.id), QStringLiteral("first!"));

            controller.edit(QStringLiteral("gone"), QStringLiteral("<p>2</p>"));
            await(controller.deleteNote(second.id));
            QVERIFY(!controller.selected());
            QVERIFY(!controller.autosave()->isPending());

            controller.select(first.id);
            controller.edit(QStringLiteral("closing"), QStringLiteral("<p>3</p>"));
        }
        QTRY_COMPARE(stored(QStringLiteral("title"), first.id), QStringLiteral("closing"));
        QCOMPARE(writes(), 2);
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM notes")).toInt(), 1);
    }

    void pinSearchAndCreateUnderFilter()
    {
        const QString project = newProject(QStringLiteral("Larkmoor"));
        Common::Clock::setFixedNow(kNow.addDays(-3));
        const Note old = newNote(QStringLiteral("Old"));
        NotePatch content;
        content.content = std::optional<QString>(QStringLiteral("<p>Tom &amp; Jerry</p>"));
        await(m_store->updateNote(old.id, content));
        Common::Clock::setFixedNow(kNow);
        newNote(QStringLiteral("New"));

        NotesController controller(m_fx->db(), m_fx->userId);
        QAbstractItemModelTester tester(controller.model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        await(controller.load());
        QCOMPARE(listTexts(controller.model()),
                 (QStringList{QStringLiteral("Today"), QStringLiteral("New"), QStringLiteral("Last 7 Days"),
                              QStringLiteral("Old")}));
        await(controller.togglePin(old.id));
        QCOMPARE(listTexts(controller.model()),
                 (QStringList{QStringLiteral("Pinned"), QStringLiteral("Old"), QStringLiteral("Today"),
                              QStringLiteral("New")}));
        await(controller.togglePin(old.id));
        QCOMPARE(listTexts(controller.model()).mid(0, 2),
                 (QStringList{QStringLiteral("Today"), QStringLiteral("Old")}));

        controller.setSearch(QStringLiteral("m & j"));
        QCOMPARE(listTexts(controller.model()),
                 (QStringList{QStringLiteral("Today"), QStringLiteral("Old")}));
        controller.setSearch(QStringLiteral("NEW"));
        QCOMPARE(listTexts(controller.model()).last(), QStringLiteral("New"));
        controller.setSearch(QString());

        await(controller.createNote());
        QCOMPARE(controller.selected()->projectId, QString());
        await(controller.setFilter(NoteFilter::project(project)));
        await(controller.createNote());
        QCOMPARE(stored(QStringLiteral("project_id"), controller.selected()->id), project);
        QCOMPARE(controller.model()->rowCount(), 2);
    }
};

QTEST_MAIN(TestNotesStore)
#include "test_notes_store.moc"
