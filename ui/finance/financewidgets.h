#pragma once

#include "common/datetimefield.h"

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QVariantAnimation>
#include <QWidget>
#include <optional>

class QBoxLayout;
class QHBoxLayout;
class QLayout;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace Common {
class PopupMenu;
}

// Small building blocks the finance tabs and dialogs share.
namespace Finance {

// A plain-text label (stored text is never read as markup) with an optional style sheet.
QLabel *makeLabel(const QString &text, const QString &style = QString(), QWidget *parent = nullptr);
// Style sheets of the recurring label kinds.
QString labelStyle(const QColor &color, int pixelSize, int weight = 400);
// Deletes every item and widget of a layout.
void clearLayout(QLayout *layout);
// A push button with a line icon before its text.
QPushButton *iconButton(const QString &icon, const QString &text, const QString &variant = QString());

// A card with a label, a large value and a small line below it.
class StatCard final : public QFrame
{
    Q_OBJECT
public:
    explicit StatCard(const QString &label, QWidget *parent = nullptr);
    void setValue(const QString &value, const QColor &color = QColor());
    void setLine(const QString &line, const QColor &color = QColor());
    // Adds a widget below the line (a bar).
    void addExtra(QWidget *widget);
    QString value() const { return m_value->text(); }
    QString line() const { return m_line->text(); }
    QLabel *lineLabel() const { return m_line; }

private:
    QLabel *m_value;
    QLabel *m_line;
    QVBoxLayout *m_layout;
};

// A card with a heading, an optional subtitle, optional buttons at the
// right of the heading and a body.
class Panel final : public QFrame
{
    Q_OBJECT
public:
    explicit Panel(const QString &title, const QString &subtitle = QString(), QWidget *parent = nullptr);
    QVBoxLayout *body() const { return m_body; }
    QPushButton *addHeaderButton(const QString &text);
    void addHeaderWidget(QWidget *widget);
    void setTitle(const QString &title);

private:
    QLabel *m_title;
    QHBoxLayout *m_header;
    QVBoxLayout *m_body;
};

// A row of exclusive buttons ("All" / "Income" / "Expenses").
class SegmentedSwitch final : public QWidget
{
    Q_OBJECT
public:
    SegmentedSwitch(const QStringList &labels, int initial, const QString &accessibleName,
                    QWidget *parent = nullptr);
    int current() const { return m_current; }
    void setCurrent(int index);
    QPushButton *button(int index) const { return m_buttons.at(index); }

Q_SIGNALS:
    void currentChanged(int index);

private:
    QList<QPushButton *> m_buttons;
    int m_current;
};

// A rounded bar filled to `percent` (0..100) in a colour.
class ProgressLine final : public QWidget
{
    Q_OBJECT
public:
    explicit ProgressLine(int heightPx = 6, QWidget *parent = nullptr);
    void setProgress(double percent, const QColor &color);
    double progress() const { return m_percent; }
    QColor color() const { return m_color; }
    QSize sizeHint() const override { return QSize(80, m_height); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_height;
    double m_percent = 0;
    QColor m_color;
};

// A small filled circle in a colour (legend and category dots).
class ColorDot final : public QWidget
{
    Q_OBJECT
public:
    explicit ColorDot(const QColor &color, int sizePx = 8, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
};

// A square tile with an icon in a colour on that colour's tint.
class IconTile final : public QLabel
{
    Q_OBJECT
public:
    IconTile(const QString &icon, const QColor &iconColor, const QColor &background, int sizePx = 36,
             QWidget *parent = nullptr);
};

// A small dot pulsing while the first load runs.
class PulseDot final : public QWidget
{
    Q_OBJECT
public:
    explicit PulseDot(QWidget *parent = nullptr);
    QSize sizeHint() const override { return QSize(24, 24); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QVariantAnimation m_pulse;
};

// Lays its children side by side, or one under the other when narrower
// than `breakpointPx` (the 800 px window leaves little room beside the sidebar).
class ResponsiveRow final : public QWidget
{
    Q_OBJECT
public:
    explicit ResponsiveRow(int breakpointPx, QWidget *parent = nullptr);
    void addWidget(QWidget *widget, int stretch = 1);
    bool isStacked() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int m_breakpoint;
    QBoxLayout *m_layout;
};

// A card that asks for its menu on a right click or the keyboard's menu key.
class MenuCard final : public QFrame
{
    Q_OBJECT
public:
    explicit MenuCard(const QString &accessibleName, QWidget *parent = nullptr);

Q_SIGNALS:
    void menuRequested(const QPoint &globalPos);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
};

// A popup menu headed by `heading` (a disabled line and a separator).
Common::PopupMenu *headedMenu(const QString &heading, QWidget *parent);

// A symbol, a heading (the child QLabel "EmptyTitle"), a line and an optional button, centred.
QWidget *emptyState(const QString &icon, const QString &title, const QString &line = QString(),
                    QPushButton *button = nullptr);

// A money field: digits with at most two decimals ("step 0.01").
QLineEdit *amountField(const QString &placeholder);
// The number an amount field holds; none when empty or unreadable.
std::optional<double> readAmount(const QString &text);

// A date field with a calendar popup; `optional` fields start empty ("—")
// and read back invalid until a date is picked.
Common::DateTimeField *dateField(const QDate &initial, bool optional = false);
QDate readDate(const Common::DateTimeField *field);

} // namespace Finance
