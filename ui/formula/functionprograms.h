#pragma once

#include "formula/program.h"

#include <memory>

// The function shapes of a formula body, built by compileFormula.
namespace Formula {

enum class TextFunction : quint8 { Len, Upper, Lower, Trim, Left, Right, Mid, Concatenate, Text };
enum class NumericFunction : quint8 { Sum, Average, Min, Max, Count, Abs, Sqrt, Round, Power };

// args: the text between the function's "(" and its final ")"; the parts
// read as cell positions are noted in spans.
std::unique_ptr<Program> makeTextFunction(TextFunction function, QStringView args, ReferenceSpans &spans);
std::unique_ptr<Program> makeNumericFunction(NumericFunction function, QStringView args,
                                             ReferenceSpans &spans);

} // namespace Formula
