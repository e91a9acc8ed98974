// The sign-in and settings forms as a new user meets them: nothing overlaps
// or clips in their tallest state, one banner at a time, plain words for an
// unreachable service, blank names refused, inline password messages, and
// what a screen reader reads.
#include "layoutcheck.h"
#include "testhost.h"

#include "common/toasthost.h"
#include "shell/settingsview.h"
#include "shell/signinview.h"
#include "shell/userdirectory.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using TestSupport::TestHost;

namespace {

// Upper bound for one wait, so a hang fails the test instead of blocking it.
constexpr int kBoundMs = 30000;

QString unusedLoopbackUrl()
{
    // Port 0 makes the system choose a free port; once it is closed, connections to it are
    // refused.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

Shell::SignInView::Completion noCompletion()
{
    // A completion that does nothing, so a view used on its own never leaves its form; these tests
    // look only at the form.
    return [](Shell::AccountRecord) -> QCoro::Task<void> { co_return; };
}

void fill(Shell::SignInView &view, const QString &name, const QString &email, const QString &password)
{
    // Only the texts are set; callers set the mode themselves.
    view.nameField()->setText(name);
    view.emailField()->setText(email);
    view.passwordField()->setText(password);
}

// Submits and waits for the answer when the form goes out at all.
void submitAndWait(Shell::SignInView &view)
{
    QSignalSpy finished(&view, &Shell::SignInView::submissionFinished);
    view.submit();
    // A form stopped by its own checks is not busy and never emits submissionFinished, so waiting
    // only while busy avoids a timeout in that case.
    if (view.isBusy())
        QVERIFY(finished.wait(kBoundMs));
}

QLabel *errorBanner(Shell::SignInView &view)
{
    // Found by object name; a renamed banner would give null, and the tests dereference it.
    return view.findChild<QLabel *>(QStringLiteral("SignInError"));
}

} // namespace

class ShellFormsTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void signInFormNeverOverlaps_data();
    void signInFormNeverOverlaps();
    void unreachableServiceInPlainWordsOneBannerAtATime();
    void formChecksBeforeSending_data();
    void formChecksBeforeSending();
    void settingsFormNeverOverlaps_data();
    void settingsFormNeverOverlaps();
};

void ShellFormsTest::initTestCase()
{
    // Same default as the account tests, so no update check goes out during these tests.
    qputenv("QUILLNEST_UPDATE_URL", "http://updates.invalid/update.json");
}

void ShellFormsTest::signInFormNeverOverlaps_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QString>("state"); // "error" banner or "hint" under the password
    // Two window sizes times two states give four rows, named for example "error banner at
    // 800x600".
    for (const QSize size : {QSize(800, 600), QSize(1200, 800)}) {
        const QString at = QStringLiteral(" at %1x%2").arg(size.width()).arg(size.height());
        QTest::newRow(qPrintable(QStringLiteral("error banner") + at)) << size << "error";
        QTest::newRow(qPrintable(QStringLiteral("password hint") + at)) << size << "hint";
    }
}

void ShellFormsTest::signInFormNeverOverlaps()
{
    QFETCH(QSize, window);
    QFETCH(QString, state);
    TestHost host;
    // Pointed at a closed port, so the error banner comes from a failed connection.
    Shell::SignInView view(host.bridge(), noCompletion(), unusedLoopbackUrl());
    view.resize(window);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Register mode shows the name field, giving the tallest form.
    view.setMode(Shell::SignInView::Mode::Register);
    if (state == QLatin1String("error")) {
        // Input that passes the form's checks, so the request goes out and fails with a banner.
        fill(view, QStringLiteral("Ada Lovelace"), QStringLiteral("ada@example.com"),
             QStringLiteral("secret1"));
        submitAndWait(view);
        QVERIFY(!view.errorMessage().isEmpty());
    } else {
        // "abc" has three characters, short enough to stop the form with a hint under the
        // password.
        fill(view, QStringLiteral("Ada Lovelace"), QStringLiteral("ada@example.com"), QStringLiteral("abc"));
        submitAndWait(view);
        QVERIFY(view.validationHint().startsWith(QStringLiteral("Please lengthen")));
    }
    QTest::qWait(50); // let the layouts settle
    // Each fault is returned as text; they are joined into the failure message.
    const QStringList faults = TestSupport::layoutFaults(&view);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void ShellFormsTest::unreachableServiceInPlainWordsOneBannerAtATime()
{
    TestHost host;
    Shell::SignInView view(host.bridge(), noCompletion(), unusedLoopbackUrl());
    // The empty name matters only if the current mode needs a name; the password is long enough to
    // send.
    fill(view, QString(), QStringLiteral("ada@example.com"), QStringLiteral("secret1"));
    // The failed connection is expected to log this warning, so it is declared here rather than
    // failing the test.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("unreachable: error sending request")));
    submitAndWait(view);
    const QString plain =
        QStringLiteral("Cannot reach the account service. Check your connection and try again.");
    QCOMPARE(view.errorMessage(), plain);
    // A screen reader reads the banner's text, not just "Error".
    QCOMPARE(errorBanner(view)->accessibleName(), plain);

    // A field hint replaces the banner instead of stacking under it.
    view.passwordField()->setText(QStringLiteral("abc"));
    submitAndWait(view);
    QVERIFY(!view.validationHint().isEmpty());
    QCOMPARE(view.errorMessage(), QString());
    // The banner is hidden, not only emptied.
    QVERIFY(errorBanner(view)->isHidden());
}

void ShellFormsTest::formChecksBeforeSending_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("hint"); // empty: the form went out
    QTest::addColumn<QString>("emailAfter");
    // A name made only of spaces counts as empty.
    QTest::newRow("name of spaces") << "    "
                                    << "ada@example.com"
                                    << "Please fill out this field."
                                    << "ada@example.com";
    // Blanks at both ends are trimmed and the form goes out; the email field then shows the
    // trimmed address.
    QTest::newRow("pasted address with blanks") << "Ada"
                                                << " ada@example.com\n"
                                                << ""
                                                << "ada@example.com";
    // An inner space is not trimmed, so the address stays invalid and the field keeps what was
    // typed.
    QTest::newRow("inner space stays wrong") << "Ada"
                                             << "ada @example.com"
                                             << "Please enter a valid email address."
                                             << "ada @example.com";
}

void ShellFormsTest::formChecksBeforeSending()
{
    QFETCH(QString, name);
    QFETCH(QString, email);
    QFETCH(QString, hint);
    QFETCH(QString, emailAfter);
    TestHost host;
    Shell::SignInView view(host.bridge(), noCompletion(), unusedLoopbackUrl());
    view.setMode(Shell::SignInView::Mode::Register);
    fill(view, name, email, QStringLiteral("secret1"));
    if (hint.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("unreachable")));
    QSignalSpy finished(&view, &Shell::SignInView::submissionFinished);
    submitAndWait(view);
    QCOMPARE(view.validationHint(), hint);
    // submissionFinished fires once when the form went out, never when the form's own checks
    // stopped it.
    QCOMPARE(finished.count(), hint.isEmpty() ? 1 : 0);
    QCOMPARE(view.emailField()->text(), emailAfter);
}

void ShellFormsTest::settingsFormNeverOverlaps_data()
{
    QTest::addColumn<QSize>("page");
    // The page beside the 260 px sidebar, inside its 24 px margins.
    QTest::newRow("800x600 window") << QSize(800 - 260 - 48, 600 - 48);
    QTest::newRow("1200x800 window") << QSize(1200 - 260 - 48, 800 - 48);
}

void ShellFormsTest::settingsFormNeverOverlaps()
{
    QFETCH(QSize, page);
    TestHost host;
    host.openDatabase();
    const Shell::SessionUser user = TestSupport::await(
        Shell::findOrCreateUser(host.db(), QStringLiteral("Lin"), QStringLiteral("lin@example.com")));
    QWidget window;
    Common::ToastHost toasts(&window);
    // The service URL is a closed port; the mismatch below is caught before any request.
    Shell::SettingsView view(host.db(), host.bridge(), user, toasts, unusedLoopbackUrl());
    QSignalSpy loaded(&view, &Shell::SettingsView::loaded);
    // Loading may finish inside the constructor, hence isLoaded() before waiting.
    QVERIFY(view.isLoaded() || loaded.wait(kBoundMs));
    view.resize(page);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.currentPasswordField()->setText(QStringLiteral("secret1"));
    view.newPasswordField()->setText(QStringLiteral("newpass1"));
    view.confirmPasswordField()->setText(QStringLiteral("newpass2"));
    // Mismatched new passwords give the inline message, the page's tallest state.
    view.submitPassword();
    QCOMPARE(view.fieldMessage(view.confirmPasswordField()),
             QStringLiteral("The new passwords do not match"));
    QTest::qWait(50);
    const QStringList faults = TestSupport::layoutFaults(&view);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));

    // Facts are read out as their values, not as their captions.
    for (QLabel *fact : view.findChildren<QLabel *>(QStringLiteral("FactValue"))) {
        QCOMPARE(fact->accessibleName(), fact->text());
        QVERIFY(!fact->accessibleDescription().isEmpty());
    }
}

QTEST_MAIN(ShellFormsTest)
#include "test_shell_forms.moc"
