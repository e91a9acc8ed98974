#include "testhost.h"

#include <QJsonArray>
#include <QJsonObject>

#include "host/appconfig.h"
#include "host/paths.h"

namespace TestSupport {

TestHost::TestHost()
{
    qputenv("XDG_CONFIG_HOME", (m_root.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (m_root.path() + QStringLiteral("/data")).toUtf8());
    m_services = std::make_unique<Host::HostServices>(Host::configFolder(), Host::dataFolder());
    m_services->applyConfig(Host::buildAppConfig());
    m_db = std::make_unique<Db::Database>(m_services->bridge(), m_services->sql());
}

TestHost::~TestHost()
{
    m_db.reset();
    m_services.reset();
}

void TestHost::openDatabase()
{
    await(m_db->open());
}

QString TestHost::configFolder() const
{
    return Host::configFolder();
}

QString TestHost::dataFolder() const
{
    return Host::dataFolder();
}

QJsonValue TestHost::call(const QString &name, const QJsonObject &args)
{
    return await(m_services->bridge().invoke(name, args));
}

QJsonArray TestHost::rows(const QString &sql, const Db::Params &values)
{
    QJsonArray rows;
    for (const Db::Record &record : await(m_db->select<Db::Record>(sql, values)))
        rows.append(QJsonObject::fromVariantMap(record.fields));
    return rows;
}

} // namespace TestSupport
