#include "projects/pendingdeletions.h"
#include "projects/projectspages.h"
#include "search/kinds.h"
#include "search/palettecontroller.h"
#include "search/paletteview.h"
#include "userfixture.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A palette over a window on a real database, with a navigator and module
// registrations that record what they were asked to do.
struct PaletteFixture
{
    TestSupport::UserFixture user;
    Shell::PageRegistry registry;
    QWidget window;
    QWidget page;
    QStringList paths;
    QStringList revealed;
    QStringList ran;
    QSet<QString> held;
    QPointer<Search::PaletteView> view;

    PaletteFixture()
    {
        registry.itemOpeners.insert(u"note"_s,
                                    Shell::ItemOpener{[](const Shell::FoundItem &) { return u"/notes"_s; },
                                                      [this](QWidget *shown, const Shell::FoundItem &item) {
                                                          QCOMPARE(shown, &page);
                                                          revealed << item.id;
                                                      }});
        registry.commands.append(
            Shell::PageCommand{u"New note"_s, u"/notes"_s, [this](QWidget *) { ran << u"New note"_s; }});
        registry.heldItems.append([this](const QString &id) { return held.contains(id); });
        window.resize(1200, 800);
        window.show();
    }

    Search::PaletteView *open()
    {
        auto *controller = new Search::PaletteController(
            user.db(), user.userId, registry,
            Search::PaletteController::Navigation{[this](const QString &path) { paths << path; },
                                                  [this] { return &page; }, &window});
        view = new Search::PaletteView(controller, nullptr, &window);
        view->present();
        return view;
    }

    void note(const QString &id, const QString &title)
    {
        user.exec(
            u"INSERT INTO notes (id, user_id, title, content) VALUES ($1, $2, $3, '<p>about ferries</p>')"_s,
            Db::Params{id, user.userId, title});
    }

    QStringList titles() const
    {
        QStringList shown;
        const QAbstractItemModel *model = view->results()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            shown << model->index(row, 0).data().toString();
        return shown;
    }

    // Types `text` and waits until the rows for it are shown.
    void type(const QString &text)
    {
        QSignalSpy shown(view->results()->model(), &QAbstractItemModel::modelReset);
        view->field()->clear();
        QTest::keyClicks(view->field(), text);
        QTRY_VERIFY(!shown.isEmpty());
        auto *controller = view->findChild<Search::PaletteController *>();
        QTRY_VERIFY(!controller->isBusy());
    }
};

} // namespace

class SearchPaletteTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void namesForScreenReaders()
    {
        PaletteFixture fixture;
        fixture.note(u"n1"_s, u"Ferry times"_s);
        Search::PaletteView *view = fixture.open();
        QCOMPARE(view->accessibleName(), u"Search everything"_s);
        QCOMPARE(view->field()->accessibleName(), u"Search"_s);
        QCOMPARE(view->results()->accessibleName(), u"Results"_s);
        QCOMPARE(QAccessible::queryAccessibleInterface(view)->role(), QAccessible::Dialog);

        fixture.type(u"ferry"_s);
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(view->results());
        QAccessibleInterface *row = nullptr;
        for (int i = 0; i < list->childCount() && !row; ++i) {
            if (list->child(i)->text(QAccessible::Name) == u"Ferry times")
                row = list->child(i);
        }
        QVERIFY(row);
        QVERIFY2(row->text(QAccessible::Description).startsWith(u"Note, Notes"_s),
                 qPrintable(row->text(QAccessible::Description)));
    }

    void enterOpensTheItemInItsModuleAndCloses()
    {
        PaletteFixture fixture;
        fixture.note(u"n1"_s, u"Ferry times"_s);
        fixture.note(u"n2"_s, u"Ferry tickets"_s);
        Search::PaletteView *view = fixture.open();
        fixture.type(u"ferry ti"_s);
        QCOMPARE(fixture.titles().size(), 2);
        QTest::keyClick(view->field(), Qt::Key_Down);
        const QString second = view->results()->currentIndex().data().toString();
        QTest::keyClick(view->field(), Qt::Key_Return);
        QCOMPARE(fixture.paths, QStringList{u"/notes"_s});
        QCOMPARE(fixture.revealed, QStringList{second == u"Ferry times" ? u"n1"_s : u"n2"_s});
        QTRY_VERIFY(!fixture.view);

        // The opened item heads the list of an empty field next time.
        Search::PaletteView *again = fixture.open();
        fixture.type(u"x"_s);
        again->field()->clear();
        QTRY_COMPARE(fixture.titles(), QStringList{second});
    }

    void ctrlEnterKeepsThePaletteAndEscapeCloses()
    {
        PaletteFixture fixture;
        fixture.note(u"n1"_s, u"Ferry times"_s);
        Search::PaletteView *view = fixture.open();
        fixture.type(u"ferry"_s);
        QTest::keyClick(view->field(), Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(fixture.revealed, QStringList{u"n1"_s});
        QVERIFY(view->isVisible());
        QTRY_VERIFY(view->field()->hasFocus());
        QTest::keyClick(view->field(), Qt::Key_Escape);
        QTRY_VERIFY(!fixture.view);
    }

    void prefixesNarrowTheList_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("commands only") << u">go fin"_s << QStringList{u"Go to Finance"_s};
        QTest::newRow("a module's command") << u">new no"_s << QStringList{u"New note"_s};
        QTest::newRow("people only") << u"@acme"_s << QStringList{u"Acme Ltd"_s};
        QTest::newRow("tasks only") << u"#acme"_s << QStringList{u"Call Acme"_s};
        QTest::newRow("commands beside items") << u"notes"_s << QStringList{u"Go to Notes"_s};
    }

    void prefixesNarrowTheList()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, titles);
        PaletteFixture fixture;
        fixture.note(u"n1"_s, u"Acme minutes"_s);
        fixture.user.exec(u"INSERT INTO leads (id, user_id, name) VALUES ('l1', $1, 'Acme Ltd')"_s,
                          Db::Params{fixture.user.userId});
        fixture.user.exec(u"INSERT INTO projects (id, user_id, name) VALUES ('p1', $1, 'Sales')"_s,
                          Db::Params{fixture.user.userId});
        fixture.user.exec(
            u"INSERT INTO project_columns (id, project_id, name) VALUES ('c1', 'p1', 'To Do')"_s);
        fixture.user.exec(u"INSERT INTO todos (id, project_id, column_id, user_id, title) "
                          u"VALUES ('t1', 'p1', 'c1', $1, 'Call Acme')"_s,
                          Db::Params{fixture.user.userId});
        fixture.open();
        fixture.type(typed);
        QCOMPARE(fixture.titles(), titles);
    }

    void commandRunsOnItsPage()
    {
        PaletteFixture fixture;
        Search::PaletteView *view = fixture.open();
        fixture.type(u">new note"_s);
        QTest::keyClick(view->field(), Qt::Key_Return);
        QCOMPARE(fixture.paths, QStringList{u"/notes"_s});
        QCOMPARE(fixture.ran, QStringList{u"New note"_s});
    }

    // A task deleted a moment ago waits in the database for its undo
    // window to close; it does not show, nor do tasks of a held project.
    void heldItemsDoNotAppear()
    {
        PaletteFixture fixture;
        fixture.note(u"n1"_s, u"Ferry times"_s);
        fixture.note(u"n2"_s, u"Ferry tickets"_s);
        fixture.held.insert(u"n2"_s);
        fixture.open();
        fixture.type(u"ferry"_s);
        QCOMPARE(fixture.titles(), QStringList{u"Ferry times"_s});
    }

    // The projects module's own undo window: a deleted task, and the tasks
    // of a deleted project, stay out while they can still be taken back.
    void tasksInTheirUndoWindowDoNotAppear_data()
    {
        QTest::addColumn<QString>("heldId");
        QTest::newRow("the task") << u"t1"_s;
        QTest::newRow("its project") << u"p1"_s;
        QTest::newRow("its column") << u"c1"_s;
    }

    void tasksInTheirUndoWindowDoNotAppear()
    {
        QFETCH(QString, heldId);
        PaletteFixture fixture;
        fixture.registry.heldItems.clear();
        Projects::registerPages(fixture.registry);
        fixture.user.exec(u"INSERT INTO projects (id, user_id, name) VALUES ('p1', $1, 'Sales')"_s,
                          Db::Params{fixture.user.userId});
        fixture.user.exec(
            u"INSERT INTO project_columns (id, project_id, name) VALUES ('c1', 'p1', 'To Do')"_s);
        fixture.user.exec(u"INSERT INTO todos (id, project_id, column_id, user_id, title) "
                          u"VALUES ('t1', 'p1', 'c1', $1, 'Call Acme')"_s,
                          Db::Params{fixture.user.userId});
        fixture.open();
        fixture.type(u"#acme"_s);
        QCOMPARE(fixture.titles(), QStringList{u"Call Acme"_s});
        Projects::Pending::hold(heldId);
        fixture.type(u"#acme"_s);
        Projects::Pending::release(heldId);
        QCOMPARE(fixture.titles(), QStringList());
    }

    void rowsGroupedByKind()
    {
        PaletteFixture fixture;
        fixture.note(u"n1"_s, u"Olive oil"_s);
        fixture.user.exec(u"INSERT INTO goals (id, user_id, title) VALUES ('o1', $1, 'Olive grove')"_s,
                          Db::Params{fixture.user.userId});
        fixture.note(u"n2"_s, u"Olive bread"_s);
        fixture.open();
        fixture.type(u"olive"_s);
        QStringList kinds;
        for (int row = 0; row < fixture.view->results()->model()->rowCount(); ++row)
            kinds << fixture.view->results()
                         ->model()
                         ->index(row, 0)
                         .data(Qt::AccessibleDescriptionRole)
                         .toString()
                         .section(u',', 0, 0);
        kinds.removeDuplicates();
        QCOMPARE(kinds.size(), 2);
    }

    // Off a board, "New task" asks which project first: the palette stays
    // and lists the projects, narrowed by typing; the chosen board opens.
    void newTaskAsksForTheProject()
    {
        PaletteFixture fixture;
        Projects::registerPages(fixture.registry);
        fixture.user.exec(u"INSERT INTO projects (id, user_id, name) VALUES ('p1', $1, 'Sales'), "
                          u"('p2', $1, 'Garden')"_s,
                          Db::Params{fixture.user.userId});
        Search::PaletteView *view = fixture.open();
        fixture.type(u">new task"_s);
        QCOMPARE(fixture.titles(), QStringList{u"New task"_s});
        QTest::keyClick(view->field(), Qt::Key_Return);
        QVERIFY(fixture.view);
        QVERIFY(view->isVisible());
        QVERIFY(view->field()->text().isEmpty());
        QVERIFY(view->field()->placeholderText().contains(u"New task"_s));
        QTRY_COMPARE(fixture.titles().size(), 2);
        QVERIFY(fixture.paths.isEmpty());

        fixture.type(u"gar"_s);
        QCOMPARE(fixture.titles(), QStringList{u"Garden"_s});
        QTest::keyClick(view->field(), Qt::Key_Return);
        QCOMPARE(fixture.paths, QStringList{u"/projects/p2"_s});
        QTRY_VERIFY(!fixture.view);
    }

    // What a module holds only in memory (fetched mail headers) is found by
    // its words beside the index, and opens through its module.
    void itemsHeldInMemoryAreFound()
    {
        PaletteFixture fixture;
        QList<Shell::FoundItem> opened;
        fixture.registry.memoryItems.append([&fixture](QWidget *window) {
            [&] { QCOMPARE(window, &fixture.window); }();
            const QDateTime sent(QDate(2026, 3, 2), QTime(9, 15));
            return QList<Shell::MemoryItem>{{u"mail"_s,
                                             {u"7"_s, u"acc"_s, u"INBOX"_s, sent, {}},
                                             u"Ferry booking confirmed"_s,
                                             u"Harbour Lines <tickets@harbour.example>"_s},
                                            {u"mail"_s,
                                             {u"8"_s, u"acc"_s, u"INBOX"_s, sent, {}},
                                             u"Lunch?"_s,
                                             u"Ada <ada@example.com>"_s}};
        });
        fixture.registry.itemOpeners.insert(
            u"mail"_s,
            Shell::ItemOpener{[](const Shell::FoundItem &) { return u"/mails"_s; },
                              [&opened](QWidget *, const Shell::FoundItem &item) { opened << item; }});
        fixture.note(u"n1"_s, u"Harbour walk"_s);
        Search::PaletteView *view = fixture.open();
        fixture.type(u"harbour boo"_s);
        QCOMPARE(fixture.titles(), QStringList{u"Ferry booking confirmed"_s});
        QVERIFY(view->results()
                    ->currentIndex()
                    .data(Qt::AccessibleDescriptionRole)
                    .toString()
                    .startsWith(u"Mail, Mail"_s));
        QTest::keyClick(view->field(), Qt::Key_Return);
        QCOMPARE(fixture.paths, QStringList{u"/mails"_s});
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first().id, u"7"_s);
        QCOMPARE(opened.first().parentId, u"acc"_s);
        QCOMPARE(opened.first().extraId, u"INBOX"_s);
    }

    void noResultsSaysSo()
    {
        PaletteFixture fixture;
        Search::PaletteView *view = fixture.open();
        fixture.type(u"zzzz"_s);
        bool said = false;
        for (QLabel *label : view->findChildren<QLabel *>())
            said |= label->isVisible() && label->text() == u"No results for “zzzz”"_s;
        QVERIFY(said);
    }
};

QTEST_MAIN(SearchPaletteTest)
#include "test_search_palette.moc"
