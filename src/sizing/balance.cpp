#include "sizing/balance.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

#include "calculation/network.hpp"
#include "calculation/velocity_limits.hpp"
#include "sizing/tree_search.hpp"
#include "support/numbers.hpp"
#include "workspace/duct_sizes.hpp"
#include "workspace/network_model.hpp"

namespace kvilon {

namespace {

constexpr double kNone = -std::numeric_limits<double>::infinity();
// Below a thousandth of a pascal (the calculation's rounding) a path has not moved.
constexpr double kSlack = 1e-6;
// End paths the repair may look at, trials counted as many: tens of milliseconds.
constexpr std::size_t kRepairBudget = 3000000;
// A trial calculation counted against that budget.
constexpr std::size_t kTrialCost = 2000;

// The network model with the end sections in walk order, so that each section's ends are
// one run of them.
struct Tree {
    std::vector<long> parent;         // downstream section; -1 for a root
    std::vector<std::size_t> order;   // each section after the one downstream of it
    std::vector<std::size_t> ends;    // rows
    std::vector<std::size_t> lo, hi;  // ends[lo, hi) lie upstream of a row (or are it)
};

std::optional<Tree> TreeOf(const Table<ShemRecord>& shem) {
    const NetworkModel model(shem);
    const NetworkFaults& faults = model.Faults();
    if (!faults.listedAgain.empty() || !faults.selfListed.empty() || !faults.inLoop.empty())
        return std::nullopt;
    const std::size_t n = shem.rows.size();
    Tree tree;
    tree.parent.resize(n);
    tree.order = model.PreOrder();
    // Ends before a position in the walk, so that a subtree's run is two look-ups.
    std::vector<std::size_t> before(n + 1, 0);
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t row = tree.order[k];
        tree.parent[row] = model.Parent(row);
        const bool end = CarriesImbalance(shem.rows[row]);
        if (end) tree.ends.push_back(row);
        before[k + 1] = before[k] + (end ? 1 : 0);
    }
    tree.lo.resize(n);
    tree.hi.resize(n);
    for (std::size_t row = 0; row < n; ++row) {
        tree.lo[row] = before[model.Position(row)];
        tree.hi[row] = before[model.SubtreeEnd(row)];
    }
    return tree;
}

double Perimeter(const DuctSize& z) {
    return static_cast<double>(DuctSurface(z.d, z.a, z.b, 1));
}

}  // namespace

std::vector<DuctSize> SizeCandidates(const ShemRecord& s, int calcKind) {
    const auto limits = VelocityLimitsOf(EntryOfKind(calcKind));
    std::vector<DuctSize> all;
    if (s.Konfig == kRound)
        for (double d : StandardDiameters()) all.push_back({d, 0, 0});
    else
        for (const RectSize& r : StandardRectSizes(s.Mater)) all.push_back({0, r.a, r.b});
    std::vector<DuctSize> kept;
    double least = std::numeric_limits<double>::infinity();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (Perimeter(*it) < least) {
            least = Perimeter(*it);
            kept.push_back(*it);
        }
    std::reverse(kept.begin(), kept.end());
    std::vector<DuctSize> within;
    bool tooFast = false;
    for (const DuctSize& z : kept) {
        const double v = static_cast<double>(RoundDecimals(2, s.qi / (3600 * z.Area())));
        tooFast |= limits.TooFast(v);
        if (!limits.TooFast(v) && !limits.TooSlow(v)) within.push_back(z);
    }
    if (within.empty() && !kept.empty()) within.push_back(tooFast ? kept.back() : kept.front());
    return within;
}

namespace {

// The candidate a section starts from: its design size, or the nearest larger one.
std::size_t StartIndex(const std::vector<DuctSize>& candidates, const DuctSize& design) {
    for (std::size_t k = 0; k < candidates.size(); ++k)
        if (candidates[k] == design) return k;
    for (std::size_t k = 0; k < candidates.size(); ++k)
        if (candidates[k].Area() >= design.Area()) return k;
    return candidates.size() - 1;
}

// A change of sizes priced by a trial: the new losses of the sections it touches.
struct Step {
    std::size_t row = 0;
    std::size_t from = 0, to = 0;  // candidate indexes
    std::vector<double> delta;     // per Touched(row)
    bool ok = false;
};

class Search {
  public:
    Search(const Tree& tree, const TrialLosses& trials, const Workspace& before)
        : tree_(tree), trials_(trials), rows_(before.scheme.Shem.rows) {
        const std::size_t n = rows_.size();
        candidates_.resize(n);
        x_.assign(n, 0);
        sizes_.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            sizes_[i] = SizeOf(rows_[i]);
            if (!SizeIsFree(rows_[i])) continue;
            candidates_[i] = SizeCandidates(rows_[i], before.state.calcKind);
            if (candidates_[i].empty()) continue;
            x_[i] = StartIndex(candidates_[i], sizes_[i]);
            sizes_[i] = candidates_[i][x_[i]];
        }
    }

    const std::vector<DuctSize>& Sizes() const { return sizes_; }

    // The losses at the current sizes, from a calculation of the whole scheme.
    bool Start() {
        BalanceState state;
        if (!trials_.CalculateAll(sizes_, state)) return false;
        poter_.resize(rows_.size());
        for (std::size_t i = 0; i < rows_.size(); ++i)
            poter_[i] = state.ws.scheme.Shem.rows[i].poter;
        std::vector<double> prefix(rows_.size(), 0);
        for (std::size_t row : tree_.order)
            prefix[row] = poter_[row] + (tree_.parent[row] < 0 ? 0 : prefix[tree_.parent[row]]);
        path_.clear();
        for (std::size_t e : tree_.ends) path_.push_back(prefix[e]);
        return true;
    }

    double WorstPath() const {
        double worst = 0;
        for (double p : path_) worst = std::max(worst, p);
        return worst;
    }

    // With an energy price: larger sizes on the line shared by the paths of the largest
    // loss while the energy they save pays for their metal.
    void Expand(double ductPrice, double pricePerPascal) {
        std::vector<std::optional<Step>> cached(rows_.size());
        for (std::size_t round = 0; round < 64 * rows_.size() + 64; ++round) {
            const double worst = WorstPath();
            std::size_t first = path_.size(), last = 0;
            for (std::size_t e = 0; e < path_.size(); ++e)
                if (path_[e] >= worst - kSlack) {
                    first = std::min(first, e);
                    last = e;
                }
            if (first == path_.size()) return;
            std::vector<std::size_t> shared;
            for (long r = static_cast<long>(tree_.ends[first]); r >= 0; r = tree_.parent[r]) {
                const auto row = static_cast<std::size_t>(r);
                if (tree_.lo[row] <= first && tree_.hi[row] > last && Movable(row, +1))
                    shared.push_back(row);
            }
            std::vector<Step> missing;
            for (std::size_t row : shared)
                if (!cached[row]) missing.push_back({row, x_[row], x_[row] + 1, {}, false});
            Price(missing);
            for (Step& s : missing) cached[s.row] = std::move(s);
            const Step* best = nullptr;
            double bestGain = 0;
            for (std::size_t row : shared) {
                const Step& s = *cached[row];
                if (!s.ok) continue;
                const double metal = ductPrice * (Surface(row, s.to) - Surface(row, x_[row]));
                const double gain = metal + pricePerPascal * (WorstAfter(s) - worst);
                if (gain < bestGain - 1e-9) {
                    bestGain = gain;
                    best = &s;
                }
            }
            if (!best) return;
            const Step step = *best;
            Take(step);
            for (std::size_t row : trials_.Dependents(step.row)) cached[row].reset();
        }
    }

    // Smaller sizes, best metal saved per pascal first, while no path passes `cap`.
    void Condense(double cap) {
        struct Entry {
            double ratio;
            std::size_t row;
            unsigned version;
            bool operator<(const Entry& o) const { return ratio < o.ratio; }
        };
        std::priority_queue<Entry> queue;
        std::vector<unsigned> version(rows_.size(), 0);
        std::vector<Step> pending(rows_.size());
        auto offer = [&](const std::vector<std::size_t>& rows) {
            std::vector<Step> steps;
            for (std::size_t row : rows) {
                ++version[row];
                if (Movable(row, -1)) steps.push_back({row, x_[row], x_[row] - 1, {}, false});
            }
            Price(steps);
            for (Step& s : steps) {
                if (!s.ok) continue;
                const Reach reach = ReachOf(s);
                if (reach.worst > cap + kSlack) continue;
                const double saved = Surface(s.row, x_[s.row]) - Surface(s.row, s.to);
                queue.push({saved / std::max(reach.rise, kSlack), s.row, version[s.row]});
                pending[s.row] = std::move(s);
            }
        };
        std::vector<std::size_t> all(rows_.size());
        for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
        offer(all);
        while (!queue.empty()) {
            const Entry top = queue.top();
            queue.pop();
            if (top.version != version[top.row]) continue;
            const Step& s = pending[top.row];
            if (ReachOf(s).worst > cap + kSlack) continue;
            Take(s);
            offer(trials_.Dependents(top.row));
        }
    }

    // The end sections still beyond the tolerance, taken one exchange at a time: a section
    // one size smaller, one larger, or both at once on sections that do not read each
    // other's sizes (loss moved onto a short path, or the main line eased), the fewest ends
    // beyond and then the least metal first, no path above `cap`. `budget` bounds the end
    // paths looked at, so that a large network stops in time.
    void Repair(double cap, double tolerance, std::size_t budget) {
        while (budget > 0) {
            const Effect now = EffectOf(nullptr, nullptr, tolerance);
            if (now.beyond == 0) return;
            std::vector<std::size_t> rows = LineTo(Longest());
            for (std::size_t e = 0; e < path_.size(); ++e)
                if (Beyond(e, now.worst, poter_[tree_.ends[e]], path_[e], tolerance))
                    for (std::size_t r : LineTo(e))
                        if (std::find(rows.begin(), rows.end(), r) == rows.end()) rows.push_back(r);
            std::vector<Step> shrink, grow;
            for (std::size_t r : rows) {
                if (Movable(r, -1)) shrink.push_back({r, x_[r], x_[r] - 1, {}, false});
                if (Movable(r, +1)) grow.push_back({r, x_[r], x_[r] + 1, {}, false});
            }
            Price(shrink);
            Price(grow);
            const std::size_t priced = kTrialCost * (shrink.size() + grow.size());
            budget = budget > priced ? budget - priced : 0;
            std::optional<Step> bestA, bestB;
            int bestBeyond = now.beyond;
            double bestMetal = 0;
            // `b` priced with `a` taken when their sizes meet in a local resistance.
            auto consider = [&](const Step& a, const Step* b) {
                if (!a.ok || (b && !b->ok)) return;
                std::optional<Step> second;
                if (b) second = *b;
                if (b && Reads(a.row, b->row)) {
                    budget = budget > kTrialCost ? budget - kTrialCost : 0;
                    Take(a);
                    std::vector<Step> again{{b->row, x_[b->row], b->to, {}, false}};
                    Price(again);
                    Take(a, -1);
                    if (!again[0].ok) return;
                    second = std::move(again[0]);
                }
                budget = budget > path_.size() ? budget - path_.size() : 0;
                const Effect after = EffectOf(a, second ? &*second : nullptr, tolerance);
                if (after.worst > cap + kSlack) return;
                double metal = Surface(a.row, a.to) - Surface(a.row, x_[a.row]);
                if (b) metal += Surface(b->row, b->to) - Surface(b->row, x_[b->row]);
                if (after.beyond < bestBeyond ||
                    (after.beyond == bestBeyond && bestA && metal < bestMetal)) {
                    bestBeyond = after.beyond;
                    bestMetal = metal;
                    bestA = a;
                    bestB = std::move(second);
                }
            };
            for (const Step& a : shrink) consider(a, nullptr);
            for (const Step& a : grow) consider(a, nullptr);
            for (const Step& a : shrink)
                for (const Step& b : grow)
                    if (budget > 0 && a.row != b.row) consider(a, &b);
            if (!bestA) return;
            Take(*bestA);
            if (bestB) Take(*bestB);
        }
    }

  private:
    struct Effect {
        double worst = 0;  // the largest path
        int beyond = 0;    // ends beyond the tolerance
    };

    // Whether the loss of a section touched by one row reads the size of the other.
    bool Reads(std::size_t a, std::size_t b) const {
        const auto& d = trials_.Dependents(a);
        return std::find(d.begin(), d.end(), b) != d.end();
    }

    // The end (walk position) of the largest path.
    std::size_t Longest() const {
        return static_cast<std::size_t>(std::max_element(path_.begin(), path_.end()) -
                                        path_.begin());
    }

    // The sections from the end at walk position e to its root.
    std::vector<std::size_t> LineTo(std::size_t e) const {
        std::vector<std::size_t> line;
        for (long r = static_cast<long>(tree_.ends[e]); r >= 0; r = tree_.parent[r])
            line.push_back(static_cast<std::size_t>(r));
        return line;
    }

    // An end's excess head over its start head, in per cent, against the tolerance.
    static bool Beyond(std::size_t, double worst, double own, double path, double tolerance) {
        const double napor = worst - path, napor1 = napor + own;
        return napor1 > 0 && napor / napor1 * 100 > tolerance;
    }

    double OwnAfter(std::size_t row, const Step* a, const Step* b) const {
        double own = poter_[row];
        for (const Step* s : {a, b}) {
            if (!s) continue;
            const auto& touched = trials_.Touched(s->row);
            for (std::size_t j = 0; j < touched.size(); ++j)
                if (touched[j] == row) own += s->delta[j];
        }
        return own;
    }

    // The largest path and the ends beyond the tolerance after one or two steps.
    Effect EffectOf(const Step& a, const Step* b, double tolerance) const {
        return EffectOf(&a, b, tolerance);
    }
    Effect EffectOf(const Step* a, const Step* b, double tolerance) const {
        std::vector<double> after(path_);
        for (const Step* s : {a, b}) {
            if (!s) continue;
            const auto [from, to] = Span(*s);
            for (std::size_t e = from; e < to; ++e) after[e] += AddedTo(*s, e);
        }
        Effect effect;
        for (double p : after) effect.worst = std::max(effect.worst, p);
        for (std::size_t e = 0; e < after.size(); ++e)
            if (Beyond(e, effect.worst, OwnAfter(tree_.ends[e], a, b), after[e], tolerance))
                ++effect.beyond;
        return effect;
    }

    struct Reach {
        double worst = kNone;  // the largest path the step reaches, after it
        double rise = 0;       // the most it adds to one path
    };

    bool Movable(std::size_t row, int by) const {
        if (candidates_[row].empty()) return false;
        return by < 0 ? x_[row] > 0 : x_[row] + 1 < candidates_[row].size();
    }

    double Surface(std::size_t row, std::size_t k) const {
        const DuctSize& z = candidates_[row][k];
        return static_cast<double>(DuctSurface(z.d, z.a, z.b, rows_[row].L_uch));
    }

    void Price(std::vector<Step>& steps) const {
        if (steps.empty()) return;
        std::vector<Trial> list;
        for (const Step& s : steps) list.push_back({s.row, candidates_[s.row][s.to]});
        const auto results = trials_.Evaluate(list, sizes_);
        for (std::size_t k = 0; k < steps.size(); ++k) {
            Step& s = steps[k];
            s.ok = results[k].ok;
            const auto& touched = trials_.Touched(s.row);
            for (std::size_t j = 0; j < touched.size(); ++j)
                s.delta.push_back(results[k].poter[j] - poter_[touched[j]]);
        }
    }

    // What the step adds to the path of end e (walk position).
    double AddedTo(const Step& s, std::size_t e) const {
        const auto& touched = trials_.Touched(s.row);
        double add = 0;
        for (std::size_t j = 0; j < touched.size(); ++j)
            if (tree_.lo[touched[j]] <= e && e < tree_.hi[touched[j]]) add += s.delta[j];
        return add;
    }

    std::pair<std::size_t, std::size_t> Span(const Step& s) const {
        std::size_t from = path_.size(), to = 0;
        for (std::size_t row : trials_.Touched(s.row)) {
            if (tree_.lo[row] >= tree_.hi[row]) continue;
            from = std::min(from, tree_.lo[row]);
            to = std::max(to, tree_.hi[row]);
        }
        return {from, to};
    }

    Reach ReachOf(const Step& s) const {
        Reach reach;
        const auto [from, to] = Span(s);
        for (std::size_t e = from; e < to; ++e) {
            const double add = AddedTo(s, e);
            reach.worst = std::max(reach.worst, path_[e] + add);
            reach.rise = std::max(reach.rise, add);
        }
        return reach;
    }

    double WorstAfter(const Step& s) const {
        double worst = 0;
        for (std::size_t e = 0; e < path_.size(); ++e)
            worst = std::max(worst, path_[e] + AddedTo(s, e));
        return worst;
    }

    // The step taken (or with `sign` -1 taken back, the size it came from being one away).
    void Take(const Step& s, int sign = 1) {
        const auto [from, to] = Span(s);
        for (std::size_t e = from; e < to; ++e) path_[e] += sign * AddedTo(s, e);
        const auto& touched = trials_.Touched(s.row);
        for (std::size_t j = 0; j < touched.size(); ++j) poter_[touched[j]] += sign * s.delta[j];
        x_[s.row] = sign > 0 ? s.to : s.from;
        sizes_[s.row] = candidates_[s.row][x_[s.row]];
    }

    const Tree& tree_;
    const TrialLosses& trials_;
    const std::vector<ShemRecord>& rows_;
    std::vector<std::vector<DuctSize>> candidates_;
    std::vector<std::size_t> x_;
    std::vector<DuctSize> sizes_;
    std::vector<double> poter_;
    std::vector<double> path_;  // per end, in walk order
};

double PathMax(const Tree& tree, const Table<ShemRecord>& shem) {
    std::vector<double> prefix(shem.rows.size(), 0);
    double worst = 0;
    for (std::size_t row : tree.order) {
        prefix[row] = shem.rows[row].poter + (tree.parent[row] < 0 ? 0 : prefix[tree.parent[row]]);
        worst = std::max(worst, prefix[row]);
    }
    return worst;
}

BalancePlan Invalid(BalancePlan plan, std::string message) {
    plan.status = BalancePlan::Status::Invalid;
    plan.message = std::move(message);
    return plan;
}

// Networks up to this many sections also get the greedy exchanges as a first bound, and the
// exact search is repeated from its own result while the sizes move.
constexpr std::size_t kGreedyLimit = 1500;
// Summaries kept per section and size, shared out over the sections: exact on small
// networks, a fixed amount of work on large ones.
constexpr std::size_t kSummaryWork = 60000;
// Standard sizes looked at below and above the velocity design's; one above on the networks
// past kGreedyLimit, where the trials are most of the work.
constexpr std::size_t kStepsDown = 3, kStepsUp = 2, kStepsUpLarge = 1;
// The trials of one calculation run; a refused run costs only its own sizes.
constexpr std::size_t kTrialBatch = 4096;

struct Goal {
    double tolerance = 10;
    double cap = 0;
    double metalPrice = 1;  // per m2; 1 without a price: the surface itself
    double pricePerPascal = 0;
};

// Sizes checked by the calculation itself.
struct Candidate {
    std::vector<DuctSize> sizes;
    BalanceState state;
    int devices = 0;
    double worst = 0;  // the largest path, Pa
    double value = 0;  // the metal (priced: with the fan energy over the years)
};

std::optional<Candidate> Checked(const Tree& tree, const TrialLosses& trials,
                                 std::vector<DuctSize> sizes, const Goal& goal) {
    Candidate c;
    if (!trials.CalculateAll(sizes, c.state)) return std::nullopt;
    c.sizes = std::move(sizes);
    const auto& rows = c.state.ws.scheme.Shem;
    c.worst = PathMax(tree, rows);
    double surface = 0;
    for (const ShemRecord& s : rows.rows) {
        const DuctSize z = SizeOf(s);
        surface += static_cast<double>(DuctSurface(z.d, z.a, z.b, s.L_uch));
    }
    c.value = goal.metalPrice * surface + goal.pricePerPascal * c.worst;
    for (const auto& imbalance : EndImbalances(rows))
        if (imbalance && *imbalance > goal.tolerance) ++c.devices;
    return c;
}

// Fewer devices, then less metal (or cost); never above the fan pressure allowed.
bool Better(const Candidate& a, const Candidate& b, double cap) {
    if (a.worst > cap + kSlack) return false;
    if (b.worst > cap + kSlack) return true;
    if (a.devices != b.devices) return a.devices < b.devices;
    return a.value < b.value - 1e-9 * std::max(1.0, std::abs(b.value));
}

// The greedy phases: expansion when priced, condensing, repair, condensing again.
std::vector<DuctSize> Greedy(const Tree& tree, const TrialLosses& trials, const Workspace& ws,
                             const Goal& goal) {
    Search search(tree, trials, ws);
    if (!search.Start()) return search.Sizes();
    double cap = goal.cap;
    if (goal.pricePerPascal > 0) {
        search.Expand(goal.metalPrice, goal.pricePerPascal);
        cap = search.WorstPath();
    }
    search.Condense(cap);
    search.Repair(cap, goal.tolerance, kRepairBudget);
    search.Condense(search.WorstPath());
    return search.Sizes();
}

// The exact search over each section's window of sizes around the velocity design's.
class ExactSearch {
  public:
    ExactSearch(const Tree& tree, const TrialLosses& trials, const Workspace& design,
                const Goal& goal)
        : tree_(tree), trials_(trials), rows_(design.scheme.Shem.rows), goal_(goal) {
        const std::size_t n = rows_.size();
        window_.resize(n);
        start_.assign(n, 0);
        children_.resize(n);
        position_.assign(n, 0);
        for (std::size_t i = 0; i < n; ++i) {
            if (tree_.parent[i] >= 0) {
                auto& siblings = children_[static_cast<std::size_t>(tree_.parent[i])];
                position_[i] = siblings.size();
                siblings.push_back(i);
            }
            const auto all = SizeIsFree(rows_[i]) ? SizeCandidates(rows_[i], design.state.calcKind)
                                                  : std::vector<DuctSize>{};
            if (all.empty()) {
                window_[i].push_back(SizeOf(rows_[i]));
                continue;
            }
            const std::size_t k = StartIndex(all, SizeOf(rows_[i]));
            const std::size_t from = k > kStepsDown ? k - kStepsDown : 0;
            const std::size_t up = n <= kGreedyLimit ? kStepsUp : kStepsUpLarge;
            const std::size_t to = std::min(all.size(), k + up + 1);
            window_[i].assign(all.begin() + static_cast<long>(from),
                              all.begin() + static_cast<long>(to));
            start_[i] = k - from;
        }
    }

    // The velocity design's sizes, as the window has them.
    std::optional<Candidate> Start() const {
        return Checked(tree_, trials_, SizesAt(start_), goal_);
    }

    void SetCap(double cap) { goal_.cap = cap; }
    const Goal& Target() const { return goal_; }

    void Consider(std::vector<DuctSize> sizes, std::optional<Candidate>& best) const {
        auto c = Checked(tree_, trials_, std::move(sizes), goal_);
        if (c && (!best || Better(*c, *best, goal_.cap))) best = std::move(c);
    }

    // Rounds of the exact search from the velocity design's sizes, each next one from the
    // sizes the one before chose, its effects priced anew there; the best checked choice
    // (the start among them) is kept.
    void Improve(const Candidate& start, std::optional<Candidate>& best, int rounds) const {
        if (!best || Better(start, *best, goal_.cap)) best = start;
        std::vector<std::size_t> current = start_;
        std::optional<Candidate> next;
        const Candidate* at = &start;
        for (int round = 0; round < rounds; ++round) {
            const TreeChoice choice = ChooseOnTree(Model(*at, current), Settings());
            if (!choice.found || choice.option == current) return;
            current = choice.option;
            next = Checked(tree_, trials_, SizesAt(current), goal_);
            if (!next) return;
            if (Better(*next, *best, goal_.cap)) best = next;
            at = &*next;
        }
    }

  private:
    std::vector<DuctSize> SizesAt(const std::vector<std::size_t>& option) const {
        std::vector<DuctSize> sizes(rows_.size());
        for (std::size_t i = 0; i < sizes.size(); ++i) sizes[i] = window_[i][option[i]];
        return sizes;
    }

    TreeChoiceGoal Settings() const {
        TreeChoiceGoal g;
        // A hair inside the tolerance: the calculation rounds the heads to a thousandth.
        g.tolerance = std::max(0.0, goal_.tolerance - 0.005);
        g.cap = goal_.cap;
        g.pricePerPascal = goal_.pricePerPascal;
        g.keep =
            std::clamp<std::size_t>(kSummaryWork / std::max<std::size_t>(rows_.size(), 1), 3, 256);
        return g;
    }

    // The sections as the tree search sees them: losses at the current sizes and what each
    // other size in the window changes, priced by trials of the calculation.
    std::vector<TreeChoiceSection> Model(const Candidate& at,
                                         const std::vector<std::size_t>& current) const {
        const std::size_t n = rows_.size();
        std::vector<TreeChoiceSection> model(n);
        const auto& done = at.state.ws.scheme.Shem.rows;
        for (std::size_t i = 0; i < n; ++i) {
            TreeChoiceSection& m = model[i];
            m.parent = tree_.parent[i];
            m.children = children_[i];
            m.end = CarriesImbalance(rows_[i]);
            m.base = done[i].poter;
            const std::size_t options = window_[i].size();
            m.own.assign(options, 0);
            m.toParent.assign(options, 0);
            m.fromParent.assign(m.parent < 0 ? 1 : window_[m.parent].size(), 0);
            for (std::size_t k = 0; k < options; ++k) {
                const DuctSize& z = window_[i][k];
                m.cost.push_back(goal_.metalPrice *
                                 static_cast<double>(DuctSurface(z.d, z.a, z.b, rows_[i].L_uch)));
            }
        }
        std::vector<Trial> list;
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t k = 0; k < window_[i].size(); ++k)
                if (k != current[i]) list.push_back({i, window_[i][k]});
        const std::vector<DuctSize> sizes = SizesAt(current);
        for (std::size_t from = 0; from < list.size(); from += kTrialBatch) {
            const std::vector<Trial> batch(
                list.begin() + static_cast<long>(from),
                list.begin() + static_cast<long>(std::min(list.size(), from + kTrialBatch)));
            const auto results = trials_.Evaluate(batch, sizes);
            for (std::size_t t = 0; t < batch.size(); ++t)
                Record(model, batch[t], results[t], done);
        }
        return model;
    }

    // What one trial tells: the change of each loss its size reaches, by kinship.
    void Record(std::vector<TreeChoiceSection>& model, const Trial& trial,
                const TrialResult& result, const std::vector<ShemRecord>& done) const {
        const std::size_t i = trial.row;
        const auto k = static_cast<std::size_t>(
            std::find(window_[i].begin(), window_[i].end(), trial.size) - window_[i].begin());
        if (!result.ok) {
            model[i].own[k] = 1e12;  // the calculation refused it: never chosen
            return;
        }
        const auto& touched = trials_.Touched(i);
        const long parent = tree_.parent[i];
        for (std::size_t j = 0; j < touched.size(); ++j) {
            const std::size_t t = touched[j];
            const double delta = result.poter[j] - done[t].poter;
            if (t == i) {
                model[i].own[k] = delta;
            } else if (static_cast<long>(t) == parent) {
                model[i].toParent[k] = delta;
            } else if (tree_.parent[t] == static_cast<long>(i)) {
                model[t].fromParent[k] = delta;
            } else if (parent >= 0 && tree_.parent[t] == parent && delta != 0) {
                auto& from = model[t].fromSibling;
                from.resize(children_[static_cast<std::size_t>(parent)].size());
                auto& byOption = from[position_[i]];
                byOption.resize(window_[i].size(), 0);
                byOption[k] = delta;
            }
        }
    }

    const Tree& tree_;
    const TrialLosses& trials_;
    const std::vector<ShemRecord>& rows_;
    Goal goal_;
    std::vector<std::vector<DuctSize>> window_;
    std::vector<std::size_t> start_;
    std::vector<std::vector<std::size_t>> children_;
    std::vector<std::size_t> position_;  // among the parent's children
};

}  // namespace

std::vector<std::optional<double>> EndImbalances(const Table<ShemRecord>& shem) {
    std::vector<std::optional<double>> imbalance(shem.rows.size());
    for (std::size_t i = 0; i < shem.rows.size(); ++i) {
        const ShemRecord& s = shem.rows[i];
        if (CarriesImbalance(s)) imbalance[i] = s.napor1 == 0 ? 0 : s.napor / s.napor1 * 100;
    }
    return imbalance;
}

BalanceTotals TotalsOf(const BalanceState& state, const BalanceOptions& options) {
    BalanceTotals t;
    for (const ShemRecord& s : state.ws.scheme.Shem.rows) {
        const DuctSize z = SizeOf(s);
        t.surface += static_cast<double>(DuctSurface(z.d, z.a, z.b, s.L_uch));
    }
    t.poter = static_cast<double>(state.values.Poter);
    for (const auto& imbalance : EndImbalances(state.ws.scheme.Shem))
        if (imbalance && *imbalance > options.tolerance) ++t.devices;
    if (const auto& e = options.energy; e && e->efficiency > 0) {
        t.energy = t.poter * static_cast<double>(state.values.q_obsh) / 3600 / e->efficiency /
                   1000 * e->hours;
        t.metalCost = t.surface * options.ductPrice;
        t.energyCost = t.energy * e->price * e->years;
    }
    return t;
}

std::string SizeText(const ShemRecord& s) {
    const DuctSize z = SizeOf(s);
    return z.Round() ? FormatFloatGeneral(z.d)
                     : FormatFloatGeneral(z.a) + "x" + FormatFloatGeneral(z.b);
}

BalancePlan PlanBalance(const Workspace& ws, const BalanceOptions& options) {
    BalancePlan plan;
    if (!IsDesignKind(ws.state.calcKind))
        return Invalid(std::move(plan),
                       "увязка подбором сечений выполняется только для расчета нового воздуховода");
    if (std::none_of(ws.scheme.Shem.rows.begin(), ws.scheme.Shem.rows.end(), SizeIsFree))
        return Invalid(std::move(plan),
                       "размеры всех участков заданы пользователем: подбирать нечего");
    plan.before.ws.scheme = ws.scheme;
    plan.before.ws.state = ws.state;
    plan.before.ws.extras = ws.extras;
    plan.refusal = CalculateQuietly(plan.before);
    if (plan.refusal.status != CalcOutcome::Calculated)
        return Invalid(std::move(plan), "расчет схемы не выполнен");
    const Table<ShemRecord>& shem = plan.before.ws.scheme.Shem;
    const auto tree = TreeOf(shem);
    if (!tree)
        return Invalid(std::move(plan),
                       "сеть не является деревом: участок назван в списках нескольких участков");

    const TrialLosses trials(plan.before.ws);
    Goal goal;
    goal.tolerance = options.tolerance;
    if (const auto& e = options.energy; e && e->efficiency > 0) {
        const double flow = static_cast<double>(plan.before.values.q_obsh) / 3600;  // m3/s
        goal.metalPrice = options.ductPrice;
        goal.pricePerPascal = e->price * e->hours * e->years * flow / e->efficiency / 1000;
    }
    ExactSearch exact(*tree, trials, plan.before.ws, goal);
    const std::optional<Candidate> start = exact.Start();
    if (!start) return Invalid(std::move(plan), "расчет схемы не выполнен");
    exact.SetCap(std::max(PathMax(*tree, shem), start->worst));
    std::optional<Candidate> best;
    const bool small = shem.rows.size() <= kGreedyLimit;
    // The greedy exchanges first: the exact search is then never worse than they are.
    if (small) exact.Consider(Greedy(*tree, trials, plan.before.ws, exact.Target()), best);
    exact.Improve(*start, best, small ? 3 : 1);
    plan.sizes = std::move(best->sizes);
    plan.after = std::move(best->state);
    const auto imbalance = EndImbalances(plan.after.ws.scheme.Shem);
    for (std::size_t i = 0; i < imbalance.size(); ++i)
        if (imbalance[i] && *imbalance[i] > options.tolerance) plan.beyondTolerance.push_back(i);
    plan.status = plan.beyondTolerance.empty() ? BalancePlan::Status::Balanced
                                               : BalancePlan::Status::DevicesNeeded;
    return plan;
}

}  // namespace kvilon
