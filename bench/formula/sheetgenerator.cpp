#include "sheetgenerator.h"

#include <QStringList>

namespace FormulaBench {

Formula::Sheet rowPatternSheet(int rows, bool everyRowParsed)
{
    // One template per column B..Z; {r} is the row number.
    static const QStringList templates{
        "=A{r}*2",
        "=SUM(A{r}:B{r})",
        "=ROUND(C{r}/3, 2)",
        "=IF(A{r}>50,\"high\",\"low\")",
        "=POWER(A{r},2)",
        "=ABS(B{r}-F{r})",
        "=AVERAGE(A{r}:D{r})",
        "=MAX(A{r}:C{r})",
        "=MIN(B{r}:D{r})",
        "=UPPER(E{r})",
        "=A{r}+B{r}*C{r}",
        "=LEN(K{r})",
        "=ROUND(H{r}*1.5, 1)",
        "=IF(L{r}>=100, L{r}-100, L{r}+100)",
        "=SUM(F{r}:I{r})",
        "=ABS(D{r}-N{r})",
        "=POWER(B{r}, 0.5)",
        "=MAX(L{r}, P{r}, 7)",
        "=C{r}/7",
        "=LEFT(E{r}, 2)",
        "=AVERAGE(R{r}:T{r})",
        "=IF(T{r}<1, \"small\", \"large\")",
        "=ROUND(V{r}, 3)",
        "=MIN(A{r}:X{r})",
        "=CONCATENATE(U{r}, \"-\", X{r})",
    };
    Formula::Sheet sheet(rows);
    for (int row = 0; row < rows; ++row) {
        const QString number = row % 4 == 0 ? QString::number(row % 97) + QStringLiteral(".25")
                                            : QString::number((row * 37) % 100);
        sheet.setCell(row, 0, number, number);
        const QString rowNumber = QString::number(row + 1);
        for (int col = 1; col < Formula::ColumnCount; ++col) {
            QString formula = templates[col - 1];
            formula.replace(QStringLiteral("{r}"), rowNumber);
            if (everyRowParsed && row % 2 == 1)
                formula += QLatin1Char(' ');
            sheet.setCell(row, col, formula, formula);
        }
    }
    return sheet;
}

Formula::Sheet forwardChainSheet(int length)
{
    Formula::Sheet sheet(length + 1);
    for (int row = 0; row < length; ++row) {
        const QString formula = QStringLiteral("=A%1+1").arg(row + 2);
        sheet.setCell(row, 0, formula, formula);
    }
    sheet.setCell(length, 0, QStringLiteral("1"), QStringLiteral("1"));
    return sheet;
}

} // namespace FormulaBench
