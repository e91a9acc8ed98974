#pragma once

#include <QStringList>
#include <QWidget>

class QLineEdit;

namespace Common {
class FlowLayout;
}

namespace MailView {

// A recipient field: chips and a text input. Enter, Tab or "," turn the
// typed text into a chip when it holds an at-sign (the key is swallowed while
// text is typed); Backspace in an empty input removes the last chip; leaving
// the input turns an address into a chip; each chip's ✕ removes it.
class RecipientField final : public QWidget
{
    Q_OBJECT
public:
    explicit RecipientField(const QString &name, QWidget *parent = nullptr);

    QStringList chips() const { return m_chips; }
    void setChips(const QStringList &chips);
    QString typedText() const;
    void setTypedText(const QString &text);
    QLineEdit *input() const { return m_input; }
    // The chip widgets, in order (their ✕ buttons remove them).
    QList<QWidget *> chipWidgets() const;

Q_SIGNALS:
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    bool commitTyped();
    void rebuild();

    QString m_name;
    QStringList m_chips;
    Common::FlowLayout *m_flow;
    QLineEdit *m_input;
};

} // namespace MailView
