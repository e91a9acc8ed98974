#include "notes/notelistmodel.h"

#include "notes/noteage.h"

namespace Notes {

NoteListModel::NoteListModel(QObject *parent) : QAbstractListModel(parent) {}

void NoteListModel::setNotes(const QList<Note> *notes, const QList<int> &shown,
                             const QHash<QString, ProjectTag> &projects, const QDateTime &now)
{
    beginResetModel();
    m_notes = notes;
    m_projects = projects;
    m_now = now;
    m_entries.clear();
    m_rowById.clear();
    m_entries.reserve(shown.size() + 8);
    QString lastHeading;
    for (const int index : shown) {
        const Note &note = notes->at(index);
        const QString heading = note.pinned ? QStringLiteral("Pinned") : ageGroup(note.updatedAt, now);
        if (heading != lastHeading) {
            m_entries.append(Entry{heading, -1});
            lastHeading = heading;
        }
        m_rowById.insert(note.id, int(m_entries.size()));
        m_entries.append(Entry{QString(), index});
    }
    endResetModel();
}

void NoteListModel::noteChanged(const QString &id)
{
    const int row = rowOf(id);
    if (row >= 0)
        Q_EMIT dataChanged(index(row), index(row));
}

int NoteListModel::rowOf(const QString &id) const
{
    return m_rowById.value(id, -1);
}

int NoteListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant NoteListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const Entry &entry = m_entries.at(index.row());
    if (entry.note < 0) {
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return entry.heading;
        if (role == IsHeadingRole)
            return true;
        return {};
    }
    const Note &note = m_notes->at(entry.note);
    const QString title = note.title.isEmpty() ? QStringLiteral("Untitled") : note.title;
    const auto project = m_projects.constFind(note.projectId);
    switch (role) {
    case Qt::DisplayRole:
        return title;
    case Qt::AccessibleTextRole:
        return (note.pinned ? QStringLiteral("Pinned, ") : QString()) + title + QStringLiteral(", ") +
               relativeAge(note.updatedAt, m_now);
    case IsHeadingRole:
        return false;
    case NoteIdRole:
        return note.id;
    case TitleRole:
        return title;
    case AgeRole:
        return relativeAge(note.updatedAt, m_now);
    case PreviewRole:
        return note.preview;
    case PinnedRole:
        return note.pinned;
    case ProjectNameRole:
        return project == m_projects.constEnd() ? QVariant() : QVariant(project->name);
    case ProjectColorRole:
        return project == m_projects.constEnd() ? QVariant() : QVariant(project->color);
    default:
        return {};
    }
}

Qt::ItemFlags NoteListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || m_entries.at(index.row()).note < 0)
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

} // namespace Notes
