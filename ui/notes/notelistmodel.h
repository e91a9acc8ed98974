#pragma once

#include "notes/records.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QHash>

namespace Notes {

// A project as the notes list shows it beside a note.
struct ProjectTag
{
    QString name;
    QString color;
};

// The shown notes with their group headings: "Pinned" first, then the age
// groups in list order, each heading once. Heading rows cannot be selected.
class NoteListModel final : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role {
        IsHeadingRole = Qt::UserRole + 1,
        NoteIdRole,
        TitleRole,
        AgeRole,
        PreviewRole,
        PinnedRole,
        ProjectNameRole,
        ProjectColorRole,
    };

    explicit NoteListModel(QObject *parent = nullptr);

    // `notes` in list order; `shown` the indexes into it that pass the filter.
    void setNotes(const QList<Note> *notes, const QList<int> &shown,
                  const QHash<QString, ProjectTag> &projects, const QDateTime &now);
    // The note with this id changed in place (title or content typed).
    void noteChanged(const QString &id);
    // The row of the note, or -1 when it is not shown.
    int rowOf(const QString &id) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    struct Entry
    {
        QString heading; // set for heading rows
        int note = -1;   // index into *m_notes for note rows
    };

    const QList<Note> *m_notes = nullptr;
    QList<Entry> m_entries;
    QHash<QString, int> m_rowById;
    QHash<QString, ProjectTag> m_projects;
    QDateTime m_now;
};

} // namespace Notes
