// A crash (SIGKILL) while someone edits a sheet steadily loses at most about
// a second of edits: the editor runs in its own process (sheettypist) and is
// killed mid-editing; the database file it leaves is read.
#include "host/sqlconnection.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

namespace {

constexpr int kEditsBeforeKill = 18; // 3.6 s at 5 edits a second
// One second of edits plus one for the save in flight.
constexpr int kMostEditsLost = 6;

// The cells holding "7" in the stored rows.
int storedSevens(const QString &data)
{
    int count = 0;
    for (const QJsonValue &row : QJsonDocument::fromJson(data.toUtf8()).array())
        for (const QJsonValue &cell : row.toArray())
            count += cell.toString() == u"7";
    return count;
}

} // namespace

class SpreadsheetsCrashTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void killMidEditingLosesAtMostASecond()
    {
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        QProcess typist;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), scratch.path()); // its folders die with ours
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        typist.setProcessEnvironment(env);
        typist.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        typist.start(QStringLiteral(SHEET_TYPIST), {});
        QVERIFY(typist.waitForStarted());

        QString dbPath;
        QString sheetId;
        int edited = 0;
        while (edited < kEditsBeforeKill) {
            if (!typist.canReadLine())
                QVERIFY2(typist.waitForReadyRead(20000), "the typist went quiet");
            while (typist.canReadLine()) {
                const QString line = QString::fromUtf8(typist.readLine()).trimmed();
                if (line.startsWith(QLatin1String("db ")))
                    dbPath = line.mid(3);
                else if (line.startsWith(QLatin1String("sheet ")))
                    sheetId = line.mid(6);
                else if (line.startsWith(QLatin1String("edited ")))
                    edited = line.mid(7).toInt();
            }
        }
        ::kill(pid_t(typist.processId()), SIGKILL);
        QVERIFY(typist.waitForFinished(10000));
        for (const QByteArray &line : typist.readAllStandardOutput().split('\n'))
            if (line.startsWith("edited "))
                edited = line.mid(7).toInt();

        Host::SqlConnection db(dbPath);
        const QJsonArray rows = db.select(QStringLiteral("SELECT data FROM spreadsheet_sheets WHERE id = $1"),
                                          QJsonArray{sheetId});
        QCOMPARE(rows.size(), 1);
        const int stored = storedSevens(rows.first().toObject().value(QStringLiteral("data")).toString());
        QVERIFY2(edited - stored <= kMostEditsLost,
                 qPrintable(QStringLiteral("edited %1 cells, %2 stored").arg(edited).arg(stored)));
    }
};

QTEST_GUILESS_MAIN(SpreadsheetsCrashTest)
#include "test_spreadsheets_crash.moc"
