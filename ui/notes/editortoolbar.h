#pragma once

#include "common/modaldialog.h"

#include <QPointer>
#include <QWidget>

class QToolButton;

namespace Notes {

class NoteEditor;

// The buttons above the note editor, in groups: marks, headings, lists,
// blocks, alignment, history. Each shows whether it applies at the cursor;
// undo and redo are disabled while there is nothing to undo or redo. The
// link button removes the link under the cursor or asks for an address.
class EditorToolbar final : public QWidget
{
    Q_OBJECT
public:
    explicit EditorToolbar(NoteEditor *editor, QWidget *parent = nullptr);

    // The button with this tooltip (tests and the keyboard).
    QToolButton *button(const QString &tooltip) const;
    QList<QToolButton *> buttons() const { return m_buttons; }
    Common::ModalDialog *linkPrompt() const { return m_prompt; }

private:
    QToolButton *add(const QString &glyph, const QString &tooltip, bool checkable,
                     const std::function<void()> &run);
    void addSeparator();
    void refresh();
    void askForLink();

    NoteEditor *m_editor;
    QList<QToolButton *> m_buttons;
    QPointer<Common::ModalDialog> m_prompt;
};

} // namespace Notes
