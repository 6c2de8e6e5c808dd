#include "diagram/tree_layout.hpp"

#include <algorithm>
#include <climits>
#include <utility>

namespace kvilon {

namespace {

// The rows a subtree occupies in each column below its root, relative to the root's row.
// The shallowest level is last, so a parent adds its own with push_back, and the rows are
// stored less `offset`, so moving a whole subtree costs nothing.
struct Contour {
    std::vector<std::pair<int, int>> levels;
    int offset = 0;

    std::size_t Height() const { return levels.size(); }
    const std::pair<int, int>& At(std::size_t d) const { return levels[levels.size() - 1 - d]; }
    int Lo(std::size_t d) const { return At(d).first + offset; }
    int Hi(std::size_t d) const { return At(d).second + offset; }
    void Set(std::size_t d, int lo, int hi) {
        levels[levels.size() - 1 - d] = {lo - offset, hi - offset};
    }
    int Bottom() const {
        int bottom = INT_MIN;
        for (std::size_t d = 0; d < Height(); ++d) bottom = std::max(bottom, Hi(d));
        return bottom;
    }
};

// Places `next` as high below `acc` as their common columns allow and returns how far it
// moved; `acc` becomes the union. The shorter contour is merged into the taller, which keeps
// the whole layout linear.
int MergeBelow(Contour& acc, Contour next) {
    const std::size_t common = std::min(acc.Height(), next.Height());
    int shift = INT_MIN;
    for (std::size_t d = 0; d < common; ++d) shift = std::max(shift, acc.Hi(d) - next.Lo(d) + 1);
    if (next.Height() > acc.Height()) {
        next.offset += shift;
        for (std::size_t d = 0; d < common; ++d) next.Set(d, acc.Lo(d), next.Hi(d));
        acc = std::move(next);
    } else {
        for (std::size_t d = 0; d < common; ++d) acc.Set(d, acc.Lo(d), next.Hi(d) + shift);
    }
    return shift;
}

}  // namespace

TreePlacement PlaceTree(const TreeShape& tree) {
    const std::size_t n = tree.children.size();
    TreePlacement out;
    out.depth.assign(n, -1);
    out.row.assign(n, 0);

    // Pre-order without recursion (networks can be thousands of sections deep); parents
    // come before their children, so the reverse visits children first.
    std::vector<std::size_t> order;
    std::vector<long> parent(n, -1);
    std::vector<bool> seen(n, false);
    std::vector<std::size_t> roots;
    for (auto r : tree.roots) {
        if (r >= n || seen[r]) continue;
        roots.push_back(r);
        std::vector<std::size_t> stack{r};
        seen[r] = true;
        while (!stack.empty()) {
            const std::size_t v = stack.back();
            stack.pop_back();
            order.push_back(v);
            const auto& kids = tree.children[v];
            for (auto it = kids.rbegin(); it != kids.rend(); ++it)
                if (*it < n && !seen[*it]) {
                    seen[*it] = true;
                    parent[*it] = static_cast<long>(v);
                    stack.push_back(*it);
                }
        }
    }

    // A child's row relative to its parent's.
    std::vector<int> relative(n, 0);
    std::vector<Contour> contour(n);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const std::size_t v = *it;
        Contour acc;
        bool first = true;
        for (auto c : tree.children[v]) {
            if (c >= n || parent[c] != static_cast<long>(v)) continue;
            if (first) {
                acc = std::move(contour[c]);
                first = false;
            } else {
                relative[c] = MergeBelow(acc, std::move(contour[c]));
            }
            contour[c] = {};
        }
        acc.levels.emplace_back(-acc.offset, -acc.offset);
        contour[v] = std::move(acc);
    }

    int top = 0;
    for (auto r : roots) {
        out.row[r] = top;
        out.depth[r] = 0;
        top = out.row[r] + contour[r].Bottom() + 2;
    }
    for (auto v : order) {
        if (parent[v] < 0) continue;
        const auto p = static_cast<std::size_t>(parent[v]);
        out.row[v] = out.row[p] + relative[v];
        out.depth[v] = out.depth[p] + 1;
    }
    for (auto v : order) {
        out.rows = std::max(out.rows, out.row[v] + 1);
        out.depths = std::max(out.depths, out.depth[v] + 1);
    }
    return out;
}

}  // namespace kvilon
