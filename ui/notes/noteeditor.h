#pragma once

#include "notes/noteformat.h"

#include <QTextEdit>

namespace Notes {

// What the toolbar shows as pressed for the cursor's position.
struct EditorState
{
    bool strong = false;
    bool em = false;
    bool underline = false;
    bool strike = false;
    bool highlight = false;
    int heading = 0;
    Format::ListKind list = Format::ListKind::None;
    bool quote = false;
    bool codeBlock = false;
    bool link = false;
    Qt::Alignment alignment = Qt::AlignLeft;
};

// The note's rich-text editor: the commands of the toolbar, checklists
// (click the box to tick it, Tab / Shift+Tab to nest, Enter for the next
// item, Enter on an empty item to leave the list), links that open only
// with Ctrl+click, and paste reduced to what a note can store.
class NoteEditor final : public QTextEdit
{
    Q_OBJECT
public:
    explicit NoteEditor(QWidget *parent = nullptr);

    // Replaces the content (no undo step) and its stored form.
    void loadHtml(const QString &html);
    QString html() const;

    EditorState state() const;

    void toggleStrong();
    void toggleEm();
    void toggleUnderline();
    void toggleStrike();
    void toggleHighlight();
    void toggleHeading(int level);
    void toggleList(Format::ListKind kind);
    void toggleQuote();
    void toggleCodeBlock();
    void insertRule();
    void alignBlocks(Qt::Alignment alignment);
    // Inside a link: removes it and returns true. Otherwise false; the
    // caller asks for an address and calls applyLink.
    bool removeLinkAtCursor();
    // Links the selection (or inserts the address as linked text); an
    // address without a scheme gets "https://".
    void applyLink(const QString &href);
    void indentItem();
    void outdentItem();

Q_SIGNALS:
    void stateChanged();
    void focusLost();
    // Ctrl+click on a link.
    void linkActivated(const QString &href);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    QMimeData *createMimeDataFromSelection() const override;

private:
    void editChars(const std::function<void(QTextCharFormat &, int headingLevel)> &edit);
    void editBlocks(const std::function<void(QTextCursor &, const QTextBlock &)> &edit);
    bool toggleMarkerAt(const QPoint &pos);
    bool splitListItem();
    // Enter outside the special cases of lists and headings.
    void newParagraph(QKeyEvent *event);
};

} // namespace Notes
