#pragma once

#include <QString>

class QTextDocument;
class QTextCursor;

namespace Notes {

// The stored content form of a note and the editor's document, both ways.
// readNoteHtml replaces the document's content with the HTML read (the
// dialect exactly; other HTML as well as it can, keeping only what the
// dialect holds); writeNoteHtml gives the dialect for the document. Reading
// dialect HTML and writing it again gives the same text.
void readNoteHtml(const QString &html, QTextDocument *document);
QString writeNoteHtml(const QTextDocument *document);

// Inserts `html` (e.g. pasted from another application) at the cursor,
// reduced to what the dialect can hold.
void insertNoteHtml(const QString &html, QTextCursor &cursor);

} // namespace Notes
