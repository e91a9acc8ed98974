#include "spreadsheets/workbookentry.h"

#include "common/icons.h"
#include "common/popupmenu.h"
#include "common/theme.h"
#include "spreadsheets/elidedlabel.h"
#include "spreadsheets/workbookgroups.h"

#include <QBoxLayout>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace Spreadsheets {

WorkbookEntry::WorkbookEntry(const Spreadsheet &workbook, bool card, const QDateTime &now, QWidget *parent)
    : QFrame(parent), m_workbook(workbook)
{
    setObjectName(QStringLiteral("workbookEntry"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(workbook.name);
    setStyleSheet(QStringLiteral("#workbookEntry { background:%1; border:1px solid %2; border-radius:8px; }"
                                 "#workbookEntry:focus, #workbookEntry:hover { border-color:%3; }")
                      .arg(QLatin1String(Common::Colors::kSurface), QLatin1String(Common::Colors::kBorder),
                           QLatin1String(Common::Colors::kAccent)));
    auto *icon = new QLabel(this);
    icon->setAccessibleName(QStringLiteral("Spreadsheet"));
    icon->setPixmap(Common::Icons::pixmap(QStringLiteral("table"), QColor(u"#22c55e"_qs), card ? 32 : 20,
                                          devicePixelRatioF()));
    m_name = new ElidedLabel(workbook.name, this);
    m_name->setStyleSheet(QStringLiteral("font-weight:600;"));
    m_nameEdit = new QLineEdit(this);
    m_nameEdit->setAccessibleName(QStringLiteral("Spreadsheet name"));
    m_nameEdit->hide();
    m_nameEdit->installEventFilter(this);
    auto *badge = new QLabel(QStringLiteral("Pinned"), this);
    badge->setStyleSheet(QStringLiteral("color:%1;").arg(QLatin1String(Common::Colors::kAccentText)));
    badge->setVisible(workbook.pinned);
    const QString time = changeTimeText(workbook.updatedAt, now);
    auto *changed = new QLabel(card ? QStringLiteral("Modified ") + time : time, this);
    changed->setProperty("role", "muted");
    m_menuButton = new QToolButton(this);
    m_menuButton->setText(QStringLiteral("⋯"));
    m_menuButton->setAutoRaise(true);
    m_menuButton->setToolTip(QStringLiteral("More actions"));
    m_menuButton->setAccessibleName(QStringLiteral("More actions"));
    connect(m_menuButton, &QToolButton::clicked, this,
            [this] { openMenu(m_menuButton->mapToGlobal(QPoint(0, m_menuButton->height()))); });

    if (card) {
        setFixedSize(220, 150);
        auto *layout = new QVBoxLayout(this);
        auto *top = new QHBoxLayout;
        top->addWidget(icon);
        top->addStretch(1);
        top->addWidget(m_menuButton);
        layout->addLayout(top);
        layout->addStretch(1);
        layout->addWidget(m_name);
        layout->addWidget(m_nameEdit);
        auto *bottom = new QHBoxLayout;
        bottom->addWidget(changed, 1);
        bottom->addWidget(badge);
        layout->addLayout(bottom);
    } else {
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(12, 8, 8, 8);
        layout->addWidget(icon);
        layout->addWidget(m_name, 1);
        layout->addWidget(m_nameEdit, 1);
        layout->addWidget(badge);
        layout->addWidget(changed);
        layout->addWidget(m_menuButton);
    }
}

void WorkbookEntry::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_nameEdit->isHidden())
        Q_EMIT openRequested();
    QFrame::mouseReleaseEvent(event);
}

void WorkbookEntry::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        Q_EMIT openRequested();
        return;
    }
    if (event->key() == Qt::Key_Menu) {
        openMenu(mapToGlobal(rect().center()));
        return;
    }
    QFrame::keyPressEvent(event);
}

void WorkbookEntry::contextMenuEvent(QContextMenuEvent *event)
{
    openMenu(event->globalPos());
}

void WorkbookEntry::openMenu(const QPoint &globalPos)
{
    auto *menu = new Common::PopupMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(QStringLiteral("Rename"), this, &WorkbookEntry::startRename);
    menu->addAction(m_workbook.pinned ? QStringLiteral("Unpin") : QStringLiteral("Pin"), this,
                    &WorkbookEntry::pinRequested);
    connect(menu->addDangerAction(QStringLiteral("Delete")), &QAction::triggered, this,
            &WorkbookEntry::deleteRequested);
    menu->openAt(globalPos);
}

void WorkbookEntry::startRename()
{
    m_nameEdit->setText(m_workbook.name);
    m_name->hide();
    m_nameEdit->show();
    m_nameEdit->setFocus();
    m_nameEdit->selectAll();
}

void WorkbookEntry::finishRename(bool save)
{
    if (m_nameEdit->isHidden())
        return;
    m_nameEdit->hide();
    m_name->show();
    const QString name = m_nameEdit->text().trimmed();
    if (save && !name.isEmpty() && name != m_workbook.name) {
        m_name->setText(name);
        Q_EMIT renameRequested(name);
    }
}

bool WorkbookEntry::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_nameEdit) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
                finishRename(key != Qt::Key_Escape);
                setFocus();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            finishRename(true);
        }
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace Spreadsheets
