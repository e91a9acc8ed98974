#pragma once

#include "spreadsheets/records.h"

#include <QFrame>

class QLabel;
class QLineEdit;
class QToolButton;

namespace Spreadsheets {

// One workbook in the list: a row (list mode) or a card (grid mode) with
// the sheet symbol, name (renamed in place), "Pinned" badge, change time and menu.
class WorkbookEntry final : public QFrame
{
    Q_OBJECT

public:
    WorkbookEntry(const Spreadsheet &workbook, bool card, const QDateTime &now, QWidget *parent = nullptr);

    void startRename();

Q_SIGNALS:
    void openRequested();
    void renameRequested(const QString &name);
    void pinRequested();
    void deleteRequested();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openMenu(const QPoint &globalPos);
    void finishRename(bool save);

    Spreadsheet m_workbook;
    QLabel *m_name;
    QLineEdit *m_nameEdit;
    QToolButton *m_menuButton;
};

} // namespace Spreadsheets
