#include "leads/vocabulary.h"

#include <QRegularExpression>
#include <algorithm>

namespace Leads {

namespace {

Choice find(const QList<Choice> &list, const QString &value, const QColor &fallback, const QString &symbol)
{
    const auto it = std::find_if(list.begin(), list.end(), [&](const Choice &c) { return c.value == value; });
    if (it != list.end())
        return *it;
    return Choice{value, value, fallback, symbol};
}

} // namespace

const QList<Choice> &platforms()
{
    static const QList<Choice> list{
        {QStringLiteral("reddit"), QStringLiteral("Reddit"), QColor(0xff4500),
         QStringLiteral("message-square")},
        {QStringLiteral("x"), QStringLiteral("X / Twitter"), QColor(0x1d9bf0), QStringLiteral("at-sign")},
        {QStringLiteral("email"), QStringLiteral("Email"), QColor(0x22c55e), QStringLiteral("mail")},
        {QStringLiteral("linkedin"), QStringLiteral("LinkedIn"), QColor(0x0077b5),
         QStringLiteral("briefcase")},
        {QStringLiteral("custom"), QStringLiteral("Custom"), QColor(0x8b5cf6), QStringLiteral("globe")},
    };
    return list;
}

const QList<Choice> &statuses()
{
    static const QList<Choice> list{
        {QStringLiteral("new"), QStringLiteral("New"), QColor(0x3b82f6), QStringLiteral("sparkles")},
        {QStringLiteral("contacted"), QStringLiteral("Contacted"), QColor(0xf97316), QStringLiteral("send")},
        {QStringLiteral("qualified"), QStringLiteral("Qualified"), QColor(0x8b5cf6), QStringLiteral("star")},
        {QStringLiteral("converted"), QStringLiteral("Converted"), QColor(0x22c55e), QStringLiteral("check")},
        {QStringLiteral("lost"), QStringLiteral("Lost"), QColor(0xef4444), QStringLiteral("x-circle")},
    };
    return list;
}

const QList<Choice> &priorities()
{
    static const QList<Choice> list{
        {QStringLiteral("low"), QStringLiteral("Low"), QColor(0x64748b), QString()},
        {QStringLiteral("medium"), QStringLiteral("Medium"), QColor(0xf59e0b), QString()},
        {QStringLiteral("high"), QStringLiteral("High"), QColor(0xef4444), QString()},
    };
    return list;
}

Choice platform(const QString &value)
{
    return find(platforms(), value, QColor(0x8b5cf6), platforms().last().symbol);
}

Choice status(const QString &value)
{
    return find(statuses(), value, QColor(0x64748b), QStringLiteral("circle"));
}

Choice priority(const QString &value)
{
    return find(priorities(), value, QColor(0x64748b), QString());
}

const QStringList &activityTypes()
{
    static const QStringList types{QStringLiteral("note"), QStringLiteral("email_sent"),
                                   QStringLiteral("call"), QStringLiteral("meeting"),
                                   QStringLiteral("status_change")};
    return types;
}

QColor activityColor(const QString &type)
{
    if (type == QLatin1String("status_change"))
        return QColor(0x8b5cf6);
    if (type == QLatin1String("email_sent"))
        return QColor(0x22c55e);
    if (type == QLatin1String("call"))
        return QColor(0x3b82f6);
    if (type == QLatin1String("meeting"))
        return QColor(0xf97316);
    return QColor(0x60a5fa);
}

QString activitySymbol(const QString &type)
{
    if (type == QLatin1String("status_change"))
        return QStringLiteral("arrow-right-left");
    if (type == QLatin1String("email_sent"))
        return QStringLiteral("mail");
    if (type == QLatin1String("call"))
        return QStringLiteral("phone");
    if (type == QLatin1String("meeting"))
        return QStringLiteral("users");
    return QStringLiteral("sticky-note");
}

QString activityTypeText(const QString &type)
{
    QString text = type;
    const qsizetype underscore = text.indexOf(QLatin1Char('_'));
    if (underscore >= 0)
        text[underscore] = QLatin1Char(' ');
    return text;
}

const QStringList &swatches()
{
    static const QStringList colors{
        QStringLiteral("#3b82f6"), QStringLiteral("#22c55e"), QStringLiteral("#ef4444"),
        QStringLiteral("#f97316"), QStringLiteral("#8b5cf6"), QStringLiteral("#ec4899"),
        QStringLiteral("#14b8a6"), QStringLiteral("#6366f1"), QStringLiteral("#0ea5e9"),
        QStringLiteral("#f43f5e"), QStringLiteral("#84cc16"), QStringLiteral("#a855f7"),
    };
    return colors;
}

QString platformFromProfileUrl(const QString &url)
{
    // A domain counts only as a whole name ("dropbox.com/" is not x.com).
    static const QRegularExpression x(QStringLiteral("(^|[/.@])(x|twitter)\\.com/"));
    static const QRegularExpression reddit(QStringLiteral("(^|[/.@])reddit\\.com/(user|u)/"));
    static const QRegularExpression linkedin(QStringLiteral("(^|[/.@])linkedin\\.com/in/"));
    const QString lower = url.toLower();
    if (x.match(lower).hasMatch())
        return QStringLiteral("x");
    if (reddit.match(lower).hasMatch())
        return QStringLiteral("reddit");
    if (linkedin.match(lower).hasMatch())
        return QStringLiteral("linkedin");
    return QString();
}

} // namespace Leads
