#include "backup/exportarchive.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QRegularExpression>
#include <QSet>
#include <QTextDocument>
#include <cstdio>
#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>
#include <stdexcept>

namespace Backup {

namespace {

// A YAML double-quoted scalar: JSON string escaping is valid YAML.
QByteArray yamlText(const QString &text)
{
    QByteArray quoted = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return quoted.mid(1, quoted.size() - 2);
}

QByteArray yamlInstant(const QDateTime &instant)
{
    return instant.isValid() ? instant.toUTC().toString(Qt::ISODate).toUtf8() : QByteArray("null");
}

QString uniquePath(const QString &folder, const QString &stem, const QString &suffix, QSet<QString> &taken)
{
    QString path = folder + stem + suffix;
    for (int n = 2; taken.contains(path.toLower()); ++n)
        path = folder + stem + QStringLiteral(" (%1)").arg(n) + suffix;
    taken.insert(path.toLower());
    return path;
}

QByteArray noteHtmlFile(const ExportNote &note)
{
    const QString title = note.title.toHtmlEscaped();
    return QStringLiteral(
               "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title></head>\n<body>\n%2\n"
               "</body></html>\n")
        .arg(title, note.html)
        .toUtf8();
}

} // namespace

QByteArray noteMarkdown(const ExportNote &note)
{
    QByteArray out("---\n");
    out += "title: " + yamlText(note.title) + "\n";
    out += "created: " + yamlInstant(note.created) + "\n";
    out += "updated: " + yamlInstant(note.updated) + "\n";
    out += QByteArray("pinned: ") + (note.pinned ? "true" : "false") + "\n";
    out += "project: " + (note.project ? yamlText(*note.project) : QByteArray("null")) + "\n";
    out += "---\n\n";
    QTextDocument document;
    document.setHtml(note.html);
    out += document.toMarkdown(QTextDocument::MarkdownDialectGitHub).toUtf8();
    return out;
}

QString safeFileName(const QString &title)
{
    static const QRegularExpression unsafe(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f\\x7f]+"));
    QString name = title;
    name.replace(unsafe, QStringLiteral("-"));
    name = name.simplified();
    while (name.startsWith(u'.') || name.startsWith(u'-'))
        name.remove(0, 1);
    if (name.size() > 80)
        name.truncate(80);
    name = name.trimmed();
    return name.isEmpty() ? QStringLiteral("Untitled") : name;
}

QList<ExportFile> exportFiles(const ExportData &data, const QByteArray &calendar)
{
    QList<ExportFile> files;
    QSet<QString> taken;
    for (const ExportNote &note : data.notes) {
        const QString stem = safeFileName(note.title);
        const QString markdown = uniquePath(QStringLiteral("notes/"), stem, QStringLiteral(".md"), taken);
        files.append({markdown, noteMarkdown(note)});
        QString html = markdown;
        html.replace(html.size() - 3, 3, QStringLiteral(".html"));
        files.append({html, noteHtmlFile(note)});
    }
    files.append({QStringLiteral("projects.csv"), data.projects.toCsv()});
    files.append({QStringLiteral("projects.json"), data.projects.toJson()});
    files.append({QStringLiteral("tasks.csv"), data.tasks.toCsv()});
    files.append({QStringLiteral("tasks.json"), data.tasks.toJson()});
    files.append({QStringLiteral("time-entries.csv"), data.timeEntries.toCsv()});
    files.append({QStringLiteral("transactions.csv"), data.transactions.toCsv()});
    files.append({QStringLiteral("leads.csv"), data.leads.toCsv()});
    files.append({QStringLiteral("calendar.ics"), calendar});
    return files;
}

void writeZip(const QString &path, const QList<ExportFile> &files)
{
    const QString part = path + QStringLiteral(".part");
    QFile::remove(part);
    const auto fail = [&](const QString &why) {
        QFile::remove(part);
        throw std::runtime_error(
            QObject::tr("The export could not be written to %1: %2").arg(path, why).toStdString());
    };
    {
        QuaZip zip(part);
        if (!zip.open(QuaZip::mdCreate))
            fail(QObject::tr("the file cannot be created (error %1)").arg(zip.getZipError()));
        for (const ExportFile &file : files) {
            QuaZipFile entry(&zip);
            QuaZipNewInfo info(file.path);
            info.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                QFileDevice::ReadOther);
            if (!entry.open(QIODevice::WriteOnly, info) || entry.write(file.bytes) != file.bytes.size()) {
                zip.close();
                fail(QObject::tr("the disk may be full"));
            }
            entry.close();
            if (entry.getZipError() != 0) {
                zip.close();
                fail(QObject::tr("the disk may be full"));
            }
        }
        zip.close();
        if (zip.getZipError() != 0)
            fail(QObject::tr("the disk may be full"));
    }
    // rename() replaces an existing file in one step.
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(path).constData()) != 0)
        fail(QObject::tr("the finished file could not take its name"));
}

} // namespace Backup
