#include "calculation/leakage.hpp"

#include <algorithm>
#include <cmath>
#include <ranges>

#include "support/numbers.hpp"
#include "workspace/duct_sizes.hpp"

namespace kvilon {

long double LeakageFlow(double c, long double surface, long double pressure) {
    if (!(c > 0) || !(surface > 0) || !(pressure > 0)) return 0;
    // l/s -> m3/h
    return 3.6L * c * surface * std::pow(pressure, 0.65L);
}

long double LeakageSurface(const ShemRecord& s) {
    const bool round = s.Konfig == kRound;
    return DuctSurface(round ? s.D : 0, round ? 0 : s.A, round ? 0 : s.B, s.L_uch);
}

long double LeakagePressure(long double napor1, long double napor, long double ddi, bool supply) {
    const long double mean = (napor1 + napor) / 2;
    return std::fabs(supply ? mean - ddi : mean + ddi);
}

long double LeakagePressure(const ShemRecord& s, bool supply) {
    return LeakagePressure(s.napor1, s.napor, s.ddi, supply);
}

long double LeakageShare(long double total, long double designFlow) {
    const long double all = designFlow + total;
    return all > 0 ? total / all * 100 : 0;
}

SchemeLeakage LeakageOf(const Table<ShemRecord>& shem, const LeakageInput& input, bool supply) {
    SchemeLeakage result;
    if (!input.Active()) return result;
    result.sections.reserve(shem.rows.size());
    for (const ShemRecord& s : shem.rows) {
        SectionLeakage l;
        l.c = input.Of(s.N_uch).c;
        l.surface = RoundDecimals(3, LeakageSurface(s));
        l.pressure = RoundDecimals(3, LeakagePressure(s, supply));
        l.leak = RoundDecimals(3, LeakageFlow(l.c, l.surface, l.pressure));
        if (!std::isfinite(l.leak)) l.leak = 0;
        result.total += l.leak;
        result.sections.push_back(l);
    }
    result.total = RoundDecimals(3, result.total);
    return result;
}

namespace {

// Each row's own value and those of the rows beyond it, in one pass from the ends.
template <class Own>
std::vector<long double> SumBeyond(const NetworkModel& model, Own own) {
    std::vector<long double> beyond(model.Size(), 0);
    const auto& order = model.PreOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const std::size_t row = *it;
        beyond[row] += own(row);
        if (const long parent = model.Parent(row); parent != NetworkModel::kNone)
            beyond[static_cast<std::size_t>(parent)] += beyond[row];
    }
    return beyond;
}

}  // namespace

std::vector<long double> LeakageBeyond(const NetworkModel& model,
                                       std::span<const SectionLeakage> sections) {
    if (sections.size() != model.Size()) return std::vector<long double>(model.Size(), 0);
    return SumBeyond(model, [&](std::size_t row) { return sections[row].leak; });
}

std::vector<long double> ForecastLeakageBeyond(const LeakageForecast& f) {
    const auto& rows = f.calculated.rows;
    const std::size_t n = rows.size();
    std::vector<long double> beyond(n, 0), scale(n, 1), pathLoss(n, 0), surface(n), leaks(n);
    if (f.model.Size() != n || f.designFlows.size() != n) return beyond;
    for (std::size_t i = 0; i < n; ++i) surface[i] = LeakageSurface(rows[i]);
    long double previous = -1;
    for (int round = 0; round < 100; ++round) {
        for (std::size_t i = 0; i < n; ++i) {
            const long double q = rows[i].qi, now = f.designFlows[i] + beyond[i];
            scale[i] = q > 0 ? (now / q) * (now / q) : 1;
        }
        long double start = f.startHead;
        if (f.startAtMainLine) start = 0;
        // The loss from the fan to the far end of each row, and of the row's parent.
        const auto before = [&](std::size_t row) {
            const long parent = f.model.Parent(row);
            return parent == NetworkModel::kNone ? 0 : pathLoss[static_cast<std::size_t>(parent)];
        };
        for (const std::size_t row : f.model.PreOrder()) {
            pathLoss[row] = before(row) + scale[row] * rows[row].poter;
            if (f.startAtMainLine) start = std::max(start, pathLoss[row]);
        }
        long double total = 0;
        for (const std::size_t row : f.model.PreOrder()) {
            const long double p = LeakagePressure(start - before(row), start - pathLoss[row],
                                                  scale[row] * rows[row].ddi, f.supply);
            leaks[row] = LeakageFlow(f.input.Of(rows[row].N_uch).c, surface[row], p);
            total += leaks[row];
        }
        beyond = SumBeyond(f.model, [&](std::size_t row) { return leaks[row]; });
        if (!std::isfinite(total)) return {};
        if (previous >= 0 && std::fabs(total - previous) <= 1e-5L * total) return beyond;
        previous = total;
    }
    return {};
}

}  // namespace kvilon
