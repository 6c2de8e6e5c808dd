#include "sizing/tree_search.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace kvilon {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// Below a millionth of a pascal two heads are the same.
constexpr double kSame = 1e-6;
// Siblings whose sizes reach each other's losses are chosen together up to this many
// combinations; beyond it each is chosen with the others at their base sizes.
constexpr std::size_t kJointLimit = 64;

// A subtree's summary at one option of its first section: the largest loss from the
// section's start to an end (without the section's own loss), the least head its balanced
// ends accept, the metal and the ends given to devices.
struct Summary {
    double hi = -kInf, lo = kInf, cost = 0;
    int devices = 0;
    std::uint32_t link = 0;  // the picks of the section's children, or of the partial chain
};

// What was chosen for one child: its option, its summary and whether it is left to a device.
struct Pick {
    std::uint32_t summary = 0;
    std::uint32_t option = 0;
    bool device = false;
};

struct Link {
    std::uint32_t prev = 0;  // 0: the start of the chain
    Pick pick;
};

class Search {
  public:
    Search(const std::vector<TreeChoiceSection>& sections, const TreeChoiceGoal& goal)
        : s_(sections), goal_(goal), tau_(goal.tolerance / std::max(100 - goal.tolerance, 1e-9)) {
        offset_.resize(s_.size() + 1, 0);
        for (std::size_t i = 0; i < s_.size(); ++i) offset_[i + 1] = offset_[i] + s_[i].cost.size();
        from_.assign(offset_.back(), 0);
        to_.assign(offset_.back(), 0);
    }

    TreeChoice Run() {
        std::vector<std::size_t> roots, order;
        for (std::size_t i = 0; i < s_.size(); ++i)
            if (s_[i].parent < 0) roots.push_back(i);
        // Children before their parent: the reverse of a walk from the roots.
        std::vector<std::size_t> stack(roots.rbegin(), roots.rend());
        while (!stack.empty()) {
            const std::size_t c = stack.back();
            stack.pop_back();
            order.push_back(c);
            for (std::size_t j : s_[c].children) stack.push_back(j);
        }
        TreeChoice choice;
        if (order.size() != s_.size()) return choice;
        for (auto it = order.rbegin(); it != order.rend(); ++it) Solve(*it);

        // The fan as one more junction, joining the roots with no loss of its own.
        std::vector<Summary> top = Junction(roots, nullptr, 0);
        const Summary* best = nullptr;
        double bestValue = kInf;
        for (const Summary& t : top) {
            if (t.hi > goal_.cap + kSame) continue;
            const double value = t.cost + goal_.pricePerPascal * std::max(t.hi, 0.0);
            if (!best || t.devices < best->devices ||
                (t.devices == best->devices && value < bestValue)) {
                best = &t;
                bestValue = value;
            }
        }
        if (!best) return choice;
        choice.found = true;
        choice.devices = best->devices;
        choice.cost = best->cost;
        choice.worst = best->hi;
        choice.option.assign(s_.size(), 0);
        struct Open {
            std::size_t section;
            std::uint32_t option, summary;
        };
        std::vector<Open> open;
        for (std::size_t r = 0; r < roots.size(); ++r) {
            const Pick& p = picks_[best->link + r];
            open.push_back({roots[r], p.option, p.summary});
        }
        while (!open.empty()) {
            const Open o = open.back();
            open.pop_back();
            choice.option[o.section] = o.option;
            const Summary& sum = summaries_[o.summary];
            const auto& children = s_[o.section].children;
            for (std::size_t c = 0; c < children.size(); ++c) {
                const Pick& p = picks_[sum.link + c];
                open.push_back({children[c], p.option, p.summary});
            }
        }
        return choice;
    }

  private:
    void Solve(std::size_t c) {
        const TreeChoiceSection& sec = s_[c];
        for (std::size_t k = 0; k < sec.cost.size(); ++k) {
            std::vector<Summary> done;
            if (sec.children.empty()) {
                Summary leaf{0, kInf, 0, 0, 0};
                done.push_back(leaf);
            } else {
                done = Junction(sec.children, &sec, k);
            }
            from_[offset_[c] + k] = static_cast<std::uint32_t>(summaries_.size());
            for (Summary& d : done) {
                d.cost += sec.cost[k];
                summaries_.push_back(d);
            }
            to_[offset_[c] + k] = static_cast<std::uint32_t>(summaries_.size());
        }
    }

    // The summaries of a section at option k (null: the fan) over its children; their links
    // point at the picks of every child, in the children's order.
    std::vector<Summary> Junction(const std::vector<std::size_t>& children,
                                  const TreeChoiceSection* parent, std::size_t k) {
        links_.assign(1, Link{});
        bool coupled = false;
        std::size_t combinations = 1;
        for (std::size_t j : children) {
            coupled = coupled || !s_[j].fromSibling.empty();
            combinations *= s_[j].cost.size();
            if (combinations > kJointLimit) break;
        }
        std::vector<Summary> pool;
        if (coupled && children.size() > 1 && combinations <= kJointLimit) {
            std::vector<std::size_t> tuple(children.size(), 0);
            for (;;) {
                std::vector<Summary> acc{Summary{}};
                for (std::size_t c = 0; c < children.size(); ++c)
                    acc = Merge(acc, children, c, parent, k, &tuple);
                pool.insert(pool.end(), acc.begin(), acc.end());
                std::size_t c = 0;
                for (; c < tuple.size(); ++c) {
                    if (++tuple[c] < s_[children[c]].cost.size()) break;
                    tuple[c] = 0;
                }
                if (c == tuple.size()) break;
            }
            Prune(pool);
        } else {
            pool.assign(1, Summary{});
            for (std::size_t c = 0; c < children.size(); ++c)
                pool = Merge(pool, children, c, parent, k, nullptr);
        }
        // The chains of picks become one run per summary.
        for (Summary& p : pool) {
            const auto first = static_cast<std::uint32_t>(picks_.size());
            picks_.resize(picks_.size() + children.size());
            std::uint32_t at = p.link;
            for (std::size_t c = children.size(); c-- > 0;) {
                picks_[first + c] = links_[at].pick;
                at = links_[at].prev;
            }
            p.link = first;
        }
        return pool;
    }

    // `acc` joined with child number c of the junction: at its option from `tuple`, or at
    // each of its options.
    std::vector<Summary> Merge(const std::vector<Summary>& acc,
                               const std::vector<std::size_t>& children, std::size_t c,
                               const TreeChoiceSection* parent, std::size_t k,
                               const std::vector<std::size_t>* tuple) {
        const std::size_t j = children[c];
        const TreeChoiceSection& child = s_[j];
        std::vector<Summary> next;
        const std::size_t first = tuple ? (*tuple)[c] : 0;
        const std::size_t last = tuple ? first + 1 : child.cost.size();
        for (std::size_t kj = first; kj < last; ++kj) {
            double loss = child.base + child.own[kj];
            if (parent) loss += child.fromParent[k];
            if (tuple)
                for (std::size_t s = 0; s < child.fromSibling.size(); ++s)
                    if (s != c && !child.fromSibling[s].empty())
                        loss += child.fromSibling[s][(*tuple)[s]];
            const double lift = parent ? child.toParent[kj] : 0;
            for (std::uint32_t t = from_[offset_[j] + kj]; t < to_[offset_[j] + kj]; ++t) {
                const Summary& sub = summaries_[t];
                for (int device = 0; device < (child.end ? 2 : 1); ++device) {
                    double hi = sub.hi + loss, lo = sub.lo + loss;
                    if (child.end) lo = device ? kInf : loss * (1 + tau_);
                    for (const Summary& a : acc) {
                        Summary m;
                        m.hi = std::max(a.hi, hi) + lift;
                        m.lo = std::min(a.lo, lo) + lift;
                        if (m.lo < m.hi - kSame * 1e-3) continue;  // a balanced end overrun
                        m.cost = a.cost + sub.cost;
                        m.devices = a.devices + sub.devices + device;
                        m.link = static_cast<std::uint32_t>(links_.size());
                        links_.push_back(
                            {a.link, {t, static_cast<std::uint32_t>(kj), device != 0}});
                        next.push_back(m);
                    }
                }
            }
        }
        Prune(next);
        return next;
    }

    // The summaries no other beats; at most `keep`, the cheapest of near ones kept.
    void Prune(std::vector<Summary>& v) const {
        std::sort(v.begin(), v.end(), [](const Summary& a, const Summary& b) {
            return a.devices != b.devices ? a.devices < b.devices : a.cost < b.cost;
        });
        std::vector<Summary> kept;
        for (const Summary& p : v) {
            bool beaten = false;
            for (const Summary& q : kept)
                if (q.devices <= p.devices && q.cost <= p.cost + 1e-12 && q.hi <= p.hi + kSame &&
                    q.lo >= p.lo - kSame) {
                    beaten = true;
                    break;
                }
            if (!beaten) kept.push_back(p);
        }
        for (double step = std::max(goal_.cap, 1.0) * 1e-3; kept.size() > goal_.keep; step *= 2) {
            std::vector<Summary> thin;
            for (const Summary& p : kept) {
                bool near = false;
                for (const Summary& q : thin)
                    if (q.devices == p.devices && std::abs(q.hi - p.hi) < step &&
                        (q.lo == p.lo || std::abs((q.lo - q.hi) - (p.lo - p.hi)) < step)) {
                        near = true;
                        break;
                    }
                if (!near) thin.push_back(p);
            }
            kept.swap(thin);
            if (step > 1e12) {
                kept.resize(goal_.keep);
                break;
            }
        }
        v.swap(kept);
    }

    const std::vector<TreeChoiceSection>& s_;
    const TreeChoiceGoal& goal_;
    const double tau_;
    std::vector<std::size_t> offset_;       // the first option of each section
    std::vector<std::uint32_t> from_, to_;  // summaries of each section's option
    std::vector<Summary> summaries_;
    std::vector<Pick> picks_;
    std::vector<Link> links_;  // the chains of one junction, rebuilt per junction
};

}  // namespace

TreeChoice ChooseOnTree(const std::vector<TreeChoiceSection>& sections,
                        const TreeChoiceGoal& goal) {
    return Search(sections, goal).Run();
}

}  // namespace kvilon
