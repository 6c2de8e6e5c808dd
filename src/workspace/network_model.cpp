/*
 * Builds, once from the section table, an index from section number to row and a tree. In the tree
 * a row's parent is the row that lists it among its predecessors, so a row's children are its
 * predecessors and the roots are rows that nobody lists. A depth-first pass then numbers the rows
 * in pre-order, records each row's depth and each subtree's range in that order and in the leaf
 * list. Problems met on the way are collected in faults_ instead of stopping the build. The
 * lookups and paths only read these arrays.
 */
#include "workspace/network_model.hpp"

#include <algorithm>

#include "workspace/predecessors.hpp"

namespace kvilon {

NetworkModel::NetworkModel(const Table<ShemRecord>& shem) {
    const auto& rows = shem.rows;
    const std::size_t n = rows.size();

    byNumber_.reserve(n);
    for (std::size_t i = 0; i < n; ++i) byNumber_.emplace_back(rows[i].N_uch, i);
    // The sort is stable, so among rows sharing a number the lowest row comes first and is the one
    // kept. For example, numbers 5, 3, 5 in rows 0 to 2 keep (3, 1) and (5, 0) and report 5 once.
    std::stable_sort(byNumber_.begin(), byNumber_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::pair<std::int32_t, std::size_t>> firsts;
    firsts.reserve(n);
    for (std::size_t k = 0; k < byNumber_.size(); ++k) {
        if (k > 0 && byNumber_[k].first == byNumber_[k - 1].first) {
            if (faults_.repeatedNumbers.empty() ||
                faults_.repeatedNumbers.back() != byNumber_[k].first)
                faults_.repeatedNumbers.push_back(byNumber_[k].first);
            continue;
        }
        firsts.push_back(byNumber_[k]);
    }
    byNumber_ = std::move(firsts);

    // Links, counted first so that the children are one flat array.
    parent_.assign(n, kNone);
    std::vector<std::vector<std::size_t>> up(n);
    for (std::size_t i = 0; i < n; ++i)
        for (std::int32_t p : ParsePredecessors(rows[i].N_pred)) {
            const long t = RowOf(p);
            if (t < 0) {
                faults_.unknown.push_back({i, p});
                continue;
            }
            const auto row = static_cast<std::size_t>(t);
            if (row == i) {
                if (faults_.selfListed.empty() || faults_.selfListed.back() != i)
                    faults_.selfListed.push_back(i);
                continue;
            }
            if (parent_[row] == static_cast<long>(i)) continue;  // twice in one list
            // The first row to list a predecessor becomes its parent; any later lister is reported
            // along with the parent that was kept.
            if (parent_[row] != kNone) {
                faults_.listedAgain.push_back({row, static_cast<std::size_t>(parent_[row]), i});
                continue;
            }
            parent_[row] = static_cast<long>(i);
            up[i].push_back(row);
        }
    childStart_.assign(n + 1, 0);
    // The children of row i are children_[childStart_[i]] up to childStart_[i + 1], in the order
    // they were listed.
    for (std::size_t i = 0; i < n; ++i) childStart_[i + 1] = childStart_[i] + up[i].size();
    children_.reserve(childStart_[n]);
    for (auto& c : up) children_.insert(children_.end(), c.begin(), c.end());

    for (std::size_t i = 0; i < n; ++i)
        if (parent_[i] == kNone) roots_.push_back(i);

    // Depth first without recursion: a row's subtree closes when it comes off the stack again.
    position_.assign(n, kOutside);
    subtreeEnd_.assign(n, kOutside);
    depth_.assign(n, 0);
    leafFrom_.assign(n, 0);
    leafTo_.assign(n, 0);
    order_.reserve(n);
    std::vector<std::pair<std::size_t, bool>> stack;
    // Roots, and below them children, are pushed in reverse so that they come off the stack in
    // their own order.
    for (auto r = roots_.rbegin(); r != roots_.rend(); ++r) stack.emplace_back(*r, false);
    while (!stack.empty()) {
        const auto [row, closing] = stack.back();
        stack.pop_back();
        if (closing) {
            // A row's subtree is order_ from position_[row] up to subtreeEnd_[row], and its leaves
            // are leaves_ from leafFrom_[row] up to leafTo_[row].
            subtreeEnd_[row] = order_.size();
            leafTo_[row] = leaves_.size();
            continue;
        }
        position_[row] = order_.size();
        order_.push_back(row);
        leafFrom_[row] = leaves_.size();
        if (parent_[row] != kNone) depth_[row] = depth_[static_cast<std::size_t>(parent_[row])] + 1;
        if (IsLeaf(row)) leaves_.push_back(row);
        stack.emplace_back(row, true);
        const auto c = Children(row);
        for (auto it = c.rbegin(); it != c.rend(); ++it) stack.emplace_back(*it, false);
    }
    // Each row has at most one parent, so a row never reached has a parent chain that never ends
    // at a root: it lies in a loop or hangs from one.
    for (std::size_t i = 0; i < n; ++i)
        if (position_[i] == kOutside) faults_.inLoop.push_back(i);
}

long NetworkModel::RowOf(std::int32_t number) const {
    const auto it = std::lower_bound(byNumber_.begin(), byNumber_.end(), number,
                                     [](const auto& e, std::int32_t v) { return e.first < v; });
    return it != byNumber_.end() && it->first == number ? static_cast<long>(it->second) : kNone;
}

std::vector<std::size_t> NetworkModel::PathToFan(std::size_t row) const {
    std::vector<std::size_t> path;
    if (!InTree(row)) return path;
    path.reserve(depth_[row] + 1);
    for (long r = static_cast<long>(row); r != kNone; r = parent_[static_cast<std::size_t>(r)])
        path.push_back(static_cast<std::size_t>(r));
    return path;
}

std::vector<std::size_t> NetworkModel::HeaviestPath(std::span<const long double> weight) const {
    if (order_.empty()) return {};
    std::vector<long double> sum(Size(), 0);
    std::size_t best = order_.front();
    // Pre-order visits a parent before its children, so sum[p] is already set; weight is indexed
    // by row and needs Size() entries. Ties keep the row met first. For example, root 0 weighing 2
    // with children 1 (weight 3) and 2 (weight 1) gives sums 2, 5 and 3, and the path 0, 1.
    for (std::size_t row : order_) {
        const long p = parent_[row];
        sum[row] = weight[row] + (p == kNone ? 0 : sum[static_cast<std::size_t>(p)]);
        if (sum[row] > sum[best]) best = row;
    }
    auto path = PathToFan(best);
    // PathToFan runs from the row up to its root; reversed, the path starts at the root.
    std::reverse(path.begin(), path.end());
    return path;
}

}  // namespace kvilon
