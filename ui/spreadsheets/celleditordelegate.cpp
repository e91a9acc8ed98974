#include "spreadsheets/celleditordelegate.h"

#include "common/theme.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

namespace Spreadsheets {

namespace {

// One-cell step of an arrow key; {0, 0} for any other key.
QPoint arrowStep(int key)
{
    switch (key) {
    case Qt::Key_Up:
        return {0, -1};
    case Qt::Key_Down:
        return {0, 1};
    case Qt::Key_Left:
        return {-1, 0};
    case Qt::Key_Right:
        return {1, 0};
    default:
        return {};
    }
}

constexpr int kSelectionShadeAlpha = 0x30;

} // namespace

void CellEditorDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    QStyleOptionViewItem plain = option;
    plain.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    QStyledItemDelegate::paint(painter, plain, index);
    const auto *view = qobject_cast<const QAbstractItemView *>(parent());
    if ((option.state & QStyle::State_Selected) && (!view || view->currentIndex() != index)) {
        QColor shade(Common::Colors::kAccent);
        shade.setAlpha(kSelectionShadeAlpha);
        painter->fillRect(option.rect, shade);
    }
}

QWidget *CellEditorDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                          const QModelIndex &) const
{
    auto *editor = new QLineEdit(parent);
    editor->setAccessibleName(QStringLiteral("Cell editor"));
    editor->setFrame(false);
    m_mode = m_nextMode;
    m_editor = editor;
    connect(editor, &QLineEdit::textEdited, this, &CellEditorDelegate::bufferChanged);
    return editor;
}

void CellEditorDelegate::commitAndClose(QWidget *editor)
{
    Q_EMIT commitData(editor);
    Q_EMIT closeEditor(editor, QAbstractItemDelegate::NoHint);
}

bool CellEditorDelegate::eventFilter(QObject *object, QEvent *event)
{
    auto *editor = qobject_cast<QLineEdit *>(object);
    if (!editor || event->type() != QEvent::KeyPress)
        return QStyledItemDelegate::eventFilter(object, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (modifiers & Qt::ControlModifier) {
        const bool shift = modifiers & Qt::ShiftModifier;
        if (key->key() == Qt::Key_V && !shift) {
            commitAndClose(editor);
            Q_EMIT pasteRequested();
            return true;
        }
        if (key->key() == Qt::Key_Z || key->key() == Qt::Key_Y) {
            Q_EMIT closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
            if (key->key() == Qt::Key_Y || shift)
                Q_EMIT redoRequested();
            else
                Q_EMIT undoRequested();
            return true;
        }
    }
    if (m_mode == EditMode::Type && modifiers == Qt::NoModifier) {
        if (key->key() == Qt::Key_F2) {
            m_mode = EditMode::Cursor;
            return true;
        }
        const QPoint step = arrowStep(key->key());
        if (!step.isNull()) {
            commitAndClose(editor);
            Q_EMIT moveRequested(step.y(), step.x());
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

} // namespace Spreadsheets
