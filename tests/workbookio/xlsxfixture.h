#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

// Small XLSX packages built part by part, in the shape Excel and LibreOffice
// write them, so that a test can show exactly which XML it reads and can
// break one part at a time.
namespace XlsxFixture {

using Parts = QMap<QString, QByteArray>;

// The parts of a workbook whose sheets hold the given <sheetData> contents
// (rows and cells as XML), in tab order, with the shared strings given.
Parts workbook(const QList<QPair<QString, QByteArray>> &sheets, const QStringList &sharedStrings = {});

// Writes the parts as a zip archive (deflated).
void writeZip(const QString &path, const Parts &parts);

// Reads one part of a zip archive, or an empty array.
QByteArray readPart(const QString &path, const QString &partName);

} // namespace XlsxFixture
