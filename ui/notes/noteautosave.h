#pragma once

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
    Failed, // the latest text is kept and saved again with the next change or flush
};

// Saves the selected note while the user types: every change restarts a
// 300 ms timer; when it fires, or on a flush (focus leaves the title or the
// editor, another note is selected), the latest values are written if they
// differ from the last saved ones. Saves run one after another, so an older
// text never overwrites a newer one; a failed save is retried with the
// next change or flush instead of being dropped.
class NoteAutosave final : public QObject
{
    Q_OBJECT
public:
    // Writes the values (title already "Untitled" when empty); answers the
    // updated_at written. Throws on failure.
    using Saver = std::function<QCoro::Task<std::optional<QDateTime>>(NoteSnapshot)>;

    static constexpr int kDelayMs = 300;
    static constexpr int kSavedShownMs = 2000;

    explicit NoteAutosave(Saver saver, QObject *parent = nullptr);
    ~NoteAutosave() override;

    // Flushes the previous note, then starts from `note` (status idle).
    void select(const NoteSnapshot &note);
    // No note is selected any more (after a flush).
    void deselect();
    // The user changed the title or the content of the selected note.
    void edit(const QString &title, const QString &content);
    // Saves now what differs (cancels the timer).
    void flush();
    // The note is being deleted: nothing of it is saved any more.
    void drop(const QString &noteId);

    // Tests: the 300 ms timer firing.
    void fireTimer() { flush(); }
    bool isPending() const { return m_timer.isActive(); }
    bool isSaving() const { return m_running; }
    SaveStatus status() const { return m_status; }
    const NoteSnapshot &latest() const { return m_latest; }
    const NoteSnapshot &lastSaved() const { return m_saved; }

Q_SIGNALS:
    void statusChanged(SaveStatus status);
    // A save of `values` was stored at `updatedAt`.
    void stored(const NoteSnapshot &values, const QDateTime &updatedAt);

private:
    void enqueue(const NoteSnapshot &values);
    QCoro::Task<void> drain();
    void setStatus(SaveStatus status);

    Saver m_saver;
    NoteSnapshot m_saved;
    NoteSnapshot m_latest;
    QList<NoteSnapshot> m_queue;  // waiting to be written, one per note
    QList<NoteSnapshot> m_failed; // written without success; tried again at the next flush
    bool m_running = false;
    SaveStatus m_status = SaveStatus::Idle;
    QTimer m_timer;
    QTimer m_savedTimer;
};

} // namespace Notes
