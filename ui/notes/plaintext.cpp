#include "notes/plaintext.h"

namespace Notes {

QString plainText(const QString &html)
{
    // Same result as removing every match of <[^>]*> and then replacing the
    // four entities in order, in one pass instead of a regular expression
    // (previews of 10,000 notes are made at each load). An unclosed "<"
    // matches nothing and stays.
    QString text;
    text.reserve(html.size());
    const qsizetype size = html.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = html.at(i);
        if (c == u'<') {
            const qsizetype close = html.indexOf(u'>', i + 1);
            if (close >= 0) {
                i = close;
                continue;
            }
        }
        text.append(c);
    }
    text.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    return text.trimmed();
}

} // namespace Notes
