#pragma once

#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace WorkbookIo {

class PartBytes;

// A small pull scanner over the UTF-8 bytes of one XML part, for the parts
// where QXmlStreamReader's generality costs most of the reading time (a
// worksheet's cells). It works on the bytes as they are unpacked, never
// holding the part whole, and hands out names, attribute values and text as
// views into its buffer; nothing is converted to QString unless asked.
//
// It checks what keeps a damaged part from being misread: tags nest and
// close in order, markup and references are complete, there is one root.
// A document type declaration is refused (entity expansion). Parts in
// UTF-16 (a byte-order mark or an encoding declaration) are transcoded to
// UTF-8 as they are read. Every failure throws Error ("the file is not a
// readable XLSX file (...)").
class XmlScanner final
{
public:
    enum class Token { StartElement, EndElement, Text, EndDocument };

    explicit XmlScanner(PartBytes &source);
    ~XmlScanner();
    XmlScanner(const XmlScanner &) = delete;
    XmlScanner &operator=(const XmlScanner &) = delete;

    // The next token. An empty element (<c/>) gives a start and an end.
    Token next();

    // The element's name without its namespace prefix (start and end elements).
    std::string_view localName() const { return m_localName; }
    bool nameIs(std::string_view name) const { return m_localName == name; }
    // Open elements around the current position; a start element counts itself.
    int depth() const { return int(m_depth); }

    // The value of the current start element's attribute with this local
    // name, references left undecoded (the attributes read here hold none).
    std::optional<std::string_view> rawAttribute(std::string_view name);
    // The same with references decoded, empty when absent.
    QString attribute(std::string_view name);

    // The current text's characters (references and CDATA decoded, line
    // ends normalised), appended as UTF-8.
    void appendText(std::string &to) const;

    // Advances to the next start element with this local name at any depth;
    // false when the document ends first.
    bool findStart(std::string_view name);
    // Skips the rest of the current start element.
    void skipElement();
    // Appends the text inside the current start element, leaving the scanner
    // at its end. Only text inside elements named textElement counts when one
    // is given; elements named skippedElement are left out with their text.
    void appendElementText(std::string &to, std::string_view textElement = {},
                           std::string_view skippedElement = {});

    qint64 bytesUnpacked() const;
    const QString &partName() const;

    // Throws the error for a part that is not well-formed XML.
    [[noreturn]] void malformed(const QString &what) const;

private:
    class Input;

    // Offsets below count from m_pos, the first unconsumed byte, and stay
    // valid when more input moves the buffer.
    bool ensure(size_t bytes);
    size_t find(std::string_view sequence, size_t from);
    std::string_view view(size_t from, size_t length) const
    {
        return {m_buffer.data() + m_pos + from, length};
    }
    bool startsWith(std::string_view sequence);
    Token startTag();
    Token endTag();
    void closeElement();
    Token text();
    void decode(std::string_view text, std::string &to, bool attributeValue) const;

    std::unique_ptr<Input> m_input;
    std::string m_buffer; // unconsumed bytes start at m_pos
    size_t m_pos = 0;
    qint64 m_consumedBefore = 0; // bytes dropped from the buffer's front

    std::string_view m_localName;
    std::string_view m_attributes; // the current start tag's attribute text
    std::string_view m_text;
    bool m_textIsCData = false;
    bool m_pendingEnd = false; // an empty element's end comes next
    bool m_inputEnded = false;

    // The qualified names of the open elements, one after the other, and
    // the length of each, to check that end tags match.
    std::string m_openNames;
    std::basic_string<unsigned> m_openLengths;
    size_t m_depth = 0;
    bool m_rootSeen = false;
    bool m_rootClosed = false;
};

} // namespace WorkbookIo
