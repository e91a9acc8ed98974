#include "layoutcheck.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLayout>
#include <QWidget>

namespace TestSupport {

namespace {

QString describe(const QWidget *widget)
{
    QString text;
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        text = label->text();
    else if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        text = button->text();
    QString name = widget->objectName();
    if (name.isEmpty())
        name = widget->accessibleName();
    return QStringLiteral("%1(%2%3) at %4,%5 %6x%7")
        .arg(QString::fromLatin1(widget->metaObject()->className()), name,
             text.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(text.left(40)))
        .arg(widget->x())
        .arg(widget->y())
        .arg(widget->width())
        .arg(widget->height());
}

// The visible widgets that `layout` (and the layouts nested in it) places.
void managedWidgets(QLayout *layout, const QWidget *root, QList<QWidget *> &out)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (QWidget *widget = item->widget()) {
            if (widget->isVisibleTo(root))
                out.append(widget);
        } else if (QLayout *nested = item->layout()) {
            managedWidgets(nested, root, out);
        }
    }
}

bool squashed(const QWidget *widget)
{
    if (widget->sizePolicy().verticalPolicy() == QSizePolicy::Ignored)
        return false;
    if (widget->hasHeightForWidth())
        return widget->height() < widget->heightForWidth(widget->width());
    return widget->height() < qMax(widget->minimumSizeHint().height(), widget->minimumHeight());
}

void check(QWidget *parent, QWidget *root, QStringList &faults)
{
    QList<QWidget *> children;
    if (parent->layout())
        managedWidgets(parent->layout(), root, children);
    for (qsizetype i = 0; i < children.size(); ++i) {
        QWidget *child = children[i];
        if (!parent->rect().contains(child->geometry()))
            faults.append(QStringLiteral("%1 sticks out of %2").arg(describe(child), describe(parent)));
        if (squashed(child))
            faults.append(QStringLiteral("%1 is squashed").arg(describe(child)));
        for (qsizetype j = i + 1; j < children.size(); ++j) {
            if (child->geometry().intersects(children[j]->geometry()))
                faults.append(QStringLiteral("%1 overlaps %2").arg(describe(child), describe(children[j])));
        }
    }
    for (QWidget *child : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child->isVisibleTo(root) && !child->isWindow())
            check(child, root, faults);
    }
}

} // namespace

QStringList layoutFaults(QWidget *root)
{
    QStringList faults;
    check(root, root, faults);
    return faults;
}

} // namespace TestSupport
