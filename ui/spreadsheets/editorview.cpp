#include "spreadsheets/editorview.h"
#include "spreadsheets/transferbar.h"

#include "common/flowlayout.h"
#include "common/popupmenu.h"
#include "common/toasts.h"
#include "spreadsheets/cellformat.h"
#include "spreadsheets/cellref.h"
#include "spreadsheets/colorpanel.h"
#include "spreadsheets/editorcontroller.h"
#include "spreadsheets/sheetgridview.h"
#include "spreadsheets/sheettabbar.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>

namespace Spreadsheets {

namespace {

const QStringList kFontFamilies{u"Default"_qs, u"Arial"_qs,         u"Helvetica"_qs, u"Times New Roman"_qs,
                                u"Georgia"_qs, u"Courier New"_qs,   u"Verdana"_qs,   u"Trebuchet MS"_qs,
                                u"Impact"_qs,  u"Comic Sans MS"_qs, u"Inter"_qs,     u"SF Mono"_qs};

constexpr int kColorIconSize = 20; // pixels
constexpr int kColorBarHeight = 4;
// The bar colours of the text and fill colour buttons for a cell without its colour.
const QString kUnsetTextColor = u"#e2e8f0"_qs;
const QString kUnsetFillColor = u"#334155"_qs;

// A colour button's face: its glyph over a bar in the colour it would show.
QIcon colorBarIcon(const QString &glyph, const QColor &glyphColor, const QString &color)
{
    QPixmap pixmap(kColorIconSize * 2, kColorIconSize * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(glyphColor);
    painter.drawText(QRect(0, 0, kColorIconSize, kColorIconSize - kColorBarHeight), Qt::AlignCenter, glyph);
    painter.fillRect(QRect(2, kColorIconSize - kColorBarHeight, kColorIconSize - 4, kColorBarHeight),
                     QColor(color));
    return QIcon(pixmap);
}

} // namespace

EditorView::EditorView(const Common::ModuleContext &context, const Spreadsheet &workbook, QWidget *parent)
    : QWidget(parent), m_controller(new EditorController(context.db, context.toasts, workbook, this)),
      m_context(context)
{
    m_grid = new SheetGridView(&m_controller->model(), this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildTitleBar());
    layout->addWidget(buildToolbar());
    layout->addWidget(new TransferBar(*m_controller, this));
    layout->addWidget(buildFormulaBar());
    layout->addWidget(m_grid, 1);
    layout->addWidget(buildFooter());
    m_tabs = new SheetTabBar(this);
    m_tabs->setAccessibleName(QStringLiteral("Sheets"));
    m_tabs->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *tabStrip = new QWidget(this);
    auto *tabRow = new QHBoxLayout(tabStrip);
    tabRow->setContentsMargins(8, 4, 8, 4);
    auto *addSheet = toolButton(QStringLiteral("+"), QStringLiteral("Add sheet"));
    tabRow->addWidget(addSheet);
    tabRow->addWidget(m_tabs, 1);
    layout->addWidget(tabStrip);

    connect(addSheet, &QToolButton::clicked, this, [this] { m_controller->addSheet(); });
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        if (!m_refreshingTabs && !m_tabs->isDragging() && index >= 0 && index < m_controller->sheets().size())
            m_controller->showSheet(m_controller->sheets()[index].id);
    });
    connect(m_tabs, &SheetTabBar::tabDropped, this,
            [this](int from, int to) { m_controller->moveSheet(from, to); });
    connect(m_tabs, &SheetTabBar::menuRequested, this, &EditorView::showTabMenu);
    connect(m_tabs, &QTabBar::tabBarDoubleClicked, this, [this](int index) { renameTab(index); });
    connect(m_tabs, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { showTabMenu(m_tabs->tabAt(at), m_tabs->mapToGlobal(at)); });
    connect(m_controller, &EditorController::sheetsChanged, this, &EditorView::refreshTabs);
    connect(m_controller, &EditorController::currentSheetChanged, this, [this] {
        refreshTabs();
        m_barEditing = false;
        m_grid->selectCell(0, 0);
        refreshSelection();
    });
    connect(m_controller, &EditorController::workbookChanged, this,
            [this] { m_title->setText(m_controller->workbook().name); });
    connect(m_controller, &EditorController::unsavedChanged, m_unsaved, &QWidget::setVisible);
    connect(&m_controller->model(), &SheetModel::historyChanged, this, &EditorView::refreshToolbar);
    connect(&m_controller->model(), &QAbstractItemModel::dataChanged, this, &EditorView::refreshSelection);
    connect(&m_controller->model(), &QAbstractItemModel::modelReset, this, &EditorView::refreshSelection);
    connect(m_grid, &SheetGridView::selectionMoved, this, &EditorView::refreshSelection);
    // The cell editor's text shows in the formula bar as it changes.
    connect(&m_grid->delegate(), &CellEditorDelegate::bufferChanged, this, [this](const QString &text) {
        if (!m_formula->hasFocus())
            m_formula->setText(text);
    });
    connect(m_grid, &SheetGridView::formatShortcut, this, [this](const QString &flag) {
        applyFormat([flag](CellFormat f) { return toggledFlag(f, flag); });
    });
    refreshToolbar();
}

QCoro::Task<bool> EditorView::open()
{
    return m_controller->open();
}

QCoro::Task<void> EditorView::close()
{
    return m_controller->saveNow();
}

QToolButton *EditorView::toolButton(const QString &label, const QString &tooltip)
{
    auto *button = new QToolButton(this);
    button->setText(label);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setAutoRaise(true);
    return button;
}

QWidget *EditorView::buildTitleBar()
{
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 8, 12, 4);
    auto *back = toolButton(QStringLiteral("←"), QStringLiteral("Back"));
    m_title = new QPushButton(m_controller->workbook().name, bar);
    m_title->setFlat(true);
    m_title->setToolTip(QStringLiteral("Click to rename"));
    m_title->setProperty("role", "heading");
    m_titleEdit = new QLineEdit(bar);
    m_titleEdit->setAccessibleName(QStringLiteral("Workbook name"));
    m_titleEdit->hide();
    m_unsaved = new QLabel(QStringLiteral("Not saved"), bar);
    m_unsaved->setProperty("role", "muted");
    m_unsaved->hide();
    row->addWidget(back);
    row->addWidget(m_title);
    row->addWidget(m_titleEdit);
    row->addWidget(m_unsaved);
    row->addStretch(1);
    connect(back, &QToolButton::clicked, this, &EditorView::backRequested);
    connect(m_title, &QPushButton::clicked, this, [this] {
        m_titleEdit->setText(m_controller->workbook().name);
        m_title->hide();
        m_titleEdit->show();
        m_titleEdit->setFocus();
        m_titleEdit->selectAll();
    });
    connect(m_titleEdit, &QLineEdit::editingFinished, this, [this] {
        if (m_titleEdit->isHidden())
            return;
        m_titleEdit->hide();
        m_title->show();
        m_controller->renameWorkbook(m_titleEdit->text());
    });
    return bar;
}

QWidget *EditorView::buildToolbar()
{
    auto *bar = new QWidget(this);
    // The buttons wrap to a second line in a narrow window.
    auto *row = new Common::FlowLayout(bar, 2);
    row->setContentsMargins(12, 2, 12, 2);
    m_undo = toolButton(QStringLiteral("↶"), QStringLiteral("Undo (Ctrl+Z)"));
    m_redo = toolButton(QStringLiteral("↷"), QStringLiteral("Redo (Ctrl+Y)"));
    auto *importButton = toolButton(QStringLiteral("Import"), QStringLiteral("Import"));
    auto *exportButton = toolButton(QStringLiteral("Export .xlsx"), QStringLiteral("Export .xlsx"));
    m_currency = toolButton(QStringLiteral("€"), QStringLiteral("Currency (€)"));
    m_percent = toolButton(QStringLiteral("%"), QStringLiteral("Percent (%)"));
    auto *fewer = toolButton(QStringLiteral(".0"), QStringLiteral("Decrease decimals"));
    auto *more = toolButton(QStringLiteral(".00"), QStringLiteral("Increase decimals"));
    m_fontFamily = toolButton(QStringLiteral("Default"), QStringLiteral("Font family"));
    m_fontFamily->setPopupMode(QToolButton::InstantPopup);
    auto *familyMenu = new Common::PopupMenu(m_fontFamily);
    for (const QString &family : kFontFamilies)
        familyMenu->addAction(family, this, [this, family] {
            const QString value = family == QLatin1String("Default") ? QString() : family;
            applyFormat([value](CellFormat f) { return withMember(f, u"fontFamily"_qs, value); });
        });
    m_fontFamily->setMenu(familyMenu);
    auto *smaller = toolButton(QStringLiteral("A−"), QStringLiteral("Decrease font size"));
    auto *larger = toolButton(QStringLiteral("A+"), QStringLiteral("Increase font size"));
    m_bold = toolButton(QStringLiteral("B"), QStringLiteral("Bold (Ctrl+B)"));
    m_italic = toolButton(QStringLiteral("I"), QStringLiteral("Italic (Ctrl+I)"));
    m_strike = toolButton(QStringLiteral("S"), QStringLiteral("Strikethrough"));
    m_textColor = toolButton(QStringLiteral("A"), QStringLiteral("Text color"));
    m_fillColor = toolButton(QStringLiteral("▧"), QStringLiteral("Fill color"));
    m_alignLeft = toolButton(QStringLiteral("⇤"), QStringLiteral("Align left"));
    m_alignCenter = toolButton(QStringLiteral("↔"), QStringLiteral("Align center"));
    m_alignRight = toolButton(QStringLiteral("⇥"), QStringLiteral("Align right"));
    // Buttons whose active state shows the anchor's format.
    for (QToolButton *toggle :
         {m_currency, m_percent, m_bold, m_italic, m_strike, m_alignLeft, m_alignCenter, m_alignRight})
        toggle->setCheckable(true);
    for (QToolButton *colorButton : {m_textColor, m_fillColor}) {
        colorButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
        colorButton->setIconSize(QSize(kColorIconSize, kColorIconSize));
    }
    for (QWidget *button : std::initializer_list<QWidget *>{
             m_undo, m_redo, importButton, exportButton, m_currency, m_percent, fewer, more, m_fontFamily,
             smaller, larger, m_bold, m_italic, m_strike, m_textColor, m_fillColor, m_alignLeft,
             m_alignCenter, m_alignRight})
        row->addWidget(button);

    SheetModel &model = m_controller->model();
    connect(m_undo, &QToolButton::clicked, &model, &SheetModel::undo);
    connect(m_redo, &QToolButton::clicked, &model, &SheetModel::redo);
    connect(importButton, &QToolButton::clicked, this, &EditorView::chooseImport);
    connect(exportButton, &QToolButton::clicked, this, &EditorView::chooseExport);
    connect(m_currency, &QToolButton::clicked, this,
            [this] { applyFormat([](CellFormat f) { return toggledNumberFormat(f, u"currency"_qs); }); });
    connect(m_percent, &QToolButton::clicked, this,
            [this] { applyFormat([](CellFormat f) { return toggledNumberFormat(f, u"percent"_qs); }); });
    connect(fewer, &QToolButton::clicked, this,
            [this] { applyFormat([](CellFormat f) { return withDecimalsStep(f, -1); }); });
    connect(more, &QToolButton::clicked, this,
            [this] { applyFormat([](CellFormat f) { return withDecimalsStep(f, 1); }); });
    connect(smaller, &QToolButton::clicked, this,
            [this] { applyFormat([](CellFormat f) { return withFontSizeStep(f, -1); }); });
    connect(larger, &QToolButton::clicked, this,
            [this] { applyFormat([](CellFormat f) { return withFontSizeStep(f, 1); }); });
    const auto flagButton = [this](QToolButton *button, const QString &flag) {
        connect(button, &QToolButton::clicked, this,
                [this, flag] { applyFormat([flag](CellFormat f) { return toggledFlag(f, flag); }); });
    };
    flagButton(m_bold, u"bold"_qs);
    flagButton(m_italic, u"italic"_qs);
    flagButton(m_strike, u"strike"_qs);
    const auto alignButton = [this](QToolButton *button, const QString &align) {
        connect(button, &QToolButton::clicked, this, [this, align] {
            applyFormat([align](CellFormat f) { return withMember(f, u"align"_qs, align); });
        });
    };
    alignButton(m_alignLeft, u"left"_qs);
    alignButton(m_alignCenter, u"center"_qs);
    alignButton(m_alignRight, u"right"_qs);
    const auto colorButton = [this](QToolButton *button, const QString &member) {
        connect(button, &QToolButton::clicked, this, [this, button, member] {
            const QModelIndex anchor = m_grid->currentIndex();
            const QString current =
                m_controller->model().format(anchor.row(), anchor.column()).value(member).toString();
            auto *panel = new ColorPanel(current, this);
            connect(panel, &ColorPanel::colorChosen, this, [this, member](const QString &color) {
                applyFormat([member, color](CellFormat f) { return withMember(f, member, color); });
            });
            panel->openBelow(button);
        });
    };
    colorButton(m_textColor, u"textColor"_qs);
    colorButton(m_fillColor, u"bgColor"_qs);
    return bar;
}

QWidget *EditorView::buildFormulaBar()
{
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 2, 12, 4);
    m_address = new QLabel(QStringLiteral("A1"), bar);
    m_address->setMinimumWidth(64);
    m_address->setAccessibleName(QStringLiteral("Cell address"));
    auto *fx = new QLabel(QStringLiteral("fx"), bar);
    fx->setProperty("role", "muted");
    m_formula = new QLineEdit(bar);
    m_formula->setPlaceholderText(QStringLiteral("Enter value or formula..."));
    m_formula->setAccessibleName(QStringLiteral("Formula"));
    row->addWidget(m_address);
    row->addWidget(fx);
    row->addWidget(m_formula, 1);
    connect(m_formula, &QLineEdit::returnPressed, this, [this] {
        commitFormulaBar();
        m_grid->setFocus();
    });
    connect(m_formula, &QLineEdit::editingFinished, this, &EditorView::commitFormulaBar);
    // Typing into the bar edits the anchor there: the cell shows the text as
    // it is, and the references of the text are outlined.
    connect(m_formula, &QLineEdit::textEdited, this, [this](const QString &text) {
        const QModelIndex anchor = m_grid->currentIndex();
        m_barEditing = true;
        m_controller->model().setEditPreview(anchor.row(), anchor.column(), text);
        m_grid->setHighlightedFormula(text);
    });
    m_formula->installEventFilter(this);
    return bar;
}

bool EditorView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_formula && event->type() == QEvent::FocusIn) {
        const QModelIndex anchor = m_grid->currentIndex();
        m_barEditing = true;
        m_controller->model().setEditPreview(anchor.row(), anchor.column(), m_formula->text());
        m_grid->setHighlightedFormula(m_formula->text());
    } else if (watched == m_formula && event->type() == QEvent::KeyPress) {
        if (formulaBarKey(*static_cast<QKeyEvent *>(event)))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool EditorView::formulaBarKey(const QKeyEvent &event)
{
    const bool control = event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    const bool shift = event.modifiers() & Qt::ShiftModifier;
    SheetModel &model = m_controller->model();
    if (control && (event.key() == Qt::Key_Z || event.key() == Qt::Key_Y)) {
        cancelFormulaBar(); // undo and redo drop the edit first
        event.key() == Qt::Key_Y || shift ? model.redo() : model.undo();
        return true;
    }
    if (event.key() == Qt::Key_Escape) {
        cancelFormulaBar();
        return true;
    }
    if (event.key() == Qt::Key_Tab) {
        commitFormulaBar();
        const QModelIndex anchor = m_grid->currentIndex();
        m_grid->selectCell(anchor.row(), anchor.column() + 1);
        m_grid->setFocus();
        return true;
    }
    return false;
}

void EditorView::cancelFormulaBar()
{
    m_formula->setModified(false);
    m_barEditing = false;
    m_controller->model().clearEditPreview();
    m_grid->setFocus();
    refreshSelection();
}

void EditorView::commitFormulaBar()
{
    const QModelIndex anchor = m_grid->currentIndex();
    m_barEditing = false;
    m_controller->model().clearEditPreview();
    if (anchor.isValid() && m_formula->isModified()) {
        m_formula->setModified(false);
        m_controller->model().setRaw(anchor.row(), anchor.column(), m_formula->text());
    }
    refreshSelection();
}

QWidget *EditorView::buildFooter()
{
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 4, 12, 4);
    auto *add = new QPushButton(QStringLiteral("Add at bottom"), bar);
    add->setFlat(true);
    m_rowCount = new QLineEdit(QStringLiteral("1000"), bar);
    m_rowCount->setAccessibleName(QStringLiteral("Rows to add"));
    m_rowCount->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]*"_qs), m_rowCount));
    m_rowCount->setMaximumWidth(80);
    auto *words = new QLabel(QStringLiteral("more rows"), bar);
    words->setProperty("role", "muted");
    row->addWidget(add);
    row->addWidget(m_rowCount);
    row->addWidget(words);
    row->addStretch(1);
    connect(add, &QPushButton::clicked, this, &EditorView::addRows);
    connect(m_rowCount, &QLineEdit::returnPressed, this, &EditorView::addRows);
    return bar;
}

void EditorView::addRows()
{
    const QString text = m_rowCount->text();
    const int count = text.isEmpty() ? 1000 : text.toInt();
    if (m_controller->model().addRows(count))
        m_context.toasts.success(QStringLiteral("Added %1 rows").arg(count));
}

void EditorView::applyFormat(const std::function<CellFormat(CellFormat)> &change)
{
    m_controller->model().formatCells(m_grid->selectedRange(), change);
    refreshSelection();
}

void EditorView::refreshSelection()
{
    const QModelIndex anchor = m_grid->currentIndex();
    if (!anchor.isValid())
        return;
    const CellRange range = m_grid->selectedRange();
    m_address->setText(range.top == range.bottom && range.left == range.right
                           ? cellAddress(anchor.row(), anchor.column())
                           : cellAddress(range.top, range.left) + u':' +
                                 cellAddress(range.bottom, range.right));
    const QString &raw = m_controller->model().raw(anchor.row(), anchor.column());
    if (!m_barEditing) {
        if (!m_formula->hasFocus() || !m_formula->isModified()) {
            m_formula->setText(raw);
            m_formula->setModified(false);
        }
        m_grid->setHighlightedFormula(raw);
    }
    const CellFormat &fmt = m_controller->model().format(anchor.row(), anchor.column());
    m_fontFamily->setText(fmt.value(u"fontFamily"_qs).toString(u"Default"_qs));
    m_bold->setChecked(fmt.value(u"bold"_qs).toBool());
    m_italic->setChecked(fmt.value(u"italic"_qs).toBool());
    m_strike->setChecked(fmt.value(u"strike"_qs).toBool());
    const QString numFmt = fmt.value(u"numFmt"_qs).toString();
    m_currency->setChecked(numFmt == u"currency"_qs);
    m_percent->setChecked(numFmt == u"percent"_qs);
    const QString align = fmt.value(u"align"_qs).toString(u"left"_qs);
    m_alignLeft->setChecked(align == u"left"_qs);
    m_alignCenter->setChecked(align == u"center"_qs);
    m_alignRight->setChecked(align == u"right"_qs);
    refreshColorBars(fmt);
}

void EditorView::refreshColorBars(const QJsonObject &fmt)
{
    const QColor glyph = palette().color(QPalette::ButtonText);
    m_textColor->setIcon(
        colorBarIcon(m_textColor->text(), glyph, fmt.value(u"textColor"_qs).toString(kUnsetTextColor)));
    m_fillColor->setIcon(
        colorBarIcon(m_fillColor->text(), glyph, fmt.value(u"bgColor"_qs).toString(kUnsetFillColor)));
}

void EditorView::refreshToolbar()
{
    m_undo->setEnabled(m_controller->model().canUndo());
    m_redo->setEnabled(m_controller->model().canRedo());
}

void EditorView::refreshTabs()
{
    m_refreshingTabs = true;
    const QList<SpreadsheetSheet> &sheets = m_controller->sheets();
    while (m_tabs->count() > sheets.size())
        m_tabs->removeTab(m_tabs->count() - 1);
    for (int i = 0; i < sheets.size(); ++i) {
        if (i >= m_tabs->count())
            m_tabs->addTab(QString());
        m_tabs->setSheetTab(i, sheets[i].name, sheets[i].config.value(u"tabColor"_qs).toString());
    }
    m_tabs->setCurrentIndex(m_controller->currentIndex());
    m_refreshingTabs = false;
}

void EditorView::renameTab(int index)
{
    if (index < 0 || index >= m_controller->sheets().size())
        return;
    auto *editor = new QLineEdit(m_controller->sheets()[index].name, m_tabs);
    editor->setAccessibleName(QStringLiteral("Sheet name"));
    editor->setGeometry(m_tabs->tabRect(index));
    editor->selectAll();
    editor->show();
    editor->setFocus();
    const QString sheetId = m_controller->sheets()[index].id;
    connect(editor, &QLineEdit::editingFinished, this, [this, editor, sheetId] {
        if (!editor->isVisible())
            return;
        editor->hide();
        editor->deleteLater();
        m_controller->renameSheet(sheetId, editor->text());
    });
}

void EditorView::showTabMenu(int index, const QPoint &globalPos)
{
    const QList<SpreadsheetSheet> &sheets = m_controller->sheets();
    if (index < 0 || index >= sheets.size())
        return;
    const QString sheetId = sheets[index].id;
    auto *menu = new Common::PopupMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(QStringLiteral("Rename"), this, [this, index] { renameTab(index); });
    menu->addAction(QStringLiteral("Duplicate"), this,
                    [this, sheetId] { m_controller->duplicateSheet(sheetId); });
    menu->addAction(QStringLiteral("Tab color"), this, [this, sheetId, index] {
        auto *panel = new ColorPanel(m_controller->sheets()[index].config.value(u"tabColor"_qs).toString(),
                                     this, ColorPanel::Palette::TabColors);
        connect(panel, &ColorPanel::colorChosen, this,
                [this, sheetId](const QString &color) { m_controller->setTabColor(sheetId, color); });
        panel->openBelow(
            QRect(m_tabs->mapToGlobal(m_tabs->tabRect(index).topLeft()), m_tabs->tabRect(index).size()));
    });
    QAction *left = menu->addAction(QStringLiteral("Move left"), this,
                                    [this, index] { m_controller->moveSheet(index, index - 1); });
    left->setEnabled(index > 0);
    QAction *right = menu->addAction(QStringLiteral("Move right"), this,
                                     [this, index] { m_controller->moveSheet(index, index + 1); });
    right->setEnabled(index < sheets.size() - 1);
    if (sheets.size() > 1)
        connect(menu->addDangerAction(QStringLiteral("Delete")), &QAction::triggered, this,
                [this, sheetId] { m_controller->deleteSheet(sheetId); });
    menu->openAt(globalPos);
}

void EditorView::chooseImport()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Import"), QString(),
                                                      QStringLiteral("Workbooks (*.xlsx *.xls *.csv)"));
    if (path.isEmpty())
        return;
    const QString workbookName = m_controller->workbook().name;
    const QString fileName = QFileInfo(path).fileName();
    // Asked once the file has been read, so the question can name its sheet count.
    const auto confirm = [this, workbookName, fileName](int sheetCount) {
        const QString question = QStringLiteral("Replace all sheets of '%1' with the %2 of '%3'?")
                                     .arg(workbookName,
                                          sheetCount == 1 ? QStringLiteral("1 sheet")
                                                          : QStringLiteral("%1 sheets").arg(sheetCount),
                                          fileName);
        return QMessageBox::question(this, QStringLiteral("Import"), question) == QMessageBox::Yes;
    };
    m_controller->importFile(path, confirm);
}

void EditorView::chooseExport()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Export .xlsx"),
                                                      folder + u'/' + m_controller->exportFileName(),
                                                      QStringLiteral("Excel workbook (*.xlsx)"));
    if (!path.isEmpty())
        m_controller->exportFile(path);
}

} // namespace Spreadsheets
