#include "formula/functionsupport.h"

// Annuity functions with the usual sign convention: money paid out is negative.
// type 1 means payments at the start of each period, 0 at its end.
namespace Formula {

namespace {

struct Annuity
{
    double rate;
    double periods;
    double third; // payment, present or future value, as the function reads it
    double fourth;
    double type;
};

std::optional<Annuity> annuityArgs(const Args &args)
{
    const auto rate = args.number(0);
    const auto periods = args.number(1);
    const auto third = args.number(2);
    const auto fourth = args.numberOr(3, 0);
    const auto type = args.numberOr(4, 0);
    if (!rate || !periods || !third || !fourth || !type)
        return std::nullopt;
    return Annuity{*rate, *periods, *third, *fourth, *type != 0 ? 1.0 : 0.0};
}

double paymentOf(double rate, double periods, double present, double future, double type)
{
    if (rate == 0)
        return -(present + future) / periods;
    const double growth = std::pow(1 + rate, periods);
    return -(rate * (future + present * growth)) / ((1 + rate * type) * (growth - 1));
}

double futureOf(double rate, double periods, double payment, double present, double type)
{
    if (rate == 0)
        return -(present + payment * periods);
    const double growth = std::pow(1 + rate, periods);
    return -(present * growth + payment * (1 + rate * type) * (growth - 1) / rate);
}

Value pmt(const Args &args)
{
    const auto a = annuityArgs(args);
    if (!a || a->periods == 0)
        return Value::error();
    return numberResult(paymentOf(a->rate, a->periods, a->third, a->fourth, a->type));
}

Value fv(const Args &args)
{
    const auto a = annuityArgs(args);
    if (!a)
        return Value::error();
    return numberResult(futureOf(a->rate, a->periods, a->third, a->fourth, a->type));
}

Value pv(const Args &args)
{
    const auto a = annuityArgs(args);
    if (!a)
        return Value::error();
    const double payment = a->third;
    const double future = a->fourth;
    if (a->rate == 0)
        return numberResult(-(future + payment * a->periods));
    const double growth = std::pow(1 + a->rate, a->periods);
    return numberResult(-(future + payment * (1 + a->rate * a->type) * (growth - 1) / a->rate) / growth);
}

Value nper(const Args &args)
{
    const auto a = annuityArgs(args);
    if (!a)
        return Value::error();
    const double rate = a->rate;
    const double payment = a->periods; // NPER(rate, pmt, pv, [fv], [type])
    const double present = a->third;
    const double future = a->fourth;
    if (rate == 0)
        return payment == 0 ? Value::error() : numberResult(-(present + future) / payment);
    const double adjusted = payment * (1 + rate * a->type) / rate;
    return numberResult(std::log((adjusted - future) / (adjusted + present)) / std::log(1 + rate));
}

// The interest part of payment number `period`.
std::optional<double> interestOf(double rate, double period, double periods, double present, double future,
                                 double type)
{
    if (period < 1 || period > periods)
        return std::nullopt;
    const double payment = paymentOf(rate, periods, present, future, type);
    if (type == 1 && period == 1)
        return 0.0;
    const double balance = futureOf(rate, period - 1, payment, present, type);
    double interest = balance * rate;
    if (type == 1)
        interest /= 1 + rate;
    return interest;
}

template <bool Interest> Value paymentPart(const Args &args)
{
    const auto rate = args.number(0);
    const auto period = args.number(1);
    const auto periods = args.number(2);
    const auto present = args.number(3);
    const auto future = args.numberOr(4, 0);
    const auto type = args.numberOr(5, 0);
    if (!rate || !period || !periods || !present || !future || !type || *periods == 0)
        return Value::error();
    const double t = *type != 0 ? 1 : 0;
    const auto interest = interestOf(*rate, *period, *periods, *present, *future, t);
    if (!interest)
        return Value::error();
    if (Interest)
        return numberResult(*interest);
    return numberResult(paymentOf(*rate, *periods, *present, *future, t) - *interest);
}

Value npv(const Args &args)
{
    const auto rate = args.number(0);
    const auto values = numbersOf(args, 1);
    if (!rate || !values || *rate == -1)
        return Value::error();
    double total = 0;
    double discount = 1;
    for (const double value : *values) {
        discount *= 1 + *rate;
        total += value / discount;
    }
    return numberResult(total);
}

// Newton's method on f from guess; nothing when it does not settle.
template <typename F, typename D> std::optional<double> solve(double guess, F &&f, D &&derivative)
{
    double x = guess;
    for (int step = 0; step < 100; ++step) {
        const double slope = derivative(x);
        if (slope == 0 || !std::isfinite(slope))
            return std::nullopt;
        const double next = x - f(x) / slope;
        if (!std::isfinite(next))
            return std::nullopt;
        if (std::fabs(next - x) < 1e-12)
            return next;
        x = next;
    }
    return std::nullopt;
}

Value rate(const Args &args)
{
    const auto periods = args.number(0);
    const auto payment = args.number(1);
    const auto present = args.number(2);
    const auto future = args.numberOr(3, 0);
    const auto type = args.numberOr(4, 0);
    const auto guess = args.numberOr(5, 0.1);
    if (!periods || !payment || !present || !future || !type || !guess)
        return Value::error();
    const double t = *type != 0 ? 1 : 0;
    auto f = [&](double r) { return futureOf(r, *periods, *payment, *present, t) - *future; };
    auto d = [&](double r) { return (f(r + 1e-7) - f(r - 1e-7)) / 2e-7; };
    const auto result = solve(*guess, f, d);
    return result ? numberResult(*result) : Value::error();
}

Value irr(const Args &args)
{
    const auto values = numbersOf(args, 0, 1);
    const auto guess = args.numberOr(1, 0.1);
    if (!values || values->empty() || !guess)
        return Value::error();
    auto f = [&](double r) {
        double total = 0;
        for (size_t k = 0; k < values->size(); ++k)
            total += (*values)[k] / std::pow(1 + r, double(k));
        return total;
    };
    auto d = [&](double r) {
        double total = 0;
        for (size_t k = 1; k < values->size(); ++k)
            total -= double(k) * (*values)[k] / std::pow(1 + r, double(k) + 1);
        return total;
    };
    const auto result = solve(*guess, f, d);
    return result ? numberResult(*result) : Value::error();
}

const FunctionDef functions[] = {
    {"PMT", 3, 5, pmt},
    {"FV", 3, 5, fv},
    {"PV", 3, 5, pv},
    {"NPER", 3, 5, nper},
    {"IPMT", 4, 6, paymentPart<true>},
    {"PPMT", 4, 6, paymentPart<false>},
    {"NPV", 2, -1, npv},
    {"RATE", 3, 6, rate},
    {"IRR", 1, 2, irr},
};

} // namespace

std::span<const FunctionDef> financeFunctions()
{
    return functions;
}

} // namespace Formula
