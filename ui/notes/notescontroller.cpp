#include "notes/notescontroller.h"

#include "common/clock.h"
#include "common/toasts.h"
#include "notes/noteage.h"
#include "notes/notestore.h"
#include "notes/plaintext.h"
#include "projects/projectstore.h"

#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcNotes, "quillnest.notes")

namespace Notes {

namespace {

NotePatch patchFor(const NoteSnapshot &values)
{
    NotePatch patch;
    patch.title = values.title.isEmpty() ? QStringLiteral("Untitled") : values.title;
    patch.content = std::optional<QString>(values.content);
    patch.projectId =
        values.projectId.isEmpty() ? std::optional<QString>() : std::optional<QString>(values.projectId);
    return patch;
}

QCoro::Task<std::optional<QDateTime>> saveSnapshot(Db::Database *db, NoteSnapshot values)
{
    NoteStore store(*db);
    co_return co_await store.updateNote(values.id, patchFor(values));
}

void removeNote(QList<Note> &notes, const QString &id)
{
    notes.removeIf([&id](const Note &note) { return note.id == id; });
}

NoteSnapshot snapshotOf(const Note &note)
{
    return NoteSnapshot{note.id, note.title, note.content.value_or(QString()), note.projectId};
}

// Edits that could not be stored when a notes page closed, per user: the
// next notes page of that user shows them and saves them again.
QHash<QString, QList<NoteSnapshot>> &leftUnsaved()
{
    static QHash<QString, QList<NoteSnapshot>> unsaved;
    return unsaved;
}

} // namespace

NoteAutosave::Saver databaseSaver(Db::Database &db)
{
    Db::Database *handle = &db;
    return [handle](NoteSnapshot values) { return saveSnapshot(handle, std::move(values)); };
}

NotesController::NotesController(Db::Database &db, QString userId, Common::Toasts *toasts, QObject *parent)
    : QObject(parent), m_db(db), m_userId(std::move(userId)), m_toasts(toasts), m_autosave(databaseSaver(db))
{
    m_autosave.setReader([this](NoteSnapshot &latest) { readEditor(latest); });
    m_autosave.setLostHandler(
        [user = m_userId, toasts](const QString &reason, const QList<NoteSnapshot> &lost) {
            QList<NoteSnapshot> &kept = leftUnsaved()[user];
            for (const NoteSnapshot &values : lost) {
                kept.removeIf([&values](const NoteSnapshot &old) { return old.id == values.id; });
                kept.append(values);
            }
            if (toasts)
                toasts->error(QStringLiteral("Your last edits could not be saved: %1").arg(reason));
        });
    connect(&m_autosave, &NoteAutosave::statusChanged, this, &NotesController::statusChanged);
    connect(&m_autosave, &NoteAutosave::stored, this, &NotesController::onStored);
}

const Note *NotesController::find(const QString &id) const
{
    for (const Note &note : m_notes) {
        if (note.id == id)
            return &note;
    }
    return nullptr;
}

Note *NotesController::findMutable(const QString &id)
{
    return const_cast<Note *>(find(id));
}

const Note *NotesController::selected() const
{
    return m_selectedId.isEmpty() ? nullptr : find(m_selectedId);
}

QCoro::Task<void> NotesController::load()
{
    const QPointer<NotesController> guard(this);
    try {
        Projects::ProjectStore store(m_db);
        const QList<Projects::Project> projects = co_await store.listProjects(m_userId);
        if (!guard)
            co_return;
        m_projectList.clear();
        m_projects.clear();
        for (const Projects::Project &project : projects) {
            if (project.archived)
                continue;
            const ProjectTag tag{project.name, project.color};
            m_projectList.append({project.id, tag});
            m_projects.insert(project.id, tag);
        }
        Q_EMIT projectsChanged();
    } catch (const std::exception &error) {
        qCInfo(lcNotes).noquote() << "loading projects failed:" << error.what();
    }
    if (guard)
        co_await loadNotes();
}

QCoro::Task<void> NotesController::setFilter(NoteFilter filter)
{
    if (filter == m_filter)
        co_return;
    m_filter = filter;
    co_await loadNotes();
}

QCoro::Task<void> NotesController::loadNotes()
{
    const QPointer<NotesController> guard(this);
    const int generation = ++m_loadGeneration;
    m_loading = true;
    Q_EMIT loadingChanged(true);
    QList<Note> notes;
    bool loaded = true;
    try {
        NoteStore store(m_db);
        notes = co_await store.listNotes(m_userId, m_filter);
    } catch (const std::exception &error) {
        loaded = false;
        qCInfo(lcNotes).noquote() << "loading notes failed:" << error.what();
    }
    // Only the latest load applies (the filter may have changed meanwhile).
    if (!guard || generation != m_loadGeneration)
        co_return;
    if (loaded) {
        // The selected note keeps what was typed since its last save.
        if (const Note *current = selected()) {
            const Note typed = *current;
            for (Note &note : notes) {
                if (note.id == typed.id) {
                    note.title = typed.title;
                    note.content = typed.content;
                    note.refreshDerivedText();
                }
            }
        }
        takeLeftUnsaved(notes);
        m_notes = std::move(notes);
    }
    m_loading = false;
    if (!m_selectedId.isEmpty() && !find(m_selectedId)) {
        // The selected note left the list (another filter): save it and close the editor.
        m_autosave.deselect();
        m_selectedId.clear();
        Q_EMIT selectionChanged();
    }
    Q_EMIT loadingChanged(false);
    applySearch();
}

void NotesController::setSearch(const QString &text)
{
    m_search = text;
    applySearch();
}

void NotesController::applySearch()
{
    m_shown.clear();
    m_shown.reserve(m_notes.size());
    const QString folded = m_search.toCaseFolded();
    for (qsizetype i = 0; i < m_notes.size(); ++i) {
        if (m_notes.at(i).matches(folded))
            m_shown.append(int(i));
    }
    m_model.setNotes(&m_notes, m_shown, m_projects, Common::Clock::now());
    Q_EMIT listChanged();
}

QCoro::Task<void> NotesController::createNote()
{
    auto mark = m_busy.tryBegin(QStringLiteral("create"));
    if (!mark)
        co_return;
    const QPointer<NotesController> guard(this);
    Q_EMIT creatingChanged(true);
    std::optional<Note> created;
    try {
        NoteStore store(m_db);
        const QString project = m_filter.kind == NoteFilter::Kind::Project ? m_filter.projectId : QString();
        created = co_await store.createNote(m_userId, QStringLiteral("Untitled"), project);
    } catch (const std::exception &error) {
        qCInfo(lcNotes).noquote() << "creating note failed:" << error.what();
    }
    if (!guard)
        co_return;
    mark.reset();
    Q_EMIT creatingChanged(false);
    if (!created)
        co_return;
    m_notes.prepend(*created);
    applySearch();
    select(created->id);
}

void NotesController::select(const QString &noteId)
{
    const Note *note = find(noteId);
    if (!note) {
        m_autosave.deselect();
        m_selectedId.clear();
    } else {
        m_autosave.select(snapshotOf(*note));
        m_selectedId = noteId;
    }
    Q_EMIT selectionChanged();
    Q_EMIT statusChanged();
}

void NotesController::edit(const QString &title, const QString &content)
{
    Note *note = findMutable(m_selectedId);
    if (!note)
        return;
    note->title = title;
    note->content = content;
    note->refreshDerivedText();
    m_autosave.edit(title, content);
    m_model.noteChanged(note->id);
}

void NotesController::editTitle(const QString &title)
{
    Note *note = findMutable(m_selectedId);
    if (!note)
        return;
    note->title = title;
    m_autosave.touch();
    m_model.noteChanged(note->id);
}

void NotesController::touchContent()
{
    if (!m_selectedId.isEmpty())
        m_autosave.touch();
}

void NotesController::readEditor(NoteSnapshot &latest)
{
    Note *note = findMutable(latest.id);
    if (!note)
        return;
    latest.title = note->title;
    if (!m_contentReader)
        return;
    latest.content = m_contentReader();
    if (note->content != latest.content) {
        note->content = latest.content;
        note->refreshDerivedText();
        m_model.noteChanged(note->id);
    }
}

void NotesController::takeLeftUnsaved(QList<Note> &notes)
{
    const QList<NoteSnapshot> unsaved = leftUnsaved().take(m_userId);
    if (unsaved.isEmpty())
        return;
    for (Note &note : notes) {
        for (const NoteSnapshot &values : unsaved) {
            if (values.id == note.id) {
                note.title = values.title;
                note.content = values.content;
                note.refreshDerivedText();
            }
        }
    }
    m_autosave.adopt(unsaved);
    m_autosave.flush();
}

void NotesController::onStored(const NoteSnapshot &values, const QDateTime &updatedAt)
{
    Note *note = findMutable(values.id);
    if (!note || !updatedAt.isValid())
        return;
    note->updatedAt = updatedAt;
    // The note moves where a reload would put it; the list keeps its search.
    sortNotes();
    applySearch();
    Q_EMIT statusChanged();
}

void NotesController::sortNotes()
{
    std::stable_sort(m_notes.begin(), m_notes.end(), [](const Note &a, const Note &b) {
        if (a.pinned != b.pinned)
            return a.pinned;
        return a.updatedAt > b.updatedAt;
    });
}

QCoro::Task<void> NotesController::togglePin(QString noteId)
{
    const Note *note = find(noteId);
    if (!note)
        co_return;
    const QPointer<NotesController> guard(this);
    NotePatch patch;
    patch.pinned = !note->pinned;
    try {
        NoteStore store(m_db);
        co_await store.updateNote(noteId, patch);
    } catch (const std::exception &error) {
        qCInfo(lcNotes).noquote() << "pinning note failed:" << error.what();
    }
    if (guard)
        co_await loadNotes();
}

QCoro::Task<void> NotesController::deleteNote(QString noteId)
{
    const QPointer<NotesController> guard(this);
    m_autosave.drop(noteId);
    removeNote(m_notes, noteId);
    if (m_selectedId == noteId) {
        m_selectedId.clear();
        Q_EMIT selectionChanged();
    }
    applySearch();
    bool deleted = true;
    try {
        NoteStore store(m_db);
        co_await store.deleteNote(noteId);
    } catch (const std::exception &error) {
        deleted = false;
        qCInfo(lcNotes).noquote() << "deleting note failed:" << error.what();
    }
    if (guard && !deleted)
        co_await loadNotes();
}

QString NotesController::statusText() const
{
    switch (m_autosave.status()) {
    case SaveStatus::Saving:
        return QStringLiteral(" Saving...");
    case SaveStatus::Saved:
        return QStringLiteral("Autosaved");
    case SaveStatus::Failed:
        return QStringLiteral("Not saved — retrying");
    case SaveStatus::Idle:
        break;
    }
    const Note *note = selected();
    return note ? autosavedAt(note->updatedAt) : QString();
}

} // namespace Notes
