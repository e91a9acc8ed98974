// The composer's crash-safe copy: written to the settings store while the
// composer is open, dropped when it closes, offered again by a page that
// mounts after a session ended with the composer open.
#include "userfixture.h"
#include "viewkit.h"

#include "common/modulecontext.h"
#include "mail/composer.h"
#include "mail/draftstore.h"
#include "mail/mailview.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QTest>

using namespace MailView;
using TestSupport::await;

class TestMailViewDrafts final : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestSupport::UserFixture> m_fx;
    TestSupport::RecordingToasts m_toasts;
    TestSupport::RecordingNavigator m_navigator;

    std::unique_ptr<MailPage> makePage()
    {
        const Common::ModuleContext context{m_fx->db(), m_fx->host.bridge(), m_fx->userId, m_toasts,
                                            m_navigator};
        auto page = std::make_unique<MailPage>(context);
        page->resize(1000, 700);
        page->show();
        return page;
    }

    std::optional<ComposeDraft> stored()
    {
        DraftStore store(m_fx->host.bridge());
        return await(store.load());
    }

private Q_SLOTS:
    void init()
    {
        m_fx = std::make_unique<TestSupport::UserFixture>();
        m_toasts = {};
    }
    void cleanup()
    {
        QTest::qWait(20);
        m_fx.reset();
    }

    void storedFormReadsBack_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<bool>("offered");
        QTest::newRow("nothing stored") << QJsonValue() << false;
        QTest::newRow("not an object") << QJsonValue(QStringLiteral("draft")) << false;
        QTest::newRow("nothing typed")
            << QJsonValue(QJsonObject{{QStringLiteral("mode"), QStringLiteral("new")}}) << false;
        QTest::newRow("only blanks typed")
            << QJsonValue(QJsonObject{{QStringLiteral("subject"), QStringLiteral("  ")}}) << false;
        QTest::newRow("a recipient")
            << QJsonValue(QJsonObject{{QStringLiteral("to"), QJsonArray{QStringLiteral("bob@example.com")}}})
            << true;
    }
    void storedFormReadsBack()
    {
        QFETCH(QJsonValue, value);
        QFETCH(bool, offered);
        QCOMPARE(draftFromJson(value).has_value(), offered);
    }

    void roundTripKeepsEveryField()
    {
        ComposeDraft draft;
        draft.mode = ComposeMode::ReplyAll;
        draft.to = QStringList{QStringLiteral("Bob <bob@example.com>")};
        draft.cc = QStringList{QStringLiteral("carol@example.com")};
        draft.subject = QStringLiteral("Re: Plans");
        draft.body = QStringLiteral("See below.\n> quoted");
        draft.inReplyTo = QStringLiteral("<abc@example.com>");
        draft.accountId = QStringLiteral("acc-1");
        DraftStore store(m_fx->host.bridge());
        await(store.save(draft));
        const std::optional<ComposeDraft> back = stored();
        QVERIFY(back);
        QCOMPARE(int(back->mode), int(ComposeMode::ReplyAll));
        QCOMPARE(back->to, draft.to);
        QCOMPARE(back->cc, draft.cc);
        QCOMPARE(back->subject, draft.subject);
        QCOMPARE(back->body, draft.body);
        QCOMPARE(back->inReplyTo, draft.inReplyTo);
        QCOMPARE(back->accountId, draft.accountId);
        await(store.clear());
        QVERIFY(!stored());
    }

    void typingIsCopiedAndClosingDropsTheCopy()
    {
        auto page = makePage();
        page->compose(ComposeMode::New);
        Composer *composer = page->composer();
        QVERIFY(composer && composer->isVisible());
        QTest::keyClicks(composer->subjectField(), QStringLiteral("Quarterly report"));
        QTRY_VERIFY_WITH_TIMEOUT(stored().has_value(), MailPage::kDraftSaveIntervalMs + 3000);
        QCOMPARE(stored()->subject, QStringLiteral("Quarterly report"));

        composer->dismiss();
        QTRY_VERIFY(!stored().has_value());
    }

    void pageAfterACrashOffersTheMessage()
    {
        ComposeDraft left;
        left.to = QStringList{QStringLiteral("bob@example.com")};
        left.subject = QStringLiteral("Half written");
        left.body = QStringLiteral("Dear Bob,");
        await(DraftStore(m_fx->host.bridge()).save(left));

        auto page = makePage();
        QTRY_VERIFY(page->composer() && page->composer()->isVisible());
        QCOMPARE(page->composer()->subjectField()->text(), QStringLiteral("Half written"));
        QCOMPARE(page->composer()->current().to, left.to);
        QCOMPARE(m_toasts.infos, QStringList{QStringLiteral("Your unsent message was restored")});
    }
};

QTEST_MAIN(TestMailViewDrafts)
#include "test_mailview_drafts.moc"
