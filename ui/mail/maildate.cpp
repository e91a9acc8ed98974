#include "mail/maildate.h"

#include <QLocale>

namespace MailView {

QDateTime messageTime(const QString &date)
{
    QString text = date.trimmed();
    const qsizetype comment = text.indexOf(QLatin1Char('('));
    if (comment > 0)
        text = text.left(comment).trimmed();
    QDateTime time = QDateTime::fromString(text, Qt::RFC2822Date);
    if (!time.isValid())
        time = QDateTime::fromString(text, Qt::ISODate);
    return time;
}

QString displayDate(const QString &date, const QDateTime &now)
{
    const QDateTime time = messageTime(date);
    if (!time.isValid())
        return date;
    const QDateTime local = time.toLocalTime();
    const QDateTime localNow = now.toLocalTime();
    const qint64 seconds = local.secsTo(localNow);
    const QString clock = local.toString(QStringLiteral("HH:mm"));
    if (seconds < 24 * 3600 && local.date() == localNow.date())
        return clock;
    if (seconds < 48 * 3600)
        return QStringLiteral("Yesterday, ") + clock;
    if (seconds < 7 * 24 * 3600)
        return QLocale(QLocale::English, QLocale::UnitedStates).toString(local, QStringLiteral("ddd")) +
               QStringLiteral(", ") + clock;
    return local.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(", ") + clock;
}

} // namespace MailView
