#include "shell/accountservice.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcAccounts, "quillnest.accounts")

namespace Shell {

namespace {

// The answer's JSON object; a body that is not one reads as an error.
QJsonObject answerObject(const HttpResponse &response)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(response.body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return QJsonObject{{QStringLiteral("error"), QStringLiteral("Invalid response")}};
    return document.object();
}

QString errorText(const QJsonObject &answer, const QString &fallback)
{
    const QJsonValue error = answer.value(QStringLiteral("error"));
    return error.isString() && !error.toString().isEmpty() ? error.toString() : fallback;
}

// An id counts when a script would take it as true: not missing, null,
// empty, zero or false.
bool isPresent(const QJsonValue &id)
{
    switch (id.type()) {
    case QJsonValue::String:
        return !id.toString().isEmpty();
    case QJsonValue::Double:
        return id.toDouble() != 0;
    case QJsonValue::Bool:
        return id.toBool();
    case QJsonValue::Array:
    case QJsonValue::Object:
        return true;
    default:
        return false;
    }
}

// Request bodies are built outside the coroutines (g++ 12 and braced lists).
QByteArray loginBody(const QString &email, const QString &password)
{
    return orderedJsonObject({{QStringLiteral("email"), email}, {QStringLiteral("password"), password}});
}

QByteArray registerBody(const QString &name, const QString &email, const QString &password)
{
    return orderedJsonObject({{QStringLiteral("name"), name},
                              {QStringLiteral("email"), email},
                              {QStringLiteral("password"), password}});
}

QByteArray changePasswordBody(const QString &email, const QString &currentPassword,
                              const QString &newPassword)
{
    return orderedJsonObject({{QStringLiteral("email"), email},
                              {QStringLiteral("currentPassword"), currentPassword},
                              {QStringLiteral("newPassword"), newPassword}});
}

QString stringField(const QJsonObject &object, const QString &name)
{
    const QJsonValue value = object.value(name);
    return value.isString() ? value.toString() : QString();
}

} // namespace

QString accountServiceUrl()
{
    const QString fromEnvironment = qEnvironmentVariable("QUILLNEST_ACCOUNT_URL");
    return fromEnvironment.isEmpty() ? QStringLiteral(QUILLNEST_ACCOUNT_URL) : fromEnvironment;
}

AccountRecord accountFromResponse(const HttpResponse &response)
{
    const QJsonObject answer = answerObject(response);
    if (!response.isSuccess())
        throw AccountError(errorText(answer, QStringLiteral("Authentication failed")));
    const QJsonValue user = answer.value(QStringLiteral("user"));
    if (!user.isObject() || !isPresent(user.toObject().value(QStringLiteral("id"))))
        throw AccountError(QStringLiteral("Invalid user data"));
    const QJsonObject record = user.toObject();
    return AccountRecord{stringField(record, QStringLiteral("name")),
                         stringField(record, QStringLiteral("email"))};
}

void checkPasswordChanged(const HttpResponse &response)
{
    // The service refuses a wrong current password as it refuses a wrong
    // sign-in (401, "Invalid email or password"); here only the current
    // password can be wrong, so the form says that.
    if (response.status == 401)
        throw AccountError(AccountError::wrongCurrentPasswordMessage(),
                           AccountError::Kind::WrongCurrentPassword);
    if (!response.isSuccess())
        throw AccountError(errorText(answerObject(response), QStringLiteral("Failed to update password")));
}

AccountService::AccountService(Host::CommandBridge &bridge, QString baseUrl)
    : m_bridge(bridge), m_baseUrl(std::move(baseUrl))
{
}

QCoro::Task<HttpResponse> AccountService::post(QString path, QByteArray body)
{
    std::optional<QString> detail;
    try {
        co_return co_await httpRequest(m_bridge, QStringLiteral("POST"), joinUrl(m_baseUrl, path), body);
    } catch (const HttpUnreachable &e) {
        detail = QString::fromUtf8(e.what());
    }
    // The transport's own words ("error sending request for url ...") mean
    // nothing to the user; they go to the log.
    qCWarning(lcAccounts).noquote() << "account service unreachable:" << *detail;
    throw AccountError(AccountError::unreachableMessage(), AccountError::Kind::Unreachable);
}

QCoro::Task<AccountRecord> AccountService::signIn(QString email, QString password)
{
    const QByteArray body = loginBody(email, password);
    const HttpResponse response = co_await post(QStringLiteral("/api/auth/login"), body);
    co_return accountFromResponse(response);
}

QCoro::Task<AccountRecord> AccountService::registerAccount(QString name, QString email, QString password)
{
    const QByteArray body = registerBody(name, email, password);
    const HttpResponse response = co_await post(QStringLiteral("/api/auth/register"), body);
    co_return accountFromResponse(response);
}

QCoro::Task<void> AccountService::changePassword(QString email, QString currentPassword, QString newPassword)
{
    const QByteArray body = changePasswordBody(email, currentPassword, newPassword);
    const HttpResponse response = co_await post(QStringLiteral("/api/auth/change-password"), body);
    checkPasswordChanged(response);
}

} // namespace Shell
