#pragma once

#include "common/modulecontext.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace Common {
class Spinner;
}

namespace Notes {

class EditorToolbar;
class NoteEditor;
class NoteListView;
class NotesController;

// The notes page: the list pane (new note, search, project filter, grouped
// list with its row menu) beside the editor pane (title, save status,
// delete, toolbar and the rich-text editor).
class NotesView final : public QWidget
{
    Q_OBJECT
public:
    explicit NotesView(const Common::ModuleContext &context, QWidget *parent = nullptr);
    ~NotesView() override;

    NotesController *controller() const { return m_controller; }
    NoteListView *list() const { return m_list; }
    NoteEditor *editor() const { return m_editor; }
    EditorToolbar *toolbar() const { return m_toolbar; }
    QLineEdit *titleField() const { return m_title; }
    QLineEdit *searchField() const { return m_search; }
    QComboBox *filterBox() const { return m_filter; }
    QPushButton *newNoteButton() const { return m_newNote; }
    QLabel *statusLabel() const { return m_status; }

    void showMenu(const QString &noteId, const QPoint &globalPos);

Q_SIGNALS:
    // The first load has been applied (tests, measurements).
    void loaded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildListPane();
    QWidget *buildEditorPane();
    void refreshList();
    void refreshProjects();
    void refreshCreating(bool creating);
    void refreshStatus();
    void showSelection();
    void typed();
    void openLink(const QString &href);

    Common::ModuleContext m_context;
    NotesController *m_controller;
    QPushButton *m_newNote = nullptr;
    Common::Spinner *m_newSpinner = nullptr;
    QLineEdit *m_search = nullptr;
    QComboBox *m_filter = nullptr;
    QStackedWidget *m_listPages = nullptr;
    NoteListView *m_list = nullptr;
    QStackedWidget *m_editorPages = nullptr;
    QLineEdit *m_title = nullptr;
    Common::Spinner *m_statusSpinner = nullptr;
    QLabel *m_status = nullptr;
    QToolButton *m_delete = nullptr;
    NoteEditor *m_editor = nullptr;
    EditorToolbar *m_toolbar = nullptr;
    bool m_loadingEditor = false;
    bool m_firstLoad = true;
};

} // namespace Notes
