#include "workbookio/csvreader.h"

#include <QFile>
#include <QStringDecoder>

namespace WorkbookIo {

namespace {

// A text file beyond this (bytes) is refused rather than held in memory.
constexpr qint64 CsvByteLimit = qint64(512) * 1024 * 1024;
constexpr qsizetype CharsBetweenProgressReports = 1 << 20;

[[noreturn]] void throwUnreadable(const QString &detail)
{
    throw Error(QStringLiteral("the file is not a readable CSV file (%1)").arg(detail));
}

// Latin-1 with the bytes 0x80-0x9F (control characters there, never text)
// read as Windows-1252, as Windows programs write them: 0x80 is €.
QString decodeLatin1(QByteArrayView bytes)
{
    static constexpr char16_t Windows1252[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString text = QString::fromLatin1(bytes);
    for (QChar &c : text)
        if (c.unicode() >= 0x80 && c.unicode() <= 0x9F)
            c = QChar(Windows1252[c.unicode() - 0x80]);
    return text;
}

QString decodeText(const QByteArray &bytes)
{
    QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF"))
        view = view.sliced(3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(view);
    if (!utf8.hasError())
        return text;
    return decodeLatin1(view);
}

QChar detectSeparator(const QString &text)
{
    int commas = 0;
    int semicolons = 0;
    bool quoted = false;
    for (QChar c : text) {
        if (c == u'"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == u'\n' || c == u'\r')
            break;
        else if (c == u',')
            ++commas;
        else if (c == u';')
            ++semicolons;
    }
    return semicolons > commas ? QChar(u';') : QChar(u',');
}

class CsvParser final
{
public:
    CsvParser(const QString &text, CellSink &sink, const ReadOptions &options)
        : m_text(text), m_separator(detectSeparator(text)), m_sink(sink), m_options(options)
    {
    }

    void run()
    {
        qsizetype i = 0;
        qsizetype nextReport = CharsBetweenProgressReports;
        const qsizetype size = m_text.size();
        while (i < size) {
            i = readField(i);
            if (i >= size)
                break;
            const QChar c = m_text[i];
            if (c == m_separator) {
                ++m_col;
                ++i;
                if (i == size) // a separator at the very end leaves one more, empty field
                    break;
            } else {
                i += (c == u'\r' && i + 1 < size && m_text[i + 1] == u'\n') ? 2 : 1;
                ++m_row;
                m_col = 0;
            }
            if (i >= nextReport) {
                nextReport += CharsBetweenProgressReports;
                reportProgress(m_options.progress, double(i) / size);
            }
        }
    }

private:
    // Reads the field starting at i and returns the index of what ends it.
    qsizetype readField(qsizetype i)
    {
        const qsizetype size = m_text.size();
        if (i < size && m_text[i] == u'"') {
            const qsizetype opening = i;
            QString field;
            ++i;
            for (;;) {
                const qsizetype quote = m_text.indexOf(u'"', i);
                if (quote < 0)
                    throwUnreadable(
                        QStringLiteral("the quoted field in line %1 never ends").arg(lineOf(opening)));
                field += QStringView(m_text).sliced(i, quote - i);
                if (quote + 1 < size && m_text[quote + 1] == u'"') {
                    field += u'"';
                    i = quote + 2;
                    continue;
                }
                i = quote + 1;
                break;
            }
            // Text after the closing quote belongs to the field as written.
            const qsizetype end = endOfField(i);
            field += QStringView(m_text).sliced(i, end - i);
            deliver(field);
            return end;
        }
        const qsizetype end = endOfField(i);
        deliver(m_text.sliced(i, end - i));
        return end;
    }

    qsizetype endOfField(qsizetype i) const
    {
        const qsizetype size = m_text.size();
        while (i < size && m_text[i] != m_separator && m_text[i] != u'\n' && m_text[i] != u'\r')
            ++i;
        return i;
    }

    void deliver(const QString &field)
    {
        if (!field.isEmpty() && m_options.keeps(m_row, m_col))
            m_sink.cell(m_row, m_col, QString(), CellValue::ofText(field));
    }

    int lineOf(qsizetype index) const
    {
        int line = 1;
        for (qsizetype i = 0; i < index; ++i)
            line += m_text[i] == u'\n' || (m_text[i] == u'\r' && (i + 1 == index || m_text[i + 1] != u'\n'));
        return line;
    }

    const QString &m_text;
    const QChar m_separator;
    CellSink &m_sink;
    const ReadOptions &m_options;
    int m_row = 0;
    int m_col = 0;
};

} // namespace

QString csvSheetName()
{
    return QStringLiteral("Sheet1");
}

void readCsvBytes(const QByteArray &bytes, CellSink &sink, const ReadOptions &options)
{
    if (bytes.contains('\0'))
        throwUnreadable(QStringLiteral("it is not a text file"));
    const QString text = decodeText(bytes);
    reportProgress(options.progress, 0);
    sink.beginSheet(csvSheetName());
    CsvParser(text, sink, options).run();
    reportProgress(options.progress, 1);
}

void readCsv(const QString &path, CellSink &sink, const ReadOptions &options)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throwUnreadable(file.errorString());
    if (file.size() > CsvByteLimit)
        throwUnreadable(QStringLiteral("it is larger than %1 MB").arg(CsvByteLimit / (1024 * 1024)));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throwUnreadable(file.errorString());
    readCsvBytes(bytes, sink, options);
}

} // namespace WorkbookIo
