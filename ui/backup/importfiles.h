#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>
#include <stdexcept>

namespace Backup {

// A file that cannot be imported; the text is in plain words and names the
// file or the row. An import that throws this has changed nothing.
class ImportError final : public std::runtime_error
{
public:
    explicit ImportError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

// The largest file an import reads (bytes): a note or a to-do list is far
// smaller; anything larger is refused before it is read into memory.
constexpr qint64 kMaxImportBytes = 20 * 1024 * 1024;

// A Markdown note as written by the export (front matter with title,
// created, updated, pinned, project) or by any other program (no front
// matter: the title is the first heading or else the file name).
struct ImportedNote
{
    QString title;
    QString html;
    bool pinned = false;
    QDateTime created; // invalid when the file does not say
    QDateTime updated;
    QString project; // a project's name; empty for none
};

// Throws ImportError for text that is not UTF-8 or holds NUL bytes.
ImportedNote parseMarkdownNote(const QByteArray &bytes, const QString &fileName);

// One row of a to-do list CSV: columns named title (or task, name),
// description (or notes), due date (or due, due_date) and done (or
// completed, status), in any order and case.
struct ImportedTodo
{
    QString title;
    QString description;
    QString dueDate; // YYYY-MM-DD, empty for none
    bool done = false;
};

struct TodoList
{
    QList<ImportedTodo> todos;
    int skipped = 0; // rows without a title
};

// Throws ImportError when there is no title column, or a row has a due date
// that is not a date (the whole list is refused then).
TodoList parseTodoCsv(const QByteArray &bytes);

// Reads a file for an import: refuses a missing, unreadable or too large
// one with ImportError.
QByteArray readImportFile(const QString &path);

} // namespace Backup
