#include "mail/folderrules.h"
#include "mail/mailcontroller.h"
#include "mail/maildate.h"
#include "mail/presets.h"

#include <QTest>

using namespace MailView;

class TestMailViewRules : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void presetLookup_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("imap");
        QTest::addColumn<QString>("smtp");
        QTest::newRow("gmail") << "ada@gmail.com"
                               << "imap.gmail.com"
                               << "smtp.gmail.com";
        QTest::newRow("upper-case domain") << "ada@GMX.DE"
                                           << "imap.gmx.net"
                                           << "mail.gmx.net";
        QTest::newRow("shared servers") << "ada@hotmail.com"
                                        << "outlook.office365.com"
                                        << "smtp.office365.com";
        QTest::newRow("incomplete domain") << "ada@gmail.co"
                                           << ""
                                           << "";
        QTest::newRow("no at-sign") << "gmail.com"
                                    << ""
                                    << "";
        QTest::newRow("unknown") << "ada@example.org"
                                 << ""
                                 << "";
        QTest::newRow("second at-sign is part of the domain") << "a@b@gmail.com"
                                                              << ""
                                                              << "";
    }
    void presetLookup()
    {
        QFETCH(QString, email);
        QFETCH(QString, imap);
        QFETCH(QString, smtp);
        const auto preset = presetFor(email);
        QCOMPARE(preset.has_value(), !imap.isEmpty());
        if (preset) {
            QCOMPARE(preset->imap, imap);
            QCOMPARE(preset->smtp, smtp);
            QCOMPARE(preset->imapPort, 993);
            QCOMPARE(preset->smtpPort, 587);
        }
    }

    void folderOrderIsStableByType()
    {
        const QList<MailFolder> server{{"Trash", "Trash", "trash"},       {"INBOX", "INBOX", "inbox"},
                                       {"Work", "Work", "custom"},        {"Sent", "Sent", "sent"},
                                       {"Archive", "Archive", "archive"}, {"Alpha", "Alpha", "custom"}};
        QStringList paths;
        for (const MailFolder &f : sortedFolders(server))
            paths << f.path;
        QCOMPARE(paths, (QStringList{"INBOX", "Sent", "Trash", "Archive", "Work", "Alpha"}));
    }

    void indentation_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("indented");
        QTest::newRow("child of custom, slash") << "Work/Clients"
                                                << "custom" << true;
        QTest::newRow("child of custom, dot") << "Work.Q1"
                                              << "custom" << true;
        QTest::newRow("child of inbox") << "INBOX.Receipts"
                                        << "custom" << false;
        QTest::newRow("parent not listed") << "Other/Deep"
                                           << "custom" << false;
        QTest::newRow("special type never") << "Work/Sent"
                                            << "sent" << false;
        QTest::newRow("top level") << "Work"
                                   << "custom" << false;
    }
    void indentation()
    {
        QFETCH(QString, path);
        QFETCH(QString, type);
        QFETCH(bool, indented);
        const QList<MailFolder> listed{{"INBOX", "INBOX", "inbox"}, {"Work", "Work", "custom"}};
        QCOMPARE(isIndented(MailFolder{path, path, type}, listed), indented);
    }

    void titles()
    {
        const QList<MailFolder> listed{{"Projekte", "INBOX.Projekte", "custom"}};
        QCOMPARE(folderTitle("INBOX", listed), QStringLiteral("Inbox"));
        QCOMPARE(folderTitle("INBOX.Projekte", listed), QStringLiteral("Projekte"));
        QCOMPARE(folderTitle("A/B.C", {}), QStringLiteral("C"));
        QCOMPARE(folderTitle("Archive/2024", {}), QStringLiteral("2024"));
        QVERIFY(!canDeleteFolder(MailFolder{"Sent", "Sent", "sent"}));
        QVERIFY(canDeleteFolder(MailFolder{"Sent", "INBOX.Sent", "sent"}));
        QVERIFY(canDeleteFolder(MailFolder{"Work", "Work", "custom"}));
    }

    void subfolderPaths_data()
    {
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("path");
        // "Work" is listed with the server's "/", "INBOX.Team" with "."; the
        // others are not listed, so the path decides.
        QTest::newRow("listed with slash") << "Work"
                                           << "Work/Q1";
        QTest::newRow("listed with dot") << "INBOX.Team"
                                         << "INBOX.Team.Q1";
        QTest::newRow("unlisted nested with slash") << "A/B"
                                                    << "A/B/Q1";
        QTest::newRow("unlisted plain") << "Other"
                                        << "Other.Q1";
    }
    void subfolderPaths()
    {
        QFETCH(QString, parent);
        QFETCH(QString, path);
        MailFolder work{"Work", "Work", "custom"};
        work.delimiter = QStringLiteral("/");
        MailFolder team{"Team", "INBOX.Team", "custom"};
        team.delimiter = QStringLiteral(".");
        QCOMPARE(subfolderPath(parent, {work, team}, QStringLiteral("Q1")), path);
    }

    void lastSync_data()
    {
        QTest::addColumn<int>("secondsAgo");
        QTest::addColumn<QString>("text");
        QTest::newRow("just now") << 0 << "Just now";
        QTest::newRow("9 s") << 9 << "Just now";
        QTest::newRow("30 s") << 30 << "30s ago";
        QTest::newRow("5 min") << 5 * 60 + 20 << "5m ago";
    }
    void lastSync()
    {
        QFETCH(int, secondsAgo);
        QFETCH(QString, text);
        const QDateTime now = QDateTime::currentDateTime();
        QCOMPARE(lastSyncText(now.addSecs(-secondsAgo), now), text);
    }
    void lastSyncAfterAnHourIsTheTimeOfDay()
    {
        const QDateTime at(QDate(2026, 3, 4), QTime(15, 7), Qt::LocalTime);
        QCOMPARE(lastSyncText(at, at.addSecs(3 * 3600)), QStringLiteral("03:07 PM"));
    }

    void displayDates_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("text");
        // now is Thu 2024-01-04 12:00 UTC (the test runs with TZ=UTC)
        QTest::newRow("today") << "Thu, 04 Jan 2024 09:05:00 +0000"
                               << "09:05";
        QTest::newRow("yesterday") << "Wed, 03 Jan 2024 18:30:00 +0000"
                                   << "Yesterday, 18:30";
        QTest::newRow("this week") << "Mon, 01 Jan 2024 08:00:00 +0000"
                                   << "Mon, 08:00";
        QTest::newRow("older") << "Sat, 02 Dec 2023 10:00:00 +0000"
                               << "02.12.2023, 10:00";
        QTest::newRow("zone comment") << "Thu, 04 Jan 2024 10:00:00 +0100 (CET)"
                                      << "09:00";
        QTest::newRow("two-digit year, zone name") << "21 Nov 97 09:55:06 GMT"
                                                   << "21.11.1997, 09:55";
        QTest::newRow("US zone name") << "Thu, 04 Jan 2024 04:05:00 EST"
                                      << "09:05";
        QTest::newRow("no seconds, one-digit day") << "Thu, 4 Jan 2024 9:05 +0000"
                                                   << "09:05";
        QTest::newRow("asctime order") << "Fri Nov 21 09:55:06 1997"
                                       << "21.11.1997, 09:55";
        QTest::newRow("military zone is UTC") << "Thu, 04 Jan 2024 09:05:00 Z"
                                              << "09:05";
        QTest::newRow("impossible day") << "31 Feb 2024 09:05:00 +0000"
                                        << "31 Feb 2024 09:05:00 +0000";
        QTest::newRow("unreadable") << "someday"
                                    << "someday";
    }
    void displayDates()
    {
        QFETCH(QString, date);
        QFETCH(QString, text);
        const QDateTime now(QDate(2024, 1, 4), QTime(12, 0), Qt::UTC);
        QCOMPARE(displayDate(date, now), text);
    }
};

int main(int argc, char **argv)
{
    qputenv("TZ", "UTC");
    QCoreApplication app(argc, argv);
    TestMailViewRules test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_mailview_rules.moc"
