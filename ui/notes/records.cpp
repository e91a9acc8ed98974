#include "notes/records.h"

#include "notes/plaintext.h"

namespace Notes {

Note Note::fromRow(const Db::Row &row)
{
    Note note;
    note.id = row.text(0);
    note.userId = row.text(1);
    note.projectId = row.text(2);
    note.title = row.text(3);
    note.content = row.optText(4);
    note.pinned = row.flag(5);
    note.color = row.optText(6);
    note.createdAt = row.instant(7);
    note.updatedAt = row.instant(8);
    note.refreshDerivedText();
    return note;
}

void Note::refreshDerivedText()
{
    const QString plain = plainText(content.value_or(QString()));
    preview = plain.left(kPreviewChars);
    searchText = plain.toCaseFolded();
}

bool Note::matches(const QString &foldedSearch) const
{
    return foldedSearch.isEmpty() || searchText.contains(foldedSearch) ||
           title.toCaseFolded().contains(foldedSearch);
}

} // namespace Notes
