#include "db/schema_indexes.h"

#include <QList>

namespace Db {
namespace {

using namespace Qt::StringLiterals;

struct IndexedColumns
{
    QString table;
    QStringList columns;
    // A partial index: its name part and the condition every row meets.
    QString subset = QString();
    QString where = QString();
};

// Every index must leave each module query's rows, and their order, as the
// plain table scan gives them: rows of equal key come out of an index in
// insertion order, which is also the order SQLite's sort keeps for ties. So a
// composite index is used only where the query orders by its second column,
// in the direction the query reads it (DESC for newest-first lists), and not
// where a read has no ORDER BY over the range column (the calendar's task
// entries). finance_categories gets no user_id index: its list groups rows
// with loose columns and its month totals sort groups of equal total, and
// both keep their order only when the table is read in key order. Parent ids that lead a key already
// (habit_completions, lead_keyword_map's lead_id) need nothing extra.
QStringList buildStatements()
{
    const QList<IndexedColumns> indexes = {
        {u"projects"_s, {u"user_id"_s}},
        {u"project_columns"_s, {u"project_id"_s}},
        {u"todos"_s, {u"project_id"_s}},
        {u"todos"_s, {u"column_id"_s}},
        {u"todos"_s, {u"user_id"_s}},
        // The dashboard's figures over tens of thousands of tasks: open tasks
        // by due date and by last change, and the count of done ones. Only
        // reads that say "completed_at IS NULL" (or IS NOT NULL) can use
        // them, and those all order by the second column.
        {u"todos"_s, {u"user_id"_s, u"due_date"_s}, u"open"_s, u"completed_at IS NULL"_s},
        {u"todos"_s, {u"user_id"_s, u"updated_at DESC"_s}, u"open"_s, u"completed_at IS NULL"_s},
        {u"todos"_s, {u"user_id"_s, u"completed_at"_s}, u"done"_s, u"completed_at IS NOT NULL"_s},
        // The sidebar's done count per project, read from the index alone. A
        // partial index leaves the board's own project read (ordered by
        // sort_order) on todos(project_id) and so its order of ties as it is.
        {u"todos"_s, {u"project_id"_s}, u"done"_s, u"completed_at IS NOT NULL"_s},
        {u"subtasks"_s, {u"todo_id"_s}},
        {u"todo_comments"_s, {u"todo_id"_s}},
        {u"labels"_s, {u"user_id"_s}},
        {u"todo_labels"_s, {u"todo_id"_s}},
        {u"todo_labels"_s, {u"label_id"_s}},
        {u"calendar_events"_s, {u"user_id"_s, u"start_date"_s}},
        {u"calendar_events"_s, {u"project_id"_s}},
        {u"calendar_events"_s, {u"todo_id"_s}},
        {u"calendar_events"_s, {u"calendar_id"_s}},
        {u"calendar_events"_s, {u"user_id"_s, u"uid"_s}},
        {u"notes"_s, {u"user_id"_s}},
        // The dashboard's recent notes: the newest five without sorting them all.
        {u"notes"_s, {u"user_id"_s, u"updated_at DESC"_s}},
        {u"notes"_s, {u"project_id"_s}},
        {u"calendars"_s, {u"user_id"_s}},
        {u"calendars"_s, {u"project_id"_s}},
        {u"time_entries"_s, {u"user_id"_s, u"start_time DESC"_s}},
        {u"time_entries"_s, {u"project_id"_s}},
        {u"time_entries"_s, {u"todo_id"_s}},
        {u"habits"_s, {u"user_id"_s}},
        {u"goals"_s, {u"user_id"_s}},
        {u"goals"_s, {u"project_id"_s}},
        {u"goal_milestones"_s, {u"goal_id"_s}},
        {u"goal_progress_log"_s, {u"goal_id"_s}},
        {u"active_timer"_s, {u"user_id"_s}},
        {u"active_timer"_s, {u"project_id"_s}},
        {u"active_timer"_s, {u"todo_id"_s}},
        {u"finance_accounts"_s, {u"user_id"_s}},
        {u"finance_categories"_s, {u"parent_id"_s}},
        {u"finance_transactions"_s, {u"user_id"_s, u"date DESC"_s}},
        // Covers the month sums (user, type, date LIKE month, SUM(amount)):
        // the trend runs two of them per month, read from the index alone.
        {u"finance_transactions"_s, {u"user_id"_s, u"type"_s, u"date"_s, u"amount"_s}},
        // Covers the month's totals per category and a budget's spending.
        {u"finance_transactions"_s, {u"category_id"_s, u"user_id"_s, u"type"_s, u"date"_s, u"amount"_s}},
        {u"finance_transactions"_s, {u"account_id"_s}},
        {u"finance_transactions"_s, {u"category_id"_s}},
        {u"finance_transactions"_s, {u"recurring_id"_s}},
        {u"finance_transactions"_s, {u"transfer_account_id"_s}},
        {u"finance_tags"_s, {u"user_id"_s}},
        {u"finance_transaction_tags"_s, {u"transaction_id"_s}},
        {u"finance_transaction_tags"_s, {u"tag_id"_s}},
        {u"finance_recurring"_s, {u"user_id"_s}},
        {u"finance_recurring"_s, {u"account_id"_s}},
        {u"finance_recurring"_s, {u"category_id"_s}},
        {u"finance_budgets"_s, {u"user_id"_s, u"month"_s}},
        {u"finance_budgets"_s, {u"category_id"_s}},
        {u"finance_savings_goals"_s, {u"user_id"_s}},
        {u"finance_savings_goals"_s, {u"account_id"_s}},
        {u"spreadsheets"_s, {u"user_id"_s}},
        {u"spreadsheet_sheets"_s, {u"spreadsheet_id"_s}},
        {u"mail_accounts"_s, {u"user_id"_s}},
        {u"leads"_s, {u"user_id"_s}},
        {u"lead_keywords"_s, {u"user_id"_s}},
        {u"lead_keyword_map"_s, {u"keyword_id"_s}},
        {u"lead_activities"_s, {u"lead_id"_s}},
        {u"lead_activities"_s, {u"user_id"_s, u"created_at DESC"_s}},
    };

    QStringList statements;
    statements.reserve(indexes.size());
    for (const IndexedColumns &index : indexes) {
        QString name = u"idx_"_s + index.table;
        if (!index.subset.isEmpty())
            name += u'_' + index.subset;
        for (const QString &column : index.columns)
            name += u'_' + column.section(u' ', 0, 0); // without a sort direction
        QString statement = u"CREATE INDEX IF NOT EXISTS "_s + name + u" ON "_s + index.table + u" ("_s +
                            index.columns.join(u", "_s) + u')';
        if (!index.where.isEmpty())
            statement += u" WHERE "_s + index.where;
        statements << statement;
    }
    return statements;
}

} // namespace

const QStringList &secondaryIndexStatements()
{
    static const QStringList statements = buildStatements();
    return statements;
}

} // namespace Db
