#include "db/row.h"

#include <QTimeZone>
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
    return QString::fromUtf8(text, sqlite3_column_bytes(m_statement, c));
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

std::optional<double> Row::optReal(int column) const
{
    if (isNull(column))
        return std::nullopt;
    return real(column);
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

QDateTime parseInstant(QStringView text)
{
    if (text.isEmpty())
        return {};
    QString normal = text.toString();
    // The database default form "YYYY-MM-DD HH:MM:SS" is UTC.
    if (normal.size() > 10 && normal.at(10) == QLatin1Char(' '))
        normal[10] = QLatin1Char('T');
    QDateTime moment = QDateTime::fromString(normal, Qt::ISODateWithMs);
    if (!moment.isValid())
        return {};
    if (moment.timeSpec() == Qt::LocalTime)
        moment.setTimeZone(QTimeZone::utc());
    return moment.toUTC();
}

QDateTime parseLocalDateTime(QStringView text)
{
    QString normal = text.toString();
    if (normal.size() > 10 && normal.at(10) == QLatin1Char(' '))
        normal[10] = QLatin1Char('T');
    QDateTime moment = QDateTime::fromString(normal, Qt::ISODateWithMs);
    if (moment.isValid() && moment.timeSpec() != Qt::LocalTime)
        moment = moment.toLocalTime();
    return moment;
}

} // namespace Db
