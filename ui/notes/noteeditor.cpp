#include "notes/noteeditor.h"

#include "notes/notehtml.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextList>

namespace Notes {

using Format::ListKind;

namespace {

QList<QTextBlock> blocksOf(const QTextCursor &cursor)
{
    QList<QTextBlock> blocks;
    const QTextDocument *document = cursor.document();
    QTextBlock block = document->findBlock(cursor.selectionStart());
    const QTextBlock last = document->findBlock(cursor.selectionEnd());
    for (; block.isValid(); block = block.next()) {
        blocks.append(block);
        if (block == last)
            break;
    }
    return blocks;
}

void setMarkerFor(QTextCursor &cursor, ListKind kind, QTextBlockFormat::MarkerType checked)
{
    QTextBlockFormat format = cursor.blockFormat();
    format.setMarker(kind == ListKind::Checklist ? checked : QTextBlockFormat::MarkerType::NoMarker);
    cursor.setBlockFormat(format);
}

// Takes the cursor's block out of its list, keeping its other formatting.
void leaveList(QTextCursor &cursor)
{
    const QTextBlock block = cursor.block();
    if (QTextList *list = block.textList())
        list->remove(block);
    QTextBlockFormat format = cursor.blockFormat();
    format.setIndent(0);
    format.setObjectIndex(-1);
    format.clearProperty(QTextFormat::BlockMarker);
    cursor.setBlockFormat(format);
}

// Puts the cursor's block into a list of `kind` at `depth`: the list of the
// nearest earlier block at that depth when there is one, else a new list.
void joinList(QTextCursor &cursor, ListKind kind, int depth)
{
    const QTextBlock block = cursor.block();
    for (QTextBlock earlier = block.previous(); earlier.isValid(); earlier = earlier.previous()) {
        QTextList *list = earlier.textList();
        if (!list)
            break;
        const int indent = list->format().indent();
        if (indent == depth && Format::listKind(list) == kind) {
            list->add(block);
            return;
        }
        if (indent < depth)
            break;
    }
    cursor.createList(Format::listFormat(kind, depth));
}

} // namespace

NoteEditor::NoteEditor(QWidget *parent) : QTextEdit(parent)
{
    setAcceptRichText(true);
    setPlaceholderText(tr("Start writing..."));
    setAccessibleName(tr("Note content"));
    setTabChangesFocus(false);
    document()->setDocumentMargin(12);
    connect(this, &QTextEdit::cursorPositionChanged, this, &NoteEditor::stateChanged);
    connect(this, &QTextEdit::currentCharFormatChanged, this, &NoteEditor::stateChanged);
}

void NoteEditor::loadHtml(const QString &html)
{
    document()->setUndoRedoEnabled(false);
    readNoteHtml(html, document());
    document()->setUndoRedoEnabled(true);
    document()->setModified(false);
    moveCursor(QTextCursor::Start);
}

QString NoteEditor::html() const
{
    return writeNoteHtml(document());
}

EditorState NoteEditor::state() const
{
    const QTextCursor cursor = textCursor();
    const QTextCharFormat chars = currentCharFormat();
    const QTextBlockFormat block = cursor.blockFormat();
    EditorState state;
    state.strong = Format::isStrong(chars);
    state.em = chars.fontItalic();
    state.underline = chars.fontUnderline();
    state.strike = chars.fontStrikeOut();
    state.highlight = Format::isHighlighted(chars);
    state.link = chars.isAnchor();
    state.heading = block.headingLevel();
    state.list = Format::listKind(cursor.currentList());
    state.quote = Format::isQuote(block);
    state.codeBlock = Format::isCodeBlock(block);
    state.alignment = block.alignment() & Qt::AlignHorizontal_Mask;
    return state;
}

void NoteEditor::editChars(const std::function<void(QTextCharFormat &, int)> &edit)
{
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection()) {
        QTextCharFormat format = currentCharFormat();
        edit(format, cursor.blockFormat().headingLevel());
        setCurrentCharFormat(format);
        Q_EMIT stateChanged();
        return;
    }
    // Each fragment keeps its own other marks: a merge could not take a mark away.
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    cursor.beginEditBlock();
    for (const QTextBlock &block : blocksOf(cursor)) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int from = qMax(start, fragment.position());
            const int to = qMin(end, fragment.position() + fragment.length());
            if (from >= to)
                continue;
            QTextCursor part(document());
            part.setPosition(from);
            part.setPosition(to, QTextCursor::KeepAnchor);
            QTextCharFormat format = fragment.charFormat();
            edit(format, block.blockFormat().headingLevel());
            part.setCharFormat(format);
        }
    }
    cursor.endEditBlock();
    Q_EMIT stateChanged();
}

void NoteEditor::editBlocks(const std::function<void(QTextCursor &, const QTextBlock &)> &edit)
{
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    for (const QTextBlock &block : blocksOf(cursor)) {
        QTextCursor at(block);
        edit(at, block);
    }
    cursor.endEditBlock();
    Q_EMIT stateChanged();
}

void NoteEditor::toggleStrong()
{
    const bool on = !Format::isStrong(currentCharFormat());
    editChars([on](QTextCharFormat &format, int level) { Format::setStrong(format, on, level); });
}

void NoteEditor::toggleEm()
{
    const bool on = !currentCharFormat().fontItalic();
    editChars([on](QTextCharFormat &format, int) { format.setFontItalic(on); });
}

void NoteEditor::toggleUnderline()
{
    const bool on = !currentCharFormat().fontUnderline();
    editChars([on](QTextCharFormat &format, int) { format.setFontUnderline(on); });
}

void NoteEditor::toggleStrike()
{
    const bool on = !currentCharFormat().fontStrikeOut();
    editChars([on](QTextCharFormat &format, int) { format.setFontStrikeOut(on); });
}

void NoteEditor::toggleHighlight()
{
    const bool on = !Format::isHighlighted(currentCharFormat());
    editChars([on](QTextCharFormat &format, int) { Format::setHighlighted(format, on); });
}

namespace {

// Gives every character of the cursor's block the look of `level`.
void restyleBlockText(QTextCursor &at, const QTextBlock &block, int level)
{
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        QTextCursor part(at.document());
        part.setPosition(fragment.position());
        part.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
        QTextCharFormat format = fragment.charFormat();
        Format::setHeadingLook(format, level);
        part.setCharFormat(format);
    }
    QTextCharFormat blockChars = at.blockCharFormat();
    Format::setHeadingLook(blockChars, level);
    at.setBlockCharFormat(blockChars);
}

void leaveCodeBlock(QTextCursor &at, const QTextBlock &block)
{
    QTextBlockFormat format = at.blockFormat();
    format.clearProperty(QTextFormat::BlockCodeFence);
    format.clearBackground();
    format.clearProperty(QTextFormat::BlockLeftMargin);
    Format::setQuoted(format, Format::isQuote(block.blockFormat()));
    at.setBlockFormat(format);
    QTextCursor whole(block);
    whole.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    whole.setCharFormat(QTextCharFormat());
    at.setBlockCharFormat(QTextCharFormat());
}

} // namespace

void NoteEditor::toggleHeading(int level)
{
    const int target = textCursor().blockFormat().headingLevel() == level ? 0 : level;
    editBlocks([target](QTextCursor &at, const QTextBlock &block) {
        if (Format::isRule(block.blockFormat()))
            return;
        if (Format::isCodeBlock(block.blockFormat()))
            leaveCodeBlock(at, block);
        QTextBlockFormat format = at.blockFormat();
        format.setHeadingLevel(target);
        format.setTopMargin(target > 0 ? 8 : 0);
        at.setBlockFormat(format);
        restyleBlockText(at, at.block(), target);
    });
}

void NoteEditor::toggleList(ListKind kind)
{
    QTextCursor cursor = textCursor();
    const ListKind current = Format::listKind(cursor.currentList());
    cursor.beginEditBlock();
    if (current == kind) {
        for (const QTextBlock &block : blocksOf(cursor)) {
            QTextCursor at(block);
            leaveList(at);
        }
    } else if (current != ListKind::None) {
        QTextList *list = cursor.currentList();
        list->setFormat(Format::listFormat(kind, list->format().indent()));
        for (int i = 0; i < list->count(); ++i) {
            QTextCursor at(list->item(i));
            setMarkerFor(at, kind, QTextBlockFormat::MarkerType::Unchecked);
        }
    } else {
        QTextList *list = cursor.createList(Format::listFormat(kind, 1));
        for (int i = 0; i < list->count(); ++i) {
            QTextCursor at(list->item(i));
            setMarkerFor(at, kind, QTextBlockFormat::MarkerType::Unchecked);
        }
    }
    cursor.endEditBlock();
    Q_EMIT stateChanged();
}

void NoteEditor::toggleQuote()
{
    const bool quoted = !Format::isQuote(textCursor().blockFormat());
    editBlocks([quoted](QTextCursor &at, const QTextBlock &) {
        QTextBlockFormat format = at.blockFormat();
        Format::setQuoted(format, quoted);
        at.setBlockFormat(format);
    });
}

void NoteEditor::toggleCodeBlock()
{
    const bool code = !Format::isCodeBlock(textCursor().blockFormat());
    editBlocks([code](QTextCursor &at, const QTextBlock &block) {
        if (Format::isRule(block.blockFormat()))
            return;
        if (!code) {
            leaveCodeBlock(at, block);
            return;
        }
        if (block.textList())
            leaveList(at);
        QTextBlockFormat format = Format::codeBlockFormat();
        Format::setQuoted(format, Format::isQuote(block.blockFormat()));
        at.setBlockFormat(format);
        QTextCursor whole(block);
        whole.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        whole.setCharFormat(Format::codeBlockCharFormat());
        at.setBlockCharFormat(Format::codeBlockCharFormat());
    });
}

void NoteEditor::insertRule()
{
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    if (!cursor.block().text().isEmpty() || cursor.block().textList()) {
        cursor.movePosition(QTextCursor::EndOfBlock);
        cursor.insertBlock(Format::paragraphFormat(), QTextCharFormat());
    }
    cursor.setBlockFormat(Format::ruleFormat());
    cursor.insertBlock(Format::paragraphFormat(), QTextCharFormat());
    cursor.endEditBlock();
    setTextCursor(cursor);
}

void NoteEditor::alignBlocks(Qt::Alignment alignment)
{
    editBlocks([alignment](QTextCursor &at, const QTextBlock &block) {
        if (Format::isRule(block.blockFormat()) || Format::isCodeBlock(block.blockFormat()))
            return;
        QTextBlockFormat format = at.blockFormat();
        format.setAlignment(alignment);
        at.setBlockFormat(format);
    });
}

bool NoteEditor::removeLinkAtCursor()
{
    const QTextCursor cursor = textCursor();
    const QString href = currentCharFormat().anchorHref();
    if (!currentCharFormat().isAnchor() || href.isEmpty())
        return false;
    // The link's whole extent: the run of fragments around the cursor with the same address.
    const QTextBlock block = cursor.block();
    int from = -1;
    int to = -1;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const bool same = fragment.charFormat().isAnchor() && fragment.charFormat().anchorHref() == href;
        const int end = fragment.position() + fragment.length();
        if (same && from < 0)
            from = fragment.position();
        if (same)
            to = end;
        if (!same && from >= 0) {
            if (to >= cursor.position())
                break;
            from = to = -1;
        }
    }
    if (from < 0)
        return false;
    QTextCursor range(document());
    range.setPosition(from);
    range.setPosition(to, QTextCursor::KeepAnchor);
    setTextCursor(range);
    editChars([](QTextCharFormat &format, int) { Format::clearLink(format); });
    QTextCursor after = textCursor();
    after.clearSelection();
    setTextCursor(after);
    return true;
}

void NoteEditor::applyLink(const QString &href)
{
    const QString address = Format::linkAddress(href);
    if (address.isEmpty())
        return;
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection()) {
        QTextCharFormat format = currentCharFormat();
        Format::setLink(format, address);
        cursor.insertText(address, format);
        Format::clearLink(format);
        setCurrentCharFormat(format);
        return;
    }
    editChars([address](QTextCharFormat &format, int) { Format::setLink(format, address); });
}

void NoteEditor::indentItem()
{
    QTextCursor cursor = textCursor();
    QTextList *list = cursor.currentList();
    if (!list || list->itemNumber(cursor.block()) == 0)
        return; // the first item has nothing to nest under
    const ListKind kind = Format::listKind(list);
    const int depth = list->format().indent() + 1;
    const QTextBlockFormat::MarkerType marker = cursor.blockFormat().marker();
    cursor.beginEditBlock();
    leaveList(cursor);
    joinList(cursor, kind, depth);
    setMarkerFor(cursor, kind, marker);
    cursor.endEditBlock();
    Q_EMIT stateChanged();
}

void NoteEditor::outdentItem()
{
    QTextCursor cursor = textCursor();
    QTextList *list = cursor.currentList();
    if (!list)
        return;
    const ListKind kind = Format::listKind(list);
    const int depth = list->format().indent() - 1;
    const QTextBlockFormat::MarkerType marker = cursor.blockFormat().marker();
    cursor.beginEditBlock();
    leaveList(cursor);
    if (depth > 0) {
        joinList(cursor, kind, depth);
        setMarkerFor(cursor, kind, marker);
    }
    cursor.endEditBlock();
    Q_EMIT stateChanged();
}

// Enter in a list item: an empty item leaves the list (or one level of
// nesting); otherwise the new item starts unticked. Returns whether handled.
bool NoteEditor::splitListItem()
{
    QTextCursor cursor = textCursor();
    QTextList *list = cursor.currentList();
    if (!list)
        return false;
    if (cursor.block().text().isEmpty()) {
        outdentItem();
        return true;
    }
    const ListKind kind = Format::listKind(list);
    cursor.beginEditBlock();
    cursor.insertBlock();
    setMarkerFor(cursor, kind, QTextBlockFormat::MarkerType::Unchecked);
    cursor.endEditBlock();
    setTextCursor(cursor);
    return true;
}

void NoteEditor::newParagraph(QKeyEvent *event)
{
    if (splitListItem())
        return;
    if (textCursor().blockFormat().headingLevel() > 0 && textCursor().atBlockEnd()) {
        // A heading is one line: what follows it is a paragraph again.
        QTextCursor cursor = textCursor();
        QTextBlockFormat format = cursor.blockFormat();
        format.setHeadingLevel(0);
        format.setTopMargin(0);
        QTextCharFormat chars = currentCharFormat();
        Format::setHeadingLook(chars, 0);
        cursor.insertBlock(format, chars);
        setTextCursor(cursor);
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void NoteEditor::keyPressEvent(QKeyEvent *event)
{
    const bool inList = textCursor().currentList() != nullptr;
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    if (tab && inList && !ctrl) {
        if (event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier))
            indentItem();
        else
            outdentItem();
        return;
    }
    if (tab) {
        // Outside lists (and with Ctrl anywhere) Tab moves focus, so the
        // keyboard can leave the editor. QTextEdit's own focusNextPrevChild
        // refuses to move while the text is editable.
        QWidget::focusNextPrevChild(event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier));
        return;
    }
    const bool enter = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
                       !(event->modifiers() & Qt::ShiftModifier);
    if (enter) {
        newParagraph(event);
        // A link ends with its paragraph: what is typed next is plain text.
        QTextCharFormat chars = currentCharFormat();
        if (chars.isAnchor()) {
            Format::clearLink(chars);
            setCurrentCharFormat(chars);
        }
        return;
    }
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (mods == Qt::ControlModifier) {
        switch (event->key()) {
        case Qt::Key_B:
            toggleStrong();
            return;
        case Qt::Key_I:
            toggleEm();
            return;
        case Qt::Key_U:
            toggleUnderline();
            return;
        default:
            break;
        }
    }
    if (mods == (Qt::ControlModifier | Qt::ShiftModifier) && event->key() == Qt::Key_Z) {
        redo();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

bool NoteEditor::toggleMarkerAt(const QPoint &pos)
{
    const QPointF documentPos = pos + QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const QTextBlock block = document()->documentLayout()->blockWithMarkerAt(documentPos);
    if (!block.isValid())
        return false;
    const QTextBlockFormat::MarkerType marker = block.blockFormat().marker();
    if (marker == QTextBlockFormat::MarkerType::NoMarker)
        return false;
    QTextCursor at(block);
    QTextBlockFormat format = block.blockFormat();
    format.setMarker(marker == QTextBlockFormat::MarkerType::Checked ? QTextBlockFormat::MarkerType::Unchecked
                                                                     : QTextBlockFormat::MarkerType::Checked);
    at.setBlockFormat(format);
    return true;
}

void NoteEditor::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        if (toggleMarkerAt(event->position().toPoint()))
            return;
        if (event->modifiers() & Qt::ControlModifier) {
            const QString href = anchorAt(event->position().toPoint());
            if (!href.isEmpty()) {
                Q_EMIT linkActivated(href);
                return;
            }
        }
    }
    QTextEdit::mousePressEvent(event);
}

void NoteEditor::mouseMoveEvent(QMouseEvent *event)
{
    QTextEdit::mouseMoveEvent(event);
    const bool overLink =
        (event->modifiers() & Qt::ControlModifier) && !anchorAt(event->position().toPoint()).isEmpty();
    viewport()->setCursor(overLink ? Qt::PointingHandCursor : Qt::IBeamCursor);
}

void NoteEditor::focusOutEvent(QFocusEvent *event)
{
    QTextEdit::focusOutEvent(event);
    Q_EMIT focusLost();
}

bool NoteEditor::canInsertFromMimeData(const QMimeData *source) const
{
    return source->hasHtml() || source->hasText();
}

void NoteEditor::insertFromMimeData(const QMimeData *source)
{
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    if (source->hasHtml())
        insertNoteHtml(source->html(), cursor);
    else
        cursor.insertText(source->text());
    cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
}

QMimeData *NoteEditor::createMimeDataFromSelection() const
{
    // Copies carry the note's own form, so a paste here keeps every mark.
    const QTextDocumentFragment fragment = textCursor().selection();
    QTextDocument copy;
    QTextCursor(&copy).insertFragment(fragment);
    auto *data = new QMimeData;
    data->setHtml(writeNoteHtml(&copy));
    data->setText(fragment.toPlainText());
    return data;
}

} // namespace Notes
