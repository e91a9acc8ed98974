// The leads page driven as a user would: the form's rules, the tabs' texts
// and the pipeline's move, on a real database.
#include "userfixture.h"
#include "viewkit.h"

#include "common/choicerow.h"
#include "common/stattile.h"
#include "leads/activitytab.h"
#include "leads/allleadstab.h"
#include "leads/chipfield.h"
#include "leads/keywordstab.h"
#include "leads/leadfilter.h"
#include "leads/leadform.h"
#include "leads/leadscontroller.h"
#include "leads/leadsview.h"
#include "leads/leadtablemodel.h"
#include "leads/overviewtab.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

using namespace Leads;
using TestSupport::await;

class TestLeadsViews final : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestSupport::UserFixture> m_fx;
    TestSupport::RecordingToasts m_toasts;
    TestSupport::RecordingNavigator m_navigator;
    std::unique_ptr<LeadsView> m_view;
    std::unique_ptr<QAbstractItemModelTester> m_tester;

    void openView()
    {
        const Common::ModuleContext context{m_fx->db(), m_fx->host.bridge(), m_fx->userId, m_toasts,
                                            m_navigator};
        m_view = std::make_unique<LeadsView>(context);
        m_tester = std::make_unique<QAbstractItemModelTester>(
            m_view->allLeads()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        m_view->resize(1200, 800);
        // The first load may already be done within the constructor.
        QTRY_VERIFY_WITH_TIMEOUT(m_view->controller().hasLoaded(), 5000);
    }

    // Runs until the controller has reloaded after `action`.
    template <typename Action> bool reloadsAfter(Action action)
    {
        QSignalSpy changed(&m_view->controller(), &LeadsController::changed);
        action();
        return !changed.isEmpty() || changed.wait(5000);
    }

    void typeInto(QLineEdit *field, const QString &text)
    {
        field->setFocus();
        QTest::keyClicks(field, text);
    }

private Q_SLOTS:
    void init()
    {
        m_fx = std::make_unique<TestSupport::UserFixture>();
        m_toasts = {};
    }

    void cleanup()
    {
        m_tester.reset();
        m_view.reset();
        m_fx.reset();
    }

    void formRulesAndCreate()
    {
        LeadStore store(m_fx->db());
        await(store.createLeadKeyword(m_fx->userId, QStringLiteral("SaaS"), QString()));
        openView();
        m_view->openForm();
        LeadForm *form = m_view->form();
        QVERIFY(form);

        // A blank name is refused with its message and nothing is stored.
        QTest::mouseClick(form->submitButton(), Qt::LeftButton);
        QCOMPARE(form->errorLabel()->text(), QStringLiteral("Lead name is required"));
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM leads")).toInt(), 0);

        typeInto(form->nameField(), QStringLiteral("  Ada Corp  "));
        QCOMPARE(form->platformRow()->currentValue().toString(), QStringLiteral("reddit"));
        typeInto(form->profileField(), QStringLiteral("https://www.linkedin.com/in/ada"));
        QCOMPARE(form->platformRow()->currentValue().toString(), QStringLiteral("linkedin"));

        // Pain points ignore a second spelling of the same text.
        for (const QString &point : {QStringLiteral("Slow onboarding"), QStringLiteral("slow ONBOARDING")}) {
            typeInto(form->painPointField()->input(), point);
            QTest::keyClick(form->painPointField()->input(), Qt::Key_Return);
        }
        QCOMPARE(form->painPoints(), QStringList{QStringLiteral("Slow onboarding")});

        // "saas" attaches the existing SaaS keyword and creates none.
        typeInto(form->keywordField()->input(), QStringLiteral("saas"));
        QTest::keyClick(form->keywordField()->input(), Qt::Key_Return);
        QTRY_COMPARE(form->attachedKeywords().size(), 1);
        QCOMPARE(form->attachedKeywords().first().name, QStringLiteral("SaaS"));
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM lead_keywords")).toInt(), 1);

        QVERIFY(reloadsAfter([&] { QTest::mouseClick(form->submitButton(), Qt::LeftButton); }));
        QTRY_VERIFY(!m_view->form());
        QCOMPARE(m_toasts.successes, QStringList{QStringLiteral("Lead created")});
        const QJsonArray rows =
            m_fx->rows(QStringLiteral("SELECT name, platform, email, pain_points FROM leads"));
        QCOMPARE(rows[0][QStringLiteral("name")].toString(), QStringLiteral("Ada Corp"));
        QCOMPARE(rows[0][QStringLiteral("platform")].toString(), QStringLiteral("linkedin"));
        QVERIFY(rows[0][QStringLiteral("email")].isNull());
        m_view->showTab(QStringLiteral("leads"));
        QCOMPARE(m_view->allLeads()->model()->rowCount(), 1);
        QCOMPARE(m_view->allLeads()->model()->index(0, LeadTableModel::PainPoints).data().toString(),
                 QStringLiteral("Slow onboarding"));
    }

    void editSendsStatusOnlyWhenChanged()
    {
        LeadStore store(m_fx->db());
        NewLead lead;
        lead.name = QStringLiteral("Acme");
        lead.email = QStringLiteral("ceo@acme.test");
        const QString id = await(store.createLead(m_fx->userId, lead));
        openView();

        // Only the phone changes: no status activity; the cleared e-mail is cleared.
        m_view->openForm(id);
        typeInto(m_view->form()->phoneField(), QStringLiteral("+1 555 0100"));
        m_view->form()->emailField()->clear();
        QVERIFY(reloadsAfter([&] { QTest::mouseClick(m_view->form()->submitButton(), Qt::LeftButton); }));
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM lead_activities")).toInt(), 1);
        QVERIFY(m_fx->scalar(QStringLiteral("SELECT email FROM leads")).isNull());
        QCOMPARE(m_toasts.successes.last(), QStringLiteral("Lead updated"));

        m_view->openForm(id);
        QTest::mouseClick(m_view->form()->statusRow()->buttonFor(QStringLiteral("contacted")),
                          Qt::LeftButton);
        QVERIFY(reloadsAfter([&] { QTest::mouseClick(m_view->form()->submitButton(), Qt::LeftButton); }));
        QCOMPARE(m_fx->scalar(QStringLiteral(
                                  "SELECT description FROM lead_activities WHERE type = 'status_change'"))
                     .toString(),
                 QStringLiteral("Status changed to contacted"));
    }

    void pipelineMoveWritesTwoActivities()
    {
        LeadStore store(m_fx->db());
        NewLead lead;
        lead.name = QStringLiteral("Acme");
        const QString id = await(store.createLead(m_fx->userId, lead));
        openView();
        QVERIFY(reloadsAfter([&] { m_view->controller().moveToStatus(id, QStringLiteral("contacted")); }));
        QCOMPARE(m_toasts.successes.last(), QStringLiteral("Moved to Contacted"));
        const QJsonArray logged = m_fx->rows(QStringLiteral(
            "SELECT description FROM lead_activities WHERE type = 'status_change' ORDER BY rowid"));
        QCOMPARE(logged.size(), 2);
        QCOMPARE(logged[0][QStringLiteral("description")].toString(),
                 QStringLiteral("Status changed to contacted"));
        QCOMPARE(logged[1][QStringLiteral("description")].toString(),
                 QStringLiteral("Status changed from New to Contacted"));

        // The feed's status filter shows both kinds.
        m_view->showTab(QStringLiteral("activity"));
        ActivityTab *activity = m_view->activity();
        activity->typeFilter()->setCurrentIndex(
            activity->typeFilter()->findData(QStringLiteral("status_change")));
        QCOMPARE(activity->shownEntries(), 2);
    }

    void activityFormValidates()
    {
        openView();
        ActivityTab *activity = m_view->activity();
        QTest::mouseClick(activity->logButton(), Qt::LeftButton);
        QCOMPARE(activity->errorLabel()->text(), QStringLiteral("Select a lead and enter a description"));
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM lead_activities")).toInt(), 0);
    }

    // Beside the open sidebar at 800x600 the table is about 500 px wide: the
    // fixed columns used to leave the stretched Name column no room at all.
    void nameColumnKeepsItsRoom_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("painPointsShown");
        QTest::newRow("800x600 beside the sidebar") << 800 - 260 << false;
        QTest::newRow("1200x800 beside the sidebar") << 1200 - 260 << true;
    }
    void nameColumnKeepsItsRoom()
    {
        QFETCH(int, width);
        QFETCH(bool, painPointsShown);
        LeadStore store(m_fx->db());
        NewLead lead;
        lead.name = QStringLiteral("Grace Hopper");
        await(store.createLead(m_fx->userId, lead));
        openView();
        m_view->showTab(QStringLiteral("leads"));
        m_view->resize(width, 600);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        QTableView *table = m_view->allLeads()->table();
        const QFontMetrics metrics(table->font());
        QTRY_VERIFY(table->columnWidth(LeadTableModel::Name) >= metrics.horizontalAdvance(lead.name));
        QCOMPARE(!table->isColumnHidden(LeadTableModel::PainPoints), painPointsShown);
    }

    void archivedLeadCanBeRestored()
    {
        LeadStore store(m_fx->db());
        NewLead lead;
        lead.name = QStringLiteral("Shelved");
        const QString id = await(store.createLead(m_fx->userId, lead));
        openView();
        QVERIFY(reloadsAfter([&] { m_view->controller().archive(id); }));
        QCOMPARE(m_view->controller().leads().size(), 0);
        QCOMPARE(m_view->controller().archivedLeads().size(), 1);
        QVERIFY(reloadsAfter([&] { m_view->controller().restore(id); }));
        QCOMPARE(m_view->controller().leads().size(), 1);
        QCOMPARE(m_toasts.successes,
                 (QStringList{QStringLiteral("Lead archived"), QStringLiteral("Lead restored")}));
    }

    void conversionRate_data()
    {
        QTest::addColumn<int>("converted");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("rate");
        QTest::newRow("1 of 4") << 1 << 4 << 25;
        QTest::newRow("1 of 5") << 1 << 5 << 20;
        QTest::newRow("1 of 8 rounds half up") << 1 << 8 << 13;
        QTest::newRow("no leads") << 0 << 0 << 0;
    }

    void conversionRate()
    {
        QFETCH(int, converted);
        QFETCH(int, total);
        QFETCH(int, rate);
        QCOMPARE(Leads::conversionRate(converted, total), rate);
    }

    void keywordCounts()
    {
        QCOMPARE(leadCountText(1), QStringLiteral("1 lead"));
        QCOMPARE(leadCountText(0), QStringLiteral("0 leads"));
        QCOMPARE(leadCountText(2), QStringLiteral("2 leads"));
    }
};

QTEST_MAIN(TestLeadsViews)
#include "test_leads_views.moc"
