// The in-window dialog keeps the keyboard: whatever is removed under the
// focus, focus stays in the topmost dialog, Escape closes it and Tab never
// reaches the page behind the backdrop.
#include "common/modaldialog.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A window with a control behind the dialog, as the sidebar is.
struct Scene
{
    QWidget window;
    QPushButton *behind = new QPushButton(QStringLiteral("Sidebar entry"), &window);

    Scene()
    {
        window.resize(900, 700);
        window.show();
    }
};

} // namespace

class ModalDialogTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void focusStaysWhenTheFocusedWidgetGoes_data();
    void focusStaysWhenTheFocusedWidgetGoes();
    void nestedDialogKeepsItsOwnFocus();
};

void ModalDialogTest::focusStaysWhenTheFocusedWidgetGoes_data()
{
    QTest::addColumn<bool>("deleted"); // deleted, or hidden
    QTest::newRow("removed row deleted") << true;
    QTest::newRow("removed row hidden") << false;
}

void ModalDialogTest::focusStaysWhenTheFocusedWidgetGoes()
{
    QFETCH(bool, deleted);
    Scene scene;
    QVERIFY(QTest::qWaitForWindowActive(&scene.window));
    auto *dialog = new Common::ModalDialog(QStringLiteral("Task Details"), &scene.window);
    auto *comment = new QLineEdit;
    dialog->addField(QStringLiteral("Comment"), comment);
    auto *remove = new QPushButton(QStringLiteral("Remove subtask"));
    dialog->body()->addWidget(remove);
    dialog->setSubmitButton(dialog->addFooterButton(QStringLiteral("Close")));
    QSignalSpy closed(dialog, &Common::ModalDialog::closed);
    dialog->open(comment);
    remove->setFocus();
    QCOMPARE(QApplication::focusWidget(), remove);

    // The subtask's remove button takes itself away, as the row goes.
    if (deleted)
        delete remove;
    else
        remove->hide();
    QTRY_VERIFY(QApplication::focusWidget() && dialog->isAncestorOf(QApplication::focusWidget()));

    // Tab around the whole panel: never behind the backdrop.
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != scene.behind);
        QVERIFY(dialog->isAncestorOf(QApplication::focusWidget()));
    }
    // Focus put behind the backdrop comes back.
    scene.behind->setFocus();
    QTRY_VERIFY(dialog->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(closed.count(), 1);
}

void ModalDialogTest::nestedDialogKeepsItsOwnFocus()
{
    Scene scene;
    QVERIFY(QTest::qWaitForWindowActive(&scene.window));
    auto *details = new Common::ModalDialog(QStringLiteral("Task Details"), &scene.window);
    auto *first = new QLineEdit;
    details->addField(QStringLiteral("Comment"), first);
    details->open(first);
    auto *edit = new Common::ModalDialog(QStringLiteral("Edit Task"), &scene.window);
    auto *title = new QLineEdit;
    edit->addField(QStringLiteral("Title"), title);
    edit->open(title);
    QTest::qWait(20);
    QCOMPARE(QApplication::focusWidget(), title);
    // The dialog below does not pull focus back to itself.
    QTest::keyClick(title, Qt::Key_Tab);
    QTest::qWait(20);
    QVERIFY(edit->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // The lower dialog takes the keyboard back once the upper one closed.
    QTRY_VERIFY(details->isAncestorOf(QApplication::focusWidget()));
}

QTEST_MAIN(ModalDialogTest)
#include "test_modaldialog.moc"
