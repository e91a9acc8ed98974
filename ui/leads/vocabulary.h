#pragma once

#include <QColor>
#include <QList>
#include <QString>

namespace Leads {

// One value of a fixed vocabulary with its label, colour and symbol (an icon
// name of the embedded set).
struct Choice
{
    QString value;
    QString label;
    QColor color;
    QString symbol;
};

// In the order they are listed everywhere.
const QList<Choice> &platforms();
const QList<Choice> &statuses();
const QList<Choice> &priorities();

// The entry of a stored value; a value outside the list shows as its raw
// text, with the Custom symbol and #8b5cf6 for a platform and #64748b for a
// status or priority.
Choice platform(const QString &value);
Choice status(const QString &value);
Choice priority(const QString &value);

// Activity types and their tile colours.
const QStringList &activityTypes();
QColor activityColor(const QString &type);
QString activitySymbol(const QString &type);
// "status_change" -> "status change" (the first underscore only).
QString activityTypeText(const QString &type);

// Lead and keyword colours offered by the forms, in this order.
const QStringList &swatches();

inline const QString kDefaultLeadColor = QStringLiteral("#3b82f6");
inline const QString kDefaultKeywordColor = QStringLiteral("#6366f1");

// The platform a profile address names (x, reddit or linkedin, tested in this
// order), or an empty text when it names none of them.
QString platformFromProfileUrl(const QString &url);

} // namespace Leads
