// Shared widgets as a screen reader and a keyboard user meet them: colours
// by name, priority marks drawn as shapes, menus chosen with Enter and their
// destructive items drawn in the danger colour under the app's theme.
#include "common/colorblock.h"
#include "common/colornames.h"
#include "common/popupmenu.h"
#include "common/priority.h"
#include "common/theme.h"

#include <QAccessible>
#include <QCheckBox>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStyleOptionButton>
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
    void dangerItemsAreDrawnInTheDangerColour();
    void uncheckedBoxesStandOutFromThePage();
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

void CommonA11yTest::dangerItemsAreDrawnInTheDangerColour()
{
    // The theme's style sheet draws menu items; its rules used to win over
    // the item's own colour.
    Common::applyTheme(*qApp);
    const auto restore = qScopeGuard([] { qApp->setStyleSheet(QString()); });
    QWidget window;
    window.resize(400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *menu = new Common::PopupMenu(&window);
    QAction *edit = menu->addAction(QStringLiteral("Edit"));
    QAction *remove = menu->addDangerAction(QStringLiteral("Delete"));
    menu->openBelow(&window);
    QTRY_VERIFY(menu->isVisible());

    const QImage shot = menu->grab().toImage();
    const QColor danger(QLatin1String(Common::Colors::kDanger));
    // Pixels of the item's text that are clearly the danger red (its
    // anti-aliased edges blend with the background).
    const auto redPixels = [&](const QRect &area) {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor pixel = shot.pixelColor(x, y);
                if (qAbs(pixel.red() - danger.red()) < 24 && qAbs(pixel.green() - danger.green()) < 24 &&
                    qAbs(pixel.blue() - danger.blue()) < 24)
                    ++count;
            }
        }
        return count;
    };
    QVERIFY(redPixels(menu->actionGeometry(remove)) > 0);
    QCOMPARE(redPixels(menu->actionGeometry(edit)), 0);
}

void CommonA11yTest::uncheckedBoxesStandOutFromThePage()
{
    Common::applyTheme(*qApp);
    const auto restore = qScopeGuard([] { qApp->setStyleSheet(QString()); });
    QWidget window;
    window.resize(200, 60);
    auto *box = new QCheckBox(QStringLiteral("All day"), &window);
    box->move(10, 10);
    box->adjustSize();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QStyleOptionButton option;
    option.initFrom(box);
    const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    const QImage shot = box->grab().toImage();
    // The page is nearly black: the box's outline must be clearly lighter.
    int light = 0;
    for (int y = indicator.top(); y <= indicator.bottom(); ++y) {
        for (int x = indicator.left(); x <= indicator.right(); ++x)
            light += shot.pixelColor(x, y).lightness() > 100 ? 1 : 0;
    }
    QVERIFY2(light >= indicator.width(), qPrintable(QString::number(light)));
}

QTEST_MAIN(CommonA11yTest)
#include "test_common_a11y.moc"
