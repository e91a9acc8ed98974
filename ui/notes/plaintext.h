#pragma once

#include <QString>

namespace Notes {

// The text of a note's HTML for search and previews: every tag removed, the
// entities &nbsp; &amp; &lt; &gt; turned back into their characters, trimmed.
QString plainText(const QString &html);

// Whether a note with this title and plain text is shown for `search`
// (case-insensitive; an empty search shows every note).
bool matchesSearch(const QString &foldedSearchText, const QString &search);

} // namespace Notes
