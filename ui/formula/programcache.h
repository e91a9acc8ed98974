#pragma once

#include "formula/program.h"

#include <QHash>
#include <QString>

#include <memory>

namespace Formula {

// Parsed formulas by their text, so that each distinct text is parsed once.
class ProgramCache final {
public:
    // The program for a formula text; valid until clear().
    const Program* get(const QString& formula);
    qsizetype size() const { return m_programs.size(); }
    void clear() { m_programs.clear(); }

private:
    QHash<QString, std::shared_ptr<const Program>> m_programs;
};

} // namespace Formula
