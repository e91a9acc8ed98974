#include "spreadsheets/colorpanel.h"

#include "common/popupplacement.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

namespace Spreadsheets {

namespace {

const char *const kCellColors[] = {
    "#000000", "#434343", "#666666", "#999999", "#b7b7b7", "#cccccc", "#d9d9d9", "#efefef", "#f3f3f3",
    "#ffffff", "#980000", "#ff0000", "#ff9900", "#ffff00", "#00ff00", "#00ffff", "#4a86e8", "#0000ff",
    "#9900ff", "#ff00ff", "#e6b8af", "#f4cccc", "#fce5cd", "#fff2cc", "#d9ead3", "#d0e0e3", "#c9daf8",
    "#cfe2f3", "#d9d2e9", "#ead1dc", "#dd7e6b", "#ea9999", "#f9cb9c", "#ffe599", "#b6d7a8", "#a2c4c9",
    "#a4c2f4", "#9fc5e8", "#b4a7d6", "#d5a6bd", "#cc4125", "#e06666", "#f6b26b", "#ffd966", "#93c47d",
    "#76a5af", "#6d9eeb", "#6fa8dc", "#8e7cc3", "#c27ba0"};

struct NamedColor
{
    const char *name;
    const char *hex;
};
const NamedColor kTabColors[] = {{"Red", "#ef4444"},    {"Orange", "#f97316"}, {"Yellow", "#eab308"},
                                 {"Green", "#22c55e"},  {"Teal", "#14b8a6"},   {"Blue", "#3b82f6"},
                                 {"Indigo", "#6366f1"}, {"Purple", "#a855f7"}, {"Pink", "#ec4899"},
                                 {"Gray", "#6b7280"}};

QString swatchStyle(const QString &color)
{
    return QStringLiteral("background:%1; border:1px solid #475569; border-radius:3px;")
        .arg(color.isEmpty() ? QStringLiteral("transparent") : color);
}

} // namespace

ColorPanel::ColorPanel(const QString &current, QWidget *parent, Palette palette)
    : QFrame(parent, Qt::Popup), m_palette(palette)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::StyledPanel);
    setAccessibleName(palette == Palette::TabColors ? QStringLiteral("Tab color") : QStringLiteral("Color"));
    auto *layout = new QVBoxLayout(this);
    auto *header = new QHBoxLayout;
    m_swatch = new QLabel(this);
    m_swatch->setFixedSize(18, 18);
    m_current = new QLabel(this);
    header->addWidget(m_swatch);
    header->addWidget(m_current, 1);
    layout->addLayout(header);
    showCurrent(current);

    auto *grid = new QGridLayout;
    grid->setSpacing(3);
    const auto addSwatch = [&](int index, const QString &hex, const QString &name) {
        auto *button = new QToolButton(this);
        button->setFixedSize(20, 20);
        button->setStyleSheet(swatchStyle(hex));
        button->setToolTip(name);
        button->setAccessibleName(name);
        connect(button, &QToolButton::clicked, this, [this, hex] { choose(hex, true); });
        grid->addWidget(button, index / 10, index % 10);
    };
    if (palette == Palette::TabColors) {
        for (int i = 0; i < int(std::size(kTabColors)); ++i)
            addSwatch(i, QString::fromLatin1(kTabColors[i].hex), QString::fromLatin1(kTabColors[i].name));
    } else {
        for (int i = 0; i < int(std::size(kCellColors)); ++i)
            addSwatch(i, QString::fromLatin1(kCellColors[i]), QString::fromLatin1(kCellColors[i]));
    }
    layout->addLayout(grid);

    auto *row = new QHBoxLayout;
    auto *custom = new QPushButton(QStringLiteral("Custom"), this);
    m_hex = new QLineEdit(this);
    m_hex->setPlaceholderText(QStringLiteral("#000000"));
    m_hex->setMaxLength(7);
    m_hex->setAccessibleName(QStringLiteral("Hex color"));
    row->addWidget(custom);
    row->addWidget(m_hex, 1);
    layout->addLayout(row);
    const bool tabs = palette == Palette::TabColors;
    if (!tabs || !current.isEmpty()) {
        auto *reset =
            new QPushButton(tabs ? QStringLiteral("Remove color") : QStringLiteral("Reset to default"), this);
        layout->addWidget(reset);
        connect(reset, &QPushButton::clicked, this, [this] { choose(QString(), true); });
    }

    connect(custom, &QPushButton::clicked, this, [this, current] {
        auto *dialog = new QColorDialog(current.isEmpty() ? QColor(Qt::white) : QColor(current), this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        connect(dialog, &QColorDialog::currentColorChanged, this,
                [this](const QColor &color) { choose(color.name(QColor::HexRgb), false); });
        dialog->open();
    });
    if (tabs) {
        // Tab colours: "#" and up to six digits while typing; "#" and three to six apply.
        m_hex->setValidator(
            new QRegularExpressionValidator(QRegularExpression(u"#[0-9a-fA-F]{0,6}"_qs), m_hex));
        connect(m_hex, &QLineEdit::editingFinished, this, [this] {
            static const QRegularExpression kApplies(u"^#[0-9a-fA-F]{3,6}$"_qs);
            if (kApplies.match(m_hex->text()).hasMatch())
                choose(m_hex->text(), true);
        });
    } else {
        connect(m_hex, &QLineEdit::textEdited, this, [this](const QString &text) {
            static const QRegularExpression kFull(u"^#[0-9a-fA-F]{6}$"_qs);
            if (kFull.match(text).hasMatch())
                choose(text, false);
        });
        connect(m_hex, &QLineEdit::returnPressed, this, &QWidget::close);
    }
}

void ColorPanel::showCurrent(const QString &color)
{
    m_swatch->setStyleSheet(swatchStyle(color));
    m_current->setText(color.isEmpty() ? QStringLiteral("No color") : color);
}

void ColorPanel::choose(const QString &color, bool close)
{
    showCurrent(color);
    Q_EMIT colorChosen(color);
    if (close)
        this->close();
}

void ColorPanel::openBelow(QWidget *anchor)
{
    openBelow(QRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size()));
}

void ColorPanel::openBelow(const QRect &anchor)
{
    adjustSize();
    move(Common::popupPositionOnScreen(this, anchor));
    show();
    m_hex->setFocus();
}

} // namespace Spreadsheets
