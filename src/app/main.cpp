#include "app/appicon.h"
#include "app/databasefolder.h"
#include "app/launchrouter.h"
#include "app/mainwindow.h"
#include "app/pages.h"
#include "app/singleinstance.h"
#include "app/startupreport.h"
#include "common/accessiblenames.h"
#include "common/keyboardrules.h"
#include "common/mailtorequest.h"
#include "common/theme.h"
#include "db/database.h"
#include "host/appconfig.h"
#include "host/bridgecli.h"
#include "host/hostservices.h"
#include "host/localzone.h"
#include "host/logging.h"
#include "host/paths.h"
#include "host/runtask.h"
#include "shell/approot.h"
#include "shell/navigation.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

struct Options
{
    bool bridge = false;
    bool startupReport = false;
    QString screenshot;
    QString page;
    QStringList mailtoLinks;
};

[[noreturn]] void exitWithUsageError(const QString &message)
{
    std::fprintf(stderr, "quillnest: %s\n", qPrintable(message));
    std::exit(1);
}

Options parseOptions(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Quillnest, a desktop productivity suite"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption bridge(
        QStringLiteral("bridge"),
        QStringLiteral("Run commands read as JSON lines from standard input; no window."));
    const QCommandLineOption report(
        QStringLiteral("startup-report"),
        QStringLiteral("Print the time to the first screen and peak memory, then quit."));
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Save a picture of the first screen to <file>."),
                                        QStringLiteral("file"));
    const QCommandLineOption page(QStringLiteral("page"),
                                  QStringLiteral("Open <path> (for example /projects) once signed in."),
                                  QStringLiteral("path"));
    parser.addOptions({bridge, report, screenshot, page});
    parser.addPositionalArgument(
        QStringLiteral("links"),
        QStringLiteral("mailto: links to write to (opens the mail page and its composer)."),
        QStringLiteral("[mailto:...]"));
    parser.process(arguments);
    Options options{
        parser.isSet(bridge), parser.isSet(report), parser.value(screenshot), parser.value(page), {}};
    if (!options.page.isEmpty() && !Shell::routeForPath(options.page))
        exitWithUsageError(
            QStringLiteral("unknown page \"%1\" (for example /projects or /mails)").arg(options.page));
    if (parser.positionalArguments().size() > App::kMaxMailtoLinks)
        exitWithUsageError(QStringLiteral("too many mailto: links (%1); at most %2 at a time")
                               .arg(parser.positionalArguments().size())
                               .arg(App::kMaxMailtoLinks));
    for (const QString &link : parser.positionalArguments()) {
        QString error;
        if (!Common::parseMailto(link, &error))
            exitWithUsageError(QStringLiteral("cannot open \"%1\": %2").arg(link.left(200), error));
        options.mailtoLinks.append(link);
    }
    return options;
}

// --help and --version need no display.
bool asksForHelpOrVersion(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        for (const char *flag : {"-h", "--help", "--help-all", "-v", "--version"}) {
            if (qstrcmp(argv[i], flag) == 0)
                return true;
        }
    }
    return false;
}

int runBridgeMode(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Host::installDiagnosticLog(Host::dataFolder() + QStringLiteral("/quillnest.log"));
    Host::HostServices services(Host::configFolder(), Host::dataFolder());
    services.applyConfig(Host::buildAppConfigOnLargeStack());
    return Host::runBridgeLines(services.bridge(), stdin, stdout);
}

} // namespace

int main(int argc, char **argv)
{
    Host::pinLocalZone();
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--bridge") == 0)
            return runBridgeMode(argc, argv);
    }
    if (asksForHelpOrVersion(argc, argv)) {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QString::fromLatin1(Host::kProductName));
        QCoreApplication::setApplicationVersion(QString::fromLatin1(Host::kVersion));
        parseOptions(QCoreApplication::arguments()); // prints and exits
        return 0;
    }

    // 1. The application with the platform's defaults.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(Host::kProductName));
    QApplication::setApplicationVersion(QString::fromLatin1(Host::kVersion));
    QApplication::setDesktopFileName(QString::fromLatin1(Host::kAppIdentifier));
    QApplication::setWindowIcon(App::appIcon());
    const Options options = parseOptions(QApplication::arguments());

    // One window per user: a later start hands its request to the running
    // one and ends. Measuring and screenshot runs are one-off processes.
    const App::LaunchRequest launch{options.page, options.mailtoLinks,
                                    qEnvironmentVariable("XDG_ACTIVATION_TOKEN")};
    std::unique_ptr<App::SingleInstance> instance;
    if (!options.startupReport && options.screenshot.isEmpty()) {
        instance = std::make_unique<App::SingleInstance>(App::SingleInstance::defaultSocketPath());
        QString message;
        switch (instance->claimOrHandOff(launch, &message)) {
        case App::SingleInstance::Outcome::HandedOff:
            return 0;
        case App::SingleInstance::Outcome::Failed:
            std::fprintf(stderr, "quillnest: Quillnest is already running: %s\n", qPrintable(message));
            return 1;
        case App::SingleInstance::Outcome::Standalone:
            std::fprintf(stderr, "quillnest: running without the one-window guard: %s\n",
                         qPrintable(message));
            instance.reset();
            break;
        case App::SingleInstance::Outcome::Primary:
            break;
        }
    }
    Host::installDiagnosticLog(Host::dataFolder() + QStringLiteral("/quillnest.log"));

    // 2 and 3. The services and the mail commands behind the bridge.
    Host::HostServices services(Host::configFolder(), Host::dataFolder());

    // 4. The configuration, built on its own large-stack thread.
    services.applyConfig(Host::buildAppConfigOnLargeStack());

    // 5. The window, then the event loop.
    Common::applyTheme(app);
    Common::installKeyboardRules(app);
    Common::installAccessibleNameRules(app);
    Db::Database database(services.bridge(), services.sql());
    auto *root = new Shell::AppRoot(database, services.bridge(), App::modulePages());
    App::DatabaseFolder databaseFolder(Host::configFolder(), QStringLiteral("quillnest.db"));
    root->setDatabaseFiles(&databaseFolder);
    App::MainWindow window(services, root);

    // The first screen after loading (sign-in or main frame) is what the
    // start-up report and the screenshot show.
    QObject::connect(
        root, &Shell::AppRoot::screenChanged, &window, [&window, options](Shell::AppRoot::Screen) {
            static bool once = false;
            if (once)
                return;
            once = true;
            QTimer::singleShot(0, &window, [&window, options] {
                window.repaint();
                if (options.startupReport) {
                    std::printf("startup: first screen after %.0f ms, peak memory %.1f MiB\n",
                                App::millisecondsSinceProcessStart(), App::peakMemoryMiB());
                    std::fflush(stdout);
                }
                if (!options.screenshot.isEmpty()) {
                    // Give fonts and layouts a moment to settle before the picture.
                    QTimer::singleShot(500, &window, [&window, options] {
                        if (window.grab().save(options.screenshot))
                            std::printf("screenshot saved to %s\n",
                                        qPrintable(QDir(options.screenshot).absolutePath()));
                        else
                            std::fprintf(stderr, "could not save a screenshot to %s\n",
                                         qPrintable(options.screenshot));
                        std::fflush(stdout);
                    });
                }
                if (options.startupReport)
                    QTimer::singleShot(options.screenshot.isEmpty() ? 0 : 700, qApp, &QCoreApplication::quit);
            });
        });
    QObject::connect(&window, &App::MainWindow::firstFrame, &window, [options] {
        if (options.startupReport) {
            std::printf("startup: first frame after %.0f ms\n", App::millisecondsSinceProcessStart());
            std::fflush(stdout);
        }
    });

    App::LaunchRouter launchRouter(window, *root);
    if (instance) {
        QObject::connect(
            instance.get(), &App::SingleInstance::requestReceived, &launchRouter,
            [&launchRouter](const App::LaunchRequest &request) { launchRouter.apply(request, true); });
    }
    launchRouter.apply(launch, false);

    window.restoreAndShow();
    root->start();
    const int status = app.exec();
    // Deletions still open to undo are written before the services go.
    Host::runTask(root->flushPendingDeletions());
    return status;
}
