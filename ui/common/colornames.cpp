#include "common/colornames.h"

#include <QColor>
#include <QCoreApplication>
#include <QHash>

namespace Common {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("ColorNames", text);
}

// The palettes of the forms (project, column, calendar ... colours).
const QHash<QString, const char *> &knownColors()
{
    static const QHash<QString, const char *> names = {
        {QStringLiteral("#ef4444"), "Red"},       {QStringLiteral("#f43f5e"), "Rose"},
        {QStringLiteral("#f97316"), "Orange"},    {QStringLiteral("#f59e0b"), "Amber"},
        {QStringLiteral("#eab308"), "Yellow"},    {QStringLiteral("#84cc16"), "Lime"},
        {QStringLiteral("#22c55e"), "Green"},     {QStringLiteral("#10b981"), "Emerald"},
        {QStringLiteral("#14b8a6"), "Teal"},      {QStringLiteral("#06b6d4"), "Cyan"},
        {QStringLiteral("#0ea5e9"), "Sky blue"},  {QStringLiteral("#3b82f6"), "Blue"},
        {QStringLiteral("#2563eb"), "Dark blue"}, {QStringLiteral("#6366f1"), "Indigo"},
        {QStringLiteral("#8b5cf6"), "Violet"},    {QStringLiteral("#a855f7"), "Purple"},
        {QStringLiteral("#d946ef"), "Fuchsia"},   {QStringLiteral("#ec4899"), "Pink"},
        {QStringLiteral("#64748b"), "Slate"},     {QStringLiteral("#6b7280"), "Gray"},
        {QStringLiteral("#78716c"), "Stone"},     {QStringLiteral("#000000"), "Black"},
        {QStringLiteral("#ffffff"), "White"},
    };
    return names;
}

// Hue sectors in degrees, each up to its upper bound.
QString hueName(int hue)
{
    struct Sector
    {
        int upTo;
        const char *name;
    };
    static const Sector sectors[] = {{15, "red"},     {40, "orange"},  {65, "yellow"}, {90, "lime"},
                                     {160, "green"},  {190, "teal"},   {200, "cyan"},  {250, "blue"},
                                     {275, "violet"}, {300, "purple"}, {335, "pink"},  {360, "red"}};
    for (const Sector &sector : sectors) {
        if (hue <= sector.upTo)
            return tr(sector.name);
    }
    return tr("red");
}

QString capitalised(const QString &text)
{
    return text.left(1).toUpper() + text.mid(1);
}

} // namespace

QString colorName(const QString &hex)
{
    const QColor color(hex);
    if (!color.isValid())
        return tr("Custom colour");
    const auto known = knownColors().constFind(color.name(QColor::HexRgb));
    if (known != knownColors().cend())
        return tr(*known);
    const int lightness = color.lightness();
    if (color.hslSaturation() < 40) {
        if (lightness < 40)
            return tr("Black");
        if (lightness > 215)
            return tr("White");
        return lightness < 110 ? tr("Dark gray") : lightness > 170 ? tr("Light gray") : tr("Gray");
    }
    const QString hue = hueName(color.hslHue());
    if (lightness < 80)
        return tr("Dark %1").arg(hue);
    if (lightness > 190)
        return tr("Light %1").arg(hue);
    return capitalised(hue);
}

} // namespace Common
