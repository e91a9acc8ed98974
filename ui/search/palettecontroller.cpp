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
    : QObject(parent), m_db(db), m_store(db), m_userId(std::move(userId)), m_registry(registry),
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
    row.words = query.words;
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
    if (m_waiting) {
        rows = co_await projectRows(query);
        if (!guard)
            co_return;
    } else if (query.scope == SearchQuery::Scope::Commands) {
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
        if (query.scope == SearchQuery::Scope::Everything && !query.isEmpty()) {
            rows = commandRows(query, kShownCommands);
            documents << memoryMatches(query);
        }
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
    if (m_waiting) {
        runOnProject(row);
        return;
    }
    if (row.command >= 0) {
        if (asksFirst(index)) {
            m_waiting = row.command;
            return;
        }
        const Shell::PageCommand command = m_commands.at(row.command);
        if (!command.path.isEmpty())
            m_navigation.navigate(command.path);
        if (command.run)
            command.run(m_navigation.currentPage());
        return;
    }
    const auto opener = m_registry.itemOpeners.constFind(row.kind);
    const bool own = opener != m_registry.itemOpeners.constEnd() && opener->path;
    const Shell::FoundItem item{row.itemId, row.parentId, row.extraId, row.date, row.words};
    m_navigation.navigate(own ? opener->path(item) : defaultPath(row.kind, row.itemId, row.parentId));
    if (own && opener->reveal)
        opener->reveal(m_navigation.currentPage(), item);
    Common::attempt(m_store.remember(m_userId, row.kind, row.itemId, Common::Clock::nowIso()),
                    {lcSearch(), u"remembering an opened item"_s, QString()});
}

QList<SearchDocument> PaletteController::memoryMatches(const SearchQuery &query) const
{
    QList<SearchDocument> found;
    for (const auto &source : m_registry.memoryItems) {
        for (const Shell::MemoryItem &held : source(m_navigation.window)) {
            if (found.size() >= kShownItems)
                return found;
            if (!containsAll(held.title + u' ' + held.body, query.words))
                continue;
            SearchDocument document;
            document.kind = held.kind;
            document.itemId = held.item.id;
            document.parentId = held.item.parentId;
            document.extraId = held.item.extraId;
            document.title = held.title;
            document.body = held.body;
            document.stamp = held.item.date;
            found << document;
        }
    }
    return found;
}

bool PaletteController::asksFirst(int index) const
{
    if (m_waiting || index < 0 || index >= m_model.rowCount() || m_model.row(index).command < 0)
        return false;
    const Shell::PageCommand &command = m_commands.at(m_model.row(index).command);
    return command.needsProject && command.needsProject(m_navigation.currentPage());
}

QString PaletteController::waitingCommand() const
{
    return m_waiting ? m_commands.at(*m_waiting).title : QString();
}

QCoro::Task<QList<PaletteRow>> PaletteController::projectRows(SearchQuery query)
{
    const Common::ViewGuard<PaletteController> guard(this);
    if (!m_projects && m_registry.sidebarProjects) {
        try {
            QList<Shell::SidebarProject> projects = co_await m_registry.sidebarProjects(m_db, m_userId);
            if (!guard)
                co_return {};
            m_projects = std::move(projects);
        } catch (const std::exception &error) {
            qCWarning(lcSearch).noquote() << "listing projects failed:" << error.what();
            if (guard)
                Q_EMIT failed(QString::fromUtf8(error.what()));
            co_return {};
        }
    }
    QList<PaletteRow> rows;
    for (const Shell::SidebarProject &project : m_projects.value_or(QList<Shell::SidebarProject>())) {
        if (!containsAll(project.name, query.words))
            continue;
        PaletteRow row;
        row.kind = u"project"_s;
        row.itemId = project.id;
        row.title = project.name;
        row.titleSpans = wordSpans(project.name, query.words);
        rows << row;
    }
    co_return rows;
}

void PaletteController::runOnProject(const PaletteRow &project)
{
    if (project.kind != u"project")
        return;
    const Shell::PageCommand command = m_commands.at(*std::exchange(m_waiting, std::nullopt));
    m_navigation.navigate(u"/projects/"_s + project.itemId);
    if (command.run)
        command.run(m_navigation.currentPage());
}

} // namespace Search
