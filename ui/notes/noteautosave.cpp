#include "notes/noteautosave.h"

#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcNoteSave, "quillnest.notes.autosave")

namespace Notes {

namespace {

void putLatest(QList<NoteSnapshot> &list, const NoteSnapshot &values)
{
    for (NoteSnapshot &queued : list) {
        if (queued.id == values.id) {
            queued = values;
            return;
        }
    }
    list.append(values);
}

void removeNote(QList<NoteSnapshot> &list, const QString &id)
{
    list.removeIf([&id](const NoteSnapshot &queued) { return queued.id == id; });
}

// The last writes when the view closes: run on their own, failures ignored.
QCoro::Task<void> finalSaves(NoteAutosave::Saver saver, QList<NoteSnapshot> pending)
{
    for (const NoteSnapshot &values : pending) {
        try {
            co_await saver(values);
        } catch (const std::exception &error) {
            qCInfo(lcNoteSave).noquote() << "saving note on close failed:" << error.what();
        }
    }
}

} // namespace

NoteAutosave::NoteAutosave(Saver saver, QObject *parent) : QObject(parent), m_saver(std::move(saver))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(kDelayMs);
    connect(&m_timer, &QTimer::timeout, this, &NoteAutosave::flush);
    m_savedTimer.setSingleShot(true);
    m_savedTimer.setInterval(kSavedShownMs);
    connect(&m_savedTimer, &QTimer::timeout, this, [this] {
        if (m_status == SaveStatus::Saved)
            setStatus(SaveStatus::Idle);
    });
}

NoteAutosave::~NoteAutosave()
{
    QList<NoteSnapshot> pending = m_queue + m_failed;
    if (!m_latest.id.isEmpty() && !(m_latest == m_saved))
        putLatest(pending, m_latest);
    if (!pending.isEmpty())
        finalSaves(m_saver, pending);
}

void NoteAutosave::select(const NoteSnapshot &note)
{
    flush();
    m_saved = m_latest = note;
    m_savedTimer.stop();
    setStatus(SaveStatus::Idle);
}

void NoteAutosave::deselect()
{
    flush();
    m_saved = m_latest = NoteSnapshot();
    setStatus(SaveStatus::Idle);
}

void NoteAutosave::edit(const QString &title, const QString &content)
{
    if (m_latest.id.isEmpty())
        return;
    m_latest.title = title;
    m_latest.content = content;
    m_timer.start();
}

void NoteAutosave::flush()
{
    m_timer.stop();
    for (const NoteSnapshot &retry : std::exchange(m_failed, {}))
        if (retry.id != m_latest.id)
            putLatest(m_queue, retry);
    if (!m_latest.id.isEmpty() && !(m_latest == m_saved))
        putLatest(m_queue, m_latest);
    if (!m_queue.isEmpty() && !m_running)
        drain();
}

void NoteAutosave::drop(const QString &noteId)
{
    removeNote(m_queue, noteId);
    removeNote(m_failed, noteId);
    if (m_latest.id == noteId) {
        m_timer.stop();
        m_saved = m_latest = NoteSnapshot();
        setStatus(SaveStatus::Idle);
    }
}

QCoro::Task<void> NoteAutosave::drain()
{
    const QPointer<NoteAutosave> guard(this);
    m_running = true;
    while (!m_queue.isEmpty()) {
        const NoteSnapshot values = m_queue.takeFirst();
        const bool current = values.id == m_latest.id;
        if (current)
            setStatus(SaveStatus::Saving);
        std::optional<QDateTime> updatedAt;
        bool ok = true;
        try {
            updatedAt = co_await m_saver(values);
        } catch (const std::exception &error) {
            ok = false;
            qCInfo(lcNoteSave).noquote() << "saving note failed:" << error.what();
        }
        if (!guard)
            co_return;
        const bool stillCurrent = values.id == m_latest.id;
        if (ok) {
            if (stillCurrent)
                m_saved = values;
            Q_EMIT stored(values, updatedAt.value_or(QDateTime()));
            if (stillCurrent) {
                setStatus(SaveStatus::Saved);
                m_savedTimer.start();
            }
        } else {
            if (!stillCurrent)
                putLatest(m_failed, values);
            else
                setStatus(SaveStatus::Failed);
        }
    }
    m_running = false;
}

void NoteAutosave::setStatus(SaveStatus status)
{
    if (m_status == status)
        return;
    m_status = status;
    Q_EMIT statusChanged(status);
}

} // namespace Notes
