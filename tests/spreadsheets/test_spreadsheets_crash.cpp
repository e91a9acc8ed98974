// A crash (SIGKILL) while someone edits a sheet steadily loses at most about
// a second of edits: the editor runs in its own process (sheettypist) and is
// killed mid-editing; the database file it leaves is read.
#include "host/sqlconnection.h"
#include "steadyeditor.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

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
        const auto run = TestSupport::killMidEditing(QStringLiteral(SHEET_TYPIST), kEditsBeforeKill);
        QVERIFY2(run.failure.isEmpty(), qPrintable(run.failure));

        Host::SqlConnection db(run.dbPath);
        const QJsonArray rows = db.select(QStringLiteral("SELECT data FROM spreadsheet_sheets WHERE id = $1"),
                                          QJsonArray{run.itemId});
        QCOMPARE(rows.size(), 1);
        const int stored = storedSevens(rows.first().toObject().value(QStringLiteral("data")).toString());
        QVERIFY2(run.edited - stored <= kMostEditsLost,
                 qPrintable(QStringLiteral("edited %1 cells, %2 stored").arg(run.edited).arg(stored)));
    }
};

QTEST_GUILESS_MAIN(SpreadsheetsCrashTest)
#include "test_spreadsheets_crash.moc"
