#include "workbookio/xmlscanner.h"

#include "workbookio/zippackage.h"

#include <QStringDecoder>

#include <cctype>
#include <charconv>
#include <cstring>

namespace WorkbookIo {

namespace {

constexpr qint64 ChunkBytes = 256 * 1024;

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string_view localPart(std::string_view qualifiedName)
{
    const size_t colon = qualifiedName.rfind(':');
    return colon == std::string_view::npos ? qualifiedName : qualifiedName.substr(colon + 1);
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

void appendUtf8(std::string &to, char32_t code)
{
    if (code < 0x80) {
        to += char(code);
    } else if (code < 0x800) {
        to += char(0xC0 | (code >> 6));
        to += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        to += char(0xE0 | (code >> 12));
        to += char(0x80 | ((code >> 6) & 0x3F));
        to += char(0x80 | (code & 0x3F));
    } else {
        to += char(0xF0 | (code >> 18));
        to += char(0x80 | ((code >> 12) & 0x3F));
        to += char(0x80 | ((code >> 6) & 0x3F));
        to += char(0x80 | (code & 0x3F));
    }
}

// The encoding an XML declaration names, or empty.
std::string_view declaredEncoding(std::string_view head)
{
    if (head.substr(0, 5) != "<?xml")
        return {};
    const std::string_view declaration = head.substr(0, head.find("?>"));
    const size_t at = declaration.find("encoding");
    if (at == std::string_view::npos)
        return {};
    size_t i = declaration.find_first_of("\"'", at);
    if (i == std::string_view::npos)
        return {};
    const size_t end = declaration.find(declaration[i], i + 1);
    if (end == std::string_view::npos)
        return {};
    return declaration.substr(i + 1, end - i - 1);
}

} // namespace

// The part's bytes as UTF-8: passed through, or transcoded when the part
// says it is written otherwise.
class XmlScanner::Input
{
public:
    explicit Input(PartBytes &source) : m_source(source) {}

    bool read(std::string &to)
    {
        if (m_first) {
            m_first = false;
            return readFirst(to);
        }
        if (!m_decoder)
            return m_source.readChunk(to, ChunkBytes);
        QByteArray raw;
        if (!m_source.readChunk(raw, ChunkBytes))
            return false;
        appendDecoded(raw, to);
        return true;
    }

    PartBytes &source() { return m_source; }

private:
    bool readFirst(std::string &to)
    {
        QByteArray head;
        // A declaration fits in the first chunk; a tiny part may end sooner.
        while (head.size() < 4 && m_source.readChunk(head, ChunkBytes)) {
        }
        if (head.isEmpty())
            return false;
        const std::string_view bytes(head.constData(), size_t(head.size()));
        if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
            to.append(bytes.substr(3));
            return true;
        }
        if (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 4) == std::string_view("<\0?\0", 4))
            m_decoder.emplace(QStringDecoder::Utf16LE);
        else if (bytes.substr(0, 2) == "\xFE\xFF" || bytes.substr(0, 4) == std::string_view("\0<\0?", 4))
            m_decoder.emplace(QStringDecoder::Utf16BE);
        else if (const std::string_view name = declaredEncoding(bytes);
                 !name.empty() && !equalsIgnoringCase(name, "utf-8") && !equalsIgnoringCase(name, "utf8") &&
                 !equalsIgnoringCase(name, "us-ascii")) {
            m_decoder.emplace(std::string(name).c_str());
            if (!m_decoder->isValid())
                throwUnreadable(
                    QStringLiteral("the part %1 uses the encoding %2, which cannot be read")
                        .arg(m_source.name(), QString::fromLatin1(name.data(), qsizetype(name.size()))));
        }
        if (!m_decoder) {
            to.append(bytes);
            return true;
        }
        appendDecoded(head, to);
        return true;
    }

    void appendDecoded(const QByteArray &raw, std::string &to)
    {
        const QByteArray utf8 = QString((*m_decoder)(raw)).toUtf8();
        to.append(utf8.constData(), size_t(utf8.size()));
    }

    PartBytes &m_source;
    std::optional<QStringDecoder> m_decoder;
    bool m_first = true;
};

XmlScanner::XmlScanner(PartBytes &source) : m_input(std::make_unique<Input>(source)) {}

XmlScanner::~XmlScanner() = default;

qint64 XmlScanner::bytesUnpacked() const
{
    return m_input->source().bytesUnpacked();
}

const QString &XmlScanner::partName() const
{
    return m_input->source().name();
}

void XmlScanner::malformed(const QString &what) const
{
    throwUnreadable(QStringLiteral("the part %1 is not well-formed XML: %2 at byte %3")
                        .arg(partName(), what)
                        .arg(m_consumedBefore + qint64(m_pos) + 1));
}

bool XmlScanner::ensure(size_t bytes)
{
    while (m_buffer.size() - m_pos < bytes) {
        if (m_inputEnded)
            return false;
        if (m_pos > 0) {
            m_consumedBefore += qint64(m_pos);
            m_buffer.erase(0, m_pos);
            m_pos = 0;
        }
        if (!m_input->read(m_buffer))
            m_inputEnded = true;
    }
    return true;
}

size_t XmlScanner::find(std::string_view sequence, size_t from)
{
    for (;;) {
        const size_t at = std::string_view(m_buffer).substr(m_pos).find(sequence, from);
        if (at != std::string_view::npos)
            return at;
        const size_t available = m_buffer.size() - m_pos;
        // The sequence may begin in the bytes already there.
        from = available >= sequence.size() ? available - sequence.size() + 1 : 0;
        if (!ensure(available + 1))
            return std::string_view::npos;
    }
}

bool XmlScanner::startsWith(std::string_view sequence)
{
    return ensure(sequence.size()) && view(0, sequence.size()) == sequence;
}

XmlScanner::Token XmlScanner::next()
{
    if (m_pendingEnd) {
        m_pendingEnd = false;
        closeElement();
        return Token::EndElement;
    }
    for (;;) {
        if (!ensure(1)) {
            if (m_depth > 0)
                malformed(QStringLiteral("the part ends inside an element"));
            if (!m_rootSeen)
                malformed(QStringLiteral("there is no root element"));
            return Token::EndDocument;
        }
        if (m_buffer[m_pos] != '<') {
            if (m_depth > 0)
                return text();
            const size_t end = find("<", 0);
            const std::string_view outside =
                view(0, end == std::string_view::npos ? m_buffer.size() - m_pos : end);
            for (const char c : outside)
                if (!isSpace(c))
                    malformed(QStringLiteral("text outside the root element"));
            m_pos += outside.size();
            continue;
        }
        if (!ensure(2))
            malformed(QStringLiteral("a tag is cut short"));
        const char second = m_buffer[m_pos + 1];
        if (second == '/')
            return endTag();
        if (second == '?') {
            const size_t end = find("?>", 2);
            if (end == std::string_view::npos)
                malformed(QStringLiteral("a processing instruction is not closed"));
            m_pos += end + 2;
            continue;
        }
        if (second != '!')
            return startTag();
        if (startsWith("<!--")) {
            const size_t end = find("-->", 4);
            if (end == std::string_view::npos)
                malformed(QStringLiteral("a comment is not closed"));
            m_pos += end + 3;
            continue;
        }
        if (startsWith("<![CDATA[")) {
            if (m_depth == 0)
                malformed(QStringLiteral("text outside the root element"));
            const size_t end = find("]]>", 9);
            if (end == std::string_view::npos)
                malformed(QStringLiteral("a CDATA section is not closed"));
            m_text = view(9, end - 9);
            m_textIsCData = true;
            m_pos += end + 3;
            return Token::Text;
        }
        if (startsWith("<!DOCTYPE"))
            throwUnreadable(QStringLiteral("the part %1 declares a document type").arg(partName()));
        malformed(QStringLiteral("markup that is not valid"));
    }
}

XmlScanner::Token XmlScanner::startTag()
{
    // The tag ends at the first '>' outside a quoted attribute value.
    size_t i = 1;
    char quote = 0;
    for (;; ++i) {
        if (i >= m_buffer.size() - m_pos && !ensure(i + 1))
            malformed(QStringLiteral("a tag is not closed"));
        const char c = m_buffer[m_pos + i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            break;
        } else if (c == '<') {
            malformed(QStringLiteral("a tag is not closed"));
        }
    }
    std::string_view tag = view(1, i - 1);
    const bool empty = !tag.empty() && tag.back() == '/';
    if (empty)
        tag.remove_suffix(1);
    size_t nameEnd = 0;
    while (nameEnd < tag.size() && !isSpace(tag[nameEnd]))
        ++nameEnd;
    const std::string_view name = tag.substr(0, nameEnd);
    if (name.empty() || std::strchr("-.0123456789", name.front()) || name.find_first_of("\"'=&") != name.npos)
        malformed(QStringLiteral("a tag has no valid name"));
    if (m_depth == 0 && m_rootClosed)
        malformed(QStringLiteral("a second root element"));
    m_rootSeen = true;
    m_openNames.append(name);
    m_openLengths.push_back(unsigned(name.size()));
    ++m_depth;
    m_localName = localPart(name);
    m_attributes = tag.substr(nameEnd);
    m_pendingEnd = empty;
    m_pos += i + 1;
    return Token::StartElement;
}

void XmlScanner::closeElement()
{
    const size_t length = m_openLengths.back();
    m_openLengths.pop_back();
    m_openNames.erase(m_openNames.size() - length);
    if (--m_depth == 0)
        m_rootClosed = true;
}

XmlScanner::Token XmlScanner::endTag()
{
    const size_t end = find(">", 2);
    if (end == std::string_view::npos)
        malformed(QStringLiteral("a tag is not closed"));
    std::string_view name = view(2, end - 2);
    while (!name.empty() && isSpace(name.back()))
        name.remove_suffix(1);
    const std::string_view open =
        m_depth == 0 ? std::string_view()
                     : std::string_view(m_openNames).substr(m_openNames.size() - m_openLengths.back());
    if (m_depth == 0 || name != open)
        malformed(QStringLiteral("the end tag </%1> does not match its start")
                      .arg(QString::fromUtf8(name.data(), qsizetype(name.size()))));
    closeElement();
    m_localName = localPart(name);
    m_pos += end + 1;
    return Token::EndElement;
}

XmlScanner::Token XmlScanner::text()
{
    size_t end = find("<", 0);
    if (end == std::string_view::npos)
        end = m_buffer.size() - m_pos; // the end of the part is reported by the next call
    m_text = view(0, end);
    m_textIsCData = false;
    m_pos += end;
    return Token::Text;
}

std::optional<std::string_view> XmlScanner::rawAttribute(std::string_view name)
{
    std::string_view rest = m_attributes;
    for (;;) {
        while (!rest.empty() && isSpace(rest.front()))
            rest.remove_prefix(1);
        if (rest.empty())
            return std::nullopt;
        const size_t equals = rest.find('=');
        if (equals == std::string_view::npos)
            malformed(QStringLiteral("an attribute has no value"));
        std::string_view attributeName = rest.substr(0, equals);
        while (!attributeName.empty() && isSpace(attributeName.back()))
            attributeName.remove_suffix(1);
        rest.remove_prefix(equals + 1);
        while (!rest.empty() && isSpace(rest.front()))
            rest.remove_prefix(1);
        if (rest.empty() || (rest.front() != '"' && rest.front() != '\''))
            malformed(QStringLiteral("an attribute value is not quoted"));
        const size_t close = rest.find(rest.front(), 1);
        if (close == std::string_view::npos)
            malformed(QStringLiteral("an attribute value is not closed"));
        const std::string_view value = rest.substr(1, close - 1);
        rest.remove_prefix(close + 1);
        if (attributeName.empty())
            malformed(QStringLiteral("an attribute has no name"));
        if (localPart(attributeName) == name)
            return value;
    }
}

QString XmlScanner::attribute(std::string_view name)
{
    const auto raw = rawAttribute(name);
    if (!raw)
        return {};
    std::string decoded;
    decode(*raw, decoded, true);
    return QString::fromUtf8(decoded.data(), qsizetype(decoded.size()));
}

void XmlScanner::appendText(std::string &to) const
{
    if (m_textIsCData) {
        // Line ends are normalised in CDATA too, references are not decoded.
        for (size_t i = 0; i < m_text.size(); ++i) {
            if (m_text[i] != '\r')
                to += m_text[i];
            else if (i + 1 >= m_text.size() || m_text[i + 1] != '\n')
                to += '\n';
        }
        return;
    }
    decode(m_text, to, false);
}

void XmlScanner::decode(std::string_view text, std::string &to, bool attributeValue) const
{
    if (text.find_first_of(attributeValue ? "&\r\n\t" : "&\r") == std::string_view::npos) {
        to.append(text);
        return;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n')
                continue; // the '\n' that follows stands for both
            to += attributeValue ? ' ' : '\n';
            continue;
        }
        if (attributeValue && (c == '\n' || c == '\t')) {
            to += ' ';
            continue;
        }
        if (c != '&') {
            to += c;
            continue;
        }
        const size_t semicolon = text.find(';', i + 1);
        if (semicolon == std::string_view::npos)
            malformed(QStringLiteral("a reference is not closed"));
        const std::string_view name = text.substr(i + 1, semicolon - i - 1);
        i = semicolon;
        if (name == "lt")
            to += '<';
        else if (name == "gt")
            to += '>';
        else if (name == "amp")
            to += '&';
        else if (name == "quot")
            to += '"';
        else if (name == "apos")
            to += '\'';
        else if (name.size() > 1 && name.front() == '#') {
            const bool hex = name[1] == 'x';
            const std::string_view digits = name.substr(hex ? 2 : 1);
            unsigned long code = 0;
            const auto [end, error] =
                std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
            if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || code == 0 ||
                code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
                malformed(QStringLiteral("a character reference is not valid"));
            appendUtf8(to, char32_t(code));
        } else {
            malformed(QStringLiteral("the entity &%1; is not defined")
                          .arg(QString::fromUtf8(name.data(), qsizetype(name.size()))));
        }
    }
}

bool XmlScanner::findStart(std::string_view name)
{
    for (;;) {
        const Token token = next();
        if (token == Token::StartElement && nameIs(name))
            return true;
        if (token == Token::EndDocument)
            return false;
    }
}

void XmlScanner::skipElement()
{
    const size_t depth = m_depth;
    while (!(next() == Token::EndElement && m_depth < depth)) {
    }
}

void XmlScanner::appendElementText(std::string &to, std::string_view textElement,
                                   std::string_view skippedElement)
{
    const size_t depth = m_depth;
    int insideText = textElement.empty() ? 1 : 0;
    for (;;) {
        const Token token = next();
        if (token == Token::StartElement) {
            if (!skippedElement.empty() && nameIs(skippedElement))
                skipElement();
            else if (!textElement.empty() && nameIs(textElement))
                ++insideText;
        } else if (token == Token::EndElement) {
            if (m_depth < depth)
                return;
            if (!textElement.empty() && nameIs(textElement))
                --insideText;
        } else if (token == Token::Text && insideText > 0) {
            appendText(to);
        }
    }
}

} // namespace WorkbookIo
