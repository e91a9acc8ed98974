#pragma once

#include <QColor>
#include <QVariant>
#include <QWidget>

class QButtonGroup;
class QHBoxLayout;
class QPushButton;

namespace Common {

// A row of buttons of which exactly one is chosen: the range and filter
// buttons of page headers and the single-choice fields of forms. Each
// button may carry its own accent colour (frequency, priority); the chosen
// one is drawn in it. Tab reaches each button, Space or Enter chooses.
class ChoiceRow final : public QWidget
{
    Q_OBJECT
public:
    explicit ChoiceRow(QWidget *parent = nullptr);

    QPushButton *addChoice(const QString &text, const QVariant &value, const QColor &accent = QColor());
    void setCurrentValue(const QVariant &value);
    QVariant currentValue() const;
    QPushButton *buttonFor(const QVariant &value) const;
    QList<QPushButton *> buttons() const;
    // Buttons share the row's width equally instead of keeping their text width.
    void setStretch(bool stretch) { m_stretch = stretch; }

Q_SIGNALS:
    // The user chose another value (not emitted by setCurrentValue).
    void chosen(const QVariant &value);

private:
    QHBoxLayout *m_layout;
    QButtonGroup *m_group;
    QList<QVariant> m_values;
    bool m_stretch = false;
};

} // namespace Common
