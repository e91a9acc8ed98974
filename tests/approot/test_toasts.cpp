// The toast stack: newest on top, at most twenty, timers paused under the pointer.
#include "common/toasthost.h"

#include <QEnterEvent>
#include <QTest>

using Common::Toast;
using Common::ToastHost;

class ToastTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newestOnTopAndAtMostTwenty();
    void successLeavesBeforeError();
    void pointerOverTheStackPausesTimers();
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
    // Top right, 16 px from the edges.
    QCOMPARE(host.y(), 16);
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

QTEST_MAIN(ToastTest)
#include "test_toasts.moc"
