// The toast stack: newest on top, at most twenty, timers paused under the
// pointer, readable widths, and the undo toast of deletions.
#include "common/toasthost.h"
#include "common/undoqueue.h"
#include "host/runtask.h"

#include <QCoroTimer>
#include <QEnterEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using Common::Toast;
using Common::ToastHost;
using Common::UndoableDeletion;
using Common::UndoQueue;

namespace {

// What one deletion's callbacks did.
struct Outcome
{
    int undone = 0;
    int committed = 0;
};

// A commit that takes a while, as a database round trip does.
QCoro::Task<void> slowCommit(std::shared_ptr<Outcome> outcome)
{
    QTimer timer;
    timer.start(40);
    co_await timer;
    ++outcome->committed;
}

UndoableDeletion deletion(const QString &name, const std::shared_ptr<Outcome> &outcome)
{
    return UndoableDeletion{name, QString(), [outcome] { ++outcome->undone; },
                            [outcome] { return slowCommit(outcome); }};
}

int lineCount(QLabel *label)
{
    return label->heightForWidth(label->width()) / label->fontMetrics().lineSpacing();
}

} // namespace

class ToastTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newestOnTopAndAtMostTwenty();
    void successLeavesBeforeError();
    void pointerOverTheStackPausesTimers();
    void toastsReadOnOneOrTwoLines_data();
    void toastsReadOnOneOrTwoLines();

    void undoWithinTheWindowRestores();
    void closedWindowCommitsOnce();
    void flushCommitsEverythingAndWaits();
    void undoToastPushedOutOfTheStackCommits();
};

void ToastTest::newestOnTopAndAtMostTwenty()
{
    QWidget window;
    window.resize(1200, 800);
    ToastHost host(&window);
    for (int i = 1; i <= 25; ++i)
        host.info(QStringLiteral("message %1").arg(i));
    const QList<Toast *> toasts = host.toasts();
    QCOMPARE(toasts.size(), ToastHost::kMaxToasts);
    QCOMPARE(toasts.first()->message(), QStringLiteral("message 25"));
    QCOMPARE(toasts.last()->message(), QStringLiteral("message 6"));
    // Bottom right, 16 px from the edges: page headers stay free.
    QCOMPARE(host.geometry().bottom(), window.height() - 16 - 1);
    QCOMPARE(host.geometry().right(), window.width() - 16 - 1);
}

void ToastTest::successLeavesBeforeError()
{
    QWidget window;
    window.resize(800, 600);
    ToastHost host(&window);
    host.error(QStringLiteral("Failed to save: disk full"));
    host.success(QStringLiteral("Saved"));
    QCOMPARE(host.toasts().size(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(host.toasts().size(), 1, 3500);
    QCOMPARE(host.toasts().first()->kind(), Toast::Kind::Error);
    QTRY_COMPARE_WITH_TIMEOUT(host.toasts().size(), 0, 4000);
}

void ToastTest::pointerOverTheStackPausesTimers()
{
    QWidget window;
    window.resize(800, 600);
    ToastHost host(&window);
    host.success(QStringLiteral("Saved"));
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(&host, &enter);
    QTest::qWait(2600); // longer than a success toast lives
    QCOMPARE(host.toasts().size(), 1);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&host, &leave);
    QTRY_COMPARE_WITH_TIMEOUT(host.toasts().size(), 0, 3000);
}

void ToastTest::toastsReadOnOneOrTwoLines_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("maxLines");
    QTest::newRow("short") << "Saved" << 1;
    QTest::newRow("a sentence") << "Failed to create project: error returned from database" << 1;
    QTest::newRow("two sentences") << "Cannot reach the account service. Check your connection and try again."
                                   << 2;
    QTest::newRow("long error") << "Failed to load folders: Login failed: [AUTHENTICATIONFAILED] "
                                   "Authentication failed for this mailbox"
                                << 2;
}

void ToastTest::toastsReadOnOneOrTwoLines()
{
    QFETCH(QString, message);
    QFETCH(int, maxLines);
    QWidget window;
    window.resize(800, 600);
    ToastHost host(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    host.error(message);
    Toast *toast = host.toasts().first();
    auto *text = toast->findChild<QLabel *>(QStringLiteral("ToastText"));
    QTRY_VERIFY(text->width() > 0);
    QVERIFY2(toast->width() <= Toast::kMaxWidthPx, qPrintable(QString::number(toast->width())));
    QVERIFY2(lineCount(text) <= maxLines,
             qPrintable(QStringLiteral("%1 lines at %2 px").arg(lineCount(text)).arg(text->width())));
}

void ToastTest::undoWithinTheWindowRestores()
{
    QWidget window;
    window.resize(1200, 800);
    ToastHost host(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const auto outcome = std::make_shared<Outcome>();
    // A long name: the text wraps before the Undo button, never under it.
    host.offerUndo(deletion(QStringLiteral("Roadmap for the platform team and its partners"), outcome));
    QCOMPARE(host.toasts().size(), 1);
    Toast *toast = host.toasts().first();
    QCOMPARE(toast->message(), QStringLiteral("Deleted \"Roadmap for the platform team and its partners\""));
    QVERIFY(toast->actionButton());
    QCOMPARE(toast->actionButton()->accessibleName(), QStringLiteral("Undo"));
    QTRY_VERIFY(toast->findChild<QLabel *>(QStringLiteral("ToastText"))->geometry().right() <
                toast->actionButton()->geometry().left());
    // The toast stays as long as the undo window, longer than an info toast.
    QCOMPARE(host.undoQueue().pendingCount(), 1);

    toast->actionButton()->setFocus();
    QTest::keyClick(toast->actionButton(), Qt::Key_Space);
    QCOMPARE(outcome->undone, 1);
    QTRY_COMPARE(host.toasts().size(), 0);
    QCOMPARE(host.undoQueue().pendingCount(), 0);
    // Nothing is committed afterwards, also not at shutdown.
    Host::runTask(host.flushDeletions());
    QCOMPARE(outcome->committed, 0);
}

void ToastTest::closedWindowCommitsOnce()
{
    UndoQueue queue(60);
    const auto outcome = std::make_shared<Outcome>();
    const quint64 id = queue.offer(deletion(QStringLiteral("Todo"), outcome));
    QTRY_COMPARE(outcome->committed, 1);
    QVERIFY(!queue.undo(id));
    QCOMPARE(outcome->undone, 0);
    QTest::qWait(100);
    QCOMPARE(outcome->committed, 1);
}

void ToastTest::flushCommitsEverythingAndWaits()
{
    UndoQueue queue;
    const auto first = std::make_shared<Outcome>();
    const auto second = std::make_shared<Outcome>();
    const auto taken = std::make_shared<Outcome>();
    queue.offer(deletion(QStringLiteral("A"), first));
    queue.offer(deletion(QStringLiteral("B"), second));
    const quint64 undone = queue.offer(deletion(QStringLiteral("C"), taken));
    QVERIFY(queue.undo(undone));
    Host::runTask(queue.flush());
    // Every commit has finished when flush returns, none is left running.
    QCOMPARE(first->committed, 1);
    QCOMPARE(second->committed, 1);
    QCOMPARE(taken->committed, 0);
    QCOMPARE(queue.runningCommits(), 0);
    QCOMPARE(queue.pendingCount(), 0);
}

void ToastTest::undoToastPushedOutOfTheStackCommits()
{
    QWidget window;
    window.resize(1200, 800);
    ToastHost host(&window);
    const auto outcome = std::make_shared<Outcome>();
    host.offerUndo(deletion(QStringLiteral("Old column"), outcome));
    for (int i = 0; i < ToastHost::kMaxToasts; ++i)
        host.info(QStringLiteral("message %1").arg(i));
    QCOMPARE(host.undoQueue().pendingCount(), 0);
    QTRY_COMPARE(outcome->committed, 1);
    QCOMPARE(outcome->undone, 0);
}

QTEST_MAIN(ToastTest)
#include "test_toasts.moc"
