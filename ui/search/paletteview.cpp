#include "search/paletteview.h"

#include "common/theme.h"
#include "search/indexbuilder.h"
#include "search/palettecontroller.h"
#include "search/resultdelegate.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace Search {

using namespace Qt::StringLiterals;

namespace {

// The panel's distance from the top of the window, in pixels.
constexpr int kTopOffsetPx = 72;
constexpr int kWindowMarginPx = 24;

} // namespace

PaletteView::PaletteView(PaletteController *controller, IndexBuilder *builder, QWidget *window)
    : QDialog(window, Qt::Dialog | Qt::FramelessWindowHint), m_controller(controller), m_window(window),
      m_field(new QLineEdit), m_status(new QLabel), m_results(new QListView), m_empty(new QLabel)
{
    controller->setParent(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
    setWindowTitle(tr("Search everything"));
    setAccessibleName(tr("Search everything"));
    setObjectName(u"SearchPalette"_s);
    setStyleSheet(
        u"#SearchPalette { background-color: %1; border: 1px solid %2; border-radius: 12px; }"
        "QLineEdit { font-size: 16px; padding: 10px 12px; border: none; border-bottom: 1px solid %2;"
        " background: transparent; color: %3; }"
        "QListView { background: transparent; border: none; outline: none; }"
        "QLabel { color: %4; padding: 0 14px; }"_s.arg(
            QLatin1String(Common::Colors::kSurface), QLatin1String(Common::Colors::kBorder),
            QLatin1String(Common::Colors::kText), QLatin1String(Common::Colors::kMuted)));

    m_field->setAccessibleName(tr("Search"));
    m_field->setPlaceholderText(tr("Search everything — > commands, # tasks, @ people"));
    m_field->setClearButtonEnabled(true);
    m_field->installEventFilter(this);

    m_status->setAccessibleName(tr("Index status"));
    m_status->hide();

    m_results->setAccessibleName(tr("Results"));
    m_results->setModel(controller->model());
    m_results->setItemDelegate(new ResultDelegate(*controller->model(), m_results));
    m_results->setUniformItemSizes(false);
    m_results->setSelectionMode(QAbstractItemView::SingleSelection);
    m_results->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_results->setFocusPolicy(Qt::StrongFocus);
    m_results->installEventFilter(this);

    m_empty->setAccessibleName(tr("No results"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setMinimumHeight(48);
    m_empty->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 8);
    layout->setSpacing(4);
    layout->addWidget(m_field);
    layout->addWidget(m_status);
    layout->addWidget(m_empty);
    layout->addWidget(m_results, 1);

    connect(m_field, &QLineEdit::textChanged, controller, &PaletteController::setText);
    connect(controller, &PaletteController::shown, this, &PaletteView::showRows);
    connect(m_results, &QListView::activated, this, [this](const QModelIndex &index) {
        m_results->setCurrentIndex(index);
        openCurrent(false);
    });

    if (builder && builder->isRunning()) {
        const auto update = [this](const BuildProgress &progress) {
            m_status->setText(IndexBuilder::progressText(progress));
            m_status->show();
        };
        update(builder->progress());
        connect(builder, &IndexBuilder::progressed, this, update);
        connect(builder, &IndexBuilder::finished, this, [this] {
            m_status->hide();
            m_controller->setText(m_field->text());
        });
    }
}

void PaletteView::present()
{
    placeOverWindow();
    show();
    raise();
    activateWindow();
    m_field->setFocus(Qt::PopupFocusReason);
    m_controller->setText(QString());
}

void PaletteView::placeOverWindow()
{
    const QRect frame = m_window->geometry();
    const int width = std::min(kPanelWidthPx, frame.width() - 2 * kWindowMarginPx);
    const int height = std::min(520, frame.height() - kTopOffsetPx - kWindowMarginPx);
    const QPoint topLeft = m_window->mapToGlobal(QPoint((frame.width() - width) / 2, kTopOffsetPx));
    setGeometry(QRect(topLeft, QSize(width, std::max(height, 160))));
}

void PaletteView::showRows(const QString &typed)
{
    if (typed != m_field->text())
        return; // an older text's rows; the newest follow
    const int count = m_controller->model()->rowCount();
    if (count > 0)
        m_results->setCurrentIndex(m_controller->model()->index(0, 0));
    const bool empty = count == 0 && !typed.trimmed().isEmpty();
    m_empty->setText(empty ? tr("No results for “%1”").arg(typed.trimmed()) : QString());
    m_empty->setVisible(empty);
}

void PaletteView::moveSelection(int steps)
{
    const int count = m_controller->model()->rowCount();
    if (count == 0)
        return;
    const int current = m_results->currentIndex().isValid() ? m_results->currentIndex().row() : -1;
    const int next = std::clamp(current + steps, 0, count - 1);
    m_results->setCurrentIndex(m_controller->model()->index(next, 0));
}

void PaletteView::openCurrent(bool keepOpen)
{
    const QModelIndex index = m_results->currentIndex();
    if (!index.isValid())
        return;
    if (m_controller->asksFirst(index.row())) {
        // The palette stays and lists the projects to run the command on.
        m_controller->open(index.row());
        const QSignalBlocker quiet(m_field);
        m_field->clear();
        m_field->setPlaceholderText(tr("Choose a project for “%1”").arg(m_controller->waitingCommand()));
        m_field->setAccessibleDescription(m_field->placeholderText());
        m_controller->setText(QString());
        return;
    }
    // The palette closes first, so the opened item's dialog is not behind it.
    if (!keepOpen)
        hide();
    m_controller->open(index.row());
    if (keepOpen)
        m_field->setFocus();
    else
        close();
}

bool PaletteView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    const int page = std::max(1, m_results->viewport()->height() / ResultDelegate::kItemHeightPx);
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        openCurrent(key->modifiers() & Qt::ControlModifier);
        return true;
    case Qt::Key_Down:
        if (watched != m_field)
            break;
        moveSelection(1);
        return true;
    case Qt::Key_Up:
        if (watched != m_field)
            break;
        moveSelection(-1);
        return true;
    case Qt::Key_PageDown:
        moveSelection(page);
        return true;
    case Qt::Key_PageUp:
        moveSelection(-page);
        return true;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace Search
