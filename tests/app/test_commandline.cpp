// The command line of the real executable: help and version without a
// display, and clear usage errors for pages and links it cannot open
// (before any window or hand-over).
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int kProcessTimeoutMs = 20000;

} // namespace

class CommandLineTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void answersWithoutStarting_data();
    void answersWithoutStarting();
};

void CommandLineTest::answersWithoutStarting_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output"); // expected in stdout + stderr
    QTest::addColumn<bool>("withoutDisplay");
    QTest::newRow("help names every option")
        << QStringList{"--help"} << 0
        << "--bridge|--page <path>|--screenshot <file>|--startup-report|[mailto:...]" << true;
    QTest::newRow("version") << QStringList{"--version"} << 0 << "Quillnest 0.1.4" << true;
    QTest::newRow("unknown page") << QStringList{"--page", "/documents"} << 1 << "unknown page \"/documents\""
                                  << false;
    QTest::newRow("a web link") << QStringList{"https://example.org"} << 1
                                << "cannot open \"https://example.org\": not a mailto: link" << false;
    QStringList links;
    for (int i = 0; i < 11; ++i)
        links << QStringLiteral("mailto:a%1@example.org").arg(i);
    QTest::newRow("too many links") << links << 1 << "too many mailto: links (11); at most 10 at a time"
                                    << false;
    QTest::newRow("unknown option") << QStringList{"--frobnicate"} << 1 << "Unknown option 'frobnicate'"
                                    << false;
}

// Help and version run where no window could open (X11 without a display);
// the usage errors come after Qt has read its own options, on a display.
void CommandLineTest::answersWithoutStarting()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QFETCH(bool, withoutDisplay);
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (withoutDisplay) {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    }
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(QUILLNEST_EXECUTABLE), arguments);
    QVERIFY(process.waitForFinished(kProcessTimeoutMs));
    const QString printed = QString::fromLocal8Bit(process.readAll());
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), exitCode);
    for (const QString &part : output.split(QLatin1Char('|')))
        QVERIFY2(printed.contains(part), qPrintable(printed));
}

QTEST_GUILESS_MAIN(CommandLineTest)
#include "test_commandline.moc"
