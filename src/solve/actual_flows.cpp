#include "solve/actual_flows.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <span>
#include <tuple>

#include "calculation/friction.hpp"
#include "calculation/limits.hpp"
#include "calculation/network.hpp"
#include "calculation/quiet_run.hpp"
#include "calculation/reference_tables.hpp"
#include "calculation/velocity_limits.hpp"
#include "resistances/framework.hpp"
#include "resistances/kind.hpp"
#include "solve/typed_losses.hpp"
#include "support/numbers.hpp"
#include "workspace/network_model.hpp"
#include "workspace/physics.hpp"

namespace kvilon {

namespace {

// A shut end section keeps a trace of flow: the calculation refuses a section without one,
// and this little changes no loss anyone can read.
constexpr long double kClosedFlow = 1e-6L;
// Pa per m3/h: the least slope of a section's loss, so that a section without losses does not
// take all the flow of its junction.
constexpr long double kLeastSlope = 1e-12L;
// Runs of the calculation at the flows the steps balanced: the coefficients of the tees
// depend on the flows, so each run may move the balance a little.
constexpr int kMostRefreshes = 50;
// Steps that end at the same end of the fan's curve before it is said not to meet the network.
constexpr int kPinnedSteps = 3;
// Pa: what the rounding of a run's shown values leaves between its loss and the formulas'
// (three decimals of the friction per metre, of the losses and of the coefficients' sum).
constexpr long double kRounding = 0.005L;
// Halvings of a step that more than doubled the imbalance.
constexpr int kMostHalvings = 8;
// The share of its design flow below which an end is taken to draw no air (natural
// ventilation: its floor's pressure cannot lift it against the others'; with a fan: the
// pressure at its junction cannot drive air through it), and how often such ends may be
// opened again when the balance of the rest would let them draw after all.
constexpr long double kStarvedShare = 1e-3L;
constexpr int kMostReopenings = 10;
// With a fan, a starved end is tried once more from this share of its design flow once the
// rest balances: a junction's coefficient at a shut side (its loss at a little flow tends to
// the trunk's whole dynamic pressure) says nothing the steps could start from.
constexpr long double kRetriedShareFan = 5e-2L;
constexpr long double kRetryNear = 10;  // Pa of imbalance
// The powers of the flow a junction's coefficient is taken to follow near a run's flows:
// below -2 a branch's loss would fall as its own flow rises.
constexpr int kBranchSide = 2;  // a node fitting's record on its branch
constexpr long double kLeastPower = -1.9L;
constexpr long double kMostPower = 4;
// The least share of a run's new coefficients taken into the steps when the runs swing
// about the balance (a tee's coefficients may change steeply with its flows).
constexpr long double kLeastTake = 1.0L / 16;
// How much nearer its balance the network must come on the shares a network of quadratic
// losses would take for the steps to start from them: less says its losses are far from
// quadratic (a junction's coefficients follow the shares of its flows).
constexpr long double kShareGain = 4;
// Balances found again with the leakage at the pressures of the one before, until the
// sections' leakage moves by less than this share of its total.
constexpr int kMostLeakRounds = 20;
constexpr long double kLeakSettled = 1e-5L;

std::string Number(long double x, int decimals = 3) {
    return FormatFloatGeneral(static_cast<double>(RoundDecimals(decimals, x)));
}

std::string NumberList(const std::vector<std::int32_t>& numbers) {
    std::string list;
    for (auto n : numbers) list += (list.empty() ? "" : ",") + std::to_string(n);
    return list;
}

std::size_t Row(long row) {
    return static_cast<std::size_t>(row);
}

const CalcKind* CheckKindOf(const CalcKind& kind) {
    for (const auto& k : CalcKinds())
        if (!k.Design() && k.medium == kind.medium) return &k;
    return nullptr;
}

// The section's area as the calculation forms it from its size.
long double SectionArea(const ShemRecord& s) {
    return s.Konfig == kRound ? RoundArea(s.D) : RectArea(s.A, s.B);
}

// A section's loss near the flow the last run calculated it for: the run's formulas without
// the rounding of its shown values (which would leave steps of a tenth of a pascal that no
// flow balances) with the coefficients the run recomputed, the typed losses following the
// flow, and the difference to the run's own loss at its flow added, so that at that flow the
// loss is the calculation's.
class SectionLosses {
  public:
    // The sizes are the design run's: the check runs keep them.
    explicit SectionLosses(const Workspace& ws)
        : ro_(ws.state.airDensity > 0 ? ws.state.airDensity : kStandardAirDensity),
          nu_(AirViscosity(ws.state.airTemp)),
          factors_(TemperatureFactors(ws.state.airTemp)) {
        shapes_.reserve(ws.scheme.Shem.Size());
        for (const auto& s : ws.scheme.Shem.rows)
            shapes_.push_back({SectionArea(s), s.Ke, s.dei, s.L_uch});
    }

    struct Point {
        long double loss = 0;   // Pa
        long double slope = 0;  // Pa per m3/h
    };
    // The slope from the exponents of the formulas (the dynamic pressure goes as the square
    // of the flow, the friction factor as the Reynolds number's term to the power 0.25); the
    // roughness factor's slow change is left out of it.
    // `power`: the coefficient itself goes as the flow to that power near the run's flow (a
    // junction's, by the share of the flow that takes its side).
    Point Duct(std::size_t row, long double eps, long double flow, long double power = 0) const {
        const Shape& s = shapes_[row];
        const long double area = s.area;
        const long double v = area > 0 ? flow / (3600 * area) : 0;
        const long double ntr = RoughnessFactor(v, s.Ke), kp = DensityFactor(ro_);
        const DuctFriction f = FrictionPerMetre(s.dei, v, s.Ke, ro_, nu_, FourthRoot::SquareRoots);
        const long double friction = SectionFrictionLoss(factors_.k1, kp, ntr, f.ri, s.L_uch);
        const long double local = factors_.k2 * kp * ntr * eps * f.ddi;
        if (!(flow > 0)) return {friction + local, 0};
        const long double smooth = f.rei > 0 && s.dei > 0 ? 100 / f.rei : 0;
        const long double share =
            smooth > 0 ? smooth / (static_cast<long double>(s.Ke) / s.dei + smooth) : 0;
        return {friction + local, (friction * (2 - 0.25L * share) + (2 + power) * local) / flow};
    }

  private:
    // What the steps read of each section, together: its row is ten times larger.
    struct Shape {
        long double area;
        double Ke, dei, L_uch;
    };
    long double ro_, nu_;
    TemperatureFactor factors_;
    std::vector<Shape> shapes_;
};

// The request's end sections: which are shut, which take air in, and the air that enters on
// the other sections (their own flow, kept at its design value).
struct Ends {
    std::vector<bool> closed, open;
    std::vector<long double> inflow;  // m3/h entering on the section itself
    std::vector<std::int32_t> fixedList;
    long double fixedTotal = 0, designOpen = 0;
};

std::optional<std::string> ReadEnds(const NetworkModel& tree, const std::vector<ShemRecord>& rows,
                                    const std::set<std::int32_t>& shut, Ends& ends) {
    const std::size_t n = rows.size();
    ends.closed.assign(n, false);
    ends.open.assign(n, false);
    ends.inflow.assign(n, 0);
    for (std::int32_t number : shut) {
        const auto it = std::find_if(rows.begin(), rows.end(),
                                     [&](const ShemRecord& s) { return s.N_uch == number; });
        if (it == rows.end())
            return "Участок № " + std::to_string(number) + " не существует в схеме.";
        const auto i = static_cast<std::size_t>(it - rows.begin());
        if (!tree.IsLeaf(i))
            return "Участок № " + std::to_string(number) +
                   " не концевой: закрыть можно только концевой участок.";
        ends.closed[i] = true;
    }
    for (std::size_t i = 0; i < n; ++i) {
        ends.open[i] = tree.IsLeaf(i) && !ends.closed[i];
        if (ends.open[i]) ends.designOpen += rows[i].Rash;
        if (!tree.IsLeaf(i) && rows[i].Rash != 0) {
            ends.inflow[i] = rows[i].Rash;
            ends.fixedTotal += rows[i].Rash;
            ends.fixedList.push_back(rows[i].N_uch);
        }
    }
    if (!(ends.designOpen > 0)) return "Все концевые участки закрыты.";
    return std::nullopt;
}

// Where the fan's curve meets a network whose loss goes as the square of its flow through
// (flow, pressure): each crossing's flow, ascending, found between samples of the curve.
std::vector<long double> ParabolaCrossings(const FanCurve& curve, long double flow,
                                           long double pressure) {
    std::vector<long double> found;
    if (!(flow > 0) || !(pressure > 0)) return found;
    const long double c = pressure / (flow * flow);
    auto gap = [&](long double q) { return curve.Pressure(static_cast<double>(q)) - c * q * q; };
    const auto& points = curve.Points();
    constexpr int kSamples = 32;  // per interval of the curve: its pieces are cubics
    long double q0 = points.front().flow, g0 = gap(q0);
    if (g0 == 0) found.push_back(q0);
    for (std::size_t k = 0; k + 1 < points.size(); ++k)
        for (int j = 1; j <= kSamples; ++j) {
            const long double q1 =
                points[k].flow + (points[k + 1].flow - points[k].flow) * j / kSamples;
            const long double g1 = gap(q1);
            if (g1 == 0) {
                found.push_back(q1);
            } else if (g0 * g1 < 0) {
                long double lo = q0, hi = q1;
                for (int s = 0; s < 100 && hi - lo > 1e-12L * hi; ++s) {
                    const long double mid = (lo + hi) / 2;
                    (gap(mid) * g0 > 0 ? lo : hi) = mid;
                }
                found.push_back((lo + hi) / 2);
            }
            q0 = q1;
            g0 = g1;
        }
    return found;
}

// Per section, how the coefficient of a node fitting's branch on it changes with its flow,
// the passage's flow as it is (the trunk takes the change along). The coefficient falls
// steeply as the branch's share of the flow rises (to the inverse square of the share in the
// supply kinds): taken as fixed, the steps see the branch's loss rise as the square of its
// flow where it hardly rises at all, and the runs swing about the balance without settling.
void BranchSlopes(const Workspace& ws, const NetworkModel& tree, std::vector<long double>& slopes) {
    const auto& rows = ws.scheme.Shem.rows;
    std::fill(slopes.begin(), slopes.end(), 0.0L);
    auto at = [&](std::int32_t n) -> const ShemRecord* {
        const long row = tree.RowOf(n);
        return row < 0 ? nullptr : &rows[Row(row)];
    };
    // The branch and the trunk, their flows moved by the same little amount.
    ShemRecord branch, trunk;
    bool moved = false;
    EpsilonContext ec;
    ec.airDensity = ws.state.airDensity;
    ec.findSection = [&](std::int32_t n) -> const ShemRecord* {
        if (moved && n == branch.N_uch) return &branch;
        if (moved && n == trunk.N_uch) return &trunk;
        return at(n);
    };
    auto move = [](ShemRecord& r, double by) {
        if (r.qi > 0) r.vi *= (r.qi + by) / r.qi;
        r.qi += by;
    };
    for (const MestRecord& m : ws.scheme.Mest.rows) {
        const KindDescriptor* kind = FindKind(m.cod);
        if (!kind || kind->layout != KindLayout::Node || kind->hostCombo != kBranchSide ||
            m.ne_raschet || m.N_uch != m.no || m.no == m.ns)
            continue;
        const ShemRecord *o = at(m.no), *s = at(m.ns);
        if (!o || !s || !(o->qi > 0)) continue;
        MestRecord record = m;
        moved = false;
        ec.section = o;
        const long double before = EpsilonOf(*kind, record, ec);
        const double h = 1e-4 * o->qi;
        branch = *o;
        trunk = *s;
        move(branch, h);
        move(trunk, h);
        moved = true;
        ec.section = &branch;
        record = m;
        slopes[static_cast<std::size_t>(o - rows.data())] +=
            (EpsilonOf(*kind, record, ec) - before) / h;
    }
}

// The sections of a fitting that joins several (tees, node fittings, section pairs): its
// coefficients follow the flows of all of them.
std::vector<bool> AtJunctions(const Workspace& ws, const NetworkModel& tree) {
    std::vector<bool> at(tree.Size(), false);
    for (const MestRecord& m : ws.scheme.Mest.rows) {
        const KindDescriptor* kind = FindKind(m.cod);
        if (!kind || kind->layout == KindLayout::Single) continue;
        for (const std::int32_t n : {m.N_uch, m.ns, m.np, m.no})
            if (const long row = tree.RowOf(n); row >= 0) at[Row(row)] = true;
    }
    return at;
}

// Where a run of the iteration stopped.
enum class Outcome { Converged, OutOfSteps, Unsettled, LeakUnsettled, Pinned, Refused, NoneOpen };

// The seams' leakage at the solved pressures: per section its class, surface, leakage, and
// the static pressure it was last found at; an end's design flow is its room's.
struct Leaks {
    bool on = false, supply = false;
    std::vector<double> c;
    std::vector<long double> surface, leak, pressure, room;

    Leaks() = default;
    // The calculated table's sections with the classes of `input`, each starting from the
    // design run's leakage.
    Leaks(const Table<ShemRecord>& shem, const NetworkModel& tree, const LeakageInput& input,
          const SchemeLeakage& designed, bool isSupply)
        : on(input.Active()), supply(isSupply) {
        if (!on) return;
        const std::size_t n = shem.rows.size();
        c.resize(n);
        surface.resize(n);
        leak.assign(n, 0);
        pressure.assign(n, 0);
        room.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            const ShemRecord& s = shem.rows[i];
            c[i] = input.Of(s.N_uch).c;
            surface[i] = LeakageSurface(s);
            if (i < designed.sections.size()) leak[i] = designed.sections[i].leak;
            room[i] = tree.IsLeaf(i) ? s.Rash : s.qi;
        }
    }
    long double Total() const {
        long double sum = 0;
        for (const long double l : leak) sum += l;
        return sum;
    }
};

// The solve's state between its steps: the work copy the calculation runs on, each open end's
// flow and, per section, its flow, loss and slope at those flows. `Ends::inflow` is the air
// that enters (negative: leaves) on a section besides its ends; a step keeps it as it is.
class Iteration {
  public:
    Iteration(Workspace designed, const NetworkModel& network, Ends given,
              const std::vector<double>& design, bool isNatural, const FanCurve* fanCurve,
              long double fixed, const Leaks& seams)
        : work(std::move(designed)),
          tree(network),
          ends(std::move(given)),
          fixedInflow(ends.inflow),
          leaks(seams),
          shut(ends.closed),
          starved(design.size(), false),
          retried(design.size(), false),
          atJunction(AtJunctions(work, network)),
          typed(work.scheme.Shem, work.scheme.Mest.rows, design),
          duct(work),
          designFlow(design),
          natural(isNatural),
          curve(fanCurve),
          fixedFlow(fixed) {
        for (auto* v : {&endFlow,  &var,  &total,    &start,     &loss,    &slope,   &eps,
                        &epsSlope, &corr, &tablePa,  &tableAt,   &drive,   &offset,  &gain,
                        &change,   &drop, &takenEps, &takenCorr, &runFlow, &lastMove})
            v->assign(design.size(), 0);
        if (leaks.on)
            for (std::size_t i = 0; i < design.size(); ++i)
                ends.inflow[i] = fixedInflow[i] + leaks.leak[i];
    }

    // Every open end at its (room's) design flow times `scale`.
    void Start(long double scale) {
        for (std::size_t i = 0; i < endFlow.size(); ++i)
            endFlow[i] = ends.open[i] ? (leaks.on ? leaks.room[i] : designFlow[i]) * scale : 0;
    }
    bool FromDesignRun();
    Outcome Run(long double low, long double high, const SolveRequest& request);

    Workspace work;
    CalcValues values;
    const NetworkModel& tree;
    Ends ends;
    std::vector<long double> fixedInflow;  // the inflows without the leakage
    Leaks leaks;
    // Shut by the request; drawing nothing; opened again after it starved; on a section a
    // junction's coefficients depend on the flows of.
    std::vector<bool> shut, starved, retried, atJunction;
    TypedLosses typed;
    SectionLosses duct;
    std::vector<double> designFlow;
    bool natural;
    const FanCurve* curve;  // none: the total flow is `fixedFlow`
    long double fixedFlow;
    // Per section: flow of the open ends upstream, with the inflows, losses from the fan to
    // its start, its loss and slope; the run's difference to the formulas, its table filters'
    // loss and the flow they were read at; the pressure driving an end besides the fan's.
    std::vector<long double> endFlow, var, total, start, loss, slope, eps, epsSlope, corr, tablePa,
        tableAt, drive;
    // The coefficients and differences the steps went on from before the last run, and the
    // share of each run's new ones they take.
    std::vector<long double> takenEps, takenCorr, runFlow, lastMove;
    long double take = 1;
    // Per subtree: the pressure its start needs as offset + gain * (change of its open ends'
    // flow); the step's change of that flow and its drop from the fan to the section's end.
    std::vector<long double> offset, gain, change, drop;
    long double pressure = 0, totalFlow = 0, worst = 0, best = 0, mismatch = 0;
    long double topPressure = 0;  // natural: the deflector's suction
    int steps = 0, refreshes = 0, reopenings = 0, pinnedSide = 0;
    int leakRounds = 0, refreshesBeforeLeak = 0;
    bool fresh = false;  // the losses are the calculation's at the current flows
    std::optional<CalcResult> refused;

  private:
    void Flows();
    long double Flow(std::size_t i) const { return total[i] + (ends.closed[i] ? kClosedFlow : 0); }
    SectionLosses::Point Model(std::size_t i, long double q) const;
    bool Refresh();
    void Anchor(const std::vector<long double>& q);
    bool Leak();
    void Evaluate();
    bool Reopen(long double tolerance);
    void Share();
    void Take();
    int Step(long double low, long double high);
    void Combine(std::span<const std::size_t> branches, long double& a, long double& b) const;
};

void Iteration::Flows() {
    for (auto k = tree.PreOrder().rbegin(); k != tree.PreOrder().rend(); ++k) {
        const std::size_t i = *k;
        var[i] = ends.open[i] ? endFlow[i] : 0;
        for (auto j : tree.Children(i)) var[i] += var[j];
        total[i] = var[i] + ends.inflow[i];
        for (auto j : tree.Children(i)) total[i] += total[j] - var[j];
    }
}

SectionLosses::Point Iteration::Model(std::size_t i, long double q) const {
    // The coefficient as a power of the flow with the run's slope: it stays positive however
    // far a step goes, as the coefficients of the tables do.
    long double e = eps[i], power = 0;
    if (epsSlope[i] != 0 && e > 0 && q > 0 && tableAt[i] > 0) {
        power = std::clamp(epsSlope[i] * tableAt[i] / e, kLeastPower, kMostPower);
        e *= std::pow(q / tableAt[i], power);
    }
    auto p = duct.Duct(i, e, q, power);
    const long double quad = typed.Quadratic()[i];
    p.loss += quad * q * q + corr[i];
    p.slope += 2 * quad * q;
    if (tablePa[i] != 0 && tableAt[i] > 0) {  // near the flow, as the flow itself
        p.loss += tablePa[i] * q / tableAt[i];
        p.slope += tablePa[i] / tableAt[i];
    } else {
        p.loss += tablePa[i];
    }
    return p;
}

// The calculation at the current flows: the typed losses taken at them, the coefficients of
// the resistances recomputed, and each section's loss anchored to the run's own.
bool Iteration::Refresh() {
    Flows();
    auto& rows = work.scheme.Shem.rows;
    const std::size_t n = rows.size();
    std::vector<long double> q(n);
    for (std::size_t i = 0; i < n; ++i) {
        q[i] = Flow(i);
        if (tree.IsLeaf(i))
            rows[i].Rash = static_cast<double>(ends.closed[i] ? kClosedFlow : endFlow[i]);
    }
    typed.Apply(work.scheme.Mest.rows, q);
    // The leakage reaches the calculation as the flow it adds to each section: its own and
    // that of the sections beyond it.
    std::vector<long double> carried;
    if (leaks.on) {
        carried = leaks.leak;
        for (auto k = tree.PreOrder().rbegin(); k != tree.PreOrder().rend(); ++k)
            if (const long down = tree.Parent(*k); down >= 0) carried[Row(down)] += carried[*k];
    }
    QuietRun run = CalculateQuietly(work, false, carried);
    values = run.values;
    if (!run.Calculated()) {
        refused = std::move(run.result);
        return false;
    }
    Anchor(q);
    ++refreshes;
    fresh = true;
    return true;
}

// The first steps go on from the design run itself, at its flows, rather than from a run at
// the first try's: the runs that check the steps follow anyway. Not with the leakage, which
// that run did not carry, nor for natural ventilation, whose deflector that run does not set,
// nor with node fittings' branches, whose coefficients are far from the design's at the try's
// flows.
bool Iteration::FromDesignRun() {
    if (natural || leaks.on) return false;
    Anchor(std::vector<long double>(designFlow.begin(), designFlow.end()));
    return std::all_of(epsSlope.begin(), epsSlope.end(), [](long double e) { return e == 0; });
}

// The model's coefficients and differences from the run the rows hold, made at flows `q`.
void Iteration::Anchor(const std::vector<long double>& q) {
    const auto& rows = work.scheme.Shem.rows;
    const std::size_t n = rows.size();
    tablePa = typed.TableLosses(work.scheme.Mest.rows);
    tableAt = q;
    BranchSlopes(work, tree, epsSlope);
    for (std::size_t i = 0; i < n; ++i) {
        // A negative sum (a tee's passage drawing air along) would make the loss fall as the
        // flow rises, on which the steps run away: it is held at the run's value instead.
        eps[i] = std::max(static_cast<long double>(rows[i].eps), 0.0L);
        corr[i] = 0;
        // Beyond the rounding of the run's shown values the run's own loss stands; within it
        // the formulas stay smooth (steps of rounding summed along long paths never settle).
        const long double differs = rows[i].poter - Model(i, q[i]).loss;
        corr[i] = std::fabs(differs) > kRounding ? differs : 0;
    }
    if (natural) {
        topPressure = values.finalStartHead;
        for (std::size_t i = 0; i < n; ++i)
            drive[i] = tree.IsLeaf(i) && !shut[i] ? rows[i].grav_p : 0;
    }
}

// The leakage of the balanced state at its static pressures (the run's dynamic pressures are
// at its flows). When its total moved more than settles, the flows carry the new one and the
// balance is sought again.
bool Iteration::Leak() {
    if (!leaks.on) return false;
    const auto& rows = work.scheme.Shem.rows;
    std::vector<long double> next(rows.size());
    long double sum = 0, moved = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const long double head = pressure - start[i];
        leaks.pressure[i] = LeakagePressure(head, head - loss[i], rows[i].ddi, leaks.supply);
        next[i] = LeakageFlow(leaks.c[i], leaks.surface[i], leaks.pressure[i]);
        if (!std::isfinite(next[i])) next[i] = 0;
        sum += next[i];
        moved += std::fabs(next[i] - leaks.leak[i]);
    }
    // Settled, each section's leakage is that of its pressure, the flows carrying what they
    // carried within the share.
    const bool settled = moved <= kLeakSettled * sum;
    leaks.leak = std::move(next);
    if (settled) return false;
    for (std::size_t i = 0; i < rows.size(); ++i) ends.inflow[i] = fixedInflow[i] + leaks.leak[i];
    refreshesBeforeLeak = refreshes;
    ++leakRounds;
    fresh = false;
    return true;
}

void Iteration::Evaluate() {
    Flows();
    for (std::size_t i = 0; i < loss.size(); ++i) {
        const auto point = Model(i, Flow(i));
        loss[i] = point.loss;
        slope[i] = std::max(point.slope, kLeastSlope);
    }
    totalFlow = 0;
    for (auto r : tree.Roots()) totalFlow += total[r];
    worst = 0;
    best = INFINITY;
    for (auto i : tree.PreOrder()) {
        const long down = tree.Parent(i);
        start[i] = down < 0 ? 0 : start[Row(down)] + loss[Row(down)];
        if (!ends.open[i]) continue;
        worst = std::max(worst, start[i] + loss[i] - drive[i]);
        best = std::min(best, start[i] + loss[i] - drive[i]);
    }
    pressure = natural ? topPressure
               : curve ? curve->Pressure(static_cast<double>(totalFlow))
                       : worst;
    mismatch = natural || curve ? std::max(std::fabs(pressure - worst), std::fabs(pressure - best))
                                : worst - best;
    ++steps;
}

// The open ends' flows shared out as a network whose every loss went as the square of its
// flow would share them, each section's loss taken as k·q² at the flows reached, the total
// kept. Newton steps close in on such a loss from far above by halving the flow at each
// step: on a long trunk whose far ends need a hundredth of their design flow the steps would
// take seven before closing in.
void Iteration::Share() {
    const std::size_t n = loss.size();
    // Per subtree with air: the flow it takes per root of the pressure at its start (its
    // resistance is that pressure over its open ends' flow squared), the same summed over
    // the subtrees beyond it, and the flow it is given.
    std::vector<long double> weight(n, 0), beyond(n, 0), given(n, 0);
    for (auto k = tree.PreOrder().rbegin(); k != tree.PreOrder().rend(); ++k) {
        const std::size_t i = *k;
        if (var[i] <= 0) continue;
        // An end with sections beyond it shares its flow in no such way.
        if (ends.open[i] && !tree.IsLeaf(i)) return;
        const long double q = Flow(i);
        for (auto c : tree.Children(i)) beyond[i] += weight[c];
        const long double resistance =
            (q > 0 ? loss[i] / (q * q) : 0) + (beyond[i] > 0 ? 1 / (beyond[i] * beyond[i]) : 0);
        if (!(resistance > 0) || !std::isfinite(resistance)) return;
        weight[i] = 1 / std::sqrt(resistance);
    }
    const std::vector<long double> before = endFlow;
    const long double was = mismatch;
    long double all = 0, roots = 0;
    for (auto r : tree.Roots()) {
        all += std::max(var[r], 0.0L);
        roots += weight[r];
    }
    for (auto r : tree.Roots())
        if (var[r] > 0) given[r] = all * weight[r] / roots;
    for (auto i : tree.PreOrder()) {
        if (var[i] <= 0) continue;
        if (ends.open[i]) endFlow[i] = given[i];
        for (auto c : tree.Children(i))
            if (var[c] > 0) given[c] = given[i] * weight[c] / beyond[i];
    }
    // The shared flows stand in for the first step's, as the step counts go.
    Evaluate();
    --steps;
    if (mismatch * kShareGain <= was) return;
    endFlow = before;
    Evaluate();
    --steps;
}

// After a run that left the network out of balance: the steps go on from a share of its
// coefficients, the rest from those before. The share is halved when the end flows swing
// back against their last move between runs, and doubled (up to all) when they keep on.
void Iteration::Take() {
    long double along = 0;
    for (std::size_t i = 0; i < eps.size(); ++i) {
        const long double moved = endFlow[i] - runFlow[i];
        along += moved * lastMove[i];
        lastMove[i] = moved;
        runFlow[i] = endFlow[i];
    }
    if (refreshes > 2) take = along < 0 ? std::max(take / 2, kLeastTake) : std::min(take * 2, 1.0L);
    for (std::size_t i = 0; i < eps.size(); ++i) {
        if (refreshes > 1) {
            eps[i] = take * eps[i] + (1 - take) * takenEps[i];
            corr[i] = take * corr[i] + (1 - take) * takenCorr[i];
        }
        takenEps[i] = eps[i];
        takenCorr[i] = corr[i];
    }
}

// A starved end that the balance of the others leaves pressure to draw is opened again.
// With a fan, a junction's coefficient at a shut side says nothing of the loss at a little
// flow, so starved ends at junctions (the first few of them on a large network) are tried
// open once more: the steps starve them again if the pressure at their junctions cannot
// drive air through. Elsewhere the steps' losses are the calculation's at any flow, and
// what they starved stays starved.
bool Iteration::Reopen(long double tolerance) {
    bool any = false;
    for (std::size_t i = 0; i < starved.size() && reopenings < kMostReopenings; ++i)
        if (starved[i] && (natural ? start[i] + loss[i] - drive[i] < pressure - tolerance
                                   : atJunction[i] && !retried[i])) {
            retried[i] = true;
            starved[i] = ends.closed[i] = false;
            ends.open[i] = true;
            endFlow[i] = (natural ? 0.01L : kRetriedShareFan) * designFlow[i];
            ++reopenings;
            any = true;
        }
    return any;
}

// Offset and slope of branches in parallel at one node.
void Iteration::Combine(std::span<const std::size_t> branches, long double& a,
                        long double& b) const {
    long double sumInverse = 0, sumRatio = 0;
    for (auto c : branches)
        if (var[c] > 0) {
            sumInverse += 1 / gain[c];
            sumRatio += offset[c] / gain[c];
        }
    a = sumInverse > 0 ? sumRatio / sumInverse : 0;
    b = sumInverse > 0 ? 1 / sumInverse : 0;
}

// The step of the total flow where the fan's curve meets the network's linear model
// a + b * step: of several meetings the nearest, none beyond [low, high]. The side is 1 or -1
// when the model stays below or above the curve over the whole range and the step stops at
// that end.
std::pair<long double, int> CurveStep(const FanCurve& curve, long double flow, long double a,
                                      long double b, long double low, long double high) {
    auto gap = [&](long double d) {
        return curve.Pressure(static_cast<double>(flow + d)) - (a + b * d);
    };
    constexpr int kSamples = 128;
    long double best = INFINITY;
    long double d0 = low, g0 = gap(low);
    if (g0 == 0) best = low;
    for (int k = 1; k <= kSamples; ++k) {
        const long double d1 = low + (high - low) * k / kSamples, g1 = gap(d1);
        if (g0 * g1 < 0 || g1 == 0) {
            long double lo = d0, hi = d1;
            for (int s = 0; s < 200 && g1 != 0 && hi - lo > 1e-9L * (1 + std::fabs(hi)); ++s) {
                const long double mid = (lo + hi) / 2;
                (gap(mid) * g0 > 0 ? lo : hi) = mid;
            }
            const long double root = g1 == 0 ? d1 : (lo + hi) / 2;
            if (std::fabs(root) < std::fabs(best)) best = root;
        }
        d0 = d1;
        g0 = g1;
    }
    if (std::isfinite(best)) return {best, 0};
    return gap(high) > 0 ? std::pair{high, 1} : std::pair{low, -1};
}

// A Newton step: each loss linear in its flow about the current flows; branches of a
// junction then combine in closed form, and the step is read back from the fan down. Returns
// the side of the range the total flow was stopped at (0: none).
int Iteration::Step(long double low, long double high) {
    for (auto k = tree.PreOrder().rbegin(); k != tree.PreOrder().rend(); ++k) {
        const std::size_t i = *k;
        if (var[i] <= 0) continue;
        long double a = 0, b = 0;
        Combine(tree.Children(i), a, b);
        offset[i] = loss[i] - drive[i] + a;
        gain[i] = slope[i] + b;
    }
    long double a = 0, b = 0;
    Combine(tree.Roots(), a, b);
    long double step = 0;
    int side = 0;
    if (natural)
        step = (topPressure - a) / b;
    else if (!curve)
        step = fixedFlow - totalFlow;
    else
        std::tie(step, side) =
            CurveStep(*curve, totalFlow, a, b, low - totalFlow, high - totalFlow);
    const long double rootPressure = a + b * step;
    for (auto i : tree.PreOrder()) {
        if (var[i] <= 0) continue;
        const long down = tree.Parent(i);
        const long double above = down < 0 ? 0 : drop[Row(down)];
        change[i] = (rootPressure - above - offset[i]) / gain[i];
        drop[i] = above + loss[i] + slope[i] * change[i];
    }
    // No end's flow falls below a tenth of what it was: a branch that needs less than
    // nothing approaches none without crossing it.
    for (std::size_t i = 0; i < endFlow.size(); ++i) {
        if (!ends.open[i]) continue;
        endFlow[i] = std::max(endFlow[i] + change[i], endFlow[i] / 10);
        if (endFlow[i] < kStarvedShare * designFlow[i]) {
            starved[i] = ends.closed[i] = true;
            ends.open[i] = false;
            endFlow[i] = 0;
        }
    }
    fresh = false;
    return side;
}

// Steps until the network balances on the losses the calculation gives at the flows reached:
// the model's balance is checked by a run of the calculation, and stepping goes on from that
// run's losses until a run agrees.
Outcome Iteration::Run(long double low, long double high, const SolveRequest& request) {
    if (!FromDesignRun() && !Refresh()) return Outcome::Refused;
    int pinned = 0, halvings = 0;
    long double lastMismatch = INFINITY;
    std::vector<long double> stepFrom;
    bool shared = natural;  // natural ventilation's ends are driven by their own pressures
    for (;;) {
        Evaluate();
        if (!shared) {
            shared = true;
            Share();
        }
        const bool within = !curve || (totalFlow >= low && totalFlow <= high);
        // Starved ends are tried again as soon as the rest is near its balance, not after it
        // settled, and before the run that would check it: that run then gives their
        // coefficients at the flows they are tried at, and the runs that settle the rest
        // settle them too.
        if (!natural && mismatch <= kRetryNear && within && Reopen(request.tolerance)) {
            if (!Refresh()) return Outcome::Refused;
            continue;
        }
        if (mismatch <= request.tolerance && within) {
            if (fresh && !Reopen(request.tolerance)) {
                if (!Leak()) return Outcome::Converged;
                if (leakRounds > kMostLeakRounds) return Outcome::LeakUnsettled;
                lastMismatch = INFINITY;  // the flows moved: no overshoot to undo
                continue;
            }
            if (refreshes - refreshesBeforeLeak >= kMostRefreshes) return Outcome::Unsettled;
            if (!Refresh()) return Outcome::Refused;
            continue;
        }
        if (steps >= request.maxIterations) return Outcome::OutOfSteps;
        if (fresh) {
            Take();
            Evaluate();
        } else if (mismatch > 2 * lastMismatch && halvings < kMostHalvings) {
            // The step overshot far on losses far from linear (a Newton step may raise the
            // worst end's imbalance a little on its way): back halfway towards where it began.
            ++halvings;
            for (std::size_t i = 0; i < endFlow.size(); ++i)
                endFlow[i] = (endFlow[i] + stepFrom[i]) / 2;
            continue;
        }
        halvings = 0;
        lastMismatch = mismatch;
        stepFrom = endFlow;
        const auto open = std::count(ends.open.begin(), ends.open.end(), true);
        const int side = Step(low, high);
        // Ends the step starved stay shut: going back halfway towards where it began cannot
        // undo that, and the rest's imbalance is a new one, not an overshoot.
        if (std::count(ends.open.begin(), ends.open.end(), true) != open) lastMismatch = INFINITY;
        // Beyond an end of the range the step stops at that end; a network still out of
        // balance there after a few steps does not meet the curve within it.
        pinned = side != 0 && side == pinnedSide ? pinned + 1 : side != 0;
        pinnedSide = side;
        if (pinned > kPinnedSteps) return Outcome::Pinned;
        // Ends that starved leave their junctions' coefficients stale; the run that checks
        // the balance reached renews them (one run per wave of starving ends would cost a
        // large network several).
        if (std::none_of(ends.open.begin(), ends.open.end(), [](bool o) { return o; }))
            return Outcome::NoneOpen;
    }
}

// A figure small or large with three significant digits, never rounded to nothing.
std::string Mismatch(long double x) {
    if (!(std::fabs(x) < 1) || x == 0) return Number(x);
    const int decimals = std::min(12, 2 - static_cast<int>(std::floor(std::log10(std::fabs(x)))));
    return FormatPlain(decimals, x);
}

// A head as reported: the residue of the sums that balance an end exactly (1e-17 Pa) is no head.
double Head(long double x) {
    return std::fabs(x) < 1e-12L ? 0.0 : static_cast<double>(x);
}

// The sections of the iteration's state, with those below the transport velocity.
void TakeSections(const Iteration& it, const VelocityLimits& limits, ActualFlows& out,
                  std::vector<std::int32_t>& slow) {
    const auto& rows = it.work.scheme.Shem.rows;
    out.sections.clear();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SolvedSection s;
        s.N_uch = rows[i].N_uch;
        s.designFlow = it.designFlow[i];
        s.flow = static_cast<double>(it.total[i]);
        if (it.leaks.on) {
            s.leak = static_cast<double>(it.leaks.leak[i]);
            s.leakPressure = static_cast<double>(it.leaks.pressure[i]);
            // An end's room gets what does not leak on the way; air drawn in at its seams
            // does not come from its room.
            if (it.tree.IsLeaf(i)) {
                s.designFlow = static_cast<double>(it.leaks.room[i]);
                s.flow = static_cast<double>(it.total[i] - it.leaks.leak[i]);
            }
        }
        const long double area = SectionArea(rows[i]);
        s.velocity = area > 0 ? static_cast<double>(it.total[i] / (3600 * area)) : 0;
        s.loss = static_cast<double>(it.loss[i]);
        s.headStart = Head(it.pressure - it.start[i]);
        s.headEnd = Head(it.pressure - it.start[i] - it.loss[i]);
        s.closed = it.shut[i];
        s.belowTransport = s.flow > 0 && limits.TooSlow(s.velocity);
        s.typedLossesScaled = it.typed.On(i);
        if (s.belowTransport) slow.push_back(s.N_uch);
        out.sections.push_back(s);
    }
    out.fanFlow = static_cast<double>(it.totalFlow);
    out.fanPressure = static_cast<double>(it.pressure);
    out.leakage = it.leaks.on;
    out.leak = static_cast<double>(it.leaks.Total());
    out.fanPower = it.curve ? it.curve->Power(out.fanFlow) : std::nullopt;
    out.onCurve = it.curve && it.curve->Covers(out.fanFlow);
    out.iterations = it.steps;
    out.maxMismatch = static_cast<double>(it.mismatch);
}

// The calculation's own limits on what it computes, applied to the solved flows.
std::optional<std::string> BeyondLimits(const ActualFlows& flows) {
    for (const auto& s : flows.sections) {
        if (s.velocity > kMostVelocity)
            return "Скорость среды на участке № " + std::to_string(s.N_uch) +
                   " при фактическом расходе " + Number(s.velocity) + " м/с больше " +
                   Number(kMostVelocity) + " м/с !";
        if (std::fabs(s.headStart) > kMostHead)
            return "Напор в начале участка № " + std::to_string(s.N_uch) +
                   " при фактическом расходе " + Number(s.headStart) + " Па больше " +
                   Number(kMostHead) + " Па !";
    }
    return std::nullopt;
}

std::vector<std::string> NoMeeting(const Iteration& it) {
    const FanCurve& curve = *it.curve;
    return {"Характеристика вентилятора и характеристика сети не пересекаются.",
            "Вентилятор: расход " + Number(curve.MinFlow()) + " - " + Number(curve.MaxFlow()) +
                " м3/ч, давление " + Number(curve.MinPressure()) + " - " +
                Number(curve.MaxPressure()) + " Па.",
            "Сеть: при расходе " + Number(it.totalFlow) + " м3/ч потери " + Number(it.best) +
                " - " + Number(it.worst) + " Па.",
            it.pinnedSide > 0 ? "Рабочая точка лежит правее последней точки характеристики."
                              : "Рабочая точка лежит левее первой точки характеристики."};
}

std::string NotSettled(const Iteration& it, Outcome outcome) {
    std::string text = "Расчет фактических расходов не сошелся за " + std::to_string(it.steps) +
                       " итераций (наибольший небаланс " + Mismatch(it.mismatch) + " Па): ";
    if (outcome == Outcome::Unsettled)
        return text + "коэффициенты местных сопротивлений, пересчитанные при новых расходах, " +
               "не установились за " + std::to_string(kMostRefreshes) + " расчетов сети.";
    if (outcome == Outcome::LeakUnsettled)
        return text + (it.leaks.supply ? "утечки" : "подсосы") +
               " воздуха через неплотности воздуховодов при новых давлениях не установились за " +
               std::to_string(kMostLeakRounds) + " уравновешиваний сети.";
    if (it.curve && it.mismatch <= 0.05L)
        return text + "расход " + Number(it.totalFlow) +
               " м3/ч лежит вне характеристики вентилятора.";
    return text + "давления на путях от вентилятора к концевым участкам не уравнялись.";
}

// The curve's slope at the flow: rising there, the fan works unstably.
bool Rising(const FanCurve& curve, double flow) {
    const double h = 1e-4 * (curve.MaxFlow() - curve.MinFlow());
    const double lo = std::max(curve.MinFlow(), flow - h), hi = std::min(curve.MaxFlow(), flow + h);
    return hi > lo && curve.Pressure(hi) > curve.Pressure(lo);
}

// Where each solve starts and the range of the total flow it keeps to: with a curve, one per
// crossing of the curve with the design point's parabola (several when the curve rises
// somewhere), split halfway between them.
struct Try {
    long double low, high, scale;
};

std::vector<Try> Tries(const FanCurve* curve, const Ends& ends, long double designFlow,
                       long double designPressure) {
    const auto scale = [&](long double q) {
        return std::max((q - ends.fixedTotal) / ends.designOpen, 0.01L);
    };
    if (!curve) return {{0, INFINITY, 1}};
    const auto x = ParabolaCrossings(*curve, designFlow, designPressure);
    if (x.size() < 2)
        return {{curve->MinFlow(), curve->MaxFlow(), x.empty() ? 1 : scale(x.front())}};
    std::vector<Try> tries;
    for (std::size_t k = 0; k < x.size(); ++k)
        tries.push_back({k == 0 ? curve->MinFlow() : (x[k - 1] + x[k]) / 2,
                         k + 1 == x.size() ? curve->MaxFlow() : (x[k] + x[k + 1]) / 2,
                         scale(x[k])});
    return tries;
}

// What leaks at the operating point and what the rooms get of the fan's air.
std::string LeakageLine(const Iteration& it, const ActualFlows& out) {
    const bool supply = it.leaks.supply;
    const double share = out.fanFlow > 0 ? out.leak / out.fanFlow * 100 : 0;
    return std::string(supply ? "Утечки" : "Подсосы") +
           " воздуха через неплотности воздуховодов при фактических давлениях " + Number(out.leak) +
           " м3/ч (" + Number(share, 2) + " % общего расхода); " +
           (supply ? "в помещения поступает " : "из помещений удаляется ") +
           Number(out.fanFlow - out.leak) + " м3/ч.";
}

std::vector<std::string> SolvedMessages(const Iteration& it, const ActualFlows& out,
                                        const VelocityLimits& limits,
                                        const std::vector<std::int32_t>& slow) {
    std::vector<std::string> message;
    if (it.natural)
        message.push_back("Общий расход воздуха " + Number(out.fanFlow) + " м3/ч" +
                          (it.topPressure != 0
                               ? ", разрежение дефлектора " + Number(out.fanPressure) + " Па."
                               : "; тягу создает только гравитационное давление этажей."));
    else
        message.push_back("Рабочая точка вентилятора: расход " + Number(out.fanFlow) +
                          " м3/ч, давление " + Number(out.fanPressure) + " Па.");
    std::vector<std::int32_t> starved;
    for (std::size_t i = 0; i < it.starved.size(); ++i)
        if (it.starved[i]) starved.push_back(it.work.scheme.Shem.rows[i].N_uch);
    if (!starved.empty() && it.natural)
        message.push_back("На участках № " + NumberList(starved) +
                          " гравитационного давления не хватает: воздух через них не "
                          "поступает (тяга опрокидывается).");
    else if (!starved.empty())
        message.push_back("На участках № " + NumberList(starved) +
                          " давления не хватает: воздух через них не поступает (меньше 0.1 % "
                          "проектного расхода).");
    if (!it.natural && !it.curve)
        message.push_back("Общий расход принят равным паспортной производительности " +
                          Number(it.fixedFlow) +
                          " м3/ч; характеристика вентилятора сделала бы расчет точным.");
    if (!it.ends.fixedList.empty())
        message.push_back("Расход, поступающий на участках № " + NumberList(it.ends.fixedList) +
                          ", принят проектным.");
    if (it.typed.Any())
        message.push_back(
            "Потери давления, заданные в Па, приняты при фактических расходах: заданная потеря "
            "и готовая потеря фильтра - пропорционально квадрату расхода, потеря фильтра по "
            "таблице - при фактическом расходе воздуха на 1 м2 ткани.");
    if (!slow.empty())
        message.push_back("Скорость ниже транспортной (" + Number(limits.low, 0) +
                          " м/с) на участках № " + NumberList(slow) + ".");
    if (out.leakage) message.push_back(LeakageLine(it, out));
    message.push_back("Итераций: " + std::to_string(out.iterations) + ", наибольший небаланс " +
                      Mismatch(out.maxMismatch) + " Па.");
    return message;
}

// The crossings found, when the curve has more than one or the one is on its rising part.
std::vector<std::string> CrossingMessages(const FanCurve& curve,
                                          const std::vector<std::pair<double, double>>& points,
                                          double chosen) {
    if (points.size() == 1)
        return Rising(curve, points.front().first)
                   ? std::vector<std::string>{"Рабочая точка лежит в зоне неустойчивой работы "
                                              "вентилятора (на восходящей ветви характеристики)."}
                   : std::vector<std::string>{};
    std::vector<std::string> lines = {
        "Характеристика вентилятора пересекает характеристику сети в " +
        std::to_string(points.size()) + " точках:"};
    for (const auto& [flow, pressure] : points)
        lines.push_back("расход " + Number(flow) + " м3/ч, давление " + Number(pressure) + " Па" +
                        (Rising(curve, flow) ? " - в зоне неустойчивой работы вентилятора" : "") +
                        (flow == chosen ? " (рабочая точка ниже)." : "."));
    return lines;
}

}  // namespace

namespace {

// What the solve starts from: the scheme calculated by its own kind (its sizes), its tree
// and the request's ends; or why it cannot start.
struct Setup {
    Workspace work;
    const CalcKind* given = nullptr;
    std::optional<NetworkModel> tree;
    Ends ends;
    std::vector<double> designFlow;
    std::optional<FanCurve> curve;
    long double fixedFlow = 0;
    Leaks leaks;
};

std::vector<std::string> Prepare(const Workspace& ws, const SolveRequest& request, Setup& setup,
                                 ActualFlows& out) {
    setup.given = FindCalcKind(ws.state.calcKind);
    const CalcKind* check = setup.given ? CheckKindOf(*setup.given) : nullptr;
    if (!check) return {"Вид расчета не поддерживается программой."};
    // Natural ventilation has no fan: each floor's path is driven by its own gravitational
    // pressure, and all of them by the deflector's suction at the top when it is on.
    const bool natural = setup.given->Natural();
    Workspace& work = setup.work;
    work = ws;
    QuietRun first = CalculateQuietly(work);
    const CalcValues& values = first.values;
    if (!first.Calculated()) {
        out.refused = std::move(first.result);
        return {"Расчет схемы не выполнен."};
    }
    out.designFlow = static_cast<double>(values.q_obsh);
    out.designPressure = natural ? 0 : static_cast<double>(values.Poter);
    const auto& rows = work.scheme.Shem.rows;
    for (const auto& s : rows) setup.designFlow.push_back(s.qi);
    setup.tree.emplace(work.scheme.Shem);
    if (!setup.tree->IsTree())
        return {"Схема не является деревом: фактические расходы не рассчитываются."};
    if (auto why = ReadEnds(*setup.tree, rows, request.closed, setup.ends)) return {*why};
    // The solve finds the leakage itself, at its own pressures: the runs at its flows are given
    // it and do not look for it again.
    setup.leaks = Leaks(work.scheme.Shem, *setup.tree, ws.extras.leakage, values.leakage,
                        setup.given->supply);
    work.extras.leakage = {};

    if (!natural) setup.curve = request.curve;
    setup.fixedFlow = ws.state.fanFlow;
    if (!natural && !setup.curve && !(setup.fixedFlow > 0))
        return {
            "Не задана ни характеристика вентилятора, ни паспортная производительность "
            "вентилятора."};
    if (!natural && !setup.curve && !(setup.fixedFlow > setup.ends.fixedTotal))
        return {"Паспортная производительность вентилятора " + Number(setup.fixedFlow) +
                " м3/ч не больше расхода, поступающего на промежуточных участках (" +
                Number(setup.ends.fixedTotal) + " м3/ч)."};
    // The check calculation of the same medium, every size as the first run left it.
    work.state.calcKind = check->tip_z;
    work.state.fanHead = work.state.fanFlow = 1;  // the heads are not read
    return {};
}

// A failed solve: its state as far as it came, and why.
ActualFlows Failed(const Iteration& it, Outcome outcome, const VelocityLimits& limits,
                   ActualFlows out) {
    out.status = SolveStatus::Invalid;
    if (outcome == Outcome::Refused) {
        out.refused = it.refused;
        out.message = {"Расчет схемы при фактических расходах не выполнен."};
        return out;
    }
    if (outcome == Outcome::NoneOpen) {
        out.message = {
            "Гравитационного давления не хватает ни на одном концевом участке: "
            "воздух в систему не поступает."};
        return out;
    }
    if (outcome == Outcome::Pinned) {
        out.status = SolveStatus::NoOperatingPoint;
        out.message = NoMeeting(it);
        out.fanFlow = it.pinnedSide < 0 ? it.curve->MinFlow() : it.curve->MaxFlow();
        out.fanPressure = it.curve->Pressure(out.fanFlow);
        out.fanPower = it.curve->Power(out.fanFlow);
        return out;
    }
    std::vector<std::int32_t> slow;
    TakeSections(it, limits, out, slow);
    out.status = SolveStatus::Invalid;
    out.message = {NotSettled(it, outcome)};
    return out;
}

}  // namespace

ActualFlows SolveActualFlows(const Workspace& ws, const SolveRequest& request) {
    ActualFlows out;
    Setup setup;
    if (auto why = Prepare(ws, request, setup, out); !why.empty()) {
        out.status = SolveStatus::Invalid;
        out.message = std::move(why);
        return out;
    }
    const bool natural = setup.given->Natural();
    const FanCurve* curve = setup.curve ? &*setup.curve : nullptr;
    const auto limits = VelocityLimitsOf(setup.given->entry);
    std::vector<Try> tries = Tries(curve, setup.ends, out.designFlow, out.designPressure);
    if (!curve && !natural)
        tries.front().scale = (setup.fixedFlow - setup.ends.fixedTotal) / setup.ends.designOpen;

    // One solve per try; of those that balance, the one of largest flow on the curve's falling
    // part is the operating point.
    std::vector<std::unique_ptr<Iteration>> solved;
    std::unique_ptr<Iteration> first;
    Outcome firstOutcome = Outcome::Converged;
    // A single try takes the work copy itself: on a large network a copy of its tables costs
    // as much as a step.
    const bool single = tries.size() == 1;
    auto attempt = [&](const Try& t) {
        auto it = std::make_unique<Iteration>(single ? std::move(setup.work) : setup.work,
                                              *setup.tree, setup.ends, setup.designFlow, natural,
                                              curve, setup.fixedFlow, setup.leaks);
        it->Start(t.scale);
        const Outcome outcome = it->Run(t.low, t.high, request);
        if (outcome == Outcome::Converged) {
            solved.push_back(std::move(it));
        } else if (!first) {
            first = std::move(it);
            firstOutcome = outcome;
        }
        return outcome != Outcome::Refused;
    };
    for (const Try& t : tries)
        if (!attempt(t)) break;
    // The parabola only guessed where the crossings lie: none found near them, the whole curve.
    if (solved.empty() && tries.size() > 1 && firstOutcome != Outcome::Refused) {
        first.reset();
        attempt({curve->MinFlow(), curve->MaxFlow(), 1});
    }
    if (solved.empty()) return Failed(*first, firstOutcome, limits, std::move(out));

    std::vector<std::pair<double, double>> points;
    std::size_t pick = solved.size() - 1;
    for (std::size_t k = 0; k < solved.size(); ++k) {
        points.emplace_back(static_cast<double>(solved[k]->totalFlow),
                            static_cast<double>(solved[k]->pressure));
        if (curve && !Rising(*curve, points.back().first)) pick = k;
    }
    const Iteration& it = *solved[pick];
    std::vector<std::int32_t> slow;
    TakeSections(it, limits, out, slow);
    if (auto beyond = BeyondLimits(out)) {
        out.status = SolveStatus::Invalid;
        out.message = {*beyond,
                       "Такой рабочей точки нет: расчет сети за этими пределами не "
                       "выполняется."};
        return out;
    }
    out.status = SolveStatus::Solved;
    out.message = SolvedMessages(it, out, limits, slow);
    if (curve) {
        auto lines = CrossingMessages(*curve, points, out.fanFlow);
        out.message.insert(out.message.begin() + 1, lines.begin(), lines.end());
    }
    return out;
}

}  // namespace kvilon
