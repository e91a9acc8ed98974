#pragma once

#include <QColor>
#include <QStringList>
#include <QValidator>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace Common {

// Accepts an edit of the custom colour field only while the whole text
// matches ^#[0-9a-fA-F]{0,6}$; anything else leaves the previous text.
class HexColorValidator final : public QValidator
{
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override;
    static bool accepts(const QString &text);
};

// The colour field of the forms: a swatch with the hex value, a palette of
// fixed colours (the chosen one outlined), optionally the system colour
// picker and a "Custom" hex field. The colour is always "#" and six
// lower-case hex digits; a partial custom text does not change it.
class ColorBlock final : public QWidget
{
    Q_OBJECT
public:
    struct Options
    {
        bool systemPicker = true;
        bool customField = true;
    };

    ColorBlock(const QStringList &palette, const QString &initial, Options options,
               QWidget *parent = nullptr);
    explicit ColorBlock(const QStringList &palette, const QString &initial = QString(),
                        QWidget *parent = nullptr)
        : ColorBlock(palette, initial, Options{}, parent)
    {
    }

    QString color() const { return m_color; }
    void setColor(const QString &color);

    QLineEdit *customField() const { return m_custom; }
    QList<QToolButton *> paletteButtons() const { return m_swatches; }

Q_SIGNALS:
    void colorChanged(const QString &color);

private:
    void refresh();
    void pickFromSystem();

    QString m_color;
    QLabel *m_swatch;
    QLabel *m_hex;
    QList<QToolButton *> m_swatches;
    QPushButton *m_systemButton = nullptr;
    QLineEdit *m_custom = nullptr;
};

// Whether `text` is "#" and six hex digits.
bool isFullHexColor(const QString &text);

} // namespace Common
