#pragma once

#include "common/busyset.h"
#include "notes/noteautosave.h"
#include "notes/notelistmodel.h"
#include "notes/records.h"

#include <QCoroTask>
#include <QObject>
#include <functional>

namespace Db {
class Database;
}

namespace Common {
class Toasts;
}

namespace Notes {

// The notes page's state and actions: the loaded list, filter and search,
// the selection with its autosave, create, pin and delete. The view draws
// what this holds and forwards what the user did.
class NotesController final : public QObject
{
    Q_OBJECT
public:
    // `toasts` hears of edits that could not be stored when the page closes.
    NotesController(Db::Database &db, QString userId, Common::Toasts *toasts = nullptr,
                    QObject *parent = nullptr);

    NoteListModel *model() { return &m_model; }
    NoteAutosave *autosave() { return &m_autosave; }

    // Loads the active projects and the notes of the filter.
    QCoro::Task<void> load();
    QCoro::Task<void> setFilter(NoteFilter filter);
    void setSearch(const QString &text);

    QCoro::Task<void> createNote();
    void select(const QString &noteId);
    // The user typed in the title or the editor of the selected note.
    void edit(const QString &title, const QString &content);
    // Per keystroke: the title changed (the list row follows at once).
    void editTitle(const QString &title);
    // Per keystroke: the editor changed; its content is read through the
    // content reader when the autosave runs, not per keystroke.
    void touchContent();
    void setContentReader(std::function<QString()> reader) { m_contentReader = std::move(reader); }
    QCoro::Task<void> togglePin(QString noteId);
    QCoro::Task<void> deleteNote(QString noteId);

    bool isLoading() const { return m_loading; }
    bool isCreating() const { return m_busy.isBusy(QStringLiteral("create")); }
    NoteFilter filter() const { return m_filter; }
    const QList<Note> &notes() const { return m_notes; }
    int shownCount() const { return int(m_shown.size()); }
    // The active projects, in the projects page's order.
    const QList<std::pair<QString, ProjectTag>> &projects() const { return m_projectList; }
    const Note *selected() const;
    const Note *find(const QString &id) const;
    // " Saving...", "Autosaved", "Not saved — retrying" or "Autosaved at 02:30 PM".
    QString statusText() const;

Q_SIGNALS:
    void loadingChanged(bool loading);
    void creatingChanged(bool creating);
    void projectsChanged();
    // The list was rebuilt (load, filter, search, create, pin, delete).
    void listChanged();
    // Another note (or none) is selected: the editor loads it.
    void selectionChanged();
    void statusChanged();

private:
    QCoro::Task<void> loadNotes();
    void applySearch();
    void onStored(const NoteSnapshot &values, const QDateTime &updatedAt);
    void readEditor(NoteSnapshot &latest);
    void takeLeftUnsaved(QList<Note> &notes);
    Note *findMutable(const QString &id);
    void sortNotes();

    Db::Database &m_db;
    QString m_userId;
    Common::Toasts *m_toasts;
    std::function<QString()> m_contentReader;
    NoteFilter m_filter;
    QString m_search;
    QList<Note> m_notes;
    QList<int> m_shown;
    QList<std::pair<QString, ProjectTag>> m_projectList;
    QHash<QString, ProjectTag> m_projects;
    QString m_selectedId;
    bool m_loading = true;
    int m_loadGeneration = 0;
    Common::BusySet m_busy;
    NoteListModel m_model;
    NoteAutosave m_autosave;
};

// The autosave's writer for a database: updateNote with the title
// ("Untitled" when empty), the content and the project (null when empty).
NoteAutosave::Saver databaseSaver(Db::Database &db);

} // namespace Notes
