// Shared fields as a keyboard user meets them: Tab leaves a date or time
// field from any of its parts, Left/Right walk its parts, typed digits fill
// the part under the cursor, an empty date opens its calendar on today,
// Enter presses the focused button, and popups open where they are seen.
#include "common/clock.h"
#include "common/datetimefield.h"
#include "common/keyboardrules.h"
#include "common/navigationtab.h"
#include "common/popupplacement.h"

#include <QAccessible>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

class CommonKeyboardTest final : public QObject
{
    Q_OBJECT

    // before, field, after: three stops in one window.
    struct Form
    {
        QWidget window;
        QLineEdit *before = new QLineEdit;
        Common::DateTimeField *field;
        QLineEdit *after = new QLineEdit;

        explicit Form(Common::DateTimeField *f) : field(f)
        {
            auto *layout = new QVBoxLayout(&window);
            layout->addWidget(before);
            layout->addWidget(field);
            layout->addWidget(after);
            window.show();
        }
    };

    static Common::DateTimeField *makeField(const QString &kind, bool empty)
    {
        Common::DateTimeField *field = nullptr;
        if (kind == u"date")
            field = new Common::DateTimeField(QDate(2026, 3, 14));
        else if (kind == u"time")
            field = new Common::DateTimeField(QTime(9, 30));
        else
            field = new Common::DateTimeField(QDateTime(QDate(2026, 3, 14), QTime(9, 30)));
        if (empty) {
            field->allowEmpty(u"None"_qs);
            field->setOptionalDate(QDate());
        }
        return field;
    }

private Q_SLOTS:
    void tabLeavesFromEveryPart_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("empty");
        QTest::addColumn<int>("part");
        QTest::newRow("date, first part") << u"date"_qs << false << 0;
        QTest::newRow("date, year part") << u"date"_qs << false << 2;
        QTest::newRow("empty date") << u"date"_qs << true << 0;
        QTest::newRow("time, hours") << u"time"_qs << false << 0;
        QTest::newRow("date and time, middle") << u"datetime"_qs << false << 2;
    }
    void tabLeavesFromEveryPart()
    {
        QFETCH(QString, kind);
        QFETCH(bool, empty);
        QFETCH(int, part);
        Form form(makeField(kind, empty));
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        form.field->setFocus(Qt::TabFocusReason);
        if (!empty)
            form.field->setCurrentSectionIndex(part);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), form.after);
        form.field->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), form.before);
    }

    void arrowsWalkThePartsAndDigitsFillThem_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("keys"); // "A" select all, "C" click, "<" ">" arrows, digits typed
        QTest::addColumn<QString>("shown");
        QTest::newRow("select all, 1400") << u"time"_qs << u"A1400"_qs << u"14:00"_qs;
        QTest::newRow("click, 1400") << u"time"_qs << u"C1400"_qs << u"14:00"_qs;
        QTest::newRow("right to minutes") << u"time"_qs << u"A>45"_qs << u"09:45"_qs;
        QTest::newRow("right then left") << u"time"_qs << u"A><07"_qs << u"07:30"_qs;
        QTest::newRow("date year typed") << u"date"_qs << u"A>>2031"_qs << u"Mar 14, 2031"_qs;
    }
    void arrowsWalkThePartsAndDigitsFillThem()
    {
        QFETCH(QString, kind);
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        Form form(makeField(kind, false));
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        form.field->setFocus(Qt::OtherFocusReason);
        QLineEdit *text = form.field->findChild<QLineEdit *>();
        // Keys go to the field (its line edit passes focus on to it); clicks land on the text.
        for (const QChar key : keys) {
            if (key == u'A')
                QTest::keyClick(form.field, Qt::Key_A, Qt::ControlModifier);
            else if (key == u'C')
                QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(4, text->height() / 2));
            else if (key == u'<' || key == u'>')
                QTest::keyClick(form.field, key == u'<' ? Qt::Key_Left : Qt::Key_Right);
            else
                QTest::keyClicks(form.field, QString(key));
        }
        QCOMPARE(text->text(), shown);
    }

    void enterPressesTheFocusedButton_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("clicks");
        QTest::newRow("push button, Return") << u"push"_qs << int(Qt::Key_Return) << 1;
        QTest::newRow("push button, keypad Enter") << u"push"_qs << int(Qt::Key_Enter) << 1;
        QTest::newRow("tool button") << u"tool"_qs << int(Qt::Key_Return) << 1;
        QTest::newRow("navigation tab") << u"tab"_qs << int(Qt::Key_Return) << 1;
        QTest::newRow("check box keeps Space only") << u"check"_qs << int(Qt::Key_Return) << 0;
    }
    void enterPressesTheFocusedButton()
    {
        QFETCH(QString, kind);
        QFETCH(int, key);
        QFETCH(int, clicks);
        Common::installKeyboardRules(*qApp);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        QAbstractButton *button = nullptr;
        if (kind == u"tool")
            button = new QToolButton;
        else if (kind == u"check")
            button = new QCheckBox(u"Billable"_qs);
        else if (kind == u"tab")
            button = new Common::NavigationTabButton(QIcon(), u"Budgets"_qs);
        else
            button = new QPushButton(u"Go"_qs);
        layout->addWidget(new QLineEdit);
        layout->addWidget(button);
        button->setFocusPolicy(Qt::StrongFocus);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        button->setFocus();
        QSignalSpy clicked(button, &QAbstractButton::clicked);
        QTest::keyClick(button, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QCOMPARE(clicked.size(), clicks);
    }

    // A navigation entry reads as a page tab, selected while current, whose
    // one action presses it (never a check box that a screen reader toggles).
    void navigationTabIsAPageTab()
    {
        Common::NavigationTabButton button(QIcon(), u"Overview"_qs);
        QSignalSpy clicked(&button, &QAbstractButton::clicked);
        QAccessibleInterface *tab = QAccessible::queryAccessibleInterface(&button);
        QCOMPARE(tab->role(), QAccessible::PageTab);
        QVERIFY(!tab->state().selected && !tab->state().checkable);
        button.setChecked(true);
        QVERIFY(tab->state().selected && !tab->state().checked);
        QCOMPARE(tab->actionInterface()->actionNames(),
                 QStringList{QAccessibleActionInterface::pressAction()});
        tab->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(clicked.size(), 1);
    }

    void popupsStayOnScreen_data()
    {
        QTest::addColumn<QRect>("anchor");
        QTest::addColumn<QPoint>("expected");
        // A 200x300 popup on a 1200x800 screen.
        QTest::newRow("room below") << QRect(100, 100, 80, 30) << QPoint(100, 130);
        QTest::newRow("flips above at the bottom") << QRect(100, 700, 80, 30) << QPoint(100, 400);
        QTest::newRow("shifted left at the right edge") << QRect(1150, 100, 40, 30) << QPoint(1000, 130);
        QTest::newRow("no room either way: kept inside") << QRect(100, 250, 80, 400) << QPoint(100, 500);
    }
    void popupsStayOnScreen()
    {
        QFETCH(QRect, anchor);
        QFETCH(QPoint, expected);
        QCOMPARE(Common::popupPosition(QSize(200, 300), anchor, QRect(0, 0, 1200, 800)), expected);
    }

    void emptyDateOpensOnToday()
    {
        Form form(makeField(u"date"_qs, true));
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        form.field->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
        QCalendarWidget *calendar = form.field->calendarWidget();
        QTRY_VERIFY(calendar->isVisible());
        QCOMPARE(calendar->yearShown(), Common::Clock::today().year());
        QCOMPARE(calendar->monthShown(), Common::Clock::today().month());
        QVERIFY(!form.field->optionalDate().isValid()); // opening picks nothing
    }
};

QTEST_MAIN(CommonKeyboardTest)
#include "test_common_keyboard.moc"
