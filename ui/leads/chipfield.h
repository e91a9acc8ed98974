#pragma once

#include <QColor>
#include <QWidget>

class QLineEdit;

namespace Common {
class FlowLayout;
}

namespace Leads {

// A field of removable chips with a text input after them: Enter hands the
// trimmed text over (`entered`), Backspace in the empty input removes the
// last chip. The owner decides what a text becomes and sets the chips.
class ChipField final : public QWidget
{
    Q_OBJECT
public:
    struct Chip
    {
        QString text;
        QColor color; // invalid: the default red of pain points
    };

    ChipField(const QString &accessibleName, const QString &emptyPlaceholder, QWidget *parent = nullptr);

    void setChips(const QList<Chip> &chips);
    QLineEdit *input() const { return m_input; }

Q_SIGNALS:
    void entered(const QString &text);
    void removeRequested(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Common::FlowLayout *m_layout;
    QLineEdit *m_input;
    QString m_placeholder;
    QList<QWidget *> m_chips;
};

} // namespace Leads
