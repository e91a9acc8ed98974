#include "search/palettecontroller.h"

#include "common/clock.h"
#include "common/guard.h"
#include "common/report.h"
#include "db/database.h"
#include "search/commands.h"
#include "search/kinds.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcSearch, "quillnest.search")

namespace Search {

using namespace Qt::StringLiterals;

namespace {

QString kindOfScope(SearchQuery::Scope scope)
{
    switch (scope) {
    case SearchQuery::Scope::Tasks:
        return u"task"_s;
    case SearchQuery::Scope::People:
        return u"lead"_s;
    default:
        return QString();
    }
}

// Rows of one kind stay together, kinds in the order of their best row.
QList<PaletteRow> groupedByKind(const QList<PaletteRow> &rows)
{
    QStringList order;
    for (const PaletteRow &row : rows) {
        if (!order.contains(row.kind))
            order << row.kind;
    }
    QList<PaletteRow> grouped;
    for (const QString &kind : order) {
        for (const PaletteRow &row : rows) {
            if (row.kind == kind)
                grouped << row;
        }
    }
    return grouped;
}

} // namespace

PaletteController::PaletteController(Db::Database &db, QString userId, const Shell::PageRegistry &registry,
                                     Navigation navigation, QObject *parent)
    : QObject(parent), m_store(db), m_userId(std::move(userId)), m_registry(registry),
      m_navigation(std::move(navigation)), m_commands(paletteCommands(registry.commands)), m_model(this)
{
}

void PaletteController::setText(const QString &typed)
{
    if (m_running) {
        m_queued = typed;
        return;
    }
    run(typed);
}

QList<PaletteRow> PaletteController::commandRows(const SearchQuery &query, int limit) const
{
    QList<PaletteRow> rows;
    for (qsizetype i = 0; i < m_commands.size() && rows.size() < limit; ++i) {
        const QString &title = m_commands.at(i).title;
        if (!containsAll(title, query.words))
            continue;
        PaletteRow row;
        row.kind = u"command"_s;
        row.title = title;
        row.titleSpans = wordSpans(title, query.words);
        row.command = int(i);
        rows << row;
    }
    return rows;
}

bool PaletteController::isHeld(const SearchDocument &document) const
{
    for (const auto &held : m_registry.heldItems) {
        if (held(document.itemId) || (!document.parentId.isEmpty() && held(document.parentId)) ||
            (!document.extraId.isEmpty() && held(document.extraId)))
            return true;
    }
    return false;
}

PaletteRow PaletteController::itemRow(const SearchDocument &document, const SearchQuery &query) const
{
    PaletteRow row;
    row.kind = document.kind;
    row.itemId = document.itemId;
    row.parentId = document.parentId;
    row.extraId = document.extraId;
    row.title = document.title;
    row.date = document.stamp;
    row.titleSpans = wordSpans(document.title, query.words);
    if (row.titleSpans.isEmpty() && !query.text.isEmpty())
        row.titleSpans = substringSpans(document.title, query.text);
    const Snippet snippet = snippetAround(document.body, wordSpans(document.body, query.words));
    row.snippet = snippet.text;
    row.snippetSpans = snippet.spans;
    return row;
}

QCoro::Task<void> PaletteController::run(QString typed)
{
    const Common::ViewGuard<PaletteController> guard(this);
    m_running = true;
    const SearchQuery query = parseQuery(typed);
    QList<PaletteRow> rows;
    if (query.scope == SearchQuery::Scope::Commands) {
        rows = commandRows(query, int(m_commands.size()));
    } else {
        const bool recentOnly = query.isEmpty() && query.scope == SearchQuery::Scope::Everything;
        QList<SearchDocument> documents;
        try {
            if (recentOnly)
                documents = co_await m_store.recent(m_userId, SearchStore::kRecentKept);
            else
                documents =
                    co_await m_store.search(m_userId, query, kindOfScope(query.scope), kShownItems + 10);
        } catch (const std::exception &error) {
            qCWarning(lcSearch).noquote() << "search failed:" << error.what();
            if (guard)
                Q_EMIT failed(QString::fromUtf8(error.what()));
        }
        if (!guard)
            co_return;
        if (query.scope == SearchQuery::Scope::Everything && !query.isEmpty())
            rows = commandRows(query, kShownCommands);
        QList<PaletteRow> items;
        const int shown = recentOnly ? kShownRecent : kShownItems;
        for (const SearchDocument &document : documents) {
            if (items.size() >= shown)
                break;
            if (!isHeld(document))
                items << itemRow(document, query);
        }
        rows << (recentOnly ? items : groupedByKind(items));
    }
    m_model.setRows(rows);
    m_running = false;
    Q_EMIT shown(typed);
    if (m_queued) {
        const QString next = *m_queued;
        m_queued.reset();
        if (guard)
            run(next);
    }
}

void PaletteController::open(int index)
{
    if (index < 0 || index >= m_model.rowCount())
        return;
    const PaletteRow row = m_model.row(index);
    if (row.command >= 0) {
        const Shell::PageCommand command = m_commands.at(row.command);
        m_navigation.navigate(command.path);
        if (command.run)
            command.run(m_navigation.currentPage());
        return;
    }
    const auto opener = m_registry.itemOpeners.constFind(row.kind);
    const bool own = opener != m_registry.itemOpeners.constEnd() && opener->path;
    m_navigation.navigate(own ? opener->path(row.itemId, row.parentId)
                              : defaultPath(row.kind, row.itemId, row.parentId));
    if (own && opener->reveal)
        opener->reveal(m_navigation.currentPage(), row.itemId);
    Common::attempt(m_store.remember(m_userId, row.kind, row.itemId, Common::Clock::nowIso()),
                    {lcSearch(), u"remembering an opened item"_s, QString()});
}

} // namespace Search
