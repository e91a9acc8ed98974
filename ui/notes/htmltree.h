#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <memory>

namespace Notes {

// A forgiving HTML parser for note content and pasted HTML: elements with
// lower-case names and attributes, text with its entities decoded. Unclosed
// elements end with their parent, stray end tags are dropped, comments,
// <script>, <style> and <head> are skipped. Enough to read what editors and
// browsers put on the clipboard; not a validating parser.
struct HtmlNode
{
    QString tag; // empty for a text node
    QString text;
    QHash<QString, QString> attributes;
    QList<std::shared_ptr<HtmlNode>> children;

    bool isText() const { return tag.isEmpty(); }
    QString attribute(const QString &name) const { return attributes.value(name); }
    bool hasAttribute(const QString &name) const { return attributes.contains(name); }
};

// The parsed fragment as a root node with tag "#root".
std::shared_ptr<HtmlNode> parseHtml(const QString &html);

// Text with & < > " escaped for HTML, and U+00A0 as &nbsp;.
QString escapeHtml(const QString &text);

} // namespace Notes
