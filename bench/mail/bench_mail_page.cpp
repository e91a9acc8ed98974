// The mail page with three accounts of 10,000 messages each on the local
// Dovecot: time from mounting the page to the first painted message list,
// folder switch times, and the resident memory after visiting 20 folders.
// Run through bench/mail/run_page.sh (mail servers and a private keyring).
#include "../../tests/mailview/mailviewfixture.h"
#include "mail/mailview.h"
#include "mail/messagelistpane.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <thread>

namespace {

constexpr int kInboxMessages = 7000;
constexpr int kOtherFolders = 6;
constexpr int kFolderMessages = 500; // 7,000 + 6 × 500 = 10,000 per account

struct Login
{
    QString user;
    QString prefix; // where the server keeps folders ("INBOX." for the dot user)
};

QList<Login> logins()
{
    return {{MailTest::env("QN_IMAP_USER"), {}},
            {MailTest::env("QN_IMAP_THIRD_USER"), {}},
            {MailTest::env("QN_IMAP_DOT_USER"), QStringLiteral("INBOX.")}};
}

QString folderName(const Login &login, int i)
{
    return login.prefix + QStringLiteral("Folder %1").arg(i);
}

QByteArray message(int i, const QString &folder)
{
    return QStringLiteral("From: Sender %1 <sender%1@example.com>\r\nTo: alice@example.com\r\n"
                          "Subject: %2 message %1 about the quarterly figures\r\n"
                          "Date: Tue, 02 Jan 2024 10:%3:00 +0000\r\nMessage-ID: <%1.%2@example.com>\r\n"
                          "\r\nHello %1,\r\nthe figures are attached.\r\n")
        .arg(i)
        .arg(QString(folder).remove(QLatin1Char(' ')))
        .arg(i % 60, 2, 10, QLatin1Char('0'))
        .toUtf8();
}

void seed(const Login &login)
{
    auto session = Mail::ImapSession::open(MailTest::env("QN_IMAP_HOST"),
                                           quint16(MailTest::env("QN_IMAP_PORT").toUInt()), login.user,
                                           MailTest::env("QN_IMAP_PASSWORD"));
    for (int i = 0; i < kInboxMessages; ++i)
        session->append("INBOX", message(i, QStringLiteral("INBOX")), i % 4 != 0);
    for (int f = 1; f <= kOtherFolders; ++f) {
        const QString folder = folderName(login, f);
        session->run("CREATE " + Mail::imapQuoted(folder));
        for (int i = 0; i < kFolderMessages; ++i)
            session->append(folder.toUtf8(), message(i, folder), i % 3 != 0);
    }
    session->logout();
}

long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Records when the list's viewport first paints with rows in it.
class FirstPaint final : public QObject
{
public:
    FirstPaint(QListView *list, const QElapsedTimer &clock) : m_list(list), m_clock(clock)
    {
        list->viewport()->installEventFilter(this);
    }
    qint64 at = -1;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && at < 0 && m_list->model() && m_list->model()->rowCount() > 0)
            at = m_clock.elapsed();
        return false;
    }

private:
    QListView *m_list;
    const QElapsedTimer &m_clock;
};

double median(QList<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : double(values[values.size() / 2]);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("QN_IMAP_THIRD_USER")) {
        std::fprintf(stderr, "run through bench/mail/run_page.sh\n");
        return 1;
    }
    QElapsedTimer seeding;
    seeding.start();
    {
        std::vector<std::thread> seeders;
        for (const Login &login : logins())
            seeders.emplace_back([login] { seed(login); });
        for (std::thread &t : seeders)
            t.join();
    }
    std::printf("seeded 3 accounts x 10,000 messages in %.1f s\n", seeding.elapsed() / 1000.0);

    MailFixture fx;
    QStringList ids;
    for (const Login &login : logins())
        ids.append(fx.addAccount(login.user, login.user));
    const long before = residentKiB();

    QElapsedTimer clock;
    clock.start();
    MailView::MailPage page(fx.context());
    page.resize(1200, 800);
    FirstPaint paint(page.listPane()->list(), clock);
    page.show();
    if (!QTest::qWaitFor([&] { return paint.at >= 0; }, 60000)) {
        std::fprintf(stderr, "the list never painted\n");
        return 1;
    }
    std::printf("first painted list: %lld ms after mounting the page (%d rows, %d messages in the folder)\n",
                paint.at, int(page.listPane()->list()->model()->rowCount()), page.controller().total());
    const long afterFirst = residentKiB();

    MailView::MailController &controller = page.controller();
    // Every folder list must be there before they can be opened.
    for (const QString &id : ids) {
        if (!controller.isExpanded(id))
            controller.toggleAccount(id);
    }
    if (!QTest::qWaitFor(
            [&] {
                return std::all_of(ids.begin(), ids.end(),
                                   [&](const QString &id) { return controller.hasFolders(id); });
            },
            60000)) {
        std::fprintf(stderr, "folder lists did not load\n");
        return 1;
    }
    QList<std::pair<QString, QString>> visits;
    for (int a = 0; a < ids.size(); ++a) {
        visits.append({ids[a], QStringLiteral("INBOX")});
        for (int f = 1; f <= kOtherFolders; ++f)
            visits.append({ids[a], folderName(logins()[a], f)});
    }
    visits = visits.mid(0, 20);

    const auto visit = [&](const std::pair<QString, QString> &target) {
        QElapsedTimer switchClock;
        switchClock.start();
        controller.openFolder(target.first, target.second);
        const bool cached = controller.showingCachedList();
        QTest::qWaitFor([&] { return !controller.listLoading(); }, 60000);
        QCoreApplication::processEvents();
        return std::pair<qint64, bool>{cached ? 0 : switchClock.elapsed(), cached};
    };
    QList<qint64> firstVisits;
    for (const auto &target : visits)
        firstVisits.append(visit(target).first);
    const long afterVisits = residentKiB();
    QList<qint64> secondVisits;
    int shownFromCache = 0;
    for (const auto &target : visits) {
        QElapsedTimer fresh;
        fresh.start();
        const auto [_, cached] = visit(target);
        shownFromCache += cached ? 1 : 0;
        secondVisits.append(fresh.elapsed());
    }
    std::printf("folder switch, first visit: median %.0f ms, slowest %lld ms (%d folders)\n",
                median(firstVisits), *std::max_element(firstVisits.begin(), firstVisits.end()),
                int(visits.size()));
    std::printf("folder switch, second visit: %d of %d shown at once from the cache; fresh page after median "
                "%.0f ms\n",
                shownFromCache, int(visits.size()), median(secondVisits));
    std::printf(
        "resident memory: %ld KiB before the page, %ld KiB after the first list, %ld KiB after 20 folders, "
        "%ld KiB after visiting them again\n",
        before, afterFirst, afterVisits, residentKiB());

    // For looking at the page: pictures at two window sizes, and time for a
    // screen reader tool to read it.
    const QString shots = qEnvironmentVariable("QN_SHOT_DIR");
    for (const QSize size : {QSize(1200, 800), QSize(800, 600)}) {
        if (shots.isEmpty())
            break;
        page.resize(size);
        QTest::qWait(300);
        page.grab().save(QStringLiteral("%1/mail-%2x%3.png").arg(shots).arg(size.width()).arg(size.height()));
    }
    QTest::qWait(qEnvironmentVariableIntValue("QN_HOLD_SECONDS") * 1000);
    return 0;
}
