#pragma once

#include "backup/exportstore.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace Backup {

struct ExportFile
{
    QString path; // inside the archive, "/" separated
    QByteArray bytes;
};

// A note as Markdown with a front matter block (title, created, updated,
// pinned, project) that YAML readers accept.
QByteArray noteMarkdown(const ExportNote &note);

// A file name made from a title: no separators or characters that some
// file systems refuse, at most 80 characters, "Untitled" when empty.
QString safeFileName(const QString &title);

// The files of "Export everything": notes as Markdown and HTML, projects and
// tasks as CSV and JSON, time entries, transactions and leads as CSV, and
// the calendar as iCalendar. Plain work without the database: any thread.
QList<ExportFile> exportFiles(const ExportData &data, const QByteArray &calendar);

// Writes the files as a zip at `path`: first beside it under a temporary
// name, so an existing file stays until the new one is complete. Throws
// std::runtime_error in plain words.
void writeZip(const QString &path, const QList<ExportFile> &files);

} // namespace Backup
