// The search palette on a large database: 100,000 tasks, 30,000 notes,
// 30,000 events and 50,000 transactions of one user (and a second user's
// smaller set). Measures each keystroke from the typed text to the painted
// rows, the index triggers' cost on a task insert, and the one-time build
// of the index with its size.

#include "testhost.h"

#include "common/sqlvalues.h"
#include "db/database.h"
#include "search/palettecontroller.h"
#include "search/paletteview.h"
#include "search/searchstore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

using TestSupport::await;
using namespace Qt::StringLiterals;

namespace {

constexpr int kTasks = 100'000;
constexpr int kNotes = 30'000;
constexpr int kEvents = 30'000;
constexpr int kTransactions = 50'000;

// Made-up words of two to four syllables: a vocabulary of a few thousand
// words whose prefixes spread like a real language's.
class Words
{
public:
    Words()
    {
        static const char *syllables[] = {"ka",  "lo",  "mi",  "ne",   "ru",  "sa",  "te",  "vo",
                                          "bri", "cha", "dor", "fen",  "gal", "hum", "jas", "kel",
                                          "lun", "mor", "pel", "quin", "ros", "sil", "tar", "ul",
                                          "ven", "wis", "yar", "zen",  "é",   "ö"};
        QRandomGenerator random(7);
        for (int i = 0; i < 4000; ++i) {
            QString word;
            const int count = 2 + int(random.bounded(3));
            for (int s = 0; s < count; ++s)
                word += QString::fromUtf8(syllables[random.bounded(int(std::size(syllables)))]);
            m_words << word;
        }
    }
    QString phrase(QRandomGenerator &random, int count) const
    {
        QStringList parts;
        for (int i = 0; i < count; ++i) {
            // Zipf-like: low indexes far more often.
            const double u = random.generateDouble();
            parts << m_words.at(int(std::pow(u, 3.0) * (m_words.size() - 1)));
        }
        return parts.join(u' ');
    }

private:
    QStringList m_words;
};

struct Data
{
    TestSupport::TestHost host;
    QString userId = Db::newId();
    QString otherId = Db::newId();
    QString projectId = u"p-bench"_s;
    QString columnId = u"c-bench"_s;
    QStringList keystrokes;
    double seedSeconds = 0;

    Data()
    {
        host.openDatabase();
        Db::Database &db = host.db();
        QElapsedTimer timer;
        timer.start();
        seed(db, userId, 1);
        seed(db, otherId, 10);
        seedSeconds = timer.elapsed() / 1000.0;
        buildKeystrokes();
    }

    void seed(Db::Database &db, const QString &user, int divisor)
    {
        Words words;
        QRandomGenerator random(divisor);
        const QString project = projectId + user;
        const QString column = columnId + user;
        const QString account = u"a-"_s + user;
        await(db.transaction([&](Db::Tx &tx) {
            tx.execute(u"INSERT INTO users (id, name, email) VALUES ($1, 'Bench', $2)"_s,
                       Common::sqlValues(user, user + u"@example.com"_s));
            tx.execute(u"INSERT INTO projects (id, user_id, name) VALUES ($1, $2, 'Bench project')"_s,
                       Common::sqlValues(project, user));
            tx.execute(u"INSERT INTO project_columns (id, project_id, name) VALUES ($1, $2, 'To Do')"_s,
                       Common::sqlValues(column, project));
            tx.execute(u"INSERT INTO finance_accounts (id, user_id, name) VALUES ($1, $2, 'Bank')"_s,
                       Common::sqlValues(account, user));
        }));
        const auto batches = [&](int count, const std::function<void(Db::Tx &, int)> &insert) {
            for (int start = 0; start < count; start += 5000) {
                await(db.transaction([&](Db::Tx &tx) {
                    for (int i = start; i < std::min(count, start + 5000); ++i)
                        insert(tx, i);
                }));
            }
        };
        const QDate day(2024, 1, 1);
        batches(kTasks / divisor, [&](Db::Tx &tx, int i) {
            tx.execute(
                u"INSERT INTO todos (id, project_id, column_id, user_id, title, description, sort_order, "
                u"updated_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8)"_s,
                Common::sqlValues(Db::newId(), project, column, user, words.phrase(random, 4),
                                  words.phrase(random, 15), i, day.addDays(i % 900).toString(Qt::ISODate)));
        });
        batches(kNotes / divisor, [&](Db::Tx &tx, int) {
            tx.execute(u"INSERT INTO notes (id, user_id, title, content) VALUES ($1, $2, $3, $4)"_s,
                       Common::sqlValues(Db::newId(), user, words.phrase(random, 3),
                                         u"<p>"_s + words.phrase(random, 60) + u"</p><ul><li><strong>"_s +
                                             words.phrase(random, 8) + u"</strong></li></ul><p>"_s +
                                             words.phrase(random, 60) + u"</p>"_s));
        });
        batches(kEvents / divisor, [&](Db::Tx &tx, int i) {
            tx.execute(u"INSERT INTO calendar_events (id, user_id, title, description, start_date) "
                       u"VALUES ($1, $2, $3, $4, $5)"_s,
                       Common::sqlValues(Db::newId(), user, words.phrase(random, 3), words.phrase(random, 12),
                                         day.addDays(i % 700).toString(Qt::ISODate) + u"T09:00"_s));
        });
        batches(kTransactions / divisor, [&](Db::Tx &tx, int i) {
            tx.execute(
                u"INSERT INTO finance_transactions (id, user_id, account_id, amount, description, date) "
                u"VALUES ($1, $2, $3, $4, $5, $6)"_s,
                Common::sqlValues(Db::newId(), user, account, double(random.bounded(100000)) / 100.0,
                                  words.phrase(random, 2), day.addDays(i % 800).toString(Qt::ISODate)));
        });
    }

    // Typing real titles letter by letter, and every one-letter start.
    void buildKeystrokes()
    {
        Words words;
        QRandomGenerator random(99);
        for (char letter = 'a'; letter <= 'z'; ++letter)
            keystrokes << QString(QChar::fromLatin1(letter));
        for (int i = 0; i < 30; ++i) {
            const QString phrase = words.phrase(random, 2);
            for (qsizetype n = 1; n <= phrase.size(); ++n) {
                if (phrase.at(n - 1) != u' ')
                    keystrokes << phrase.left(n);
            }
        }
    }
};

Data &data()
{
    static Data instance;
    return instance;
}

double percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    return values.at(std::min(values.size() - 1, size_t(fraction * double(values.size()))));
}

void report(benchmark::State &state, const std::vector<double> &ms)
{
    state.counters["median_ms"] = percentile(ms, 0.5);
    state.counters["p95_ms"] = percentile(ms, 0.95);
    state.counters["max_ms"] = percentile(ms, 1.0);
}

// From the typed text to the palette's rows painted at 1200 x 800.
void BM_KeystrokeToPaintedRows(benchmark::State &state)
{
    Data &d = data();
    Shell::PageRegistry registry;
    QWidget window;
    window.resize(1200, 800);
    window.show();
    auto *controller = new Search::PaletteController(
        d.host.db(), d.userId, registry,
        Search::PaletteController::Navigation{[](const QString &) {}, [] { return nullptr; }});
    auto *view = new Search::PaletteView(controller, nullptr, &window);
    view->present();
    std::vector<double> ms;
    qsizetype next = 0;
    for (auto _ : state) {
        const QString typed = d.keystrokes.at(next++ % d.keystrokes.size());
        QSignalSpy shown(controller, &Search::PaletteController::shown);
        QElapsedTimer timer;
        timer.start();
        controller->setText(typed);
        while (shown.isEmpty())
            shown.wait(1000);
        view->results()->viewport()->repaint();
        const double elapsed = double(timer.nsecsElapsed()) / 1e6;
        state.SetIterationTime(elapsed / 1000.0);
        ms.push_back(elapsed);
    }
    report(state, ms);
    delete view;
}
BENCHMARK(BM_KeystrokeToPaintedRows)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(600);

// The store's query alone, one-letter prefixes (the largest match sets).
void BM_OneLetterQuery(benchmark::State &state)
{
    Data &d = data();
    Search::SearchStore store(d.host.db());
    std::vector<double> ms;
    char letter = 'a';
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(await(
            store.search(d.userId, Search::parseQuery(QString(QChar::fromLatin1(letter))), QString(), 50)));
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        letter = letter == 'z' ? 'a' : char(letter + 1);
    }
    report(state, ms);
}
BENCHMARK(BM_OneLetterQuery)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(260);

void insertTasks(benchmark::State &state, bool oneTransaction)
{
    Data &d = data();
    Db::Database &db = d.host.db();
    Words words;
    QRandomGenerator random(5);
    const QString sql =
        u"INSERT INTO todos (id, project_id, column_id, user_id, title, description, sort_order, "
        u"created_at, updated_at) VALUES ($1, $2, $3, $4, $5, $6, 0, $7, $7)"_s;
    const QString project = d.projectId + d.userId;
    const QString column = d.columnId + d.userId;
    for (auto _ : state) {
        if (oneTransaction) {
            // 100 inserts in one transaction: the statements' own cost.
            await(db.transaction([&](Db::Tx &tx) {
                for (int i = 0; i < 100; ++i)
                    tx.execute(sql, Common::sqlValues(Db::newId(), project, column, d.userId,
                                                      words.phrase(random, 4), words.phrase(random, 15),
                                                      Db::nowIso()));
            }));
        } else {
            // As the board stores a new task: one write, committed.
            await(db.execute(sql, Common::sqlValues(Db::newId(), project, column, d.userId,
                                                    words.phrase(random, 4), words.phrase(random, 15),
                                                    Db::nowIso())));
        }
    }
}

void BM_TaskInsert_Indexed(benchmark::State &state)
{
    insertTasks(state, false);
}
void BM_TaskInsert100InOneTransaction_Indexed(benchmark::State &state)
{
    insertTasks(state, true);
}
// Runs after the indexed ones: drops the task's index triggers for the
// comparison (the next start of the app would create them again).
void BM_TaskInsert_NoIndex(benchmark::State &state)
{
    await(data().host.db().execute(u"DROP TRIGGER IF EXISTS search_task_insert"_s));
    insertTasks(state, false);
}
void BM_TaskInsert100InOneTransaction_NoIndex(benchmark::State &state)
{
    await(data().host.db().execute(u"DROP TRIGGER IF EXISTS search_task_insert"_s));
    insertTasks(state, true);
}
BENCHMARK(BM_TaskInsert_Indexed)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_TaskInsert100InOneTransaction_Indexed)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);
BENCHMARK(BM_TaskInsert_NoIndex)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_TaskInsert100InOneTransaction_NoIndex)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

qint64 searchBytes(const QString &file)
{
    sqlite3 *handle = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &handle, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(handle,
                       "SELECT sum(pgsize) FROM dbstat WHERE name LIKE 'search%' OR name LIKE 'idx_search%'",
                       -1, &statement, nullptr);
    qint64 bytes = 0;
    if (sqlite3_step(statement) == SQLITE_ROW)
        bytes = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    sqlite3_close(handle);
    return bytes;
}

// The one-time build for a database made before the index existed.
void BM_IndexBuild(benchmark::State &state)
{
    Data &d = data();
    Db::Database &db = d.host.db();
    Search::SearchStore store(db);
    for (auto _ : state) {
        state.PauseTiming();
        await(db.execute(u"DELETE FROM search_docs"_s));
        await(db.execute(u"DELETE FROM search_state"_s));
        state.ResumeTiming();
        Search::SearchStore::BuildCursor cursor;
        int steps = 0;
        QElapsedTimer longest;
        double longestMs = 0;
        while (!cursor.progress.finished) {
            longest.start();
            cursor = await(store.buildStep(cursor));
            longestMs = std::max(longestMs, double(longest.nsecsElapsed()) / 1e6);
            ++steps;
        }
        state.counters["items"] = double(cursor.progress.total);
        state.counters["transactions"] = steps;
        state.counters["longest_transaction_ms"] = longestMs;
    }
    const QString copy = d.host.configFolder() + u"/measure.db"_s;
    QFile::remove(copy);
    await(db.execute(u"VACUUM INTO '"_s + copy + u"'"_s));
    state.counters["index_MB"] = double(searchBytes(copy)) / 1e6;
    state.counters["database_MB"] = double(QFileInfo(copy).size()) / 1e6;
    state.counters["seed_s"] = d.seedSeconds;
}
BENCHMARK(BM_IndexBuild)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "quillnest.*=false");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    data();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
