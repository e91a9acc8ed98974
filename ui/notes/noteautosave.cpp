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

// The last writes when the view closes: run on their own; what fails is
// handed to `lost` so the user hears of it and the words stay in memory.
QCoro::Task<void> finalSaves(NoteAutosave::Saver saver, QList<NoteSnapshot> pending,
                             NoteAutosave::LostHandler lost)
{
    QList<NoteSnapshot> failed;
    QString reason;
    for (const NoteSnapshot &values : pending) {
        try {
            co_await saver(values);
        } catch (const std::exception &error) {
            qCWarning(lcNoteSave).noquote() << "saving note on close failed:" << error.what();
            failed.append(values);
            reason = saveFailureReason(QString::fromUtf8(error.what()));
        }
    }
    if (!failed.isEmpty() && lost)
        lost(reason, failed);
}

} // namespace

QString saveFailureReason(const QString &error)
{
    // SQLite says "database or disk is full" for SQLITE_FULL; the file system's
    // ENOSPC reaches us as "No space left on device".
    if (error.contains(QLatin1String("disk is full"), Qt::CaseInsensitive) ||
        error.contains(QLatin1String("No space left"), Qt::CaseInsensitive))
        return QStringLiteral("the disk is full");
    return error;
}

NoteAutosave::NoteAutosave(Saver saver, QObject *parent) : QObject(parent), m_saver(std::move(saver))
{
    connect(&m_delay, &Common::SaveDelay::due, this, &NoteAutosave::flush);
    m_retryTimer.setSingleShot(true);
    m_retryTimer.setInterval(kRetryMs);
    connect(&m_retryTimer, &QTimer::timeout, this, &NoteAutosave::flush);
    m_savedTimer.setSingleShot(true);
    m_savedTimer.setInterval(kSavedShownMs);
    connect(&m_savedTimer, &QTimer::timeout, this, [this] {
        if (m_status == SaveStatus::Saved)
            setStatus(SaveStatus::Idle);
    });
}

NoteAutosave::~NoteAutosave()
{
    // A save still in flight has no one to report to any more; the current
    // note's latest text is written again here when it is not stored yet.
    QList<NoteSnapshot> pending = unsaved();
    if (!pending.isEmpty())
        finalSaves(m_saver, pending, m_lostHandler);
}

QList<NoteSnapshot> NoteAutosave::unsaved()
{
    readTouched();
    QList<NoteSnapshot> pending = m_queue;
    for (const NoteSnapshot &failed : m_failed)
        if (failed.id != m_latest.id)
            putLatest(pending, failed);
    if (!m_latest.id.isEmpty() && !(m_latest == m_saved))
        putLatest(pending, m_latest);
    return pending;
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

void NoteAutosave::touch()
{
    if (m_latest.id.isEmpty())
        return;
    m_touched = true;
    m_delay.changed();
}

void NoteAutosave::edit(const QString &title, const QString &content)
{
    if (m_latest.id.isEmpty())
        return;
    m_latest.title = title;
    m_latest.content = content;
    m_touched = false;
    m_delay.changed();
}

void NoteAutosave::readTouched()
{
    if (!m_touched || m_latest.id.isEmpty())
        return;
    m_touched = false;
    if (m_reader)
        m_reader(m_latest);
}

void NoteAutosave::flush()
{
    m_delay.stop();
    m_retryTimer.stop();
    readTouched();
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
        m_delay.stop();
        m_touched = false;
        m_saved = m_latest = NoteSnapshot();
        setStatus(SaveStatus::Idle);
    }
}

void NoteAutosave::adopt(const QList<NoteSnapshot> &unsaved)
{
    for (const NoteSnapshot &values : unsaved)
        putLatest(m_failed, values);
    if (!m_failed.isEmpty())
        m_retryTimer.start();
}

QCoro::Task<void> NoteAutosave::drain()
{
    const QPointer<NoteAutosave> guard(this);
    m_running = true;
    bool anyFailed = false;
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
            qCWarning(lcNoteSave).noquote() << "saving note failed:" << error.what();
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
            anyFailed = true;
            // The current note's text stays in m_latest (it differs from
            // m_saved), so the next flush queues it again.
            if (!stillCurrent)
                putLatest(m_failed, values);
            else
                setStatus(SaveStatus::Failed);
        }
    }
    m_running = false;
    if (anyFailed && !m_delay.isActive())
        m_retryTimer.start();
}

void NoteAutosave::setStatus(SaveStatus status)
{
    if (m_status == status)
        return;
    m_status = status;
    Q_EMIT statusChanged(status);
}

} // namespace Notes
