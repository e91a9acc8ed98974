// Shared widgets as a screen reader and a keyboard user meet them: colours
// by name, priority marks drawn as shapes, and menus chosen with Enter.
#include "common/colorblock.h"
#include "common/colornames.h"
#include "common/popupmenu.h"
#include "common/priority.h"

#include <QAccessible>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

class CommonA11yTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void colorNames_data();
    void colorNames();
    void swatchesAreReadByName();
    void priorityMarksAreShapes_data();
    void priorityMarksAreShapes();
    void menuItemsAreListedAndEnterChooses_data();
    void menuItemsAreListedAndEnterChooses();
};

void CommonA11yTest::colorNames_data()
{
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QString>("name");
    QTest::newRow("palette blue") << "#3b82f6"
                                  << "Blue";
    QTest::newRow("upper-case hex") << "#EF4444"
                                    << "Red";
    QTest::newRow("indigo") << "#6366f1"
                            << "Indigo";
    QTest::newRow("other blue") << "#1d6fe0"
                                << "Blue";
    QTest::newRow("dark green") << "#0b3d1a"
                                << "Dark green";
    QTest::newRow("light pink") << "#f9c6dc"
                                << "Light pink";
    QTest::newRow("grey") << "#808080"
                          << "Gray";
    QTest::newRow("near black") << "#0a0a0a"
                                << "Black";
    QTest::newRow("not a colour") << "#12"
                                  << "Custom colour";
}

void CommonA11yTest::colorNames()
{
    QFETCH(QString, hex);
    QFETCH(QString, name);
    QCOMPARE(Common::colorName(hex), name);
}

void CommonA11yTest::swatchesAreReadByName()
{
    Common::ColorBlock block({QStringLiteral("#3b82f6"), QStringLiteral("#22c55e")},
                             QStringLiteral("#22c55e"));
    const QList<QToolButton *> swatches = block.paletteButtons();
    QCOMPARE(swatches.at(0)->accessibleName(), QStringLiteral("Blue"));
    QCOMPARE(swatches.at(1)->accessibleName(), QStringLiteral("Green"));
    QVERIFY(swatches.at(0)->toolTip().contains(QStringLiteral("#3b82f6")));
    // The chosen one reads as checked.
    QVERIFY(QAccessible::queryAccessibleInterface(swatches.at(1))->state().checked);
    QVERIFY(!QAccessible::queryAccessibleInterface(swatches.at(0))->state().checked);
}

void CommonA11yTest::priorityMarksAreShapes_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("label");
    QTest::newRow("urgent") << "urgent"
                            << "Urgent";
    QTest::newRow("high") << "high"
                          << "High";
    QTest::newRow("unknown reads as medium") << "whenever"
                                             << "Medium";
}

void CommonA11yTest::priorityMarksAreShapes()
{
    QFETCH(QString, value);
    QFETCH(QString, label);
    Common::PriorityChip chip;
    chip.setPriority(value, true);
    // No emoji in the text: the mark is painted.
    QCOMPARE(chip.text(), label);
    QCOMPARE(chip.accessibleName(), label + QStringLiteral(" priority"));
    const QImage image = chip.grab().toImage();
    const QColor expected = Common::priorityFor(value).color;
    bool markDrawn = false;
    for (int x = 0; x < image.width() / 3 && !markDrawn; ++x)
        markDrawn = image.pixelColor(x, image.height() / 2) == expected;
    QVERIFY2(markDrawn, "the coloured dot is at the chip's left");
    QVERIFY(!Common::priorityMarkIcon(value).pixmap(14).isNull());
}

void CommonA11yTest::menuItemsAreListedAndEnterChooses_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Enter") << int(Qt::Key_Enter);
    QTest::newRow("Space") << int(Qt::Key_Space);
}

void CommonA11yTest::menuItemsAreListedAndEnterChooses()
{
    QFETCH(int, key);
    QWidget window;
    window.resize(400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *menu = new Common::PopupMenu(&window);
    QAction *edit = menu->addAction(QStringLiteral("Edit"));
    QAction *remove = menu->addDangerAction(QStringLiteral("Delete"));
    QSignalSpy removed(remove, &QAction::triggered);
    menu->openBelow(&window);
    QTRY_VERIFY(menu->isVisible());

    QAccessibleInterface *tree = QAccessible::queryAccessibleInterface(menu);
    QCOMPARE(tree->role(), QAccessible::PopupMenu);
    QCOMPARE(tree->childCount(), 2);
    QCOMPARE(tree->child(0)->text(QAccessible::Name), QStringLiteral("Edit"));
    QCOMPARE(tree->child(1)->text(QAccessible::Name), QStringLiteral("Delete"));

    menu->setActiveAction(edit);
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key(key));
    QCOMPARE(removed.count(), 1);
}

QTEST_MAIN(CommonA11yTest)
#include "test_common_a11y.moc"
