#pragma once

#include "mail/records.h"

#include <QList>
#include <QSet>
#include <QString>
#include <optional>

namespace MailView {

// The last answer for each page of each folder, so that going back to a
// folder shows its list at once while the fresh one loads. Holds at most
// kCapacity pages (about 50 headers each); the least recently used goes
// first.
class HeaderCache final
{
public:
    static constexpr int kCapacity = 64;

    // The page as last stored; counts as a use.
    std::optional<MessagePage> find(const QString &accountId, const QString &folder, int page);
    void store(const QString &accountId, const QString &folder, int page, const MessagePage &content);
    // Forgets the pages of every account not in `accountIds` (removed ones).
    void keepAccounts(const QSet<QString> &accountIds);
    int size() const { return int(m_entries.size()); }

private:
    struct Entry
    {
        QString accountId;
        QString folder;
        int page = 0;
        MessagePage content;
    };
    qsizetype indexOf(const QString &accountId, const QString &folder, int page) const;

    QList<Entry> m_entries; // most recently used last
};

} // namespace MailView
