#include "app/databasefolder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace App {

namespace {

// SQLite keeps the write-ahead log and its index beside the file; they move
// with it so the kept copy stays whole and the new file starts clean.
const QStringList kCompanions = {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")};

} // namespace

DatabaseFolder::DatabaseFolder(QString folder, QString fileName)
    : m_folder(std::move(folder)), m_fileName(std::move(fileName))
{
}

Shell::DatabaseFileFacts DatabaseFolder::facts() const
{
    Shell::DatabaseFileFacts facts;
    facts.folderPath = m_folder;
    facts.filePath = QDir(m_folder).filePath(m_fileName);
    const QFileInfo folder(m_folder);
    const QFileInfo file(facts.filePath);
    facts.folderExists = folder.isDir();
    facts.folderWritable = facts.folderExists && folder.isWritable();
    facts.fileExists = file.isFile();
    facts.fileWritable = facts.fileExists && file.isWritable();
    // The file when it is there, else the nearest folder that exists.
    QString reveal = facts.fileExists ? facts.filePath : m_folder;
    while (!reveal.isEmpty() && !QFileInfo::exists(reveal) && QFileInfo(reveal).absolutePath() != reveal)
        reveal = QFileInfo(reveal).absolutePath();
    facts.revealPath = reveal;
    return facts;
}

QString DatabaseFolder::moveAside()
{
    const QString file = QDir(m_folder).filePath(m_fileName);
    if (!QFileInfo(file).isFile())
        return QString();
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    QString aside = file + QStringLiteral(".broken-") + stamp;
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = file + QStringLiteral(".broken-%1-%2").arg(stamp).arg(n);
    for (const QString &suffix : kCompanions) {
        QFile part(file + suffix);
        if (!part.exists())
            continue;
        if (!part.rename(aside + suffix)) {
            throw std::runtime_error(
                QCoreApplication::translate("DatabaseFolder", "The damaged file could not be moved aside: %1")
                    .arg(part.errorString())
                    .toStdString());
        }
    }
    return aside;
}

} // namespace App
