// The leads store on a real database: what each operation writes, the
// activities it logs, and what archived leads leave behind.
#include "common/clock.h"
#include "leads/leadstore.h"
#include "leads/relativetime.h"
#include "leads/vocabulary.h"
#include "testhost.h"

#include <QTest>
#include <QTimeZone>

using TestSupport::await;
using namespace Leads;

class TestLeadsStore final : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestSupport::TestHost> m_host;
    std::unique_ptr<LeadStore> m_store;
    QString m_user;

    QString addLead(const QString &name, const QString &status = QString())
    {
        NewLead lead;
        lead.name = name;
        if (!status.isEmpty())
            lead.status = status;
        return await(m_store->createLead(m_user, lead));
    }

    QJsonArray activities(const QString &leadId)
    {
        return m_host->rows(
            QStringLiteral("SELECT type, description, metadata, created_at FROM lead_activities "
                           "WHERE lead_id = $1 ORDER BY rowid"),
            {leadId});
    }

private Q_SLOTS:
    void init()
    {
        m_host = std::make_unique<TestSupport::TestHost>();
        m_host->openDatabase();
        m_user = QStringLiteral("u1");
        await(m_host->db().execute(
            QStringLiteral("INSERT INTO users (id, name, email) VALUES ('u1', 'Ada', 'ada@example.com')")));
        m_store = std::make_unique<LeadStore>(m_host->db());
    }

    void cleanup()
    {
        m_store.reset();
        m_host.reset();
        Common::Clock::setFixedNow(QDateTime());
    }

    void newLeadGetsOneCreatedNoteAtItsOwnTime()
    {
        NewLead lead;
        lead.name = QStringLiteral("Acme");
        lead.painPoints = {QStringLiteral("slow")};
        const QString id = await(m_store->createLead(m_user, lead));
        const QJsonArray logged = activities(id);
        QCOMPARE(logged.size(), 1);
        QCOMPARE(logged[0][QStringLiteral("type")].toString(), QStringLiteral("note"));
        QCOMPARE(logged[0][QStringLiteral("description")].toString(), QStringLiteral("Lead created"));
        const QJsonArray row = m_host->rows(QStringLiteral(
            "SELECT platform, status, priority, color, pain_points, email, created_at FROM leads"));
        QCOMPARE(logged[0][QStringLiteral("created_at")], row[0][QStringLiteral("created_at")]);
        QCOMPARE(row[0][QStringLiteral("platform")].toString(), QStringLiteral("custom"));
        QCOMPARE(row[0][QStringLiteral("status")].toString(), QStringLiteral("new"));
        QCOMPARE(row[0][QStringLiteral("priority")].toString(), QStringLiteral("medium"));
        QCOMPARE(row[0][QStringLiteral("color")].toString(), QStringLiteral("#3b82f6"));
        QCOMPARE(row[0][QStringLiteral("pain_points")].toString(), QStringLiteral("[\"slow\"]"));
        QVERIFY(row[0][QStringLiteral("email")].isNull());
    }

    void statusActivityOnlyWhenStatusIsSent()
    {
        const QString id = addLead(QStringLiteral("Acme"));
        LeadPatch phone;
        phone.phone = QStringLiteral("+1 555");
        await(m_store->updateLead(id, m_user, phone));
        QCOMPARE(activities(id).size(), 1);

        LeadPatch contacted;
        contacted.status = QStringLiteral("contacted");
        contacted.email = std::optional<QString>(); // cleared
        await(m_store->updateLead(id, m_user, contacted));
        const QJsonArray logged = activities(id);
        QCOMPARE(logged.size(), 2);
        QCOMPARE(logged[1][QStringLiteral("type")].toString(), QStringLiteral("status_change"));
        QCOMPARE(logged[1][QStringLiteral("description")].toString(),
                 QStringLiteral("Status changed to contacted"));
        QCOMPARE(logged[1][QStringLiteral("metadata")].toString(),
                 QStringLiteral("{\"newStatus\":\"contacted\"}"));
        const QJsonArray row = m_host->rows(QStringLiteral("SELECT status, phone, email FROM leads"));
        QCOMPARE(row[0][QStringLiteral("status")].toString(), QStringLiteral("contacted"));
        QCOMPARE(row[0][QStringLiteral("phone")].toString(), QStringLiteral("+1 555"));
        QVERIFY(row[0][QStringLiteral("email")].isNull());
    }

    void keywordIdsAloneChangeNothing()
    {
        const QString keyword = await(m_store->createLeadKeyword(m_user, QStringLiteral("SaaS"), QString()));
        const QString id = addLead(QStringLiteral("Acme"));
        const QJsonValue stamp =
            m_host->rows(QStringLiteral("SELECT updated_at FROM leads"))[0][QStringLiteral("updated_at")];
        LeadPatch onlyKeywords;
        onlyKeywords.keywordIds = QStringList{keyword};
        await(m_store->updateLead(id, m_user, onlyKeywords));
        QCOMPARE(
            m_host->rows(QStringLiteral("SELECT COUNT(*) AS n FROM lead_keyword_map"))[0][QStringLiteral("n")]
                .toInt(),
            0);
        QCOMPARE(
            m_host->rows(QStringLiteral("SELECT updated_at FROM leads"))[0][QStringLiteral("updated_at")],
            stamp);

        // With a column change the keywords are replaced, in order.
        LeadPatch withName = onlyKeywords;
        withName.name = QStringLiteral("Acme Inc");
        await(m_store->updateLead(id, m_user, withName));
        const QList<Lead> leads = await(m_store->listLeads(m_user));
        QCOMPARE(leads.first().keywords.size(), 1);
        QCOMPARE(leads.first().keywords.first().name, QStringLiteral("SaaS"));
        QCOMPARE(await(m_store->listLeadKeywords(m_user)).first().leadCount, 1);
    }

    void archivedLeadsLeaveListAndCountsButKeepActivities()
    {
        const QString kept = addLead(QStringLiteral("Kept"), QStringLiteral("converted"));
        const QString gone = addLead(QStringLiteral("Gone"), QStringLiteral("converted"));
        LeadPatch archive;
        archive.archived = true;
        await(m_store->updateLead(gone, m_user, archive));

        const QList<Lead> leads = await(m_store->listLeads(m_user));
        QCOMPARE(leads.size(), 1);
        QCOMPARE(leads.first().id, kept);
        const LeadStats stats = await(m_store->getLeadStats(m_user));
        QCOMPARE(stats.total, 1);
        QCOMPARE(stats.statusCount(QStringLiteral("converted")), 1);
        QCOMPARE(await(m_store->listLeadActivities(m_user)).size(), 2);
        // They can be found again to be restored.
        QCOMPARE(await(m_store->listLeads(m_user, true)).first().id, gone);
    }

    void onlyTheNewest200AreListed()
    {
        await(m_host->db().execute(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 250) "
                           "INSERT INTO leads (user_id, name, created_at) SELECT 'u1', 'Lead ' || i, "
                           "strftime('%Y-%m-%dT%H:%M:%fZ', '2026-01-01', '+' || i || ' minutes') FROM n")));
        const QList<Lead> leads = await(m_store->listLeads(m_user));
        QCOMPARE(leads.size(), 200);
        QCOMPARE(leads.first().name, QStringLiteral("Lead 250"));
        QCOMPARE(leads.last().name, QStringLiteral("Lead 51"));
    }

    void anotherUsersLeadIsLeftAlone()
    {
        const QString id = addLead(QStringLiteral("Mine"));
        LeadPatch rename;
        rename.name = QStringLiteral("Theirs");
        rename.status = QStringLiteral("lost");
        await(m_store->updateLead(id, QStringLiteral("intruder"), rename));
        QCOMPARE(m_host->rows(QStringLiteral("SELECT name FROM leads"))[0][QStringLiteral("name")].toString(),
                 QStringLiteral("Mine"));
        QCOMPARE(activities(id).size(), 1);
    }

    void profileAddressPicksThePlatform_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("platform");
        QTest::newRow("LinkedIn member") << "https://www.linkedin.com/in/ada-lovelace"
                                         << "linkedin";
        QTest::newRow("LinkedIn company page") << "https://www.linkedin.com/company/acme"
                                               << "";
        QTest::newRow("X") << "https://x.com/ada"
                           << "x";
        QTest::newRow("former Twitter domain, upper case") << "HTTPS://TWITTER.COM/ada"
                                                           << "x";
        QTest::newRow("not X: a longer name ending in x") << "https://dropbox.com/s/file"
                                                          << "";
        QTest::newRow("Reddit user") << "https://reddit.com/user/ada"
                                     << "reddit";
        QTest::newRow("Reddit short user") << "https://old.reddit.com/u/ada"
                                           << "reddit";
        QTest::newRow("Reddit thread") << "https://reddit.com/r/startups"
                                       << "";
    }

    void profileAddressPicksThePlatform()
    {
        QFETCH(QString, url);
        QFETCH(QString, platform);
        QCOMPARE(platformFromProfileUrl(url), platform);
    }

    void relativeTime_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("59 s") << qint64(59) << "just now";
        QTest::newRow("1 min") << qint64(60) << "1m ago";
        QTest::newRow("59 min") << qint64(3599) << "59m ago";
        QTest::newRow("23 h") << qint64(23 * 3600 + 3599) << "23h ago";
        QTest::newRow("6 d") << qint64(6 * 86400) << "6d ago";
        QTest::newRow("2 w") << qint64(14 * 86400) << "2w ago";
        QTest::newRow("34 d is 4 w") << qint64(34 * 86400) << "4w ago";
        QTest::newRow("35 d is 1 mo") << qint64(35 * 86400) << "1mo ago";
    }

    void relativeTime()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        const QDateTime now(QDate(2026, 12, 16), QTime(12, 0), QTimeZone::utc());
        QCOMPARE(formatRelativeTime(now.addSecs(-seconds), now), text);
    }
};

QTEST_GUILESS_MAIN(TestLeadsStore)
#include "test_leads_store.moc"
