#pragma once

#include "search/resultsmodel.h"
#include "search/searchquery.h"
#include "search/searchstore.h"
#include "shell/pageregistry.h"

#include <QObject>
#include <functional>

namespace Search {

// What the palette shows for the typed text, and opening a row: the
// module's page through the navigator, then the module's own reveal.
class PaletteController final : public QObject
{
    Q_OBJECT
public:
    // Items shown at most, and last opened items when nothing is typed.
    static constexpr int kShownItems = 40;
    static constexpr int kShownRecent = 8;
    static constexpr int kShownCommands = 4; // beside items, when the words fit a command

    struct Navigation
    {
        std::function<void(const QString &path)> navigate;
        std::function<QWidget *()> currentPage;
        QWidget *window = nullptr; // where the modules' pages live
    };

    PaletteController(Db::Database &db, QString userId, const Shell::PageRegistry &registry,
                      Navigation navigation, QObject *parent = nullptr);

    ResultsModel *model() { return &m_model; }
    const QList<Shell::PageCommand> &commands() const { return m_commands; }

    // Shows the rows for `typed` (the last 8 opened items and the commands
    // when empty). Typing faster than the index answers runs only the
    // latest text once the running query ends.
    void setText(const QString &typed);
    // Opens the row's item or runs its command. A command that needs a
    // project the page showing is not (see asksFirst) makes the palette
    // list the projects instead; opening one of them runs it there.
    void open(int row);
    // Whether opening the row asks for a project first (the palette stays).
    bool asksFirst(int row) const;
    // The title of the command waiting for a project, or empty.
    QString waitingCommand() const;
    bool isBusy() const { return m_running; }

Q_SIGNALS:
    // The model holds the rows for this text.
    void shown(const QString &typed);
    void failed(const QString &message);

private:
    QCoro::Task<void> run(QString typed);
    QList<PaletteRow> commandRows(const SearchQuery &query, int limit) const;
    bool isHeld(const SearchDocument &document) const;
    PaletteRow itemRow(const SearchDocument &document, const SearchQuery &query) const;
    QCoro::Task<QList<PaletteRow>> projectRows(SearchQuery query);
    QList<SearchDocument> memoryMatches(const SearchQuery &query) const;
    void runOnProject(const PaletteRow &project);

    Db::Database &m_db;
    SearchStore m_store;
    QString m_userId;
    const Shell::PageRegistry &m_registry;
    Navigation m_navigation;
    QList<Shell::PageCommand> m_commands;
    ResultsModel m_model;
    bool m_running = false;
    std::optional<QString> m_queued;
    std::optional<int> m_waiting;                           // the command waiting for a project
    std::optional<QList<Shell::SidebarProject>> m_projects; // read once, when first asked
};

} // namespace Search
