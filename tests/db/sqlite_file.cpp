#include "sqlite_file.h"

#include "db/schema.h"

#include <QTest>

#include <memory>
#include <sqlite3.h>

namespace {

struct StatementDeleter
{
    void operator()(sqlite3_stmt *stmt) const { sqlite3_finalize(stmt); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

Statement prepare(sqlite3 *db, const QString &sql, QString *error)
{
    sqlite3_stmt *raw = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &raw, nullptr) != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(raw);
        return nullptr;
    }
    return Statement(raw);
}

bool bind(sqlite3 *db, sqlite3_stmt *stmt, const QJsonArray &values, QString *error)
{
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QByteArray name = "$" + QByteArray::number(i + 1);
        const int index = sqlite3_bind_parameter_index(stmt, name.constData());
        if (index == 0)
            continue; // the statement does not use this number
        const QJsonValue value = values.at(i);
        int rc = SQLITE_OK;
        switch (value.type()) {
        case QJsonValue::String: {
            const QByteArray text = value.toString().toUtf8();
            rc = sqlite3_bind_text(stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            break;
        }
        case QJsonValue::Double: {
            const double number = value.toDouble();
            if (number == double(qint64(number)))
                rc = sqlite3_bind_int64(stmt, index, qint64(number));
            else
                rc = sqlite3_bind_double(stmt, index, number);
            break;
        }
        case QJsonValue::Bool:
            rc = sqlite3_bind_int(stmt, index, value.toBool() ? 1 : 0);
            break;
        default:
            rc = sqlite3_bind_null(stmt, index);
            break;
        }
        if (rc != SQLITE_OK) {
            if (error)
                *error = QString::fromUtf8(sqlite3_errmsg(db));
            return false;
        }
    }
    return true;
}

QVariant columnValue(sqlite3_stmt *stmt, int column)
{
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, column));
    case SQLITE_NULL:
        return QVariant();
    default:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, column)),
                                          sqlite3_column_bytes(stmt, column)));
    }
}

QString render(const QVariant &value)
{
    return value.isValid() ? value.toString() : QStringLiteral("<null>");
}

} // namespace

SqliteFile::SqliteFile(const QString &path)
{
    if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        sqlite3_close(m_db);
        m_db = nullptr;
    }
}

SqliteFile::~SqliteFile()
{
    sqlite3_close(m_db);
}

bool SqliteFile::execute(const QString &sql, const QJsonArray &values, QString *error)
{
    Statement stmt = prepare(m_db, sql, error);
    if (!stmt || !bind(m_db, stmt.get(), values, error))
        return false;
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(m_db));
        return false;
    }
    return true;
}

QList<QVariantList> SqliteFile::rows(const QString &sql, const QJsonArray &values)
{
    QList<QVariantList> result;
    QString error;
    Statement stmt = prepare(m_db, sql, &error);
    if (!stmt || !bind(m_db, stmt.get(), values, &error)) {
        QTest::qFail(qPrintable(sql + QStringLiteral(": ") + error), __FILE__, __LINE__);
        return result;
    }
    const int width = sqlite3_column_count(stmt.get());
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        QVariantList row;
        row.reserve(width);
        for (int c = 0; c < width; ++c)
            row << columnValue(stmt.get(), c);
        result << row;
    }
    if (rc != SQLITE_DONE)
        QTest::qFail(qPrintable(sql + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(m_db))),
                     __FILE__, __LINE__);
    return result;
}

QVariant SqliteFile::scalar(const QString &sql, const QJsonArray &values)
{
    const QList<QVariantList> result = rows(sql, values);
    return result.isEmpty() || result.first().isEmpty() ? QVariant() : result.first().first();
}

QStringList SqliteFile::columns(const QString &table)
{
    QStringList result;
    for (const QVariantList &row : rows(QStringLiteral("PRAGMA table_info(%1)").arg(table))) {
        QStringList parts;
        for (int c = 1; c < row.size(); ++c) // skip the column number
            parts << (row.at(c).isValid() ? row.at(c).toString() : QString());
        result << parts.join(u'|');
    }
    return result;
}

QString SqliteFile::applySchema()
{
    for (const Db::SchemaStep &step : Db::schemaSteps()) {
        QString error;
        if (!execute(step.sql, QJsonArray::fromVariantList(step.values), &error) && !step.ignoreFailure)
            return step.sql + QStringLiteral(": ") + error;
    }
    return {};
}

QString SqliteFile::dump()
{
    QStringList lines;
    const QList<QVariantList> entries =
        rows(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY rowid"));
    for (const QVariantList &entry : entries) {
        lines << render(entry.at(0)) + u' ' + render(entry.at(1)) + u' ' + render(entry.at(2)) + u' ' +
                     render(entry.at(3));
    }
    for (const QVariantList &entry : entries) {
        // The search index's tables are derived data (some have no rowid).
        if (entry.at(0).toString() != QLatin1String("table") || entry.at(1).toString().startsWith(u"search_"))
            continue;
        const QString table = entry.at(1).toString();
        for (const QVariantList &row : rows(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table))) {
            QStringList cells;
            for (const QVariant &cell : row)
                cells << render(cell);
            lines << table + u':' + cells.join(u'|');
        }
    }
    return lines.join(u'\n');
}
