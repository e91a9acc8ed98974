#include "backup/importfiles.h"

#include "workbookio/cellsink.h"
#include "workbookio/csvreader.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextDocument>
#include <QTimeZone>

namespace Backup {

namespace {

QString decodeUtf8(const QByteArray &bytes, const QString &fileName)
{
    if (bytes.contains('\0'))
        throw ImportError(QObject::tr("%1 is not a text file.").arg(fileName));
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        throw ImportError(
            QObject::tr("%1 is not UTF-8 text; save it as UTF-8 and import it again.").arg(fileName));
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

// One front matter value: a double-quoted (JSON-style) string, a
// single-quoted one, or a bare word.
QString scalar(const QString &raw)
{
    const QString value = raw.trimmed();
    if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"')) {
        const QJsonDocument parsed = QJsonDocument::fromJson((u'[' + value + u']').toUtf8());
        if (parsed.isArray())
            return parsed.array().at(0).toString();
        return value.mid(1, value.size() - 2);
    }
    if (value.size() >= 2 && value.startsWith(u'\'') && value.endsWith(u'\''))
        return value.mid(1, value.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    return value == QLatin1String("null") || value == QLatin1String("~") ? QString() : value;
}

QDateTime instant(const QString &text)
{
    QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid()) {
        const QDate date = QDate::fromString(text, Qt::ISODate);
        if (date.isValid())
            parsed = QDateTime(date, QTime(0, 0), QTimeZone::utc());
    }
    return parsed.isValid() ? parsed.toUTC() : QDateTime();
}

// Cells of a CSV file as text, row by row.
struct Grid final : WorkbookIo::CellSink
{
    QList<QStringList> rows;
    void beginSheet(const QString &) override {}
    void cell(int row, int col, const QString &, const WorkbookIo::CellValue &value) override
    {
        while (rows.size() <= row)
            rows.append(QStringList());
        while (rows[row].size() <= col)
            rows[row].append(QString());
        rows[row][col] = value.toText();
    }
};

int findColumn(const QStringList &header, const QStringList &names)
{
    for (int column = 0; column < header.size(); ++column) {
        QString name = header[column].trimmed().toLower();
        name.replace(u'_', u' ');
        if (names.contains(name))
            return column;
    }
    return -1;
}

// Dates as to-do lists write them: ISO first, then the day-first and
// month-first forms of spreadsheet programs (day-first wins when both fit).
QDate parseDueDate(const QString &text)
{
    const QString trimmed = text.trimmed();
    for (const char *format :
         {"yyyy-MM-dd", "dd.MM.yyyy", "d.M.yyyy", "dd/MM/yyyy", "d/M/yyyy", "MM/dd/yyyy", "M/d/yyyy"}) {
        const QDate date = QDate::fromString(trimmed.left(10), QLatin1String(format));
        if (date.isValid())
            return date;
        const QDate shortDate = QDate::fromString(trimmed, QLatin1String(format));
        if (shortDate.isValid())
            return shortDate;
    }
    const QDateTime stamp = QDateTime::fromString(trimmed, Qt::ISODate);
    return stamp.isValid() ? stamp.date() : QDate();
}

bool isDone(const QString &text)
{
    static const QStringList yes = {
        QStringLiteral("true"),      QStringLiteral("yes"),      QStringLiteral("y"),
        QStringLiteral("1"),         QStringLiteral("x"),        QStringLiteral("done"),
        QStringLiteral("completed"), QStringLiteral("complete"), QStringLiteral("✓")};
    return yes.contains(text.trimmed().toLower());
}

} // namespace

QByteArray readImportFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw ImportError(QObject::tr("%1 does not exist.").arg(path));
    if (info.size() > kMaxImportBytes)
        throw ImportError(QObject::tr("%1 is too large to import (%2 MB at most).")
                              .arg(info.fileName())
                              .arg(kMaxImportBytes / (1024 * 1024)));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ImportError(QObject::tr("%1 cannot be read: %2").arg(info.fileName(), file.errorString()));
    return file.read(kMaxImportBytes + 1);
}

ImportedNote parseMarkdownNote(const QByteArray &bytes, const QString &fileName)
{
    QString text = decodeUtf8(bytes, fileName);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    ImportedNote note;
    if (text.startsWith(QLatin1String("---\n"))) {
        const qsizetype end = text.indexOf(QLatin1String("\n---"), 3);
        if (end > 0) {
            const QStringList lines = text.mid(4, end - 4).split(u'\n');
            for (const QString &line : lines) {
                const qsizetype colon = line.indexOf(u':');
                if (colon <= 0)
                    continue;
                const QString key = line.left(colon).trimmed().toLower();
                const QString value = scalar(line.mid(colon + 1));
                if (key == QLatin1String("title"))
                    note.title = value;
                else if (key == QLatin1String("created"))
                    note.created = instant(value);
                else if (key == QLatin1String("updated"))
                    note.updated = instant(value);
                else if (key == QLatin1String("pinned"))
                    note.pinned = value.toLower() == QLatin1String("true");
                else if (key == QLatin1String("project"))
                    note.project = value;
            }
            const qsizetype bodyStart = text.indexOf(u'\n', end + 1);
            text = bodyStart < 0 ? QString() : text.mid(bodyStart + 1);
        }
    }
    if (note.title.isEmpty()) {
        static const QRegularExpression heading(QStringLiteral("^#\\s+(.+)$"),
                                                QRegularExpression::MultilineOption);
        const QRegularExpressionMatch match = heading.match(text);
        note.title = match.hasMatch() ? match.captured(1).trimmed() : QFileInfo(fileName).completeBaseName();
    }
    QTextDocument document;
    document.setMarkdown(text.trimmed());
    note.html = document.toHtml();
    return note;
}

TodoList parseTodoCsv(const QByteArray &bytes)
{
    Grid grid;
    try {
        WorkbookIo::readCsvBytes(bytes, grid);
    } catch (const std::exception &e) {
        throw ImportError(QObject::tr("The file is not a CSV file: %1").arg(QString::fromUtf8(e.what())));
    }
    if (grid.rows.isEmpty())
        throw ImportError(QObject::tr("The file is empty."));
    const QStringList header = grid.rows.first();
    const int title =
        findColumn(header, {QStringLiteral("title"), QStringLiteral("task"), QStringLiteral("name")});
    if (title < 0)
        throw ImportError(QObject::tr("The file has no \"title\" column."));
    const int description =
        findColumn(header, {QStringLiteral("description"), QStringLiteral("notes"), QStringLiteral("note")});
    const int due =
        findColumn(header, {QStringLiteral("due date"), QStringLiteral("due"), QStringLiteral("deadline")});
    const int done =
        findColumn(header, {QStringLiteral("done"), QStringLiteral("completed"), QStringLiteral("status")});

    TodoList list;
    for (int row = 1; row < grid.rows.size(); ++row) {
        const QStringList &cells = grid.rows[row];
        ImportedTodo todo;
        todo.title = cells.value(title).trimmed();
        if (todo.title.isEmpty()) {
            if (!cells.join(QString()).trimmed().isEmpty())
                ++list.skipped;
            continue;
        }
        todo.description = cells.value(description).trimmed();
        const QString dueText = cells.value(due).trimmed();
        if (!dueText.isEmpty()) {
            const QDate date = parseDueDate(dueText);
            if (!date.isValid())
                throw ImportError(
                    QObject::tr("Row %1: \"%2\" is not a date.").arg(row + 1).arg(dueText.left(40)));
            todo.dueDate = date.toString(Qt::ISODate);
        }
        todo.done = isDone(cells.value(done));
        list.todos.append(todo);
    }
    return list;
}

} // namespace Backup
