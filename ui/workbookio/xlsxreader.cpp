#include "workbookio/xlsxreader.h"

#include "workbookio/cellreference.h"
#include "workbookio/sharedformula.h"
#include "workbookio/xmlscanner.h"
#include "workbookio/zippackage.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QTimeZone>

#include <charconv>
#include <cmath>

namespace WorkbookIo {

namespace {

// Limits on what one part may unpack to (bytes), below the caller's limit.
// Worksheets are streamed and may be large; the shared strings are held in
// memory, and the other parts are small.
constexpr qint64 SharedStringsByteLimit = qint64(256) * 1024 * 1024;
constexpr qint64 SmallPartByteLimit = qint64(16) * 1024 * 1024;
constexpr int CellsBetweenProgressReports = 8192;

struct Relationship
{
    QString type;   // the full type URI
    QString target; // part name inside the package, without a leading "/"
};

struct SheetEntry
{
    QString name;
    QString partName;
};

struct WorkbookParts
{
    QList<SheetEntry> sheets;
    QString sharedStrings;
    bool date1904 = false;
};

bool typeIs(const QString &type, QStringView last)
{
    return type.endsWith(QLatin1Char('/') + last.toString());
}

// "xl/worksheets/../sharedStrings.xml" → "xl/sharedStrings.xml"
QString normalisedPartName(const QString &name)
{
    QStringList kept;
    for (const QString &segment : name.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (segment == QLatin1String(".."))
            kept.isEmpty() ? void() : kept.removeLast();
        else if (segment != QLatin1String("."))
            kept << segment;
    }
    return kept.join(QLatin1Char('/'));
}

QString relationshipsPartOf(const QString &partName)
{
    if (partName == QLatin1String("/"))
        return QStringLiteral("_rels/.rels");
    const qsizetype slash = partName.lastIndexOf(QLatin1Char('/'));
    return partName.left(slash + 1) + QStringLiteral("_rels/") + partName.mid(slash + 1) +
           QStringLiteral(".rels");
}

QHash<QString, Relationship> readRelationships(ZipPackage &package, const QString &sourcePart,
                                               qint64 byteLimit)
{
    QHash<QString, Relationship> relationships;
    const QString relsName = relationshipsPartOf(sourcePart);
    if (!package.contains(relsName))
        return relationships;
    const QString base = sourcePart.left(sourcePart.lastIndexOf(QLatin1Char('/')) + 1);
    XmlPart part(package, relsName, std::min(byteLimit, SmallPartByteLimit));
    while (part.findStart(u"Relationship")) {
        const QXmlStreamAttributes attributes = part.xml().attributes();
        if (attributes.value(QLatin1StringView("TargetMode")) == u"External")
            continue;
        const QString target = attributes.value(QLatin1StringView("Target")).toString();
        const QString resolved = target.startsWith(QLatin1Char('/')) ? target : base + target;
        relationships.insert(
            attributes.value(QLatin1StringView("Id")).toString(),
            {attributes.value(QLatin1StringView("Type")).toString(), normalisedPartName(resolved)});
    }
    return relationships;
}

QString officeDocumentPart(ZipPackage &package, qint64 byteLimit)
{
    const auto relationships = readRelationships(package, QStringLiteral("/"), byteLimit);
    for (const Relationship &relationship : relationships)
        if (typeIs(relationship.type, u"officeDocument"))
            return relationship.target;
    return QStringLiteral("xl/workbook.xml");
}

// The relationship id of a <sheet>: the attribute "id" in the relationships
// namespace. Parts are read without namespace processing (a measurable share
// of the reading time), so the attribute is also recognised by its prefix.
QString sheetRelationshipId(const QXmlStreamAttributes &attributes)
{
    for (const QXmlStreamAttribute &attribute : attributes)
        if ((attribute.name() == u"id" && attribute.namespaceUri().endsWith(u"/relationships")) ||
            attribute.qualifiedName().endsWith(u":id"))
            return attribute.value().toString();
    return {};
}

bool isTrue(QStringView text)
{
    return text == u"1" || text == u"true";
}

WorkbookParts readWorkbookPart(ZipPackage &package, qint64 byteLimit)
{
    const QString workbookName = officeDocumentPart(package, byteLimit);
    if (!package.contains(workbookName))
        throwUnreadable(QStringLiteral("the workbook part %1 is missing").arg(workbookName));
    const auto relationships = readRelationships(package, workbookName, byteLimit);

    WorkbookParts parts;
    for (const Relationship &relationship : relationships)
        if (typeIs(relationship.type, u"sharedStrings"))
            parts.sharedStrings = relationship.target;

    XmlPart part(package, workbookName, std::min(byteLimit, SmallPartByteLimit));
    while (part.next() != QXmlStreamReader::EndDocument) {
        if (!part.xml().isStartElement())
            continue;
        const QXmlStreamAttributes attributes = part.xml().attributes();
        if (part.xml().name() == u"workbookPr") {
            parts.date1904 = isTrue(attributes.value(QLatin1StringView("date1904")));
        } else if (part.xml().name() == u"sheet") {
            const QString id = sheetRelationshipId(attributes);
            const QString name = attributes.value(QLatin1StringView("name")).toString();
            const auto found = relationships.constFind(id);
            if (found == relationships.cend())
                throwUnreadable(QStringLiteral("the sheet '%1' has no part").arg(name));
            if (typeIs(found->type, u"worksheet"))
                parts.sheets.append({name, found->target});
        }
    }
    if (parts.sheets.isEmpty())
        throwUnreadable(QStringLiteral("it holds no worksheet"));
    return parts;
}

// progress gets the bytes unpacked so far now and then.
QList<QString> readSharedStrings(ZipPackage &package, const QString &partName, qint64 byteLimit,
                                 const std::function<void(qint64)> &progress)
{
    QList<QString> strings;
    if (partName.isEmpty() || !package.contains(partName))
        return strings;
    XmlPart part(package, partName, std::min(byteLimit, SharedStringsByteLimit));
    while (part.findStart(u"si")) {
        strings.append(decodeXmlStringEscapes(part.collectText(u"t", u"rPh")));
        if (strings.size() % CellsBetweenProgressReports == 0)
            progress(part.bytesUnpacked());
    }
    return strings;
}

// Days since the workbook's epoch of an ISO 8601 date or date and time.
std::optional<double> serialOfIsoDate(const QString &text, bool date1904)
{
    QDateTime moment = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!moment.isValid()) {
        const QDate date = QDate::fromString(text, Qt::ISODate);
        if (!date.isValid())
            return std::nullopt;
        moment = QDateTime(date, QTime(0, 0), QTimeZone::utc());
    }
    moment.setTimeZone(QTimeZone::utc());
    const QDateTime epoch(date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30), QTime(0, 0), QTimeZone::utc());
    return double(epoch.msecsTo(moment)) / 86'400'000.0;
}

bool isAsciiSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isAsciiSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isAsciiSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

QString utf8Text(std::string_view bytes)
{
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

// A whole number with nothing else but surrounding spaces, or nothing.
template <typename Number> std::optional<Number> wholeNumber(std::string_view text)
{
    text = trimmed(text);
    if (text.size() > 1 && text.front() == '+' && text[1] != '-')
        text.remove_prefix(1);
    Number value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// A stored number; spaces anywhere in it are ignored.
std::optional<double> parseStoredNumber(std::string_view text)
{
    char buffer[64];
    size_t n = 0;
    for (const char c : text) {
        if (isAsciiSpace(c) || c == '\f' || c == '\v')
            continue;
        if (static_cast<unsigned char>(c) > 127 || n == sizeof buffer)
            return std::nullopt;
        buffer[n++] = c;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(buffer, buffer + n, value);
    if (error != std::errc() || end != buffer + n || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// A cell's t attribute.
enum class ValueType { Number, SharedString, Text, Boolean, Error, Date };

ValueType valueType(std::string_view t)
{
    if (t == "s")
        return ValueType::SharedString;
    if (t == "str" || t == "inlineStr")
        return ValueType::Text;
    if (t == "b")
        return ValueType::Boolean;
    if (t == "e")
        return ValueType::Error;
    if (t == "d")
        return ValueType::Date;
    return ValueType::Number;
}

struct SharedFormula
{
    int row = 0;
    int col = 0;
    QString text;
};

// Reads the cells of a worksheet's <sheetData> with the byte scanner: this is
// where nearly all of a large workbook's reading time goes.
class WorksheetReader final
{
public:
    WorksheetReader(XmlScanner &xml, const QList<QString> &sharedStrings, bool date1904, CellSink &sink,
                    const ReadOptions &options, std::function<void()> progress)
        : m_xml(xml), m_sharedStrings(sharedStrings), m_date1904(date1904), m_sink(sink), m_options(options),
          m_progress(std::move(progress))
    {
    }

    void read()
    {
        if (!m_xml.findStart("sheetData"))
            return;
        const int depth = m_xml.depth();
        for (;;) {
            const auto token = m_xml.next();
            if (token == XmlScanner::Token::EndElement && m_xml.depth() < depth)
                return;
            if (token != XmlScanner::Token::StartElement)
                continue;
            if (m_xml.nameIs("row"))
                beginRow();
            else if (m_xml.nameIs("c"))
                readCell();
            else
                m_xml.skipElement();
        }
    }

private:
    [[noreturn]] void fail(const QString &what) const
    {
        throwUnreadable(QStringLiteral("%1 in %2").arg(what, m_xml.partName()));
    }

    void beginRow()
    {
        const std::string_view r = m_xml.rawAttribute("r").value_or(std::string_view());
        if (r.empty()) {
            ++m_row;
        } else {
            const auto number = wholeNumber<int>(r);
            if (!number || *number < 1 || *number > MaxFileRows)
                fail(QStringLiteral("the row number '%1' is out of range").arg(utf8Text(r)));
            m_row = *number - 1;
        }
        m_nextCol = 0;
    }

    void readCell()
    {
        int row = m_row < 0 ? 0 : m_row;
        int col = m_nextCol;
        if (const auto r = m_xml.rawAttribute("r"); r && !r->empty()) {
            const auto address = parseCellAddress(*r);
            if (!address)
                fail(QStringLiteral("the cell reference '%1' is not valid").arg(utf8Text(*r)));
            row = address->row;
            col = address->col;
        } else if (col >= MaxFileColumns) {
            fail(QStringLiteral("row %1 has more than %2 cells").arg(row + 1).arg(MaxFileColumns));
        }
        m_row = row;
        m_nextCol = col + 1;
        const ValueType type = valueType(m_xml.rawAttribute("t").value_or(std::string_view()));

        QString formula;
        // The stored value's bytes go into a buffer whose capacity is kept
        // from cell to cell.
        m_stored.clear();
        bool hasStored = false;
        const int depth = m_xml.depth();
        for (;;) {
            const auto token = m_xml.next();
            if (token == XmlScanner::Token::EndElement && m_xml.depth() < depth)
                break;
            if (token != XmlScanner::Token::StartElement)
                continue;
            if (m_xml.nameIs("f")) {
                formula = readFormula(row, col);
            } else if (m_xml.nameIs("v")) {
                m_xml.appendElementText(m_stored);
                hasStored = true;
            } else if (m_xml.nameIs("is")) {
                m_xml.appendElementText(m_stored, "t", "rPh");
                hasStored = true;
            } else {
                m_xml.skipElement();
            }
        }

        if (++m_cellsSinceReport == CellsBetweenProgressReports) {
            m_cellsSinceReport = 0;
            m_progress();
        }
        if (!m_options.keeps(row, col))
            return;
        if (hasStored && type == ValueType::SharedString && !sharedString(m_stored)) {
            m_sink.unreadableCell(row, col);
            return;
        }
        const CellValue value = hasStored ? storedValue(type, m_stored, row, col) : CellValue{};
        if (formula.isEmpty() && value.kind == CellValue::Kind::Empty)
            return;
        m_sink.cell(row, col, formula, value);
    }

    QString readFormula(int row, int col)
    {
        const bool shared = m_xml.rawAttribute("t") == std::string_view("shared");
        const QString index = m_xml.attribute("si");
        m_formulaBytes.clear();
        m_xml.appendElementText(m_formulaBytes);
        QString text = utf8Text(m_formulaBytes);
        if (!shared)
            return text;
        if (!text.isEmpty()) {
            m_sharedFormulas.insert(index, {row, col, text});
            return text;
        }
        const auto master = m_sharedFormulas.constFind(index);
        if (master == m_sharedFormulas.cend())
            fail(QStringLiteral("the cell %1 uses shared formula %2, which is not defined")
                     .arg(cellAddressText(row, col), index));
        return shiftFormula(master->text, row - master->row, col - master->col);
    }

    // The shared string a cell's value names, when it exists.
    const QString *sharedString(std::string_view stored) const
    {
        const auto index = wholeNumber<qint64>(stored);
        return index && *index >= 0 && *index < m_sharedStrings.size() ? &m_sharedStrings[*index] : nullptr;
    }

    CellValue storedValue(ValueType type, std::string_view stored, int row, int col) const
    {
        if (type == ValueType::SharedString)
            return CellValue::ofText(*sharedString(stored));
        if (type == ValueType::Text)
            return CellValue::ofText(decodeXmlStringEscapes(utf8Text(stored)));
        if (type == ValueType::Error)
            return CellValue::ofText(utf8Text(stored));
        if (type == ValueType::Boolean)
            return CellValue::ofBoolean(stored == "1" || stored == "true");
        if (type == ValueType::Date) {
            const auto serial = serialOfIsoDate(utf8Text(stored), m_date1904);
            if (!serial)
                fail(QStringLiteral("the cell %1 holds the date '%2', which is not valid")
                         .arg(cellAddressText(row, col), utf8Text(stored)));
            return CellValue::ofNumber(*serial);
        }
        if (stored.empty())
            return {};
        const auto number = parseStoredNumber(stored);
        if (!number)
            fail(QStringLiteral("the cell %1 holds '%2', which is not a number")
                     .arg(cellAddressText(row, col), utf8Text(stored)));
        return CellValue::ofNumber(*number);
    }

    XmlScanner &m_xml;
    const QList<QString> &m_sharedStrings;
    bool m_date1904;
    CellSink &m_sink;
    const ReadOptions &m_options;
    std::function<void()> m_progress;
    QHash<QString, SharedFormula> m_sharedFormulas;
    std::string m_stored;
    std::string m_formulaBytes;
    int m_row = -1;
    int m_nextCol = 0;
    int m_cellsSinceReport = 0;
};

} // namespace

QString decodeXmlStringEscapes(const QString &text)
{
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
            bool ok = false;
            const ushort code = QStringView(text).sliced(i + 2, 4).toUShort(&ok, 16);
            if (ok) {
                out += QChar(code);
                i += 7;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

void readXlsx(const QString &path, CellSink &sink, const ReadOptions &options)
{
    ZipPackage package(path);
    const WorkbookParts parts = readWorkbookPart(package, options.partByteLimit);

    // Progress is the share of the shared strings' and the worksheets' bytes unpacked.
    QList<qint64> sheetBytes;
    qint64 totalBytes = parts.sharedStrings.isEmpty() ? 0 : package.declaredSize(parts.sharedStrings);
    qint64 doneBytes = 0;
    for (const SheetEntry &sheet : parts.sheets)
        totalBytes += sheetBytes.emplaceBack(std::max<qint64>(1, package.declaredSize(sheet.partName)));
    reportProgress(options.progress, 0);

    const QList<QString> sharedStrings =
        readSharedStrings(package, parts.sharedStrings, options.partByteLimit, [&](qint64 bytes) {
            reportProgress(options.progress, std::min(1.0, double(bytes) / double(totalBytes)));
        });
    if (!parts.sharedStrings.isEmpty())
        doneBytes = package.declaredSize(parts.sharedStrings);

    for (qsizetype i = 0; i < parts.sheets.size(); ++i) {
        const SheetEntry &sheet = parts.sheets[i];
        sink.beginSheet(sheet.name);
        PartBytes bytes(package, sheet.partName, options.partByteLimit);
        XmlScanner xml(bytes);
        const auto progress = [&] {
            reportProgress(options.progress,
                           std::min(1.0, double(doneBytes + xml.bytesUnpacked()) / double(totalBytes)));
        };
        WorksheetReader(xml, sharedStrings, parts.date1904, sink, options, progress).read();
        doneBytes += sheetBytes[i];
        reportProgress(options.progress, std::min(1.0, double(doneBytes) / double(totalBytes)));
    }
}

} // namespace WorkbookIo
