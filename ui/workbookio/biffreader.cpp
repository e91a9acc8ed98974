#include "workbookio/biffreader.h"

#include <QList>

#include <cstring>
#include <iconv.h>

namespace WorkbookIo {

namespace {

// Record types, as the file format names them.
enum Record : quint16 {
    Formula = 0x0006,
    Eof = 0x000A,
    FilePass = 0x002F,
    Continue = 0x003C,
    CodePage = 0x0042,
    BoundSheet = 0x0085,
    MulRk = 0x00BD,
    RString = 0x00D6,
    Sst = 0x00FC,
    LabelSst = 0x00FD,
    Number = 0x0203,
    Label = 0x0204,
    BoolErr = 0x0205,
    String = 0x0207,
    Rk = 0x027E,
    Bof = 0x0809,
};

constexpr quint16 Biff8 = 0x0600;
constexpr quint16 WorksheetSubstream = 0x0010;
constexpr quint16 CodePageUtf16 = 1200;
constexpr int RecordsBetweenProgressReports = 8192;

[[noreturn]] void throwDamaged(const QString &what)
{
    throw Error(QStringLiteral("the file is not a readable XLS file (%1)").arg(what));
}

quint16 u16(const char *p)
{
    return quint16(quint8(p[0]) | quint8(p[1]) << 8);
}

quint32 u32(const char *p)
{
    return quint32(u16(p)) | quint32(u16(p + 2)) << 16;
}

double f64(const char *p)
{
    quint64 bits = quint64(u32(p)) | quint64(u32(p + 4)) << 32;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// A number packed into 30 bits: an integer or the high bits of a double,
// either possibly divided by 100.
double rkValue(quint32 rk)
{
    double value;
    if (rk & 0x02) {
        value = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return rk & 0x01 ? value / 100 : value;
}

QString errorText(quint8 code)
{
    switch (code) {
    case 0x00:
        return QStringLiteral("#NULL!");
    case 0x07:
        return QStringLiteral("#DIV/0!");
    case 0x0F:
        return QStringLiteral("#VALUE!");
    case 0x17:
        return QStringLiteral("#REF!");
    case 0x1D:
        return QStringLiteral("#NAME?");
    case 0x24:
        return QStringLiteral("#NUM!");
    case 0x2A:
        return QStringLiteral("#N/A");
    default:
        return QStringLiteral("#N/A");
    }
}

struct RecordView
{
    quint16 type = 0;
    qsizetype offset = 0; // of the record's data in the stream
    qsizetype size = 0;
};

// Walks the records of the stream from a position, each checked to lie
// inside the stream.
class RecordCursor
{
public:
    RecordCursor(const QByteArray &stream, qsizetype position) : m_stream(stream), m_position(position) {}

    bool next(RecordView &record)
    {
        if (m_position + 4 > m_stream.size())
            return false;
        const char *head = m_stream.constData() + m_position;
        record.type = u16(head);
        record.size = u16(head + 2);
        record.offset = m_position + 4;
        if (record.offset + record.size > m_stream.size())
            throwDamaged(QStringLiteral("a record runs past the end of the workbook"));
        m_position = record.offset + record.size;
        return true;
    }

    // The type of the record after the current one, or 0 at the end.
    quint16 peekType() const
    {
        return m_position + 4 <= m_stream.size() ? u16(m_stream.constData() + m_position) : 0;
    }

private:
    const QByteArray &m_stream;
    qsizetype m_position;
};

// Reads the strings of a record that may continue over CONTINUE records:
// the data of the record and of each CONTINUE after it are joined, and at
// every joint inside a string's characters one option byte restarts the
// characters' width.
class ContinuedReader
{
public:
    ContinuedReader(const QByteArray &stream, const RecordView &first, RecordCursor &cursor)
        : m_stream(stream)
    {
        m_pieces.append(first);
        while (cursor.peekType() == Continue) {
            RecordView more;
            cursor.next(more);
            m_pieces.append(more);
        }
    }

    bool atEnd() const { return m_piece >= m_pieces.size(); }

    // The bytes left in the current piece, stepping to the next piece when
    // this one is used up.
    qsizetype leftInPiece()
    {
        while (m_piece < m_pieces.size() && m_used == m_pieces[m_piece].size) {
            ++m_piece;
            m_used = 0;
        }
        return m_piece < m_pieces.size() ? m_pieces[m_piece].size - m_used : 0;
    }

    const char *take(qsizetype count)
    {
        if (leftInPiece() < count)
            throwDamaged(QStringLiteral("a text runs past the end of its record"));
        const char *data = m_stream.constData() + m_pieces[m_piece].offset + m_used;
        m_used += count;
        return data;
    }

    quint8 byte() { return quint8(*take(1)); }
    quint16 word() { return u16(take(2)); }
    quint32 dword() { return u32(take(4)); }

    void skip(qint64 count)
    {
        while (count > 0) {
            const qsizetype here = std::min<qint64>(count, leftInPiece());
            if (here == 0)
                throwDamaged(QStringLiteral("a text runs past the end of its record"));
            take(here);
            count -= here;
        }
    }

    // A BIFF8 string: count, option byte, [runs], [extension], characters,
    // then the runs' and extension's bytes.
    QString unicodeString(qsizetype count)
    {
        quint8 options = byte();
        const quint16 runs = options & 0x08 ? word() : 0;
        const quint32 extension = options & 0x04 ? dword() : 0;
        QString text;
        text.reserve(count);
        qsizetype piece = m_piece;
        while (text.size() < count) {
            qsizetype available = leftInPiece();
            if (available == 0)
                throwDamaged(QStringLiteral("a text runs past the end of its record"));
            if (m_piece != piece) {
                options = byte(); // the joint's option byte
                piece = m_piece;
                available = leftInPiece();
            }
            const bool wide = options & 0x01;
            const qsizetype chars = std::min<qsizetype>(count - text.size(), available / (wide ? 2 : 1));
            if (chars == 0)
                throwDamaged(QStringLiteral("a text runs past the end of its record"));
            const char *data = take(chars * (wide ? 2 : 1));
            if (wide)
                for (qsizetype i = 0; i < chars; ++i)
                    text.append(QChar(u16(data + 2 * i)));
            else
                text.append(QLatin1StringView(data, chars));
        }
        skip(qint64(runs) * 4 + extension);
        return text;
    }

private:
    const QByteArray &m_stream;
    QList<RecordView> m_pieces;
    qsizetype m_piece = 0;
    qsizetype m_used = 0;
};

// Byte texts of Excel 5/95 files, in the workbook's code page.
class CodePageDecoder
{
public:
    ~CodePageDecoder()
    {
        if (m_iconv != iconv_t(-1))
            iconv_close(m_iconv);
    }

    void setCodePage(quint16 page)
    {
        if (m_iconv != iconv_t(-1))
            iconv_close(m_iconv);
        m_iconv = iconv_t(-1);
        // 1252 is the default; 367 is plain ASCII, 32768/10000 Mac Roman.
        QByteArray name = "CP" + QByteArray::number(page);
        if (page == 367)
            name = "ASCII";
        else if (page == 10000 || page == 32768)
            name = "MACINTOSH";
        else if (page == 65001)
            name = "UTF-8";
        m_iconv = iconv_open("UTF-16LE", name.constData());
    }

    QString decode(const char *data, qsizetype size) const
    {
        if (m_iconv == iconv_t(-1))
            return QString::fromLatin1(data, size);
        iconv(m_iconv, nullptr, nullptr, nullptr, nullptr);
        QByteArray out(size * 4 + 4, Qt::Uninitialized);
        char *in = const_cast<char *>(data);
        size_t inLeft = size_t(size);
        char *outPtr = out.data();
        size_t outLeft = size_t(out.size());
        while (inLeft > 0) {
            if (iconv(m_iconv, &in, &inLeft, &outPtr, &outLeft) != size_t(-1))
                break;
            // A byte the code page does not define becomes U+FFFD.
            if (outLeft < 2)
                break;
            *outPtr++ = char(0xFD);
            *outPtr++ = char(0xFF);
            outLeft -= 2;
            ++in;
            --inLeft;
        }
        return QString(reinterpret_cast<const QChar *>(out.constData()),
                       (out.size() - qsizetype(outLeft)) / 2);
    }

private:
    iconv_t m_iconv = iconv_t(-1);
};

struct SheetEntry
{
    QString name;
    quint32 offset = 0;
};

class BiffReader
{
public:
    BiffReader(const QByteArray &stream, CellSink &sink, const ReadOptions &options)
        : m_stream(stream), m_sink(sink), m_options(options)
    {
        m_decoder.setCodePage(1252);
    }

    void read()
    {
        readGlobals();
        if (m_sheets.isEmpty())
            throwDamaged(QStringLiteral("it holds no worksheet"));
        reportProgress(m_options.progress, 0);
        for (qsizetype i = 0; i < m_sheets.size(); ++i) {
            m_sink.beginSheet(m_sheets[i].name);
            readSheet(m_sheets[i].offset, i);
            reportProgress(m_options.progress, double(i + 1) / m_sheets.size());
        }
    }

private:
    const char *data(const RecordView &record) const { return m_stream.constData() + record.offset; }

    void need(const RecordView &record, qsizetype size) const
    {
        if (record.size < size)
            throwDamaged(QStringLiteral("a record is shorter than its kind"));
    }

    void readGlobals()
    {
        RecordCursor cursor(m_stream, 0);
        RecordView record;
        if (!cursor.next(record) || record.type != Bof || record.size < 4)
            throwDamaged(QStringLiteral("the workbook does not begin as one"));
        const quint16 version = u16(data(record));
        if (version != Biff8 && version != 0x0500)
            throwDamaged(QStringLiteral("it is written in a format older than Excel 5"));
        m_biff8 = version == Biff8;
        while (cursor.next(record)) {
            switch (record.type) {
            case Eof:
                return;
            case FilePass:
                throwDamaged(QStringLiteral("it is protected by a password"));
            case CodePage:
                need(record, 2);
                m_codePage = u16(data(record));
                if (m_codePage != CodePageUtf16)
                    m_decoder.setCodePage(m_codePage);
                break;
            case BoundSheet:
                readBoundSheet(record);
                break;
            case Sst: {
                ContinuedReader reader(m_stream, record, cursor);
                readSharedStrings(reader);
                break;
            }
            default:
                break;
            }
        }
    }

    void readBoundSheet(const RecordView &record)
    {
        need(record, 8);
        const char *p = data(record);
        const quint8 kind = quint8(p[5]);
        if (kind != 0) // charts, macro sheets and modules hold no cells
            return;
        const qsizetype length = quint8(p[6]);
        QString name;
        if (m_biff8) {
            need(record, 8 + length * (p[7] & 0x01 ? 2 : 1));
            name = p[7] & 0x01 ? wideText(p + 8, length) : QString::fromLatin1(p + 8, length);
        } else {
            need(record, 7 + length);
            name = byteText(p + 7, length);
        }
        m_sheets.append({name, u32(p)});
    }

    void readSharedStrings(ContinuedReader &reader)
    {
        if (reader.leftInPiece() < 8)
            throwDamaged(QStringLiteral("the shared string table is damaged"));
        reader.skip(4);
        const quint32 unique = reader.dword();
        // The count is the writer's word; the strings must also be there.
        m_strings.reserve(std::min<quint32>(unique, 1u << 20));
        for (quint32 i = 0; i < unique && reader.leftInPiece() > 0; ++i)
            m_strings.append(reader.unicodeString(reader.word()));
    }

    QString wideText(const char *p, qsizetype length) const
    {
        QString text(length, Qt::Uninitialized);
        for (qsizetype i = 0; i < length; ++i)
            text[i] = QChar(u16(p + 2 * i));
        return text;
    }

    QString byteText(const char *p, qsizetype length) const
    {
        if (m_codePage == CodePageUtf16)
            return QString::fromLatin1(p, length);
        return m_decoder.decode(p, length);
    }

    // A LABEL or STRING text: a 16-bit count, then (BIFF8) the option byte
    // and characters, or (BIFF5) the code page's bytes.
    QString labelText(const RecordView &record, qsizetype at, RecordCursor &cursor)
    {
        if (m_biff8) {
            ContinuedReader reader(m_stream, record, cursor);
            reader.skip(at);
            return reader.unicodeString(reader.word());
        }
        need(record, at + 2);
        const qsizetype length = u16(data(record) + at);
        need(record, at + 2 + length);
        return byteText(data(record) + at + 2, length);
    }

    void put(quint16 row, quint16 col, const CellValue &value)
    {
        if (m_options.keeps(row, col) && value.kind != CellValue::Kind::Empty)
            m_sink.cell(row, col, QString(), value);
    }

    void readSheet(quint32 offset, qsizetype index)
    {
        RecordCursor cursor(m_stream, offset);
        RecordView record;
        if (!cursor.next(record) || record.type != Bof || record.size < 4)
            throwDamaged(QStringLiteral("the sheet '%1' does not begin as one").arg(m_sheets[index].name));
        int records = 0;
        while (cursor.next(record)) {
            if (++records == RecordsBetweenProgressReports) {
                records = 0;
                reportProgress(m_options.progress,
                               (index + double(record.offset - offset) / (m_stream.size() - offset)) /
                                   m_sheets.size());
            }
            const char *p = data(record);
            switch (record.type) {
            case Eof:
                return;
            case Bof:
                skipSubstream(cursor); // an embedded chart
                break;
            case Number:
                need(record, 14);
                put(u16(p), u16(p + 2), CellValue::ofNumber(f64(p + 6)));
                break;
            case Rk:
                need(record, 10);
                put(u16(p), u16(p + 2), CellValue::ofNumber(rkValue(u32(p + 6))));
                break;
            case MulRk: {
                need(record, 6);
                const quint16 row = u16(p);
                const quint16 first = u16(p + 2);
                const qsizetype count = (record.size - 6) / 6;
                for (qsizetype i = 0; i < count; ++i)
                    put(row, quint16(first + i), CellValue::ofNumber(rkValue(u32(p + 4 + 6 * i + 2))));
                break;
            }
            case LabelSst: {
                need(record, 10);
                const quint32 at = u32(p + 6);
                if (at < quint32(m_strings.size()))
                    put(u16(p), u16(p + 2), CellValue::ofText(m_strings[at]));
                else if (m_options.keeps(u16(p), u16(p + 2)))
                    m_sink.unreadableCell(u16(p), u16(p + 2));
                break;
            }
            case Label:
            case RString:
                need(record, 6);
                put(u16(p), u16(p + 2), CellValue::ofText(labelText(record, 6, cursor)));
                break;
            case BoolErr:
                need(record, 8);
                put(u16(p), u16(p + 2),
                    p[7] ? CellValue::ofText(errorText(quint8(p[6]))) : CellValue::ofBoolean(p[6] != 0));
                break;
            case Formula:
                need(record, 20);
                readFormulaResult(record, cursor);
                break;
            default:
                break;
            }
        }
    }

    // A formula's stored result: a number, or a marker for a boolean, an
    // error, an empty text or a text in the STRING record that follows.
    void readFormulaResult(const RecordView &record, RecordCursor &cursor)
    {
        const char *p = data(record);
        const quint16 row = u16(p);
        const quint16 col = u16(p + 2);
        const char *result = p + 6;
        if (u16(result + 6) != 0xFFFF) {
            put(row, col, CellValue::ofNumber(f64(result)));
            return;
        }
        switch (quint8(result[0])) {
        case 0: { // the text follows in a STRING record
            RecordView text;
            while (cursor.peekType() != String && cursor.peekType() != 0 && !isCell(cursor.peekType()))
                cursor.next(text); // shared formula and array records come first
            if (cursor.peekType() != String)
                return;
            cursor.next(text);
            put(row, col, CellValue::ofText(labelText(text, 0, cursor)));
            return;
        }
        case 1:
            put(row, col, CellValue::ofBoolean(result[2] != 0));
            return;
        case 2:
            put(row, col, CellValue::ofText(errorText(quint8(result[2]))));
            return;
        default: // an empty text
            return;
        }
    }

    static bool isCell(quint16 type)
    {
        switch (type) {
        case Formula:
        case Eof:
        case MulRk:
        case RString:
        case LabelSst:
        case Number:
        case Label:
        case BoolErr:
        case Rk:
        case Bof:
            return true;
        default:
            return false;
        }
    }

    void skipSubstream(RecordCursor &cursor)
    {
        RecordView record;
        int depth = 1;
        while (depth > 0 && cursor.next(record)) {
            if (record.type == Bof)
                ++depth;
            else if (record.type == Eof)
                --depth;
        }
    }

    const QByteArray &m_stream;
    CellSink &m_sink;
    const ReadOptions &m_options;
    bool m_biff8 = true;
    quint16 m_codePage = 1252;
    CodePageDecoder m_decoder;
    QList<SheetEntry> m_sheets;
    QList<QString> m_strings;
};

} // namespace

void readBiff(const QByteArray &stream, CellSink &sink, const ReadOptions &options)
{
    BiffReader(stream, sink, options).read();
}

} // namespace WorkbookIo
