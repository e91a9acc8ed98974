#include "host/sqlconnection.h"

#include "bridge/bridgeerror.h"

#include <QDate>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <chrono>
#include <cmath>
#include <sqlite3.h>

namespace Host {

using Bridge::BridgeError;

namespace {

// How long a statement waits for another connection's write lock, in ms.
constexpr int kBusyTimeoutMs = 5000;
// Prepared statements kept per connection; the cache starts over beyond it
// (the app's statement texts are few and fixed, so it rarely fills).
constexpr qsizetype kStatementCacheSize = 256;

// Largest select result, estimated as it is held in memory (bytes).
constexpr qint64 kMaxResultBytes = 256ll * 1024 * 1024;
// Integers beyond this magnitude lose digits as JSON numbers (doubles).
constexpr sqlite3_int64 kMaxExactJsonInteger = 9007199254740992ll; // 2^53

QString sqliteError(sqlite3 *db)
{
    const int code = sqlite3_extended_errcode(db);
    QString message = QString::fromUtf8(sqlite3_errmsg(db));
    if (code == SQLITE_INTERRUPT)
        message += QStringLiteral(" (the statement ran past its time limit, or the application is closing)");
    return QStringLiteral("error returned from database: (code: %1) %2").arg(code).arg(message);
}

qint64 steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Called by SQLite every few thousand steps of a running statement: a
// non-zero answer stops it with SQLITE_INTERRUPT.
int pastDeadline(void *connection)
{
    return static_cast<SqlConnection *>(connection)->pastDeadline() ? 1 : 0;
}

struct StatementDeleter
{
    void operator()(sqlite3_stmt *statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

void bindValue(sqlite3 *db, sqlite3_stmt *statement, int index, const QJsonValue &value)
{
    int rc = SQLITE_OK;
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        rc = sqlite3_bind_null(statement, index);
        break;
    case QJsonValue::Bool:
        rc = sqlite3_bind_int(statement, index, value.toBool() ? 1 : 0);
        break;
    case QJsonValue::Double: {
        const double d = value.toDouble();
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) <= 9007199254740992.0)
            rc = sqlite3_bind_int64(statement, index, sqlite3_int64(d));
        else
            rc = sqlite3_bind_double(statement, index, d);
        break;
    }
    case QJsonValue::String: {
        const QByteArray text = value.toString().toUtf8();
        rc = sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        break;
    }
    case QJsonValue::Array:
    case QJsonValue::Object: {
        // Documents are stored as their JSON text.
        const QByteArray text = value.isArray()
                                    ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                                    : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
        rc = sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        break;
    }
    }
    if (rc != SQLITE_OK)
        throw BridgeError(sqliteError(db));
}

void bindText(sqlite3 *db, sqlite3_stmt *statement, int index, const QByteArray &text)
{
    if (sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT) !=
        SQLITE_OK)
        throw BridgeError(sqliteError(db));
}

// Typed values keep their SQLite type: integers and booleans as INTEGER,
// doubles as REAL, text as TEXT, bytes as BLOB, a null or invalid variant as
// NULL. Dates bind as YYYY-MM-DD, instants as ISO 8601 UTC with milliseconds
// and "Z", JSON documents as their compact text.
void bindValue(sqlite3 *db, sqlite3_stmt *statement, int index, const QVariant &value)
{
    int rc = SQLITE_OK;
    if (value.isNull()) {
        rc = sqlite3_bind_null(statement, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
            rc = sqlite3_bind_int(statement, index, value.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::Char:
            rc = sqlite3_bind_int64(statement, index, value.toLongLong());
            break;
        case QMetaType::ULongLong:
        case QMetaType::ULong:
            if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
                throw BridgeError(QStringLiteral("integer value out of range for placeholder %1").arg(index));
            rc = sqlite3_bind_int64(statement, index, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(statement, index, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            rc = sqlite3_bind_blob64(statement, index, bytes.constData(), sqlite3_uint64(bytes.size()),
                                     SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QDate:
            bindText(db, statement, index, value.toDate().toString(Qt::ISODate).toUtf8());
            return;
        case QMetaType::QDateTime:
            bindText(db, statement, index, value.toDateTime().toUTC().toString(Qt::ISODateWithMs).toUtf8());
            return;
        case QMetaType::QJsonArray:
        case QMetaType::QJsonObject:
        case QMetaType::QJsonValue:
        case QMetaType::QJsonDocument:
            bindValue(db, statement, index, value.toJsonValue());
            return;
        default:
            bindText(db, statement, index, value.toString().toUtf8());
            return;
        }
    }
    if (rc != SQLITE_OK)
        throw BridgeError(sqliteError(db));
}

// Binds each placeholder by its number: "$3" takes values[2] wherever it
// stands and however often. Plain "?" placeholders take values in order.
template <typename Values> void bindAll(sqlite3 *db, sqlite3_stmt *statement, const Values &values)
{
    const int count = sqlite3_bind_parameter_count(statement);
    for (int index = 1; index <= count; ++index) {
        const char *name = sqlite3_bind_parameter_name(statement, index);
        qsizetype position = index - 1;
        if (name && (name[0] == '$' || name[0] == '?' || name[0] == ':' || name[0] == '@') && name[1]) {
            bool ok = false;
            const int number = QByteArray(name + 1).toInt(&ok);
            if (!ok || number < 1)
                throw BridgeError(
                    QStringLiteral("unsupported placeholder %1: use $1, $2 ...").arg(QLatin1String(name)));
            position = number - 1;
        }
        if (position >= values.size())
            throw BridgeError(QStringLiteral("placeholder %1 has no value (%2 given)")
                                  .arg(name ? QString::fromUtf8(name) : QStringLiteral("?"))
                                  .arg(values.size()));
        bindValue(db, statement, index, values.at(position));
    }
}

// What a column value costs once converted (bytes, roughly): text as
// UTF-16, a blob as one JSON number per byte.
qint64 convertedSize(sqlite3_stmt *statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_TEXT:
        return 16 + 2 * qint64(sqlite3_column_bytes(statement, column));
    case SQLITE_BLOB:
        return 16 + 16 * qint64(sqlite3_column_bytes(statement, column));
    default:
        return 16;
    }
}

QJsonValue columnValue(sqlite3_stmt *statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_NULL:
        return QJsonValue::Null;
    case SQLITE_INTEGER: {
        // Written as text when a JSON number would round it.
        const sqlite3_int64 value = sqlite3_column_int64(statement, column);
        if (value > kMaxExactJsonInteger || value < -kMaxExactJsonInteger)
            return QString::number(value);
        return double(value);
    }
    case SQLITE_FLOAT:
        return sqlite3_column_double(statement, column);
    case SQLITE_TEXT:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, column)),
                                 sqlite3_column_bytes(statement, column));
    default: {
        const auto *bytes = static_cast<const unsigned char *>(sqlite3_column_blob(statement, column));
        QJsonArray array;
        for (int i = 0, n = sqlite3_column_bytes(statement, column); i < n; ++i)
            array.append(int(bytes[i]));
        return array;
    }
    }
}

} // namespace

SqlConnection::SqlConnection(const QString &filePath)
{
    const int rc = sqlite3_open_v2(filePath.toUtf8().constData(), &m_db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = m_db ? sqliteError(m_db) : QStringLiteral("out of memory");
        sqlite3_close(m_db);
        m_db = nullptr;
        throw BridgeError(message);
    }
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    sqlite3_extended_result_codes(m_db, 1);
    // Foreign-key enforcement is a property of each connection, not of the
    // file: every connection of the pool has it, so ON DELETE rules hold
    // whichever connection runs a delete.
    sqlite3_exec(m_db, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
    // Reads map the file instead of copying each page through read(), and
    // keep up to 32 MiB of pages per connection: the default 2 MiB cache is
    // thrown out by one pass over tens of thousands of tasks, and every
    // page then comes back through a system call.
    sqlite3_exec(m_db, "PRAGMA mmap_size = 268435456", nullptr, nullptr, nullptr);
    sqlite3_exec(m_db, "PRAGMA cache_size = -32768", nullptr, nullptr, nullptr);
    sqlite3_progress_handler(m_db, 4000, &Host::pastDeadline, this);
}

void SqlConnection::startClock(qint64 limitMs)
{
    m_deadlineMs = limitMs > 0 ? steadyMs() + limitMs : 0;
}

bool SqlConnection::pastDeadline() const
{
    const qint64 deadline = m_deadlineMs.load();
    return deadline > 0 && steadyMs() > deadline;
}

void SqlConnection::interrupt()
{
    sqlite3_interrupt(m_db);
}

void SqlConnection::endOpenTransaction()
{
    if (!sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

SqlConnection::~SqlConnection()
{
    for (sqlite3_stmt *statement : std::as_const(m_statements))
        sqlite3_finalize(statement);
    sqlite3_close_v2(m_db);
}

CachedStatement::~CachedStatement()
{
    if (m_statement) {
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
    }
}

bool CachedStatement::step()
{
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        throw BridgeError(sqliteError(m_db));
    return false;
}

QString SqlConnection::lastError() const
{
    return sqliteError(m_db);
}

bool SqlConnection::inTransaction() const
{
    return !sqlite3_get_autocommit(m_db);
}

qint64 SqlConnection::lastInsertId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

qint64 SqlConnection::totalChanges() const
{
    return sqlite3_total_changes64(m_db);
}

// The statement of a one-statement text, prepared on first use and kept;
// nullptr for a statement list, which runs through the uncached path.
sqlite3_stmt *SqlConnection::cachedStatement(const QString &query)
{
    if (sqlite3_stmt *statement = m_statements.value(query))
        return statement;
    const QByteArray sql = query.toUtf8();
    sqlite3_stmt *raw = nullptr;
    const char *tail = nullptr;
    if (sqlite3_prepare_v3(m_db, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &raw, &tail) !=
        SQLITE_OK)
        throw BridgeError(sqliteError(m_db));
    Statement statement(raw);
    for (const char *end = sql.constData() + sql.size(); tail && tail < end; ++tail) {
        if (!QChar::isSpace(uchar(*tail)) && *tail != ';')
            return nullptr; // more than one statement
    }
    if (!statement)
        return nullptr; // only white space or a comment
    if (m_statements.size() >= kStatementCacheSize) {
        for (sqlite3_stmt *old : std::as_const(m_statements))
            sqlite3_finalize(old);
        m_statements.clear();
    }
    m_statements.insert(query, statement.get());
    return statement.release();
}

CachedStatement SqlConnection::prepare(const QString &query, const QVariantList &values)
{
    sqlite3_stmt *statement = cachedStatement(query);
    if (!statement)
        throw BridgeError(QStringLiteral("expected exactly one statement"));
    CachedStatement borrowed(m_db, statement);
    bindAll(m_db, statement, values);
    return borrowed;
}

namespace {

// How many statements a list holds, split where SQLite itself sees a
// complete statement (so semicolons in strings, comments and trigger bodies
// do not count).
int countStatements(const QByteArray &sql)
{
    int count = 0;
    QByteArray pending;
    for (const char c : sql) {
        pending += c;
        if (c == ';' && sqlite3_complete(pending.constData())) {
            if (!pending.chopped(1).trimmed().isEmpty())
                ++count;
            pending.clear();
        }
    }
    if (!pending.trimmed().isEmpty())
        ++count;
    return count;
}

// A plain BEGIN (deferred) takes the write lock only at its first write and
// cannot wait for it then: another writer makes it fail at once with
// "database is locked". A list that begins a transaction takes the lock at
// BEGIN instead, where the busy timeout applies.
bool isDeferredBegin(sqlite3_stmt *statement)
{
    const QByteArray text = QByteArray(sqlite3_sql(statement)).simplified().toUpper();
    return text == "BEGIN" || text == "BEGIN;" || text.startsWith("BEGIN TRANSACTION") ||
           text.startsWith("BEGIN DEFERRED");
}

// The error of statement `index` (from 1) of a list of `count`, saying what
// stays applied: statements before it that ran outside a transaction.
QString listFailure(int index, int count, bool inTransaction, const QString &error)
{
    if (count <= 1)
        return error;
    QString applied;
    if (inTransaction)
        applied = QStringLiteral("the open transaction was rolled back");
    else if (index == 1)
        applied = QStringLiteral("nothing was applied");
    else if (index == 2)
        applied = QStringLiteral("statement 1 was applied");
    else
        applied = QStringLiteral("statements 1\u2013%1 were applied").arg(index - 1);
    return QStringLiteral("statement %1 of %2 failed; %3: %4").arg(index).arg(count).arg(applied, error);
}

// Runs every statement of a list, each prepared on the spot; `bind` binds
// one statement's placeholders. Returns the rows changed.
template <typename Bind> qint64 runList(sqlite3 *db, const QByteArray &sql, Bind &&bind)
{
    const char *tail = sql.constData();
    const char *end = tail + sql.size();
    const int count = countStatements(sql);
    int index = 0;
    qint64 affected = 0;
    const auto fail = [&](const QString &error) {
        return BridgeError(listFailure(index, count, !sqlite3_get_autocommit(db), error));
    };
    while (tail < end) {
        sqlite3_stmt *raw = nullptr;
        ++index;
        if (sqlite3_prepare_v2(db, tail, int(end - tail), &raw, &tail) != SQLITE_OK)
            throw fail(sqliteError(db));
        Statement statement(raw);
        if (!statement) {
            --index;
            continue; // only white space or a comment was left
        }
        if (isDeferredBegin(raw)) {
            if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
                throw fail(sqliteError(db));
            continue;
        }
        try {
            bind(raw);
        } catch (const BridgeError &e) {
            throw fail(e.message());
        }
        // sqlite3_changes64 keeps the count of the last statement that
        // changed rows, so a CREATE after an INSERT would report the INSERT's
        // rows; the running total tells what this statement did.
        const sqlite3_int64 before = sqlite3_total_changes64(db);
        int rc;
        while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE)
            throw fail(sqliteError(db));
        affected += sqlite3_total_changes64(db) - before;
    }
    return affected;
}

// Steps a borrowed statement to its end; returns the rows it changed.
qint64 runCached(sqlite3 *db, CachedStatement &statement)
{
    const sqlite3_int64 before = sqlite3_total_changes64(db);
    while (statement.step()) {
    }
    return sqlite3_total_changes64(db) - before;
}

} // namespace

qint64 SqlConnection::run(const QString &query, const QVariantList &values)
{
    if (sqlite3_stmt *statement = cachedStatement(query)) {
        CachedStatement borrowed(m_db, statement);
        bindAll(m_db, statement, values);
        return runCached(m_db, borrowed);
    }
    return runList(m_db, query.toUtf8(), [&](sqlite3_stmt *statement) { bindAll(m_db, statement, values); });
}

QJsonArray SqlConnection::execute(const QString &query, const QJsonArray &values)
{
    qint64 affected = 0;
    sqlite3_stmt *single = nullptr;
    try {
        single = cachedStatement(query);
    } catch (const BridgeError &e) {
        // The first statement of a list did not prepare: the list's text.
        const int count = countStatements(query.toUtf8());
        if (count > 1)
            throw BridgeError(listFailure(1, count, inTransaction(), e.message()));
        throw;
    }
    if (sqlite3_stmt *statement = single) {
        CachedStatement borrowed(m_db, statement);
        bindAll(m_db, statement, values);
        affected = runCached(m_db, borrowed);
    } else {
        affected =
            runList(m_db, query.toUtf8(), [&](sqlite3_stmt *statement) { bindAll(m_db, statement, values); });
    }
    return QJsonArray{double(affected), double(sqlite3_last_insert_rowid(m_db))};
}

QJsonArray SqlConnection::select(const QString &query, const QJsonArray &values)
{
    QJsonArray rows;
    // A list runs its first statement only, uncached.
    Statement first;
    sqlite3_stmt *raw = cachedStatement(query);
    if (!raw) {
        const QByteArray sql = query.toUtf8();
        sqlite3_stmt *prepared = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &prepared, nullptr) != SQLITE_OK)
            throw BridgeError(sqliteError(m_db));
        first.reset(prepared);
        raw = prepared;
        if (!raw)
            return rows;
    }
    CachedStatement statement(m_db, first ? nullptr : raw);
    bindAll(m_db, raw, values);

    // Every row has the same keys, so the keyed object is built once and each
    // row fills a copy of it in key order: this avoids a key search and an
    // insertion per value, which cost more than the query itself on large
    // reads. A name given twice keeps the later column, as an insert would.
    const int columns = sqlite3_column_count(raw);
    QJsonObject rowShape;
    QStringList names;
    for (int c = 0; c < columns; ++c) {
        names.append(QString::fromUtf8(sqlite3_column_name(raw, c)));
        rowShape.insert(names.last(), QJsonValue::Null);
    }
    QList<int> sourceColumn;
    for (auto it = rowShape.constBegin(); it != rowShape.constEnd(); ++it)
        sourceColumn.append(int(names.lastIndexOf(it.key())));

    qint64 resultBytes = 0;
    while (true) {
        const int rc = sqlite3_step(raw);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            throw BridgeError(sqliteError(m_db));
        for (const int column : std::as_const(sourceColumn))
            resultBytes += convertedSize(raw, column);
        if (resultBytes > kMaxResultBytes)
            throw BridgeError(
                QStringLiteral(
                    "query result too large: more than %1 MiB after %2 rows; select fewer rows or columns")
                    .arg(kMaxResultBytes / (1024 * 1024))
                    .arg(rows.size()));
        QJsonObject row = rowShape;
        auto slot = row.begin();
        for (const int column : std::as_const(sourceColumn)) {
            *slot = columnValue(raw, column);
            ++slot;
        }
        rows.append(row);
    }
    return rows;
}

ConnectionPool::ConnectionPool(QString filePath, int size, qint64 timeLimitMs)
    : m_filePath(std::move(filePath)), m_size(size), m_timeLimitMs(timeLimitMs)
{
}

void ConnectionPool::interruptAll()
{
    QMutexLocker lock(&m_mutex);
    for (const auto &connection : m_all)
        connection->interrupt();
}

SqlConnection *ConnectionPool::acquire()
{
    QMutexLocker lock(&m_mutex);
    while (m_idle.empty()) {
        if (int(m_all.size()) < m_size) {
            m_all.push_back(std::make_unique<SqlConnection>(m_filePath));
            m_all.back()->startClock(m_timeLimitMs);
            return m_all.back().get();
        }
        m_available.wait(&m_mutex);
    }
    SqlConnection *connection = m_idle.back();
    m_idle.pop_back();
    connection->startClock(m_timeLimitMs);
    return connection;
}

void ConnectionPool::release(SqlConnection *connection)
{
    // A statement list that began a transaction and failed before its end
    // must not hand the write lock on to the next caller.
    connection->endOpenTransaction();
    QMutexLocker lock(&m_mutex);
    m_idle.push_back(connection);
    m_available.wakeOne();
}

} // namespace Host
