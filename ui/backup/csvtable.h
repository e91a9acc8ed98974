#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QVariantList>

namespace Backup {

// A table written as CSV for spreadsheet programs: UTF-8 with a byte-order
// mark, CRLF line ends, numbers as bare numbers, text quoted when it needs
// it, and text that a spreadsheet would run as a formula (starting with
// = + - @, a tab or a carriage return) guarded by a leading apostrophe.
struct CsvTable
{
    QStringList header;
    QList<QVariantList> rows;

    QByteArray toCsv() const;
    // The same rows as a JSON array of objects keyed by the header.
    QByteArray toJson() const;
};

// One cell as CSV text (without the separator).
QString csvCell(const QVariant &value);

} // namespace Backup
