#include "notes/editortoolbar.h"

#include "common/flowlayout.h"
#include "common/modaldialog.h"
#include "notes/noteeditor.h"

#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace Notes {

using Format::ListKind;

EditorToolbar::EditorToolbar(NoteEditor *editor, QWidget *parent) : QWidget(parent), m_editor(editor)
{
    setAccessibleName(tr("Formatting"));
    auto *flow = new Common::FlowLayout(this, 2);
    Q_UNUSED(flow);

    add(QStringLiteral("B"), tr("Bold (Ctrl+B)"), true, [editor] { editor->toggleStrong(); });
    add(QStringLiteral("I"), tr("Italic (Ctrl+I)"), true, [editor] { editor->toggleEm(); });
    add(QStringLiteral("U"), tr("Underline (Ctrl+U)"), true, [editor] { editor->toggleUnderline(); });
    add(QStringLiteral("S"), tr("Strikethrough"), true, [editor] { editor->toggleStrike(); });
    add(QStringLiteral("▌"), tr("Highlight"), true, [editor] { editor->toggleHighlight(); });
    addSeparator();
    for (int level = 1; level <= 3; ++level)
        add(QStringLiteral("H%1").arg(level), tr("Heading %1").arg(level), true,
            [editor, level] { editor->toggleHeading(level); });
    addSeparator();
    add(QStringLiteral("•"), tr("Bullet List"), true, [editor] { editor->toggleList(ListKind::Bullet); });
    add(QStringLiteral("1."), tr("Ordered List"), true, [editor] { editor->toggleList(ListKind::Ordered); });
    add(QStringLiteral("☑"), tr("Checklist"), true, [editor] { editor->toggleList(ListKind::Checklist); });
    addSeparator();
    add(QStringLiteral("❝"), tr("Quote"), true, [editor] { editor->toggleQuote(); });
    add(QStringLiteral("</>"), tr("Code Block"), true, [editor] { editor->toggleCodeBlock(); });
    add(QStringLiteral("⛓"), tr("Link"), true, [this] {
        if (!m_editor->removeLinkAtCursor())
            askForLink();
    });
    add(QStringLiteral("―"), tr("Horizontal Rule"), false, [editor] { editor->insertRule(); });
    addSeparator();
    add(QStringLiteral("⇤"), tr("Align Left"), true, [editor] { editor->alignBlocks(Qt::AlignLeft); });
    add(QStringLiteral("↔"), tr("Align Center"), true, [editor] { editor->alignBlocks(Qt::AlignHCenter); });
    add(QStringLiteral("⇥"), tr("Align Right"), true, [editor] { editor->alignBlocks(Qt::AlignRight); });
    addSeparator();
    QToolButton *undo = add(QStringLiteral("↶"), tr("Undo (Ctrl+Z)"), false, [editor] { editor->undo(); });
    QToolButton *redo =
        add(QStringLiteral("↷"), tr("Redo (Ctrl+Shift+Z)"), false, [editor] { editor->redo(); });
    undo->setEnabled(false);
    redo->setEnabled(false);
    connect(editor, &QTextEdit::undoAvailable, undo, &QToolButton::setEnabled);
    connect(editor, &QTextEdit::redoAvailable, redo, &QToolButton::setEnabled);

    // Toolbar buttons are reached with Tab but take no focus on a click: a
    // click must leave the cursor (and its selection) in the editor.
    for (QToolButton *button : std::as_const(m_buttons))
        button->setFocusPolicy(Qt::TabFocus);
    button(tr("Bold (Ctrl+B)"))->setStyleSheet(QStringLiteral("QToolButton { font-weight: 700; }"));
    button(tr("Italic (Ctrl+I)"))->setStyleSheet(QStringLiteral("QToolButton { font-style: italic; }"));
    button(tr("Underline (Ctrl+U)"))
        ->setStyleSheet(QStringLiteral("QToolButton { text-decoration: underline; }"));
    button(tr("Strikethrough"))
        ->setStyleSheet(QStringLiteral("QToolButton { text-decoration: line-through; }"));
    connect(editor, &NoteEditor::stateChanged, this, &EditorToolbar::refresh);
    refresh();
}

QToolButton *EditorToolbar::add(const QString &glyph, const QString &tooltip, bool checkable,
                                const std::function<void()> &run)
{
    auto *button = new QToolButton;
    button->setText(glyph);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setCheckable(checkable);
    button->setAutoRaise(true);
    button->setMinimumSize(28, 28);
    // The state follows the editor, not the click: refresh() sets it again.
    connect(button, &QToolButton::clicked, this, [this, run] {
        run();
        refresh();
    });
    layout()->addWidget(button);
    m_buttons.append(button);
    return button;
}

void EditorToolbar::addSeparator()
{
    auto *line = new QFrame;
    line->setFrameShape(QFrame::VLine);
    line->setFixedSize(9, 28);
    line->setStyleSheet(QStringLiteral("QFrame { color: #1e293b; }"));
    layout()->addWidget(line);
}

QToolButton *EditorToolbar::button(const QString &tooltip) const
{
    for (QToolButton *candidate : m_buttons) {
        if (candidate->toolTip() == tooltip)
            return candidate;
    }
    return nullptr;
}

void EditorToolbar::refresh()
{
    const EditorState state = m_editor->state();
    const auto check = [this](const QString &tooltip, bool on) { button(tooltip)->setChecked(on); };
    check(tr("Bold (Ctrl+B)"), state.strong);
    check(tr("Italic (Ctrl+I)"), state.em);
    check(tr("Underline (Ctrl+U)"), state.underline);
    check(tr("Strikethrough"), state.strike);
    check(tr("Highlight"), state.highlight);
    for (int level = 1; level <= 3; ++level)
        check(tr("Heading %1").arg(level), state.heading == level);
    check(tr("Bullet List"), state.list == ListKind::Bullet);
    check(tr("Ordered List"), state.list == ListKind::Ordered);
    check(tr("Checklist"), state.list == ListKind::Checklist);
    check(tr("Quote"), state.quote);
    check(tr("Code Block"), state.codeBlock);
    check(tr("Link"), state.link);
    check(tr("Align Left"),
          state.alignment & (Qt::AlignLeft | Qt::AlignLeading) || state.alignment == Qt::Alignment());
    check(tr("Align Center"), state.alignment & Qt::AlignHCenter);
    check(tr("Align Right"), state.alignment & (Qt::AlignRight | Qt::AlignTrailing));
}

void EditorToolbar::askForLink()
{
    if (m_prompt)
        m_prompt->dismiss();
    m_prompt = new Common::ModalDialog(tr("Link"), m_editor, 420);
    auto *address = new QLineEdit;
    address->setPlaceholderText(QStringLiteral("https://"));
    m_prompt->addField(tr("Enter URL:"), address);
    QPushButton *cancel = m_prompt->addFooterButton(tr("Cancel"));
    connect(cancel, &QPushButton::clicked, m_prompt, &Common::ModalDialog::dismiss);
    QPushButton *ok = m_prompt->addFooterButton(tr("OK"), QStringLiteral("primary"));
    m_prompt->setSubmitButton(ok);
    const QPointer<Common::ModalDialog> prompt = m_prompt;
    connect(ok, &QPushButton::clicked, this, [this, prompt, address] {
        const QString href = address->text().trimmed();
        if (prompt)
            prompt->dismiss();
        m_editor->setFocus();
        if (!href.isEmpty())
            m_editor->applyLink(href);
    });
    m_prompt->open(address);
}

} // namespace Notes
