// The notes page at volume: opening it with 10,000 notes (time and the heap
// the loaded list holds), and typing into a 200 KB note (one keystroke, and
// the two halves of an autosave: serialising the document on the UI thread
// and writing the row, awaited).

#include "quietshell.h"
#include "testhost.h"

#include "common/modulecontext.h"
#include "common/sqlvalues.h"
#include "common/theme.h"
#include "db/database.h"
#include "notes/noteeditor.h"
#include "notes/notescontroller.h"
#include "notes/notestore.h"
#include "notes/notesview.h"

#include <QApplication>
#include <QTest>
#include <benchmark/benchmark.h>
#include <malloc.h>

using TestSupport::await;

namespace {

constexpr int kNotes = 10000;

// About 200 KB of note HTML: paragraphs with some marks, a list every tenth.
QString bigNoteHtml()
{
    QString html;
    for (int i = 0; html.size() < 200 * 1024; ++i) {
        if (i % 10 == 9)
            html +=
                QStringLiteral("<ul><li><p>item %1</p></li><li><p>item %2</p></li></ul>").arg(i).arg(i + 1);
        else
            html += QStringLiteral("<p>Paragraph %1 with <strong>bold</strong> and <em>italic</em> words, "
                                   "written to fill a long note the way a journal grows.</p>")
                        .arg(i);
    }
    return html;
}

struct Data
{
    TestSupport::TestHost host;
    QString userId = Db::newId();
    TestSupport::NullNavigator navigator;
    TestSupport::NullToasts toasts;
    QString bigNoteId;

    Data()
    {
        host.openDatabase();
        Db::Database &db = host.db();
        await(db.execute(
            QStringLiteral("INSERT INTO users (id, name, email) VALUES ($1, 'Bench', 'bench@example.com')"),
            Common::sqlValues(userId)));
        // Notes of 2.5-7.5 KB of HTML each, updated over the last year.
        await(db.execute(
            QStringLiteral("INSERT INTO notes (id, user_id, title, content, pinned, created_at, updated_at) "
                           "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                           "SELECT lower(hex(randomblob(16))), $1, 'Note ' || i, "
                           "'<p>' || replace(hex(zeroblob(500 + (i % 3) * 500)), '00', 'word ') || '</p>', "
                           "i % 50 = 0, strftime('%Y-%m-%dT%H:%M:%fZ', 'now', '-' || (i % 365) || ' days'), "
                           "strftime('%Y-%m-%dT%H:%M:%fZ', 'now', '-' || (i % 365) || ' days') FROM n")
                .arg(kNotes - 1),
            Common::sqlValues(userId)));
        Notes::NoteStore store(db);
        bigNoteId = await(store.createNote(userId, QStringLiteral("Journal"), QString())).id;
        Notes::NotePatch patch;
        patch.content = std::optional<QString>(bigNoteHtml());
        await(store.updateNote(bigNoteId, patch));
    }

    Common::ModuleContext context()
    {
        return Common::ModuleContext{host.db(), host.bridge(), userId, toasts, navigator};
    }
};

Data &data()
{
    static Data instance;
    return instance;
}

std::size_t heapInUse()
{
    return mallinfo2().uordblks;
}

// The controller's load of 10,000 notes (read, previews, list model); the
// heap counter is what the loaded list keeps.
void BM_LoadNotesList10000(benchmark::State &state)
{
    Data &d = data();
    double heapMiB = 0;
    for (auto _ : state) {
        const std::size_t before = heapInUse();
        auto controller = std::make_unique<Notes::NotesController>(d.host.db(), d.userId);
        await(controller->load());
        heapMiB = double(heapInUse() - before) / (1024.0 * 1024.0);
        if (controller->notes().size() != kNotes + 1)
            state.SkipWithError("the list did not hold every note");
        state.PauseTiming();
        controller.reset();
        state.ResumeTiming();
    }
    state.counters["heap_MiB"] = heapMiB;
}
BENCHMARK(BM_LoadNotesList10000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// A page with the 200 KB note open in the editor.
struct OpenNote
{
    std::unique_ptr<Notes::NotesView> view;

    OpenNote()
    {
        Data &d = data();
        view = std::make_unique<Notes::NotesView>(d.context());
        view->resize(1200, 800);
        view->show();
        QTest::qWaitFor([this] { return !view->controller()->isLoading(); }, 60000);
        view->controller()->select(d.bigNoteId);
        view->editor()->setFocus();
        view->editor()->moveCursor(QTextCursor::End);
    }
};

// One key typed at the end of the 200 KB note, as the editor handles it
// (insert, textChanged, the autosave marked); no save runs in between.
void BM_Keystroke200KB(benchmark::State &state)
{
    OpenNote open;
    Notes::NoteEditor *editor = open.view->editor();
    for (auto _ : state)
        QTest::keyClick(editor, Qt::Key_A);
    open.view->controller()->autosave()->flush();
}
BENCHMARK(BM_Keystroke200KB)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The UI thread's part of one save: serialising the 200 KB document.
void BM_SaveSerialise200KB(benchmark::State &state)
{
    OpenNote open;
    Notes::NoteEditor *editor = open.view->editor();
    for (auto _ : state)
        benchmark::DoNotOptimize(editor->html());
}
BENCHMARK(BM_SaveSerialise200KB)->Unit(benchmark::kMillisecond)->UseRealTime();

// The write of one save, awaited (runs on the database worker).
void BM_SaveWrite200KB(benchmark::State &state)
{
    Data &d = data();
    Notes::NoteStore store(d.host.db());
    const QString content = bigNoteHtml();
    int n = 0;
    for (auto _ : state) {
        Notes::NotePatch patch;
        patch.content = std::optional<QString>(content + QString::number(++n));
        benchmark::DoNotOptimize(await(store.updateNote(d.bigNoteId, patch)));
    }
}
BENCHMARK(BM_SaveWrite200KB)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "quillnest.*=false");
    QApplication app(argc, argv);
    Common::applyTheme(app);
    benchmark::Initialize(&argc, argv);
    data();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
