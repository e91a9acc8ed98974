#pragma once

#include "mail/composerules.h"
#include "mail/records.h"

#include <QWidget>

class QKeyEvent;
class QBoxLayout;
class QLabel;
class QMouseEvent;
class QLineEdit;
class QListView;
class QPushButton;
class QResizeEvent;
class QStackedWidget;
class QTimer;
class QToolButton;

namespace MailView {

class MailController;
class MessageActions;
class MessageListModel;

// The middle column: title, count, last sync, "New Email" and "Refresh";
// the search field; the message rows or their empty state; paging.
class MessageListPane final : public QWidget
{
    Q_OBJECT
public:
    explicit MessageListPane(MailController &controller, QWidget *parent = nullptr);

    QListView *list() const { return m_list; }
    MessageListModel *model() const { return m_model; }
    QLineEdit *searchField() const { return m_search; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *countLabel() const { return m_count; }
    QLabel *emptyLabel() const { return m_empty; }
    QLabel *syncLabel() const { return m_sync; }
    QLabel *pageLabel() const { return m_pageLabel; }
    QPushButton *previousButton() const { return m_previous; }
    QPushButton *nextButton() const { return m_next; }
    QPushButton *newEmailButton() const { return m_newEmail; }
    QPushButton *refreshButton() const { return m_refresh; }
    QWidget *pagingBar() const { return m_paging; }
    // Clicks, check boxes, keys and the row menu act through `actions`.
    void setActions(MessageActions *actions);
    // The key of a row of the list (for clicks and tests).
    MessageKey keyAt(int row) const;

Q_SIGNALS:
    void newEmailRequested();
    void composeRequested(MailView::ComposeMode mode, MailView::MessageKey key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refreshState();
    void fitHeader();
    void refreshSync();
    bool mousePress(QMouseEvent *event);
    bool keyPress(QKeyEvent *event);
    void showRowMenu(const QPoint &pos);

    MailController &m_controller;
    MessageListModel *m_model;
    QLabel *m_title;
    QLabel *m_count;
    QLabel *m_sync;
    QPushButton *m_newEmail;
    QPushButton *m_refresh;
    QLineEdit *m_search;
    QToolButton *m_clearSearch;
    QStackedWidget *m_states;
    QLabel *m_empty;
    QListView *m_list;
    QWidget *m_paging;
    QPushButton *m_previous;
    QLabel *m_pageLabel;
    QPushButton *m_next;
    QTimer *m_syncTimer;
    QBoxLayout *m_header;
    QLayout *m_titleGroup;
    QLayout *m_actionsGroup;
    MessageActions *m_actions = nullptr;
};

} // namespace MailView
