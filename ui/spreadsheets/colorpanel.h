#pragma once

#include <QFrame>

class QLabel;
class QLineEdit;

namespace Spreadsheets {

// The colour popup of the text/fill buttons and of the tab menu: the
// current colour, a palette, a system picker ("Custom"), a hex field and a
// reset button. Emits the chosen "#rrggbb", or "" for no colour.
class ColorPanel final : public QFrame
{
    Q_OBJECT

public:
    enum class Palette { CellColors, TabColors };

    ColorPanel(const QString &current, QWidget *parent, Palette palette = Palette::CellColors);

    void openBelow(QWidget *anchor);
    // Below the anchor (screen coordinates), or above it, on screen either way.
    void openBelow(const QRect &anchor);

Q_SIGNALS:
    void colorChosen(const QString &color);

private:
    void choose(const QString &color, bool close);
    void showCurrent(const QString &color);

    Palette m_palette;
    QLabel *m_swatch;
    QLabel *m_current;
    QLineEdit *m_hex;
};

} // namespace Spreadsheets
