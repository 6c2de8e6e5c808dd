/*
 * Works out how much air each section loses or draws in through its seams, from its duct surface,
 * its static pressure and its class, and adds those leaks up along the network tree. LeakageOf
 * gives the rounded per-section figures of one calculated table and ExactLeakage gives the
 * unrounded total. LeakageBeyond adds each row's leak to those of the rows beyond it through
 * SumBeyond. ForecastLeakageBeyond repeats that sum in rounds: SectionAtFlow re-sizes each row for
 * its design flow plus the leakage beyond it, path losses give new pressures, and the rounds stop
 * once the total settles.
 */
#include "calculation/leakage.hpp"

#include <algorithm>
#include <cmath>
#include <ranges>

#include "calculation/friction.hpp"
#include "calculation/pipeline_steps.hpp"
#include "calculation/reference_tables.hpp"
#include "support/numbers.hpp"
#include "workspace/duct_sizes.hpp"

namespace kvilon {

long double LeakageFlow(double c, long double surface, long double pressure) {
    if (!(c > 0) || !(surface > 0) || !(pressure > 0)) return 0;
    // l/s -> m3/h
    return 3.6L * c * surface * std::pow(pressure, 0.65L);
}

// Round sections pass their diameter with zero sides; every other configuration passes sides A and
// B with a zero diameter.
long double LeakageSurface(const ShemRecord& s) {
    const bool round = s.Konfig == kRound;
    return DuctSurface(round ? s.D : 0, round ? 0 : s.A, round ? 0 : s.B, s.L_uch);
}

// Example: heads 300 and 200 Pa with a dynamic pressure of 20 Pa give a mean of 250, so 230 Pa for
// supply and 270 Pa otherwise. Taking the magnitude keeps a negative head from becoming a pressure
// that LeakageFlow would turn into no leak.
long double LeakagePressure(long double napor1, long double napor, long double ddi, bool supply) {
    const long double mean = (napor1 + napor) / 2;
    return std::fabs(supply ? mean - ddi : mean + ddi);
}

long double LeakagePressure(const ShemRecord& s, bool supply) {
    return LeakagePressure(s.napor1, s.napor, s.ddi, supply);
}

// Example: 50 m3/h of leakage against 950 m3/h of design flow is 50 / 1000, or 5%. The share is
// zero when that sum is not positive.
long double LeakageShare(long double total, long double designFlow) {
    const long double all = designFlow + total;
    return all > 0 ? total / all * 100 : 0;
}

// An inactive input gives an empty result, so Active() reports no leakage. Each section's class is
// looked up in the input by its section number.
SchemeLeakage LeakageOf(const Table<ShemRecord>& shem, const LeakageInput& input, bool supply) {
    SchemeLeakage result;
    if (!input.Active()) return result;
    result.sections.reserve(shem.rows.size());
    for (const ShemRecord& s : shem.rows) {
        SectionLeakage l;
        l.c = input.Of(s.N_uch).c;
        // Surface and pressure are rounded before the flow is taken from them, so each leak
        // follows from the figures shown beside it.
        l.surface = RoundDecimals(3, LeakageSurface(s));
        l.pressure = RoundDecimals(3, LeakagePressure(s, supply));
        l.leak = RoundDecimals(3, LeakageFlow(l.c, l.surface, l.pressure));
        // A non-finite leak counts as none, so the total stays finite.
        if (!std::isfinite(l.leak)) l.leak = 0;
        result.total += l.leak;
        result.sections.push_back(l);
    }
    // The rounded leaks are summed and then rounded once more, because a sum of many three-decimal
    // long doubles need not itself be exact to three decimals.
    result.total = RoundDecimals(3, result.total);
    return result;
}

// Unlike LeakageOf, it does not check that the input is active, does not round and does not drop
// non-finite leaks.
long double ExactLeakage(const Table<ShemRecord>& shem, const LeakageInput& input, bool supply) {
    long double total = 0;
    for (const ShemRecord& s : shem.rows)
        total += LeakageFlow(input.Of(s.N_uch).c, LeakageSurface(s), LeakagePressure(s, supply));
    return total;
}

namespace {

// Each row's own value and those of the rows beyond it, in one pass from the ends.
template <class Own>
std::vector<long double> SumBeyond(const NetworkModel& model, Own own) {
    std::vector<long double> beyond(model.Size(), 0);
    const auto& order = model.PreOrder();
    // Walking the pre-order backwards reaches each row only after every row below it, so a row's
    // sum is complete before it is added to its parent's.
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
    // A section list that does not have one entry per model row gives all zeros instead of reading
    // past its end.
    if (sections.size() != model.Size()) return std::vector<long double>(model.Size(), 0);
    return SumBeyond(model, [&](std::size_t row) { return sections[row].leak; });
}

namespace {

// What a calculated row keeps of its losses when its flow changes: its duct is sized anew as
// the run would size it and its friction and dynamic pressure worked out for it; the sum of
// its coefficients and the losses given in pascals stay.
class SectionAtFlow {
  public:
    // Keeps a reference to the row, so the row must outlive this object; in ForecastLeakageBeyond
    // the rows belong to the caller's table.
    SectionAtFlow(const ShemRecord& row, const LeakageForecast& f)
        : row_(row),
          variant_(SizeVariantOf(row, f.respectFixMarks, f.design)),
          ro_(f.airDensity),
          nu_(f.nu) {
        // At the calculated flow qi, the friction per metre and the dynamic pressure, each
        // multiplied by the roughness factor, become the bases that Flow scales against.
        const DuctAtFlow z = SizeAtFlow(row, variant_, row.qi);
        const DuctFriction fr = FrictionPerMetre(z.dei, z.vi, row.Ke, ro_, nu_);
        const long double ntr = RoughnessFactor(z.vi, row.Ke);
        friction_ = ntr * fr.ri;
        dynamic_ = ntr * fr.ddi;
        byEps_ = static_cast<long double>(row.k2) * row.kp * ntr * row.eps * fr.ddi;
        // byEps_ is the local loss by the coefficients at qi. given_ is the rest of pmsi, the part
        // not tied to the dynamic pressure, and it is carried unchanged to every flow.
        given_ = row.pmsi - byEps_;
    }

    struct At {
        long double loss, ddi, surface;
    };
    // At the flow it was calculated with: the row as it stands.
    At Calculated() const { return {row_.poter, row_.ddi, LeakageSurface(row_)}; }
    At Flow(long double q) const {
        // A row at exactly its calculated flow keeps its stored loss, dynamic pressure and
        // surface, with nothing recomputed.
        if (q == row_.qi) return Calculated();
        const DuctAtFlow z = SizeAtFlow(row_, variant_, q);
        const DuctFriction fr = FrictionPerMetre(z.dei, z.vi, row_.Ke, ro_, nu_);
        const long double ntr = RoughnessFactor(z.vi, row_.Ke);
        // Friction loss scales with friction per metre and coefficient loss with dynamic pressure.
        // Example: ptr 40 Pa, with friction per metre going from 2 to 3 Pa/m, becomes 60 Pa. A
        // zero base gives 0.
        const long double loss = Scaled(row_.ptr, ntr * fr.ri, friction_) +
                                 Scaled(byEps_, ntr * fr.ddi, dynamic_) + given_;
        const bool round = row_.Konfig == kRound;
        return {
            loss, fr.ddi,
            DuctSurface(static_cast<double>(round ? z.d : 0), static_cast<double>(round ? 0 : z.a),
                        static_cast<double>(round ? 0 : z.b), row_.L_uch)};
    }

  private:
    static long double Scaled(long double value, long double now, long double was) {
        return was != 0 ? value * (now / was) : 0;
    }

    const ShemRecord& row_;
    char variant_;
    long double ro_, nu_;
    long double friction_ = 0, dynamic_ = 0;  // at the calculated flow, the factors kept aside
    long double byEps_ = 0, given_ = 0;       // the local loss by the coefficients, and given
};

}  // namespace

std::vector<long double> ForecastLeakageBeyond(const LeakageForecast& f) {
    const auto& rows = f.calculated.rows;
    const std::size_t n = rows.size();
    std::vector<long double> beyond(n, 0), pathLoss(n, 0), leaks(n);
    // Mismatched sizes give n zeros; a leakage that does not settle gives an empty vector instead.
    if (f.model.Size() != n || f.designFlows.size() != n) return beyond;
    std::vector<SectionAtFlow> sections;
    std::vector<double> c(n);
    std::vector<SectionAtFlow::At> at(n);
    sections.reserve(n);
    long double designTotal = 0;
    for (std::size_t i = 0; i < n; ++i) {
        sections.emplace_back(rows[i], f);
        c[i] = f.input.Of(rows[i].N_uch).c;
    }
    for (const std::size_t root : f.model.Roots()) designTotal += f.designFlows[root];
    long double previous = -1;
    // At most 100 rounds. The first round uses the bare design flows, because beyond starts at
    // zero.
    for (int round = 0; round < 100; ++round) {
        for (std::size_t i = 0; i < n; ++i) at[i] = sections[i].Flow(f.designFlows[i] + beyond[i]);
        // A non-design run starts from the given head. A design run starts from zero and takes the
        // heaviest path loss found in the walk below.
        long double start = f.design ? 0 : f.startHead;
        // The loss from the fan to the far end of each row, and of the row's parent.
        const auto before = [&](std::size_t row) {
            const long parent = f.model.Parent(row);
            return parent == NetworkModel::kNone ? 0 : pathLoss[static_cast<std::size_t>(parent)];
        };
        // Parents come before their children in the pre-order, so a parent's pathLoss is ready
        // when its child adds its own loss to it.
        for (const std::size_t row : f.model.PreOrder()) {
            pathLoss[row] = before(row) + at[row].loss;
            if (f.design) start = std::max(start, pathLoss[row]);
        }
        long double total = 0;
        for (const std::size_t row : f.model.PreOrder()) {
            // The heads at a row's ends are the start less the loss before the row and the start
            // less the loss through it. Example: start 500 Pa, 120 Pa before and 180 Pa through
            // give 380 and 320 Pa.
            const long double p =
                LeakagePressure(start - before(row), start - pathLoss[row], at[row].ddi, f.supply);
            leaks[row] = LeakageFlow(c[row], at[row].surface, p);
            total += leaks[row];
        }
        // More air lost than the network carries to its rooms: no flows carry that.
        if (!std::isfinite(total) || total > designTotal) return {};
        beyond = SumBeyond(f.model, [&](std::size_t row) { return leaks[row]; });
        // The leakage has settled when the total moves by at most 1e-5 of itself between two
        // rounds; two zero totals in a row also count as settled.
        if (previous >= 0 && std::fabs(total - previous) <= 1e-5L * total) return beyond;
        previous = total;
    }
    // Still moving after 100 rounds: no forecast.
    return {};
}

}  // namespace kvilon
