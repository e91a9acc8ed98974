#include "shell/formvalidation.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace Shell::FormValidation {

QString required(const QString &value)
{
    return value.isEmpty() ? QCoreApplication::translate("FormValidation", "Please fill out this field.")
                           : QString();
}

QString email(const QString &value)
{
    if (value.isEmpty())
        return required(value);
    // The common e-mail form: allowed local-part characters, "@", then dot-
    // separated labels of letters, digits and inner hyphens.
    static const QRegularExpression pattern(
        QStringLiteral("^[a-zA-Z0-9.!#$%&'*+/=?^_`{|}~-]+@[a-zA-Z0-9](?:[a-zA-Z0-9-]{0,61}[a-zA-Z0-9])?"
                       "(?:\\.[a-zA-Z0-9](?:[a-zA-Z0-9-]{0,61}[a-zA-Z0-9])?)*$"));
    if (!value.contains(QLatin1Char('@')))
        return QCoreApplication::translate(
                   "FormValidation", "Please include an '@' in the email address. '%1' is missing an '@'.")
            .arg(value);
    if (!pattern.match(value).hasMatch())
        return QCoreApplication::translate("FormValidation", "Please enter a valid email address.");
    return QString();
}

QString minLength(const QString &value, int minimum)
{
    if (value.isEmpty())
        return required(value);
    if (value.size() >= minimum)
        return QString();
    return QCoreApplication::translate(
               "FormValidation",
               "Please lengthen this text to %1 characters or more (you are currently using %2 "
               "characters).")
        .arg(minimum)
        .arg(value.size());
}

} // namespace Shell::FormValidation
