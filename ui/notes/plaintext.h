#pragma once

#include <QString>

namespace Notes {

// The text of a note's HTML for search and previews: every tag removed, the
// entities &nbsp; &amp; &lt; &gt; turned back into their characters, trimmed.
QString plainText(const QString &html);

} // namespace Notes
