#include "projects/boardcolumn.h"

#include "common/colornames.h"
#include "common/popupmenu.h"
#include "projects/boardmodel.h"
#include "projects/projectlistmodel.h"
#include "projects/taskcardlist.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace Projects {

BoardColumn::BoardColumn(BoardModel &model, const ProjectColumn &column, QWidget *parent)
    : QFrame(parent), m_model(model), m_columnId(column.id), m_count(new QLabel),
      m_empty(new QLabel(tr("No tasks"))), m_scroll(new QScrollArea),
      m_cards(new TaskCardList(model, column.id))
{
    setObjectName(QStringLiteral("BoardColumn"));
    setFixedWidth(kWidthPx);
    setAccessibleName(column.name);
    setStyleSheet(
        QStringLiteral("#BoardColumn { background-color: rgba(15, 23, 42, 0.6); border: 1px solid #1e293b; "
                       "border-radius: 12px; }"
                       "#BoardColumn[highlighted=\"true\"] { border: 1px solid #3b82f6; "
                       "background-color: rgba(59, 130, 246, 0.08); }"
                       "#BoardColumn QScrollArea, #BoardColumn QScrollArea > QWidget > QWidget "
                       "{ background: transparent; }"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);

    auto *header = new QHBoxLayout;
    auto *dot = new QLabel;
    dot->setFixedSize(10, 10);
    dot->setAccessibleName(tr("Colour: %1").arg(Common::colorName(column.color)));
    dot->setStyleSheet(
        QStringLiteral("QLabel { background-color: %1; border-radius: 5px; }").arg(column.color));
    header->addWidget(dot);
    auto *name = new QLabel(column.name);
    name->setTextFormat(Qt::PlainText); // stored text, never markup
    name->setStyleSheet(QStringLiteral("QLabel { font-weight: 600; }"));
    header->addWidget(name);
    m_count->setStyleSheet(
        QStringLiteral("QLabel { color: #94a3b8; background-color: #1e293b; border-radius: 8px; "
                       "padding: 0 6px; font-size: 12px; }"));
    header->addWidget(m_count);
    header->addStretch(1);
    auto *add = new QToolButton;
    add->setText(QStringLiteral("+"));
    add->setToolTip(tr("Add task"));
    add->setAccessibleName(tr("Add task to %1").arg(column.name));
    add->setFocusPolicy(Qt::StrongFocus);
    connect(add, &QToolButton::clicked, this, [this] { Q_EMIT addTaskRequested(m_columnId); });
    header->addWidget(add);
    auto *more = new QToolButton;
    more->setText(QStringLiteral("⋯"));
    more->setToolTip(tr("Column actions"));
    more->setAccessibleName(tr("Actions for %1").arg(column.name));
    more->setFocusPolicy(Qt::StrongFocus);
    connect(more, &QToolButton::clicked, this, [this, more] {
        auto *menu = new Common::PopupMenu(this);
        connect(menu->addAction(tr(" Rename")), &QAction::triggered, this,
                [this] { Q_EMIT renameRequested(m_columnId); });
        connect(menu->addDangerAction(tr(" Delete")), &QAction::triggered, this,
                [this] { Q_EMIT deleteRequested(m_columnId); });
        menu->openBelow(more);
    });
    header->addWidget(more);
    layout->addLayout(header);

    m_cards->setAccessibleName(tr("Tasks in %1").arg(column.name));
    auto *holder = new QWidget;
    auto *holderLayout = new QVBoxLayout(holder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    holderLayout->setSpacing(0);
    holderLayout->addWidget(m_cards);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setProperty("role", "muted");
    m_empty->setMinimumHeight(60);
    holderLayout->addWidget(m_empty);
    holderLayout->addStretch(1);
    m_scroll->setWidget(holder);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Not a Tab stop of its own: the cards are, and it scrolls to them.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_scroll, 1);

    auto *addFoot = new QPushButton(QStringLiteral("+") + tr(" Add task"));
    addFoot->setProperty("variant", "ghost");
    addFoot->setAccessibleName(tr("Add task to %1").arg(column.name));
    connect(addFoot, &QPushButton::clicked, this, [this] { Q_EMIT addTaskRequested(m_columnId); });
    layout->addWidget(addFoot);

    connect(&m_model, &BoardModel::columnChanged, this, [this](const QString &columnId) {
        if (columnId == m_columnId)
            refreshCount();
    });
    refreshCount();
}

void BoardColumn::refreshCount()
{
    const qsizetype count = m_model.tasksIn(m_columnId).size();
    m_count->setText(QString::number(count));
    m_count->setAccessibleName(taskCountText(int(count)));
    m_empty->setVisible(count == 0);
    m_cards->setVisible(count > 0);
}

void BoardColumn::setHighlighted(bool highlighted)
{
    if (property("highlighted").toBool() == highlighted)
        return;
    setProperty("highlighted", highlighted);
    style()->unpolish(this);
    style()->polish(this);
}

} // namespace Projects
