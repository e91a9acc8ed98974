// A crash (SIGKILL) while someone types steadily into a note loses at most
// about a second of typing: the notes page runs in its own process
// (notetypist) and is killed mid-typing; the database file it leaves is read.
#include "host/sqlconnection.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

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
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        QProcess typist;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), scratch.path()); // its folders die with ours
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        typist.setProcessEnvironment(env);
        typist.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        typist.start(QStringLiteral(NOTE_TYPIST), {});
        QVERIFY(typist.waitForStarted());

        QString dbPath;
        QString noteId;
        int typed = 0;
        while (typed < kKeysBeforeKill) {
            if (!typist.canReadLine())
                QVERIFY2(typist.waitForReadyRead(20000), "the typist went quiet");
            while (typist.canReadLine()) {
                const QString line = QString::fromUtf8(typist.readLine()).trimmed();
                if (line.startsWith(QLatin1String("db ")))
                    dbPath = line.mid(3);
                else if (line.startsWith(QLatin1String("note ")))
                    noteId = line.mid(5);
                else if (line.startsWith(QLatin1String("typed ")))
                    typed = line.mid(6).toInt();
            }
        }
        ::kill(pid_t(typist.processId()), SIGKILL);
        QVERIFY(typist.waitForFinished(10000));
        for (const QByteArray &line : typist.readAllStandardOutput().split('\n'))
            if (line.startsWith("typed "))
                typed = line.mid(6).toInt();

        Host::SqlConnection db(dbPath);
        const QJsonArray rows =
            db.select(QStringLiteral("SELECT content FROM notes WHERE id = $1"), QJsonArray{noteId});
        QCOMPARE(rows.size(), 1);
        const QString content = rows.first().toObject().value(QStringLiteral("content")).toString();
        const int stored = int(content.count(u'a'));
        QVERIFY2(typed - stored <= kMostKeysLost,
                 qPrintable(QStringLiteral("typed %1 keys, %2 stored").arg(typed).arg(stored)));
    }
};

QTEST_GUILESS_MAIN(TestNotesCrash)
#include "test_notes_crash.moc"
