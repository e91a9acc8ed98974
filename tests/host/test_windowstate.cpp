// The window's remembered geometry in ".window-state.json".
#include "host/windowstate.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

class WindowStateTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void restoresMaximizedWithItsNormalSize();
    void keepsOtherWindowsAndSizeAboveTheMinimum();
    void unreadableFileMeansNoState_data();
    void unreadableFileMeansNoState();
};

void WindowStateTest::restoresMaximizedWithItsNormalSize()
{
    QTemporaryDir folder;
    const Host::WindowStateFile file(folder.path());
    {
        QWidget window;
        window.resize(1000, 700);
        window.showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.isMaximized());
        QVERIFY(file.write(QStringLiteral("main"), Host::WindowStateFile::capture(window)));
    }
    const auto state = file.read(QStringLiteral("main"));
    QVERIFY(state);
    QVERIFY(state->maximized);
    QVERIFY(!state->fullscreen);
    QVERIFY(state->decorated);

    QWidget restored;
    Host::WindowStateFile::apply(restored, *state);
    restored.show();
    QVERIFY(QTest::qWaitForWindowExposed(&restored));
    QVERIFY(restored.windowState() & Qt::WindowMaximized);
}

void WindowStateTest::keepsOtherWindowsAndSizeAboveTheMinimum()
{
    QTemporaryDir folder;
    const Host::WindowStateFile file(folder.path());
    Host::WindowState small;
    small.width = 300;
    small.height = 200;
    QVERIFY(file.write(QStringLiteral("other"), Host::WindowState{}));
    QVERIFY(file.write(QStringLiteral("main"), small));
    QVERIFY(file.read(QStringLiteral("other")));

    QWidget window;
    window.setMinimumSize(800, 600);
    Host::WindowStateFile::apply(window, *file.read(QStringLiteral("main")));
    QCOMPARE(window.size(), QSize(800, 600));
}

void WindowStateTest::unreadableFileMeansNoState_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("truncated") << QByteArray("{\"main\": {\"width\": 12");
    QTest::newRow("not an object") << QByteArray("[1, 2]");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("other label only") << QByteArray("{\"settings\": {\"width\": 500, \"height\": 400}}");
}

void WindowStateTest::unreadableFileMeansNoState()
{
    QFETCH(QByteArray, content);
    QTemporaryDir folder;
    QFile raw(folder.filePath(QString::fromLatin1(Host::WindowStateFile::kFileName)));
    QVERIFY(raw.open(QIODevice::WriteOnly));
    raw.write(content);
    raw.close();
    QVERIFY(!Host::WindowStateFile(folder.path()).read(QStringLiteral("main")));
}

QTEST_MAIN(WindowStateTest)
#include "test_windowstate.moc"
