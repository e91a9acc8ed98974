#pragma once

#include <QString>
#include <QXmlStreamReader>

#include <memory>
#include <string>

class QuaZip;
class QuaZipFile;

namespace WorkbookIo {

// An XLSX file's zip archive. Every failure throws Error with the message
// "the file is not a readable XLSX file (...)".
class ZipPackage final
{
public:
    explicit ZipPackage(const QString &path);
    ~ZipPackage();
    ZipPackage(const ZipPackage &) = delete;
    ZipPackage &operator=(const ZipPackage &) = delete;

    // Part names are compared without regard to case, as the package format asks.
    bool contains(const QString &partName) const;
    // The size the archive claims for the unpacked part (used for progress only).
    qint64 declaredSize(const QString &partName) const;

    QuaZip &zip() { return *m_zip; }

private:
    std::unique_ptr<QuaZip> m_zip;
};

[[noreturn]] void throwUnreadable(const QString &detail);

// The unpacked bytes of one part, chunk by chunk. Unpacking stops with an
// error once the part exceeds its byte limit (a zip bomb), and a damaged
// entry (checksum mismatch) is reported at its end.
class PartBytes final
{
public:
    PartBytes(ZipPackage &package, const QString &partName, qint64 byteLimit);
    ~PartBytes();
    PartBytes(const PartBytes &) = delete;
    PartBytes &operator=(const PartBytes &) = delete;

    // Appends up to maxBytes of the part to `to`; false once the part has ended.
    bool readChunk(QByteArray &to, qint64 maxBytes);
    // The same for a standard string buffer.
    bool readChunk(std::string &to, qint64 maxBytes);

    qint64 bytesUnpacked() const { return m_bytes; }
    const QString &name() const { return m_name; }

private:
    // Reads into `at` (room for maxBytes); the count read, 0 at the end.
    qint64 readInto(char *at, qint64 maxBytes);

    QString m_name;
    std::unique_ptr<QuaZipFile> m_file;
    qint64 m_byteLimit;
    qint64 m_bytes = 0;
};

// Streams one XML part of a package through QXmlStreamReader, unpacking it
// in chunks so that no part is ever held whole in memory. Unpacking stops
// with an error once the part exceeds its byte limit (a zip bomb), and a
// document type declaration is refused (entity expansion).
class XmlPart final
{
public:
    XmlPart(ZipPackage &package, const QString &partName, qint64 byteLimit);
    ~XmlPart();
    XmlPart(const XmlPart &) = delete;
    XmlPart &operator=(const XmlPart &) = delete;

    // The next token; throws Error on malformed XML or a damaged entry.
    QXmlStreamReader::TokenType next();
    QXmlStreamReader &xml() { return m_xml; }

    // Advances to the next start element whose local name is `name` at any
    // depth; false when the document ends first.
    bool findStart(QStringView name);
    // Skips the rest of the current element (called at its start).
    void skipElement();
    // The concatenated character data inside the current element (called at
    // its start), leaving the reader at its end element. Only text inside
    // child elements named `textElement` counts when given (shared and inline
    // strings keep their text in <t>, and phonetic runs <rPh> are left out).
    QString collectText(QStringView textElement = {}, QStringView skippedElement = {});
    // The same, appended to text (whose capacity a caller can reuse).
    void appendText(QString &text, QStringView textElement = {}, QStringView skippedElement = {});

    qint64 bytesUnpacked() const { return m_bytes.bytesUnpacked(); }
    const QString &name() const { return m_bytes.name(); }

private:
    void feed();

    PartBytes m_bytes;
    QXmlStreamReader m_xml;
    bool m_inputEnded = false;
};

} // namespace WorkbookIo
