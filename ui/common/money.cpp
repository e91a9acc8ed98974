#include "common/money.h"

#include <QLocale>
#include <cmath>

namespace Common {

qint64 roundToCents(double euros)
{
    if (!std::isfinite(euros))
        return 0;
    // The shortest text that reads back as the same double is the decimal
    // value the user typed or the sum meant; rounding that text avoids the
    // binary error of euros * 100 (1.005 * 100 == 100.49999...).
    const QString text = QString::number(std::abs(euros), 'f', QLocale::FloatingPointShortest);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? text : text.left(point);
    const QString fraction = point < 0 ? QString() : text.mid(point + 1);
    qint64 cents = whole.toLongLong() * 100;
    if (fraction.size() > 0)
        cents += (fraction.at(0).unicode() - u'0') * 10;
    if (fraction.size() > 1)
        cents += fraction.at(1).unicode() - u'0';
    if (fraction.size() > 2 && fraction.at(2) >= QLatin1Char('5'))
        ++cents;
    return euros < 0 ? -cents : cents;
}

QString formatMoney(double euros)
{
    const qint64 cents = roundToCents(euros);
    const qint64 magnitude = cents < 0 ? -cents : cents;
    QString whole = QString::number(magnitude / 100);
    for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
        whole.insert(at, QLatin1Char(','));
    const QString fraction = QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
    const QString text = QStringLiteral("€") + whole + QLatin1Char('.') + fraction;
    return cents < 0 ? QLatin1Char('-') + text : text;
}

int roundPercent(double percent)
{
    if (!std::isfinite(percent))
        return 0;
    return int(std::floor(percent + 0.5));
}

} // namespace Common
