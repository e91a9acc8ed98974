#include "db/row.h"

#include <QAnyStringView>
#include <QTimeZone>
#include <QUtf8StringView>
#include <sqlite3.h>

namespace Db {

namespace {

QStringView textView(sqlite3_stmt *statement, int column, QString &storage)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
    storage = QString::fromUtf8(text, sqlite3_column_bytes(statement, column));
    return storage;
}

} // namespace

bool Row::isNull(int column) const
{
    const int c = source(column);
    return c < 0 || sqlite3_column_type(m_statement, c) == SQLITE_NULL;
}

QString Row::text(int column) const
{
    const int c = source(column);
    if (c < 0)
        return {};
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, c));
    if (!text)
        return {};
    return sharedText(c, text, sqlite3_column_bytes(m_statement, c));
}

QString Row::sharedText(int column, const char *utf8, int size) const
{
    if (m_lastText.empty())
        m_lastText.resize(size_t(sqlite3_column_count(m_statement)));
    QString &last = m_lastText[size_t(column)];
    if (!last.isNull() && QAnyStringView::equal(QUtf8StringView(utf8, size), last))
        return last;
    last = QString::fromUtf8(utf8, size);
    return last;
}

qint64 Row::integer(int column) const
{
    const int c = source(column);
    return c < 0 ? 0 : sqlite3_column_int64(m_statement, c);
}

double Row::real(int column) const
{
    const int c = source(column);
    return c < 0 ? 0.0 : sqlite3_column_double(m_statement, c);
}

bool Row::flag(int column) const
{
    return integer(column) != 0;
}

QByteArray Row::blob(int column) const
{
    const int c = source(column);
    if (c < 0)
        return {};
    const auto *bytes = static_cast<const char *>(sqlite3_column_blob(m_statement, c));
    return QByteArray(bytes, sqlite3_column_bytes(m_statement, c));
}

std::optional<QString> Row::optText(int column) const
{
    if (isNull(column))
        return std::nullopt;
    return text(column);
}

std::optional<qint64> Row::optInteger(int column) const
{
    if (isNull(column))
        return std::nullopt;
    return integer(column);
}

QDate Row::date(int column) const
{
    if (isNull(column))
        return {};
    QString storage;
    return parseDate(textView(m_statement, source(column), storage));
}

QDateTime Row::instant(int column) const
{
    if (isNull(column))
        return {};
    QString storage;
    return parseInstant(textView(m_statement, source(column), storage));
}

QDateTime Row::localDateTime(int column) const
{
    if (isNull(column))
        return {};
    QString storage;
    return parseLocalDateTime(textView(m_statement, source(column), storage));
}

int Row::columnCount() const
{
    return sqlite3_column_count(m_statement);
}

QString Row::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(m_statement, column));
}

QVariant Row::variant(int column) const
{
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(m_statement, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_statement, column));
    case SQLITE_TEXT:
        return QVariant(
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column)),
                              sqlite3_column_bytes(m_statement, column)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(m_statement, column)),
                                   sqlite3_column_bytes(m_statement, column)));
    default:
        return QVariant();
    }
}

Record Record::fromRow(const Row &row)
{
    Record record;
    for (int c = 0, n = row.columnCount(); c < n; ++c)
        record.fields.insert(row.columnName(c), row.variant(c));
    return record;
}

std::vector<int> columnMap(sqlite3_stmt *statement, const char *const *names, int count)
{
    std::vector<int> map(size_t(count), -1);
    const int columns = sqlite3_column_count(statement);
    for (int i = 0; i < count; ++i) {
        // The last column of a name wins, as it would in a keyed object.
        for (int c = columns - 1; c >= 0; --c) {
            if (qstrcmp(sqlite3_column_name(statement, c), names[i]) == 0) {
                map[size_t(i)] = c;
                break;
            }
        }
    }
    return map;
}

QDate parseDate(QStringView text)
{
    return QDate::fromString(text.left(10), Qt::ISODate);
}

namespace {

// The stored forms of a moment, read directly instead of through the general
// ISO parser: "YYYY-MM-DD", then "T" or " " and "HH:MM", ":SS", ".fff", and
// "Z" or an offset "+HH:MM" / "+HHMM" / "+HH". Building the result from parts
// never asks the C library for the local zone (which re-reads the zone file
// each time when TZ is unset); only a local result does.
struct Stamp
{
    QDate date;
    QTime time; // 00:00 for a bare date
    bool zoned = false;
    int offsetSeconds = 0; // east of UTC
};

bool readDigits(QStringView text, qsizetype at, qsizetype count, int &value)
{
    if (at + count > text.size())
        return false;
    value = 0;
    for (qsizetype i = at; i < at + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        value = value * 10 + (c - u'0');
    }
    return true;
}

bool readOffset(QStringView zone, int &seconds)
{
    if (zone == u"Z") {
        seconds = 0;
        return true;
    }
    if (zone.size() < 3 || (zone[0] != u'+' && zone[0] != u'-'))
        return false;
    int hours = 0, minutes = 0;
    if (!readDigits(zone, 1, 2, hours))
        return false;
    const QStringView rest = zone.mid(3);
    const bool minutesFollow = (rest.size() == 3 && rest[0] == u':' && readDigits(rest, 1, 2, minutes)) ||
                               (rest.size() == 2 && readDigits(rest, 0, 2, minutes));
    if (!rest.isEmpty() && !minutesFollow)
        return false;
    if (hours > 23 || minutes > 59)
        return false;
    seconds = (hours * 3600 + minutes * 60) * (zone[0] == u'-' ? -1 : 1);
    return true;
}

// Nothing when the text is not in one of the plain forms above; the caller
// then hands it to the general parser.
std::optional<Stamp> readStamp(QStringView text)
{
    int year = 0, month = 0, day = 0;
    if (text.size() < 10 || text[4] != u'-' || text[7] != u'-' || !readDigits(text, 0, 4, year) ||
        !readDigits(text, 5, 2, month) || !readDigits(text, 8, 2, day))
        return std::nullopt;
    Stamp stamp;
    stamp.date = QDate(year, month, day);
    if (!stamp.date.isValid())
        return std::nullopt;
    stamp.time = QTime(0, 0);
    if (text.size() == 10)
        return stamp;
    int hour = 0, minute = 0, second = 0, ms = 0;
    if ((text[10] != u'T' && text[10] != u' ') || !readDigits(text, 11, 2, hour) || text.size() < 16 ||
        text[13] != u':' || !readDigits(text, 14, 2, minute))
        return std::nullopt;
    qsizetype at = 16;
    if (at < text.size() && text[at] == u':') {
        if (!readDigits(text, at + 1, 2, second))
            return std::nullopt;
        at += 3;
        if (at < text.size() && text[at] == u'.') {
            // Milliseconds only: finer fractions go to the general parser.
            qsizetype digits = 0;
            while (at + 1 + digits < text.size() && text[at + 1 + digits].isDigit())
                ++digits;
            if (digits == 0 || digits > 3 || !readDigits(text, at + 1, digits, ms))
                return std::nullopt;
            for (qsizetype i = digits; i < 3; ++i)
                ms *= 10;
            at += 1 + digits;
        }
    }
    stamp.time = QTime(hour, minute, second, ms);
    if (!stamp.time.isValid())
        return std::nullopt;
    if (at < text.size()) {
        if (!readOffset(text.mid(at), stamp.offsetSeconds))
            return std::nullopt;
        stamp.zoned = true;
    }
    return stamp;
}

QString withTeeSeparator(QStringView text)
{
    QString normal = text.toString();
    if (normal.size() > 10 && normal.at(10) == QLatin1Char(' '))
        normal[10] = QLatin1Char('T');
    return normal;
}

} // namespace

QDateTime parseInstant(QStringView text)
{
    if (text.isEmpty())
        return {};
    // The database default form "YYYY-MM-DD HH:MM:SS" and a bare date are UTC.
    if (const std::optional<Stamp> stamp = readStamp(text))
        return QDateTime(stamp->date, stamp->time, Qt::UTC).addSecs(-stamp->offsetSeconds);
    QDateTime moment = QDateTime::fromString(withTeeSeparator(text), Qt::ISODateWithMs);
    if (!moment.isValid())
        return {};
    if (moment.timeSpec() == Qt::LocalTime)
        moment.setTimeZone(QTimeZone::utc());
    return moment.toUTC();
}

QDateTime parseLocalDateTime(QStringView text)
{
    if (const std::optional<Stamp> stamp = readStamp(text)) {
        if (!stamp->zoned)
            return QDateTime(stamp->date, stamp->time);
        return QDateTime(stamp->date, stamp->time, Qt::UTC).addSecs(-stamp->offsetSeconds).toLocalTime();
    }
    QDateTime moment = QDateTime::fromString(withTeeSeparator(text), Qt::ISODateWithMs);
    if (moment.isValid() && moment.timeSpec() != Qt::LocalTime)
        moment = moment.toLocalTime();
    return moment;
}

} // namespace Db
