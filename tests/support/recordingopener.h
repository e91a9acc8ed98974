#pragma once

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace TestSupport {

// A stand-in for the desktop's URL handler (set it as QUILLNEST_OPENER):
// it writes the address it was given to "opened" beside itself, written
// aside and renamed so the record appears whole, and adds it as a line to
// "log". Empty when it cannot be written.
inline QString writeRecordingOpener(const QTemporaryDir &dir)
{
    const QString launcher = dir.filePath(QStringLiteral("open.sh"));
    QFile script(launcher);
    if (!script.open(QIODevice::WriteOnly))
        return {};
    script.write("#!/bin/sh\nd=$(dirname \"$0\")\nprintf '%s\\n' \"$1\" >> \"$d/log\"\n"
                 "printf '%s' \"$1\" > \"$d/partial\" && mv \"$d/partial\" \"$d/opened\"\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return launcher;
}

// Every address the stand-in was given, in order.
inline QStringList openedLog(const QTemporaryDir &dir)
{
    QFile log(dir.filePath(QStringLiteral("log")));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace TestSupport
