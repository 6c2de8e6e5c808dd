#include "calculation/leakage.hpp"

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

long double LeakagePressure(const ShemRecord& s, bool supply) {
    const long double mean = (static_cast<long double>(s.napor1) + s.napor) / 2;
    const long double ddi = s.ddi;
    return std::fabs(supply ? mean - ddi : mean + ddi);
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

std::vector<long double> LeakageBeyond(const NetworkModel& model,
                                       std::span<const SectionLeakage> sections) {
    std::vector<long double> beyond(model.Size(), 0);
    if (sections.size() != model.Size()) return beyond;
    for (const std::size_t row : std::views::reverse(model.PreOrder())) {
        beyond[row] += sections[row].leak;
        if (const long parent = model.Parent(row); parent != NetworkModel::kNone)
            beyond[static_cast<std::size_t>(parent)] += beyond[row];
    }
    return beyond;
}

}  // namespace kvilon
