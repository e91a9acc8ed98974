// Timestamps as the database holds them: the application's ISO form and the
// column default's zone-less UTC form.
#include "common/dateformat.h"

#include <QTest>
#include <QTimeZone>

class DateFormatTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parseTimestamp_data();
    void parseTimestamp();
};

void DateFormatTest::parseTimestamp_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("utc");
    const QDateTime moment(QDate(2025, 3, 7), QTime(14, 5, 9), QTimeZone::utc());
    QTest::newRow("application ISO form") << "2025-03-07T14:05:09.123Z" << moment.addMSecs(123);
    QTest::newRow("database default form is UTC") << "2025-03-07 14:05:09" << moment;
    QTest::newRow("empty") << "" << QDateTime();
    QTest::newRow("not a time") << "yesterday" << QDateTime();
}

void DateFormatTest::parseTimestamp()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, utc);
    // A zone far from UTC shows a wrongly read form at once.
    qputenv("TZ", "Pacific/Auckland");
    const QDateTime parsed = Common::DateFormat::parseTimestamp(text);
    QCOMPARE(parsed.isValid(), utc.isValid());
    if (utc.isValid())
        QCOMPARE(parsed.toUTC(), utc);
}

QTEST_GUILESS_MAIN(DateFormatTest)
#include "test_dateformat.moc"
