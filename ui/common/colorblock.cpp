#include "common/colorblock.h"

#include "common/colornames.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

namespace Common {

namespace {

constexpr int kSwatchPx = 28;
constexpr int kPaletteColumns = 6;

QString swatchStyle(const QString &color, bool chosen)
{
    return QStringLiteral("QToolButton { background-color: %1; border-radius: 8px; border: 2px solid %2; }"
                          "QToolButton:focus { border: 2px solid #93c5fd; }")
        .arg(color, chosen ? QStringLiteral("#ffffff") : QStringLiteral("transparent"));
}

} // namespace

bool HexColorValidator::accepts(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^#[0-9a-fA-F]{0,6}$"));
    return pattern.match(text).hasMatch();
}

QValidator::State HexColorValidator::validate(QString &input, int &) const
{
    return accepts(input) ? Acceptable : Invalid;
}

bool isFullHexColor(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^#[0-9a-fA-F]{6}$"));
    return pattern.match(text).hasMatch();
}

ColorBlock::ColorBlock(const QStringList &palette, const QString &initial, Options options, QWidget *parent)
    : QWidget(parent), m_swatch(new QLabel), m_hex(new QLabel)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    auto *current = new QHBoxLayout;
    m_swatch->setFixedSize(kSwatchPx + 8, kSwatchPx + 8);
    m_swatch->setAccessibleName(tr("Chosen colour"));
    current->addWidget(m_swatch);
    m_hex->setProperty("role", "muted");
    current->addWidget(m_hex, 1);
    if (options.systemPicker) {
        m_systemButton = new QPushButton(tr("Pick..."));
        m_systemButton->setAccessibleName(tr("Pick a colour"));
        m_systemButton->setToolTip(tr("Pick a colour"));
        connect(m_systemButton, &QPushButton::clicked, this, &ColorBlock::pickFromSystem);
        current->addWidget(m_systemButton);
    }
    layout->addLayout(current);

    auto *grid = new QGridLayout;
    grid->setSpacing(8);
    for (qsizetype i = 0; i < palette.size(); ++i) {
        auto *swatch = new QToolButton;
        swatch->setFixedSize(kSwatchPx, kSwatchPx);
        swatch->setFocusPolicy(Qt::StrongFocus);
        // Read out by name ("Blue"); the tooltip adds the value.
        swatch->setAccessibleName(colorName(palette[i]));
        swatch->setToolTip(QStringLiteral("%1 (%2)").arg(colorName(palette[i]), palette[i].toLower()));
        swatch->setProperty("color", palette[i]);
        const QString value = palette[i];
        connect(swatch, &QToolButton::clicked, this, [this, value] { setColor(value); });
        grid->addWidget(swatch, int(i / kPaletteColumns), int(i % kPaletteColumns));
        m_swatches.append(swatch);
    }
    grid->setColumnStretch(kPaletteColumns, 1);
    layout->addLayout(grid);

    if (options.customField) {
        auto *customRow = new QHBoxLayout;
        auto *label = new QLabel(tr("Custom"));
        label->setProperty("role", "muted");
        customRow->addWidget(label);
        m_custom = new QLineEdit;
        m_custom->setPlaceholderText(QStringLiteral("#000000"));
        m_custom->setMaxLength(7);
        m_custom->setValidator(new HexColorValidator(m_custom));
        m_custom->setAccessibleName(tr("Custom"));
        label->setBuddy(m_custom);
        connect(m_custom, &QLineEdit::textEdited, this, [this](const QString &text) {
            // Only a complete value becomes the colour; a partial one waits.
            if (isFullHexColor(text))
                setColor(text);
        });
        customRow->addWidget(m_custom, 1);
        layout->addLayout(customRow);
    }
    setColor(initial.isEmpty() && !palette.isEmpty() ? palette.first() : initial);
}

void ColorBlock::setColor(const QString &color)
{
    const QString normal = isFullHexColor(color) ? color.toLower() : m_color;
    if (normal.isEmpty())
        return;
    const bool changed = normal != m_color;
    m_color = normal;
    refresh();
    if (changed)
        Q_EMIT colorChanged(m_color);
}

void ColorBlock::refresh()
{
    m_swatch->setStyleSheet(
        QStringLiteral("QLabel { background-color: %1; border-radius: 10px; }").arg(m_color));
    m_hex->setText(m_color);
    m_swatch->setAccessibleName(tr("Chosen colour: %1").arg(colorName(m_color)));
    m_hex->setAccessibleName(m_color);
    for (QToolButton *swatch : std::as_const(m_swatches)) {
        const QString value = swatch->property("color").toString();
        const bool chosen = value.compare(m_color, Qt::CaseInsensitive) == 0;
        swatch->setStyleSheet(swatchStyle(value, chosen));
        swatch->setCheckable(true);
        swatch->setChecked(chosen);
    }
    if (m_custom && m_custom->text().compare(m_color, Qt::CaseInsensitive) != 0 && !m_custom->hasFocus())
        m_custom->setText(m_color);
}

void ColorBlock::pickFromSystem()
{
    const QColor picked = QColorDialog::getColor(QColor(m_color), this, tr("Pick a colour"));
    if (picked.isValid())
        setColor(picked.name(QColor::HexRgb));
}

} // namespace Common
