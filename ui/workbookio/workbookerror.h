#pragma once

#include <QString>

#include <exception>
#include <functional>

namespace WorkbookIo {

// Every reading or writing failure: the message names the cause in words a
// user understands, to follow "Import failed: " or "Export failed: ".
class Error : public std::exception
{
public:
    explicit Error(QString message);
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// Thrown when the progress callback asked to stop; nothing is reported to the user.
class Cancelled : public std::exception
{
public:
    const char *what() const noexcept override { return "cancelled"; }
};

// Called now and then from the working thread with the share of the work
// done (0 to 1); returning false cancels the work (it then throws Cancelled).
using ProgressCallback = std::function<bool(double done)>;

// Reports progress, throwing Cancelled when the callback asks to stop.
void reportProgress(const ProgressCallback &progress, double done);

} // namespace WorkbookIo
