#include "mail/folderrules.h"

#include <algorithm>

namespace MailView {

int folderRank(const QString &folderType)
{
    static const QStringList order{QStringLiteral("inbox"),    QStringLiteral("drafts"),
                                   QStringLiteral("sent"),     QStringLiteral("spam"),
                                   QStringLiteral("trash"),    QStringLiteral("archive"),
                                   QStringLiteral("templates")};
    const qsizetype rank = order.indexOf(folderType);
    return rank < 0 ? 99 : int(rank);
}

QList<MailFolder> sortedFolders(QList<MailFolder> folders)
{
    std::stable_sort(folders.begin(), folders.end(), [](const MailFolder &a, const MailFolder &b) {
        return folderRank(a.folderType) < folderRank(b.folderType);
    });
    return folders;
}

bool isSpecialFolder(const QString &folderType)
{
    static const QStringList special{QStringLiteral("inbox"),  QStringLiteral("sent"),
                                     QStringLiteral("drafts"), QStringLiteral("trash"),
                                     QStringLiteral("spam"),   QStringLiteral("archive")};
    return special.contains(folderType);
}

QString parentPath(const QString &path)
{
    const QChar separator = path.contains(QLatin1Char('/')) ? QLatin1Char('/') : QLatin1Char('.');
    const qsizetype cut = path.lastIndexOf(separator);
    return cut < 0 ? QString() : path.left(cut);
}

bool isIndented(const MailFolder &folder, const QList<MailFolder> &listed)
{
    if (isSpecialFolder(folder.folderType))
        return false;
    const QString parent = parentPath(folder.path);
    if (parent.isEmpty())
        return false;
    return std::any_of(listed.begin(), listed.end(), [&](const MailFolder &other) {
        return other.path == parent && !isSpecialFolder(other.folderType);
    });
}

QString folderLabel(const MailFolder &folder)
{
    return folder.path == QLatin1String("INBOX") ? QStringLiteral("Inbox") : folder.name;
}

QString folderTitle(const QString &path, const QList<MailFolder> &listed)
{
    if (path == QLatin1String("INBOX"))
        return QStringLiteral("Inbox");
    for (const MailFolder &folder : listed) {
        if (folder.path == path && !folder.name.isEmpty())
            return folder.name;
    }
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('.')), path.lastIndexOf(QLatin1Char('/')));
    const QString last = path.mid(cut + 1);
    return last.isEmpty() ? path : last;
}

bool canDeleteFolder(const MailFolder &folder)
{
    return !isSpecialFolder(folder.folderType) || folder.path.contains(QLatin1Char('.')) ||
           folder.path.contains(QLatin1Char('/'));
}

QString subfolderPath(const QString &parent, const QList<MailFolder> &listed, const QString &name)
{
    for (const MailFolder &folder : listed) {
        if (folder.path == parent && !folder.delimiter.isEmpty())
            return parent + folder.delimiter + name;
    }
    const QChar separator = parent.contains(QLatin1Char('/')) ? QLatin1Char('/') : QLatin1Char('.');
    return parent + separator + name;
}

} // namespace MailView
