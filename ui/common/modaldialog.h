#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;
class QHBoxLayout;
class QFrame;

namespace Common {

// A modal dialog drawn inside the window: a dimmed backdrop over the whole
// window and a centred panel with a title, a ✕ button, a body and a footer.
// Escape, the ✕, a click on the backdrop and `close()` end it (`closed`);
// Enter presses the focused button, or else the submit button when enabled
// (multi-line text fields keep Enter for line breaks). Tab and focus stay
// inside the panel of the topmost dialog, also when the focused widget is
// removed. The dialog deletes itself when closed unless told otherwise.
class ModalDialog : public QWidget
{
    Q_OBJECT
public:
    // `anchor` is any widget of the window the dialog covers.
    ModalDialog(const QString &title, QWidget *anchor, int panelWidthPx = 480);

    void setTitle(const QString &title);
    // A labelled field in the body; the label names the field for screen readers.
    QLabel *addField(const QString &label, QWidget *field);
    // The same label-over-field group, for fields laid out side by side.
    static QVBoxLayout *fieldGroup(const QString &label, QWidget *field);
    // While busy the submit button reads "Saving..." beside a spinner and is
    // disabled; afterwards it reads `idleText` again. Subclasses decide when
    // it is enabled otherwise through `setSubmitAllowed`.
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    void setSubmitAllowed(bool allowed);
    QVBoxLayout *body() const { return m_body; }
    // Buttons line up at the right of the footer in the order added.
    QPushButton *addFooterButton(const QString &text, const QString &variant = QString());
    // The button Enter presses; normally the primary footer button.
    void setSubmitButton(QPushButton *button);
    QPushButton *submitButton() const { return m_submit; }
    // Extra buttons beside the ✕ in the title bar (e.g. edit, delete).
    void addTitleButton(QWidget *button);
    QWidget *panel() const;

    // Shows over the window and focuses `firstField` (or the panel).
    void open(QWidget *firstField = nullptr);
    // Emits `closed` and hides; deletes itself when `deleteOnClose` (default).
    void dismiss();
    // Fits the panel to its content again after fields were shown or hidden.
    void refit()
    {
        if (isVisible())
            fitToWindow();
    }

    // After a save: closes the dialog when it worked, or ends its busy state
    // so the user can correct and try again. A dialog that is already gone
    // (null) is fine. Returns `saved`.
    static bool settle(ModalDialog *dialog, bool saved);
    void setDeleteOnClose(bool on) { m_deleteOnClose = on; }

Q_SIGNALS:
    void closed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void fitToWindow();
    // Focus never leaves the topmost dialog: when the focused widget goes
    // away (a removed row) or focus lands behind the backdrop, it comes back
    // to the panel, so Escape and Tab keep working.
    void keepFocusInside(QWidget *now);
    bool isTopmost() const;
    void focusPanel();

    QFrame *m_panel;
    QLabel *m_title;
    QHBoxLayout *m_titleButtons;
    QWidget *m_close;
    QVBoxLayout *m_body;
    QHBoxLayout *m_footer;
    QPushButton *m_submit = nullptr;
    QWidget *m_spinner = nullptr;
    QString m_submitText;
    bool m_busy = false;
    bool m_submitAllowed = true;
    bool m_deleteOnClose = true;
    bool m_closing = false;
    QPointer<QWidget> m_returnFocus;
};

} // namespace Common
