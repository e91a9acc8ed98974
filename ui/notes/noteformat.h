#pragma once

#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextListFormat>

class QTextBlock;
class QTextList;

namespace Notes {

// How the note's HTML constructs live in a QTextDocument. Reader, writer and
// editor share these so that what the editor shows is what gets stored.
//  - headings: QTextBlockFormat::headingLevel 1..3 (text drawn larger, semi-bold);
//  - quotes: BlockQuoteLevel 1; code blocks: BlockCodeFence, one block per line;
//  - rules: a block carrying BlockTrailingHorizontalRulerWidth;
//  - lists: QTextList with indent = nesting depth; checklists are bullet
//    lists marked kTaskListProperty whose blocks carry a check marker;
//  - marks: strong = weight >= Bold, em, u, s from the font; highlight and
//    inline code as the properties below; links as anchors.
namespace Format {

inline constexpr int kTaskListProperty = QTextFormat::UserProperty + 1;
inline constexpr int kHighlightProperty = QTextFormat::UserProperty + 2;
inline constexpr int kInlineCodeProperty = QTextFormat::UserProperty + 3;

// The class written on every link; it only selects the link's style.
inline constexpr char kLinkClass[] = "qn-note-link";
inline constexpr char kLinkRel[] = "noopener noreferrer nofollow";

enum class ListKind {
    None,
    Bullet,
    Ordered,
    Checklist,
};

ListKind listKind(const QTextList *list);
// The list format of a kind at nesting depth `depth` (1 = top level).
QTextListFormat listFormat(ListKind kind, int depth);

bool isCodeBlock(const QTextBlockFormat &format);
bool isRule(const QTextBlockFormat &format);
bool isQuote(const QTextBlockFormat &format);

QTextBlockFormat paragraphFormat();
QTextBlockFormat headingFormat(int level);
QTextBlockFormat codeBlockFormat();
QTextBlockFormat ruleFormat();
// `format` inside (or taken out of) a quote.
void setQuoted(QTextBlockFormat &format, bool quoted);

// The look of plain text in a heading of `level` (0: a paragraph).
void setHeadingLook(QTextCharFormat &format, int level);
// Code block text: monospace, no marks.
QTextCharFormat codeBlockCharFormat();

bool isStrong(const QTextCharFormat &format);
void setStrong(QTextCharFormat &format, bool on, int headingLevel);
bool isHighlighted(const QTextCharFormat &format);
void setHighlighted(QTextCharFormat &format, bool on);
bool isInlineCode(const QTextCharFormat &format);
void setInlineCode(QTextCharFormat &format, bool on);
void setLink(QTextCharFormat &format, const QString &href);
void clearLink(QTextCharFormat &format);
// The address a link stores for what the user typed: trimmed, and with
// "https://" in front when it names no scheme ("example.org/x").
QString linkAddress(const QString &typed);

} // namespace Format
} // namespace Notes
