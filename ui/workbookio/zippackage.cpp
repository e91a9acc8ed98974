#include "workbookio/zippackage.h"

#include "workbookio/workbookerror.h"

#include <quazip.h>
#include <quazipfile.h>
#include <quazipfileinfo.h>

namespace WorkbookIo {

namespace {

constexpr qint64 ChunkBytes = 256 * 1024;

bool selectPart(QuaZip &zip, const QString &partName)
{
    return zip.setCurrentFile(partName, QuaZip::csInsensitive);
}

} // namespace

void throwUnreadable(const QString &detail)
{
    throw Error(QStringLiteral("the file is not a readable XLSX file (%1)").arg(detail));
}

ZipPackage::ZipPackage(const QString &path) : m_zip(std::make_unique<QuaZip>(path))
{
    if (!m_zip->open(QuaZip::mdUnzip))
        throwUnreadable(QStringLiteral("it is not a zip archive, or the archive is damaged"));
}

ZipPackage::~ZipPackage() = default;

bool ZipPackage::contains(const QString &partName) const
{
    return selectPart(*m_zip, partName);
}

qint64 ZipPackage::declaredSize(const QString &partName) const
{
    QuaZipFileInfo64 info;
    if (!selectPart(*m_zip, partName) || !m_zip->getCurrentFileInfo(&info))
        return 0;
    return qint64(info.uncompressedSize);
}

PartBytes::PartBytes(ZipPackage &package, const QString &partName, qint64 byteLimit)
    : m_name(partName), m_byteLimit(byteLimit)
{
    if (!selectPart(package.zip(), partName))
        throwUnreadable(QStringLiteral("the part %1 is missing").arg(partName));
    m_file = std::make_unique<QuaZipFile>(&package.zip());
    if (!m_file->open(QIODevice::ReadOnly))
        throwUnreadable(QStringLiteral("the part %1 cannot be unpacked").arg(partName));
}

PartBytes::~PartBytes()
{
    if (m_file->isOpen())
        m_file->close();
}

qint64 PartBytes::readInto(char *at, qint64 maxBytes)
{
    if (!m_file->isOpen())
        return 0;
    const qint64 got = m_file->read(at, maxBytes);
    if (got < 0)
        throwUnreadable(QStringLiteral("the part %1 is damaged").arg(m_name));
    if (got == 0) {
        m_file->close();
        if (m_file->getZipError() != UNZ_OK)
            throwUnreadable(QStringLiteral("the part %1 is damaged (checksum mismatch)").arg(m_name));
        return 0;
    }
    m_bytes += got;
    if (m_bytes > m_byteLimit)
        throwUnreadable(QStringLiteral("the part %1 unpacks to more than %2 MB")
                            .arg(m_name)
                            .arg(m_byteLimit / (1024 * 1024)));
    return got;
}

bool PartBytes::readChunk(QByteArray &to, qint64 maxBytes)
{
    const qsizetype before = to.size();
    to.resize(before + maxBytes);
    const qint64 got = readInto(to.data() + before, maxBytes);
    to.resize(before + std::max<qint64>(got, 0));
    return got > 0;
}

bool PartBytes::readChunk(std::string &to, qint64 maxBytes)
{
    const size_t before = to.size();
    to.resize(before + size_t(maxBytes));
    const qint64 got = readInto(to.data() + before, maxBytes);
    to.resize(before + size_t(std::max<qint64>(got, 0)));
    return got > 0;
}

XmlPart::XmlPart(ZipPackage &package, const QString &partName, qint64 byteLimit)
    : m_bytes(package, partName, byteLimit)
{
    // Elements are matched by their local names; resolving namespaces would
    // only cost time.
    m_xml.setNamespaceProcessing(false);
}

XmlPart::~XmlPart() = default;

void XmlPart::feed()
{
    QByteArray chunk;
    if (!m_bytes.readChunk(chunk, ChunkBytes)) {
        m_inputEnded = true;
        return;
    }
    m_xml.addData(chunk);
}

QXmlStreamReader::TokenType XmlPart::next()
{
    for (;;) {
        const QXmlStreamReader::TokenType token = m_xml.readNext();
        if (token == QXmlStreamReader::DTD)
            throwUnreadable(QStringLiteral("the part %1 declares a document type").arg(name()));
        if (token != QXmlStreamReader::Invalid)
            return token;
        if (m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError && !m_inputEnded) {
            feed();
            continue;
        }
        throwUnreadable(QStringLiteral("the part %1 is not well-formed XML: %2 at line %3")
                            .arg(name(), m_xml.errorString())
                            .arg(m_xml.lineNumber()));
    }
}

bool XmlPart::findStart(QStringView name)
{
    for (;;) {
        const auto token = next();
        if (token == QXmlStreamReader::StartElement && m_xml.name() == name)
            return true;
        if (token == QXmlStreamReader::EndDocument)
            return false;
    }
}

void XmlPart::skipElement()
{
    int depth = 1;
    while (depth > 0) {
        const auto token = next();
        if (token == QXmlStreamReader::StartElement)
            ++depth;
        else if (token == QXmlStreamReader::EndElement)
            --depth;
    }
}

QString XmlPart::collectText(QStringView textElement, QStringView skippedElement)
{
    QString text;
    appendText(text, textElement, skippedElement);
    return text;
}

void XmlPart::appendText(QString &text, QStringView textElement, QStringView skippedElement)
{
    int depth = 1;
    int insideText = textElement.isEmpty() ? 1 : 0;
    while (depth > 0) {
        const auto token = next();
        if (token == QXmlStreamReader::StartElement) {
            if (!skippedElement.isEmpty() && m_xml.name() == skippedElement) {
                skipElement();
                continue;
            }
            ++depth;
            if (!textElement.isEmpty() && m_xml.name() == textElement)
                ++insideText;
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
            if (depth > 0 && !textElement.isEmpty() && m_xml.name() == textElement)
                --insideText;
        } else if (token == QXmlStreamReader::Characters && insideText > 0) {
            text += m_xml.text();
        }
    }
}

} // namespace WorkbookIo
