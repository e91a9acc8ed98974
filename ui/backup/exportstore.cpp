#include "backup/exportstore.h"

#include "common/sqlvalues.h"
#include "db/database.h"

#include <QTimeZone>

using namespace Qt::Literals::StringLiterals;

namespace Backup {

namespace {

// Every column of a row by position, with SQLite's own types.
struct Cells
{
    QVariantList values;
    static Cells fromRow(const Db::Row &row)
    {
        Cells cells;
        for (int column = 0; column < row.columnCount(); ++column)
            cells.values.append(row.variant(column));
        return cells;
    }
};

struct NoteRow
{
    static constexpr std::array kColumns{"title", "content", "pinned", "created_at", "updated_at", "project"};
    ExportNote note;
    static NoteRow fromRow(const Db::Row &row)
    {
        return {ExportNote{row.text(0), row.text(1), row.flag(2), row.instant(3), row.instant(4),
                           row.optText(5)}};
    }
};

enum class Kind { Plain, Flag, Instant };

struct TableQuery
{
    QString sql; // $1 is the user id
    QStringList header;
    QList<Kind> kinds; // per column; missing ones are Plain
};

CsvTable readTable(Db::Tx &tx, const TableQuery &query, const QString &userId)
{
    CsvTable table;
    table.header = query.header;
    for (Cells &cells : tx.select<Cells>(query.sql, Common::sqlValues(userId))) {
        for (int column = 0; column < cells.values.size() && column < query.kinds.size(); ++column) {
            QVariant &value = cells.values[column];
            if (value.isNull())
                continue;
            if (query.kinds[column] == Kind::Flag)
                value = value.toLongLong() != 0;
            else if (query.kinds[column] == Kind::Instant)
                value = isoInstant(value);
        }
        table.rows.append(std::move(cells.values));
    }
    return table;
}

const TableQuery &projectsQuery()
{
    using enum Kind;
    static const TableQuery query{
        QStringLiteral(
            "SELECT id, name, description, color, icon, archived, sort_order, created_at, updated_at "
            "FROM projects WHERE user_id = $1 ORDER BY sort_order, created_at"),
        {u"id"_s, u"name"_s, u"description"_s, u"color"_s, u"icon"_s, u"archived"_s, u"sort_order"_s,
         u"created_at"_s, u"updated_at"_s},
        {Plain, Plain, Plain, Plain, Plain, Flag, Plain, Instant, Instant}};
    return query;
}

const TableQuery &tasksQuery()
{
    using enum Kind;
    static const TableQuery query{
        QStringLiteral("SELECT t.id, p.name, c.name, t.title, t.description, t.priority, t.due_date, "
                       "t.completed_at IS NOT NULL, t.completed_at, t.archived, t.sort_order, t.created_at, "
                       "t.updated_at FROM todos t JOIN projects p ON p.id = t.project_id "
                       "LEFT JOIN project_columns c ON c.id = t.column_id WHERE t.user_id = $1 "
                       "ORDER BY p.sort_order, p.created_at, c.sort_order, t.sort_order, t.created_at"),
        {u"id"_s, u"project"_s, u"column"_s, u"title"_s, u"description"_s, u"priority"_s, u"due_date"_s,
         u"done"_s, u"completed_at"_s, u"archived"_s, u"sort_order"_s, u"created_at"_s, u"updated_at"_s},
        {Plain, Plain, Plain, Plain, Plain, Plain, Plain, Flag, Instant, Flag, Plain, Instant, Instant}};
    return query;
}

const TableQuery &timeEntriesQuery()
{
    using enum Kind;
    static const TableQuery query{
        QStringLiteral(
            "SELECT e.id, p.name, e.title, e.description, e.start_time, e.end_time, e.duration_seconds, "
            "e.billable, e.hourly_rate, e.created_at FROM time_entries e "
            "LEFT JOIN projects p ON p.id = e.project_id WHERE e.user_id = $1 ORDER BY e.start_time"),
        {u"id"_s, u"project"_s, u"title"_s, u"description"_s, u"start_time"_s, u"end_time"_s,
         u"duration_seconds"_s, u"billable"_s, u"hourly_rate"_s, u"created_at"_s},
        {Plain, Plain, Plain, Plain, Instant, Instant, Plain, Flag, Plain, Instant}};
    return query;
}

const TableQuery &transactionsQuery()
{
    using enum Kind;
    static const TableQuery query{
        QStringLiteral(
            "SELECT t.id, t.date, t.type, t.amount, t.currency, a.name, c.name, t.description, t.notes, "
            "t.created_at FROM finance_transactions t "
            "LEFT JOIN finance_accounts a ON a.id = t.account_id "
            "LEFT JOIN finance_categories c ON c.id = t.category_id "
            "WHERE t.user_id = $1 ORDER BY t.date, t.created_at"),
        {u"id"_s, u"date"_s, u"type"_s, u"amount"_s, u"currency"_s, u"account"_s, u"category"_s,
         u"description"_s, u"notes"_s, u"created_at"_s},
        {Plain, Plain, Plain, Plain, Plain, Plain, Plain, Plain, Plain, Instant}};
    return query;
}

const TableQuery &leadsQuery()
{
    using enum Kind;
    static const TableQuery query{
        QStringLiteral(
            "SELECT id, name, platform, profile_url, email, phone, status, priority, source_detail, notes, "
            "pain_points, lead_message, archived, created_at, updated_at FROM leads "
            "WHERE user_id = $1 ORDER BY created_at"),
        {u"id"_s, u"name"_s, u"platform"_s, u"profile_url"_s, u"email"_s, u"phone"_s, u"status"_s,
         u"priority"_s, u"source_detail"_s, u"notes"_s, u"pain_points"_s, u"lead_message"_s, u"archived"_s,
         u"created_at"_s, u"updated_at"_s},
        {Plain, Plain, Plain, Plain, Plain, Plain, Plain, Plain, Plain, Plain, Plain, Plain, Flag, Instant,
         Instant}};
    return query;
}

ExportData readAll(Db::Tx &tx, const QString &userId)
{
    ExportData data;
    data.projects = readTable(tx, projectsQuery(), userId);
    data.tasks = readTable(tx, tasksQuery(), userId);
    data.timeEntries = readTable(tx, timeEntriesQuery(), userId);
    data.transactions = readTable(tx, transactionsQuery(), userId);
    data.leads = readTable(tx, leadsQuery(), userId);
    for (NoteRow &row : tx.select<NoteRow>(
             QStringLiteral("SELECT n.title, n.content, n.pinned, n.created_at, n.updated_at, p.name AS "
                            "project FROM notes n LEFT JOIN projects p ON p.id = n.project_id "
                            "WHERE n.user_id = $1 ORDER BY n.created_at"),
             Common::sqlValues(userId)))
        data.notes.append(std::move(row.note));
    return data;
}

} // namespace

QVariant isoInstant(const QVariant &stored)
{
    const QString text = stored.toString();
    QDateTime instant = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!instant.isValid()) {
        instant = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        instant.setTimeZone(QTimeZone::utc());
    }
    if (!instant.isValid())
        return stored;
    return instant.toUTC().toString(Qt::ISODate);
}

QCoro::Task<ExportData> ExportStore::read(QString userId)
{
    // A read transaction: every table from the same moment.
    return m_db.read([userId](Db::Tx &tx) {
        tx.execute(QStringLiteral("BEGIN"));
        try {
            ExportData data = readAll(tx, userId);
            tx.execute(QStringLiteral("COMMIT"));
            return data;
        } catch (...) {
            try {
                tx.execute(QStringLiteral("ROLLBACK"));
            } catch (...) {
                // The read failed already; that failure is the one to report.
            }
            throw;
        }
    });
}

} // namespace Backup
