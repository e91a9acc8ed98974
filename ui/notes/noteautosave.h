#pragma once

#include "common/savedelay.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>

namespace Notes {

// What autosave compares and stores for the selected note (serialised text:
// an empty project is no project, empty content is the empty document).
struct NoteSnapshot
{
    QString id;
    QString title;
    QString content;
    QString projectId;
    bool operator==(const NoteSnapshot &) const = default;
};

enum class SaveStatus {
    Idle,
    Saving,
    Saved,  // shown for two seconds after a save
    Failed, // the latest text is kept and saved again on a timer, with the next change or flush
};

// Saves the selected note while the user types. A change only marks the note
// dirty (cheap per keystroke); the editor's content is read and serialised
// when the save runs. The save runs after 300 ms without a change, but never
// later than 1 s after the first unsaved change, so steady typing is stored
// at least once a second. A flush (focus leaves the title or the editor,
// another note is selected) saves at once. Saves run one after another, so
// an older text never overwrites a newer one. A failed save keeps the text
// in memory and is tried again every few seconds, with the next change and
// with the next flush, until it succeeds.
class NoteAutosave final : public QObject
{
    Q_OBJECT
public:
    // Writes the values (title already "Untitled" when empty); answers the
    // updated_at written. Throws on failure.
    using Saver = std::function<QCoro::Task<std::optional<QDateTime>>(NoteSnapshot)>;
    // Fills in the title and content the editor holds now (called only when
    // the note was touched since the last read).
    using Reader = std::function<void(NoteSnapshot &latest)>;
    // Told about edits that could not be stored when the autosave goes away
    // (the page is left): the reason, e.g. "the disk is full", and the notes.
    using LostHandler = std::function<void(const QString &reason, const QList<NoteSnapshot> &unsaved)>;

    static constexpr int kQuietMs = 300;
    static constexpr int kMaxWaitMs = 1000;
    static constexpr int kRetryMs = 3000;
    static constexpr int kSavedShownMs = 2000;

    explicit NoteAutosave(Saver saver, QObject *parent = nullptr);
    ~NoteAutosave() override;

    void setReader(Reader reader) { m_reader = std::move(reader); }
    void setLostHandler(LostHandler handler) { m_lostHandler = std::move(handler); }

    // Flushes the previous note, then starts from `note` (status idle).
    void select(const NoteSnapshot &note);
    // No note is selected any more (after a flush).
    void deselect();
    // The user changed the selected note; the reader supplies the values.
    void touch();
    // The user changed the title or the content of the selected note to these values.
    void edit(const QString &title, const QString &content);
    // Saves now what differs (cancels the timer).
    void flush();
    // The note is being deleted: nothing of it is saved any more.
    void drop(const QString &noteId);
    // Edits of other notes left unsaved earlier (e.g. a previous page): kept
    // and saved with the next flush.
    void adopt(const QList<NoteSnapshot> &unsaved);

    // Tests: the timer firing.
    void fireTimer() { flush(); }
    bool isPending() const { return m_delay.isActive(); }
    int pendingInMs() const { return m_delay.remainingTime(); }
    bool isRetrying() const { return m_retryTimer.isActive(); }
    bool isSaving() const { return m_running; }
    SaveStatus status() const { return m_status; }
    const NoteSnapshot &latest() const { return m_latest; }
    const NoteSnapshot &lastSaved() const { return m_saved; }
    // Everything typed that is not stored yet, one snapshot per note.
    QList<NoteSnapshot> unsaved();

Q_SIGNALS:
    void statusChanged(SaveStatus status);
    // A save of `values` was stored at `updatedAt`.
    void stored(const NoteSnapshot &values, const QDateTime &updatedAt);

private:
    void readTouched();
    void enqueue(const NoteSnapshot &values);
    QCoro::Task<void> drain();
    void setStatus(SaveStatus status);

    Saver m_saver;
    Reader m_reader;
    LostHandler m_lostHandler;
    NoteSnapshot m_saved;
    NoteSnapshot m_latest;
    bool m_touched = false;       // the editor changed since m_latest was read
    QList<NoteSnapshot> m_queue;  // waiting to be written, one per note
    QList<NoteSnapshot> m_failed; // written without success; tried again at the next flush
    bool m_running = false;
    SaveStatus m_status = SaveStatus::Idle;
    Common::SaveDelay m_delay{kQuietMs, kMaxWaitMs};
    QTimer m_retryTimer;
    QTimer m_savedTimer;
};

// The words a failed save's error gives the user: "the disk is full" for a
// full disk or database, otherwise the error's own text.
QString saveFailureReason(const QString &error);

} // namespace Notes
