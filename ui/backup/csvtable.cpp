#include "backup/csvtable.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

namespace Backup {

namespace {

bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// Text a spreadsheet program would read as a formula or a command.
bool looksLikeFormula(const QString &text)
{
    if (text.isEmpty())
        return false;
    const QChar first = text.front();
    return first == u'=' || first == u'+' || first == u'-' || first == u'@' || first == u'\t' ||
           first == u'\r';
}

} // namespace

QString csvCell(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return QString();
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (isNumber(value)) {
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
            return QLocale::c().toString(value.toDouble(), 'g', QLocale::FloatingPointShortest);
        return value.toString();
    }
    QString text = value.toString();
    if (looksLikeFormula(text))
        text.prepend(u'\'');
    if (text.contains(u',') || text.contains(u'"') || text.contains(u'\n') || text.contains(u'\r') ||
        text.startsWith(u' ') || text.endsWith(u' ')) {
        text.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        text = u'"' + text + u'"';
    }
    return text;
}

QByteArray CsvTable::toCsv() const
{
    QByteArray out("\xEF\xBB\xBF");
    const auto line = [&](const QVariantList &cells) {
        QStringList texts;
        texts.reserve(cells.size());
        for (const QVariant &cell : cells)
            texts.append(csvCell(cell));
        out += texts.join(u',').toUtf8();
        out += "\r\n";
    };
    QVariantList head;
    for (const QString &name : header)
        head.append(name);
    line(head);
    for (const QVariantList &row : rows)
        line(row);
    return out;
}

QByteArray CsvTable::toJson() const
{
    QJsonArray array;
    for (const QVariantList &row : rows) {
        QJsonObject object;
        for (int column = 0; column < header.size() && column < row.size(); ++column)
            object.insert(header[column], QJsonValue::fromVariant(row[column]));
        array.append(object);
    }
    return QJsonDocument(array).toJson(QJsonDocument::Indented);
}

} // namespace Backup
