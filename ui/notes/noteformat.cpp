#include "notes/noteformat.h"

#include "common/theme.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextLength>
#include <QTextList>

namespace Notes::Format {

namespace {

// Highlight: one colour, translucent yellow so the light text stays readable.
const QColor kHighlight(253, 224, 71, 90);
const QColor kCodeBackground(QStringLiteral("#1e293b"));
constexpr int kQuoteIndentPx = 16;

} // namespace

ListKind listKind(const QTextList *list)
{
    if (!list)
        return ListKind::None;
    const QTextListFormat format = list->format();
    if (format.boolProperty(kTaskListProperty))
        return ListKind::Checklist;
    return format.style() == QTextListFormat::ListDecimal ? ListKind::Ordered : ListKind::Bullet;
}

QTextListFormat listFormat(ListKind kind, int depth)
{
    QTextListFormat format;
    format.setIndent(qMax(1, depth));
    format.setStyle(kind == ListKind::Ordered ? QTextListFormat::ListDecimal
                    : depth % 2 == 0          ? QTextListFormat::ListCircle
                                              : QTextListFormat::ListDisc);
    if (kind == ListKind::Checklist)
        format.setProperty(kTaskListProperty, true);
    return format;
}

bool isCodeBlock(const QTextBlockFormat &format)
{
    return format.hasProperty(QTextFormat::BlockCodeFence);
}

bool isRule(const QTextBlockFormat &format)
{
    return format.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth);
}

bool isQuote(const QTextBlockFormat &format)
{
    return format.intProperty(QTextFormat::BlockQuoteLevel) > 0;
}

QTextBlockFormat paragraphFormat()
{
    QTextBlockFormat format;
    format.setBottomMargin(6);
    return format;
}

QTextBlockFormat headingFormat(int level)
{
    QTextBlockFormat format = paragraphFormat();
    if (level > 0) {
        format.setHeadingLevel(level);
        format.setTopMargin(8);
    }
    return format;
}

QTextBlockFormat codeBlockFormat()
{
    QTextBlockFormat format;
    format.setProperty(QTextFormat::BlockCodeFence, QChar(u'`'));
    format.setBackground(kCodeBackground);
    format.setLeftMargin(8);
    return format;
}

QTextBlockFormat ruleFormat()
{
    QTextBlockFormat format;
    format.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                       QTextLength(QTextLength::PercentageLength, 100));
    return format;
}

void setQuoted(QTextBlockFormat &format, bool quoted)
{
    if (quoted) {
        format.setProperty(QTextFormat::BlockQuoteLevel, 1);
        format.setLeftMargin(kQuoteIndentPx);
        format.setForeground(QColor(QString::fromLatin1(Common::Colors::kMuted)));
    } else {
        format.clearProperty(QTextFormat::BlockQuoteLevel);
        format.clearProperty(QTextFormat::BlockLeftMargin);
        format.clearForeground();
    }
}

void setHeadingLook(QTextCharFormat &format, int level)
{
    const bool strong = isStrong(format);
    if (level > 0) {
        format.setProperty(QTextFormat::FontSizeAdjustment, 4 - level);
    } else {
        format.clearProperty(QTextFormat::FontSizeAdjustment);
    }
    setStrong(format, strong, level);
}

QTextCharFormat codeBlockCharFormat()
{
    QTextCharFormat format;
    format.setFontFamilies({QStringLiteral("monospace")});
    format.setFontFixedPitch(true);
    return format;
}

bool isStrong(const QTextCharFormat &format)
{
    return format.hasProperty(QTextFormat::FontWeight) && format.fontWeight() >= QFont::Bold;
}

void setStrong(QTextCharFormat &format, bool on, int headingLevel)
{
    if (on)
        format.setFontWeight(QFont::Bold);
    else if (headingLevel > 0)
        format.setFontWeight(QFont::DemiBold);
    else
        format.clearProperty(QTextFormat::FontWeight);
}

bool isHighlighted(const QTextCharFormat &format)
{
    return format.boolProperty(kHighlightProperty);
}

void setHighlighted(QTextCharFormat &format, bool on)
{
    if (on) {
        format.setProperty(kHighlightProperty, true);
        format.setBackground(kHighlight);
    } else {
        format.clearProperty(kHighlightProperty);
        format.clearBackground();
    }
}

bool isInlineCode(const QTextCharFormat &format)
{
    return format.boolProperty(kInlineCodeProperty);
}

void setInlineCode(QTextCharFormat &format, bool on)
{
    if (on) {
        format.setProperty(kInlineCodeProperty, true);
        format.setFontFamilies({QStringLiteral("monospace")});
        format.setFontFixedPitch(true);
    } else {
        format.clearProperty(kInlineCodeProperty);
        format.clearProperty(QTextFormat::FontFamilies);
        format.clearProperty(QTextFormat::FontFixedPitch);
    }
}

void setLink(QTextCharFormat &format, const QString &href)
{
    format.setAnchor(true);
    format.setAnchorHref(href);
    format.setForeground(QColor(QString::fromLatin1(Common::Colors::kAccentText)));
}

void clearLink(QTextCharFormat &format)
{
    format.setAnchor(false);
    format.clearProperty(QTextFormat::AnchorHref);
    format.clearProperty(QTextFormat::IsAnchor);
    format.clearForeground();
}

QString linkAddress(const QString &typed)
{
    const QString address = typed.trimmed();
    if (address.isEmpty())
        return address;
    // A scheme is letters, digits, "+", "-", "." before ":"; "example.org:8080"
    // looks like one too, so only schemes followed by "//" and the common
    // ones without it count.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:(//)?"));
    const QRegularExpressionMatch match = scheme.match(address);
    if (match.hasMatch()) {
        const QString name = match.captured(0).section(u':', 0, 0).toLower();
        if (!match.captured(1).isEmpty() || name == u"mailto" || name == u"tel")
            return address;
    }
    if (address.startsWith(u'#') || address.startsWith(u'/'))
        return address;
    return QStringLiteral("https://") + address;
}

} // namespace Notes::Format
