#include "mail/headercache.h"

namespace MailView {

qsizetype HeaderCache::indexOf(const QString &accountId, const QString &folder, int page) const
{
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const Entry &entry = m_entries[i];
        if (entry.page == page && entry.folder == folder && entry.accountId == accountId)
            return i;
    }
    return -1;
}

std::optional<MessagePage> HeaderCache::find(const QString &accountId, const QString &folder, int page)
{
    const qsizetype i = indexOf(accountId, folder, page);
    if (i < 0)
        return std::nullopt;
    m_entries.move(i, m_entries.size() - 1);
    return m_entries.last().content;
}

void HeaderCache::store(const QString &accountId, const QString &folder, int page, const MessagePage &content)
{
    const qsizetype i = indexOf(accountId, folder, page);
    if (i >= 0)
        m_entries.removeAt(i);
    m_entries.append(Entry{accountId, folder, page, content});
    while (m_entries.size() > kCapacity)
        m_entries.removeFirst();
}

void HeaderCache::keepAccounts(const QSet<QString> &accountIds)
{
    m_entries.removeIf([&](const Entry &entry) { return !accountIds.contains(entry.accountId); });
}

} // namespace MailView
