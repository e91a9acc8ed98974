#pragma once

#include "mail/records.h"

#include <QList>

namespace MailView {

// Rank of a folder type in the panel: inbox, drafts, sent, spam, trash,
// archive, templates, then every other type.
int folderRank(const QString &folderType);
// Stable sort by rank: folders of one rank keep the server's order.
QList<MailFolder> sortedFolders(QList<MailFolder> folders);
// inbox, sent, drafts, trash, spam or archive.
bool isSpecialFolder(const QString &folderType);
// The path without its last segment (split at "/" when present, else ".").
QString parentPath(const QString &path);
// One indent step for a folder under a listed, non-special folder.
bool isIndented(const MailFolder &folder, const QList<MailFolder> &listed);
// "Inbox" for "INBOX", otherwise the folder's name.
QString folderLabel(const MailFolder &folder);
// The list title for a path: "Inbox", the listed name, the last segment or the path.
QString folderTitle(const QString &path, const QList<MailFolder> &listed);
// The path of a new folder `name` under `parent`: joined with the parent's
// hierarchy delimiter as the server listed it; when that is unknown, "/" if
// the parent path contains "/", else ".".
QString subfolderPath(const QString &parent, const QList<MailFolder> &listed, const QString &name);
// "Delete Folder" is offered for custom folders and nested paths only.
bool canDeleteFolder(const MailFolder &folder);

} // namespace MailView
