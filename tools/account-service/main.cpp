// quillnest-accounts: the local account service used for development and
// tests. See README.md beside this file for the command line and endpoints.

#include "account-service/accountapi.h"
#include "account-service/accountstore.h"
#include "account-service/passwordhasher.h"
#include "account-service/serviceoptions.h"
#include "httpservice.h"

#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <exception>
#include <pthread.h>
#include <sys/stat.h>
#include <thread>

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// SIGINT and SIGTERM are blocked in every thread and taken by one waiting
// thread, which stops the server so main() returns and closes the database
// cleanly.
sigset_t stopSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

} // namespace

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    if (arguments.contains(QLatin1String("--help"))) {
        std::fputs(Accounts::ServiceOptions::usage(), stdout);
        return 0;
    }

    Accounts::ServiceOptions options;
    try {
        options = Accounts::ServiceOptions::parse(arguments);
    } catch (const Accounts::UsageError &e) {
        std::fprintf(stderr, "quillnest-accounts: %s\n%s", e.what(), Accounts::ServiceOptions::usage());
        return kExitUsage;
    }

    // The database holds password hashes: keep it (and its WAL files) private.
    umask(077);
    std::signal(SIGPIPE, SIG_IGN);
    const sigset_t signals = stopSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    try {
        Accounts::AccountStore store(options.databasePath);
        const Accounts::PasswordHasher hasher;
        const Accounts::AccountApi api(store, hasher);
        Accounts::HttpService service(api, options.manifestPath);

        const int port = service.bind(options.listen);
        if (port < 0) {
            std::fprintf(stderr, "quillnest-accounts: cannot listen on %s\n",
                         options.listen.withPort(options.listen.port).c_str());
            return kExitFailure;
        }

        std::atomic<bool> finished = false;
        std::thread signalWaiter([&service, &finished, signals] {
            int received = 0;
            sigwait(&signals, &received);
            // A signal can arrive between bind and the start of serving, when
            // stopping would be lost; wait the few milliseconds until it counts.
            while (!finished.load()) {
                if (service.isRunning()) {
                    service.stop();
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });

        std::printf("listening on %s\n", options.listen.withPort(port).c_str());
        std::fflush(stdout);
        const bool served = service.serve();
        finished = true;

        // Wakes the waiter when the server ended on its own.
        pthread_kill(signalWaiter.native_handle(), SIGTERM);
        signalWaiter.join();
        if (!served) {
            std::fprintf(stderr, "quillnest-accounts: the server stopped with an error\n");
            return kExitFailure;
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "quillnest-accounts: %s\n", e.what());
        return kExitFailure;
    }
    return 0;
}
