// A crash (SIGKILL) while someone types steadily into a note loses at most
// about a second of typing: the notes page runs in its own process
// (notetypist) and is killed mid-typing; the database file it leaves is read.
#include "host/sqlconnection.h"
#include "steadyeditor.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

namespace {

constexpr int kKeysBeforeKill = 18; // 3.6 s at 5 keys a second
// One second of typing plus one key of slack for the save in flight.
constexpr int kMostKeysLost = 6;

} // namespace

class TestNotesCrash final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void killMidTypingLosesAtMostASecond()
    {
        const auto run = TestSupport::killMidEditing(QStringLiteral(NOTE_TYPIST), kKeysBeforeKill);
        QVERIFY2(run.failure.isEmpty(), qPrintable(run.failure));

        Host::SqlConnection db(run.dbPath);
        const QJsonArray rows =
            db.select(QStringLiteral("SELECT content FROM notes WHERE id = $1"), QJsonArray{run.itemId});
        QCOMPARE(rows.size(), 1);
        const QString content = rows.first().toObject().value(QStringLiteral("content")).toString();
        const int stored = int(content.count(u'a'));
        QVERIFY2(run.edited - stored <= kMostKeysLost,
                 qPrintable(QStringLiteral("typed %1 keys, %2 stored").arg(run.edited).arg(stored)));
    }
};

QTEST_GUILESS_MAIN(TestNotesCrash)
#include "test_notes_crash.moc"
