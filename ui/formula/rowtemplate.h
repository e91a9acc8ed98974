#pragma once

#include "formula/rowruns.h"

#include <QString>
#include <QStringView>
#include <QVarLengthArray>

#include <optional>

namespace Formula {

// A formula text without "$" as a pattern for the same formula with all its
// row runs moved by one distance: such a text is the pattern with each run's
// row number written anew, so matching it needs no scan for runs.
class RowTemplate final
{
public:
    // Nothing for a text holding "$".
    static std::optional<RowTemplate> of(const QString &formula);
    // formula holds no "$" and runs are its row runs.
    RowTemplate(const QString &formula, const TextSpans &runs);
    // Same answer as differsOnlyInRows(formula, pattern, rowDistance) for a formula without "$".
    bool matches(QStringView formula, int rowDistance) const;

private:
    RowTemplate() = default;
    struct Run
    {
        qsizetype digitsStart;
        qsizetype digitsEnd;
        int row;
    };
    QString m_text;
    QVarLengthArray<Run, 4> m_runs;
};

} // namespace Formula
