#include "solve/actual_flows.hpp"

#include <algorithm>
#include <cmath>

#include "calculation/friction.hpp"
#include "calculation/network.hpp"
#include "calculation/reference_tables.hpp"
#include "calculation/velocity_limits.hpp"
#include "resistances/kind.hpp"
#include "support/numbers.hpp"
#include "support/report_stream.hpp"
#include "workspace/predecessors.hpp"

namespace kvilon {

namespace {

// A shut end section keeps a trace of flow: the calculation refuses a section without one,
// and this little changes no loss anyone can read.
constexpr long double kClosedFlow = 1e-6L;
// Pa per m3/h: the least slope of a section's loss, so that a section without losses does not
// take all the flow of its junction.
constexpr long double kLeastSlope = 1e-12L;
// Pa: the imbalance below which the resistances' coefficients are no longer recomputed.
constexpr long double kRefreshUntil = 1;
// Runs of the calculation for the coefficients of the resistances.
constexpr int kMostRefreshes = 30;
// Steps that end at the same end of the fan's curve before it is said not to meet the network.
constexpr int kPinnedSteps = 3;

std::string Number(long double x, int decimals = 3) {
    return FormatFloatGeneral(static_cast<double>(RoundDecimals(decimals, x)));
}

// The sections as a tree: each flows into the one whose list names it (none for the roots).
struct Tree {
    std::vector<long> down;
    std::vector<std::vector<std::size_t>> up;
    std::vector<std::size_t> order;  // every section after the one it flows into
};

std::optional<Tree> BuildTree(const Table<ShemRecord>& shem) {
    const std::size_t n = shem.rows.size();
    SectionIndex index(shem);
    Tree t{std::vector<long>(n, -1), std::vector<std::vector<std::size_t>>(n), {}};
    for (std::size_t i = 0; i < n; ++i) {
        if (index.All(shem.rows[i].N_uch).size() > 1) return std::nullopt;
        for (auto p : ParsePredecessors(shem.rows[i].N_pred)) {
            const long j = index.First(p);
            if (j < 0) continue;
            if (t.down[j] >= 0) return std::nullopt;
            t.down[j] = static_cast<long>(i);
            t.up[i].push_back(static_cast<std::size_t>(j));
        }
    }
    for (std::size_t i = 0; i < n; ++i)
        if (t.down[i] < 0) t.order.push_back(i);
    for (std::size_t k = 0; k < t.order.size(); ++k)
        for (auto j : t.up[t.order[k]]) t.order.push_back(j);
    if (t.order.size() != n) return std::nullopt;  // a loop
    return t;
}

// One run of the calculation on `work`, nothing of its report kept.
CalcResult Calculate(Workspace& work, bool respectFixMarks) {
    return RunCalculationOnly(work, respectFixMarks);
}

const CalcKind* CheckKindOf(const CalcKind& kind) {
    for (const auto& k : CalcKinds())
        if (!k.Design() && k.medium == kind.medium) return &k;
    return nullptr;
}

// The section's area as the calculation forms it from its size.
long double SectionArea(const ShemRecord& s) {
    if (s.Konfig == kRound) return 3.14L * std::pow(static_cast<long double>(s.D) / 2000, 2.0L);
    return static_cast<long double>(s.A) * s.B / 1000000;
}

// The section's loss at the flow the last run calculated it for, by the run's formulas
// without the rounding of its shown values (which would leave steps of a tenth of a pascal
// that no flow balances): friction with its correction factors, the coefficients the run
// recomputed at that flow, the losses given in pascals.
class SectionLosses {
  public:
    explicit SectionLosses(const Workspace& ws)
        : ro_(ws.state.airDensity > 0 ? ws.state.airDensity : 1.2),
          nu_(AirViscosity(ws.state.airTemp)),
          factors_(TemperatureFactors(ws.state.airTemp)) {}

    struct Point {
        long double loss = 0;   // Pa
        long double slope = 0;  // Pa per m3/h
    };
    // The slope from the exponents of the formulas (the dynamic pressure goes as the square
    // of the flow, the friction factor as the Reynolds number's term to the power 0.25); the
    // roughness factor's slow change is left out of it.
    Point At(const ShemRecord& s, long double flow, long double givenPa) const {
        const long double area = SectionArea(s);
        const long double v = area > 0 ? flow / (3600 * area) : 0;
        const long double ntr = RoughnessFactor(v, s.Ke), kp = ro_ / 1.2L;
        const DuctFriction f = FrictionPerMetre(s.dei, v, s.Ke, ro_, nu_);
        const long double friction = factors_.k1 * kp * ntr * f.ri * s.L_uch;
        const long double local = factors_.k2 * kp * ntr * s.eps * f.ddi;
        if (!(flow > 0)) return {friction + local + givenPa, 0};
        const long double smooth = f.rei > 0 && s.dei > 0 ? 100 / f.rei : 0;
        const long double share =
            smooth > 0 ? smooth / (static_cast<long double>(s.Ke) / s.dei + smooth) : 0;
        return {friction + local + givenPa, (friction * (2 - 0.25L * share) + 2 * local) / flow};
    }

  private:
    long double ro_, nu_;
    TemperatureFactor factors_;
};

// The losses in pascals of each section's resistances, as the last run left them.
std::vector<long double> GivenLosses(const Workspace& ws, const SectionIndex& index) {
    std::vector<long double> given(ws.scheme.Shem.rows.size(), 0);
    for (const auto& m : ws.scheme.Mest.rows) {
        const KindDescriptor* kind = FindKind(m.cod);
        const long i = index.First(m.N_uch);
        if (kind && kind->lossInA && i >= 0) given[static_cast<std::size_t>(i)] += m.A;
    }
    return given;
}

// The network's part of the iteration: what each section passes at the current flows, and
// the quadratic model that the next flows are solved on.
struct State {
    std::vector<long double> var;    // flow of the open ends upstream of the section, m3/h
    std::vector<long double> total;  // with the fixed inflows
    std::vector<long double> start;  // losses from the fan to the section's start
};

}  // namespace

ActualFlows SolveActualFlows(const Workspace& ws, const SolveRequest& request) {
    ActualFlows out;
    auto invalid = [&](std::vector<std::string> message) {
        out.status = SolveStatus::Invalid;
        out.message = std::move(message);
        return out;
    };
    const CalcKind* given = FindCalcKind(ws.state.calcKind);
    if (!given) return invalid({"Вид расчета не поддерживается программой."});
    if (given->Natural())
        return invalid({"Фактические расходы естественной вентиляции не рассчитываются."});
    const CalcKind* check = CheckKindOf(*given);
    if (!check) return invalid({"Вид расчета не поддерживается программой."});

    // The sizes: as the calculation of the scheme's own kind leaves them.
    Workspace work = ws;
    if (CalcResult first = Calculate(work, true); first.status != CalcOutcome::Calculated) {
        out.refused = std::move(first);
        return invalid({"Расчет схемы не выполнен."});
    }
    auto& rows = work.scheme.Shem.rows;
    const std::size_t n = rows.size();
    std::vector<double> designFlow(n);
    for (std::size_t i = 0; i < n; ++i) designFlow[i] = rows[i].qi;

    const auto tree = BuildTree(work.scheme.Shem);
    if (!tree)
        return invalid({"Схема не является деревом: фактические расходы не рассчитываются."});

    std::vector<bool> closed(n, false), openEnd(n, false);
    std::vector<long double> fixedSub(n, 0);
    std::string fixedList;
    for (std::int32_t number : request.closed) {
        const auto it = std::find_if(rows.begin(), rows.end(),
                                     [&](const ShemRecord& s) { return s.N_uch == number; });
        if (it == rows.end())
            return invalid({"Участок № " + std::to_string(number) + " не существует в схеме."});
        const auto i = static_cast<std::size_t>(it - rows.begin());
        if (!tree->up[i].empty())
            return invalid({"Участок № " + std::to_string(number) +
                            " не концевой: закрыть можно только концевой участок."});
        closed[i] = true;
    }
    for (std::size_t i = 0; i < n; ++i) {
        openEnd[i] = tree->up[i].empty() && !closed[i];
        if (!tree->up[i].empty() && rows[i].Rash != 0) {
            fixedSub[i] = rows[i].Rash;
            fixedList += (fixedList.empty() ? "" : ",") + std::to_string(rows[i].N_uch);
        }
    }
    for (auto k = tree->order.rbegin(); k != tree->order.rend(); ++k)
        for (auto j : tree->up[*k]) fixedSub[*k] += fixedSub[j];
    long double fixedTotal = 0, designOpen = 0;
    std::vector<std::size_t> roots;
    for (std::size_t i = 0; i < n; ++i) {
        if (tree->down[i] < 0) {
            roots.push_back(i);
            fixedTotal += fixedSub[i];
        }
        if (openEnd[i]) designOpen += rows[i].Rash;
    }
    if (!(designOpen > 0)) return invalid({"Все концевые участки закрыты."});

    const auto& curve = request.curve;
    const long double fixedFlow = ws.state.fanFlow;
    if (!curve && !(fixedFlow > 0))
        return invalid(
            {"Не задана ни характеристика вентилятора, ни паспортная "
             "производительность вентилятора."});
    if (!curve && !(fixedFlow > fixedTotal))
        return invalid({"Паспортная производительность вентилятора " + Number(fixedFlow) +
                        " м3/ч не больше расхода, поступающего на промежуточных участках (" +
                        Number(fixedTotal) + " м3/ч)."});

    // The check calculation of the same medium, every size as the first run left it.
    work.state.calcKind = check->tip_z;
    if (work.state.fanHead == 0) work.state.fanHead = 1;  // the heads are not read
    if (work.state.fanFlow == 0) work.state.fanFlow = 1;
    std::vector<long double> endFlow(n, 0);
    const long double scale = curve ? 1 : (fixedFlow - fixedTotal) / designOpen;
    for (std::size_t i = 0; i < n; ++i)
        if (openEnd[i]) endFlow[i] = rows[i].Rash * scale;

    State st{std::vector<long double>(n), std::vector<long double>(n), std::vector<long double>(n)};
    // Per section: its loss and the loss's slope at the current flow; per subtree: the
    // pressure its start needs as offset + gain * (change of its open ends' flow); the
    // linear model's drop from the fan to a section's end.
    std::vector<long double> loss(n), slope(n), offset(n), gain(n), change(n), drop(n);
    long double pressure = 0, totalFlow = 0;
    bool converged = false;
    const SectionIndex index(work.scheme.Shem);
    const SectionLosses losses(work);
    // The coefficients of the resistances (a tee's depend on its flows) are recomputed by
    // the calculation at the first flows and again whenever the steps have nearly balanced
    // the network on the ones before: a run costs as much as many steps. The balance counts
    // only on coefficients of its own flows.
    bool refresh = true;
    int refreshes = 0;
    std::vector<long double> givenPa;
    int pinned = 0, pinnedSide = 0;
    // Offset and slope of branches in parallel at one node.
    auto combine = [&](const std::vector<std::size_t>& branches, long double& a, long double& b) {
        long double sumInverse = 0, sumRatio = 0;
        for (auto c : branches)
            if (st.var[c] > 0) {
                sumInverse += 1 / gain[c];
                sumRatio += offset[c] / gain[c];
            }
        if (sumInverse > 0) {
            a = sumRatio / sumInverse;
            b = 1 / sumInverse;
        } else {
            a = b = 0;
        }
    };
    for (int iteration = 1; iteration <= request.maxIterations; ++iteration) {
        const bool current = refresh;
        if (refresh) {
            ++refreshes;
            for (std::size_t i = 0; i < n; ++i)
                if (tree->up[i].empty())
                    rows[i].Rash = static_cast<double>(closed[i] ? kClosedFlow : endFlow[i]);
            if (CalcResult run = Calculate(work, false); run.status != CalcOutcome::Calculated) {
                out.refused = std::move(run);
                return invalid({"Расчет схемы при фактических расходах не выполнен."});
            }
            givenPa = GivenLosses(work, index);
        }
        for (auto k = tree->order.rbegin(); k != tree->order.rend(); ++k) {
            const std::size_t i = *k;
            st.var[i] = openEnd[i] ? endFlow[i] : 0;
            for (auto j : tree->up[i]) st.var[i] += st.var[j];
            st.total[i] = st.var[i] + fixedSub[i];
            const long double q = st.total[i] + (closed[i] ? kClosedFlow : 0);
            const auto point = losses.At(rows[i], q, givenPa[i]);
            loss[i] = point.loss;
            slope[i] = std::max(point.slope, kLeastSlope);
        }
        totalFlow = 0;
        for (auto r : roots) totalFlow += st.total[r];
        long double worstPath = 0, bestPath = INFINITY;
        for (auto i : tree->order) {
            st.start[i] = tree->down[i] < 0 ? 0 : st.start[tree->down[i]] + loss[tree->down[i]];
            if (!openEnd[i]) continue;
            worstPath = std::max(worstPath, st.start[i] + loss[i]);
            bestPath = std::min(bestPath, st.start[i] + loss[i]);
        }
        pressure = curve ? curve->Pressure(static_cast<double>(totalFlow)) : worstPath;
        const long double mismatch =
            curve ? std::max(std::fabs(pressure - worstPath), std::fabs(pressure - bestPath))
                  : worstPath - bestPath;
        out.iterations = iteration;
        out.maxMismatch = static_cast<double>(mismatch);
        if (mismatch <= request.tolerance &&
            (!curve || curve->Covers(static_cast<double>(totalFlow)))) {
            // Their rounding may keep them from settling: then the last ones stand.
            converged = current || refreshes >= kMostRefreshes;
            if (converged) break;
            refresh = true;
            continue;
        }
        if (iteration == request.maxIterations) break;
        refresh = !current && mismatch < kRefreshUntil && refreshes < kMostRefreshes;

        // A Newton step: each loss linear in its flow about the current flows; branches of a
        // junction then combine in closed form, and the step is read back from the fan down.
        for (auto k = tree->order.rbegin(); k != tree->order.rend(); ++k) {
            const std::size_t i = *k;
            if (st.var[i] <= 0) continue;
            long double a = 0, b = 0;
            combine(tree->up[i], a, b);
            offset[i] = loss[i] + a;
            gain[i] = slope[i] + b;
        }
        long double a = 0, b = 0;
        combine(roots, a, b);
        long double step = 0;
        if (!curve) {
            step = fixedFlow - totalFlow;
        } else {
            const long double low = curve->MinFlow() - totalFlow;
            const long double high = curve->MaxFlow() - totalFlow;
            auto gap = [&](long double d) {
                return curve->Pressure(static_cast<double>(totalFlow + d)) - (a + b * d);
            };
            // Beyond an end of the curve the step stops at that end; a network still out of
            // balance there after a few steps has no operating point on the curve.
            const int side = high <= 0 || gap(high) > 0 ? 1 : gap(low) < 0 ? -1 : 0;
            pinned = side != 0 && side == pinnedSide ? pinned + 1 : side != 0;
            pinnedSide = side;
            if (pinned > kPinnedSteps) {
                out.status = SolveStatus::NoOperatingPoint;
                out.message = {"Характеристика вентилятора и характеристика сети не пересекаются.",
                               "Вентилятор: расход " + Number(curve->MinFlow()) + " - " +
                                   Number(curve->MaxFlow()) + " м3/ч, давление " +
                                   Number(curve->Pressure(curve->MinFlow())) + " - " +
                                   Number(curve->Pressure(curve->MaxFlow())) + " Па.",
                               "Сеть: при расходе " + Number(totalFlow) + " м3/ч потери " +
                                   Number(bestPath) + " - " + Number(worstPath) + " Па.",
                               side > 0
                                   ? "Рабочая точка лежит правее последней точки характеристики."
                                   : "Рабочая точка лежит левее первой точки характеристики."};
                out.fanFlow = side < 0 ? curve->MinFlow() : curve->MaxFlow();
                out.fanPressure = curve->Pressure(out.fanFlow);
                out.fanPower = curve->Power(out.fanFlow);
                return out;
            }
            long double lo = low, hi = high;
            for (int k = 0; k < 200 && hi - lo > 1e-9L * (1 + std::fabs(hi)); ++k) {
                const long double mid = (lo + hi) / 2;
                (gap(mid) >= 0 ? lo : hi) = mid;
            }
            step = side > 0 ? high : side < 0 ? low : (lo + hi) / 2;
        }
        const long double rootPressure = a + b * step;
        for (auto i : tree->order) {
            if (st.var[i] <= 0) continue;
            const long double above = tree->down[i] < 0 ? 0 : drop[tree->down[i]];
            change[i] = (rootPressure - above - offset[i]) / gain[i];
            drop[i] = above + loss[i] + slope[i] * change[i];
        }
        // No end's flow falls below a tenth of what it was: a branch that needs less than
        // nothing approaches none without crossing it.
        for (std::size_t i = 0; i < n; ++i)
            if (openEnd[i]) endFlow[i] = std::max(endFlow[i] + change[i], endFlow[i] / 10);
    }

    out.fanFlow = static_cast<double>(totalFlow);
    out.fanPressure = static_cast<double>(pressure);
    out.fanPower = curve ? curve->Power(out.fanFlow) : std::nullopt;
    out.onCurve = curve && curve->Covers(out.fanFlow);
    const auto limits = VelocityLimitsOf(given->entry);
    std::vector<std::string> slow;
    for (std::size_t i = 0; i < n; ++i) {
        SolvedSection s;
        s.N_uch = rows[i].N_uch;
        s.designFlow = designFlow[i];
        s.flow = static_cast<double>(st.total[i]);
        const long double area = SectionArea(rows[i]);
        s.velocity = area > 0 ? static_cast<double>(st.total[i] / (3600 * area)) : 0;
        s.loss = static_cast<double>(loss[i]);
        s.headStart = static_cast<double>(pressure - st.start[i]);
        s.headEnd = static_cast<double>(pressure - st.start[i] - loss[i]);
        s.closed = closed[i];
        s.belowTransport = s.flow > 0 && limits.TooSlow(s.velocity);
        if (s.belowTransport) slow.push_back(std::to_string(s.N_uch));
        out.sections.push_back(s);
    }
    if (!converged) {
        out.status = SolveStatus::Invalid;
        out.message = {"Расчет фактических расходов не сошелся за " +
                       std::to_string(out.iterations) + " итераций (наибольший небаланс " +
                       Number(out.maxMismatch) + " Па)."};
        return out;
    }
    out.status = SolveStatus::Solved;
    out.message.push_back("Рабочая точка вентилятора: расход " + Number(out.fanFlow) +
                          " м3/ч, давление " + Number(out.fanPressure) + " Па.");
    if (!curve)
        out.message.push_back("Общий расход принят равным паспортной производительности " +
                              Number(fixedFlow) +
                              " м3/ч; характеристика вентилятора сделала бы расчет точным.");
    if (!fixedList.empty())
        out.message.push_back("Расход, поступающий на участках № " + fixedList +
                              ", принят проектным.");
    if (!slow.empty())
        out.message.push_back("Скорость ниже транспортной (" + Number(limits.low, 0) +
                              " м/с) на участках № " +
                              [&] {
                                  std::string list;
                                  for (const auto& s : slow) list += (list.empty() ? "" : ",") + s;
                                  return list;
                              }() +
                              ".");
    out.message.push_back("Итераций: " + std::to_string(out.iterations) + ", наибольший небаланс " +
                          Number(out.maxMismatch) + " Па.");
    return out;
}

}  // namespace kvilon
