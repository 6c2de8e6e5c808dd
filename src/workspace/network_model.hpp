#pragma once
// The network as a tree, built once from the predecessor lists: every walker (the solve, the
// balance, the noise, renumbering, the diagram) reads it instead of building its own.
//
// Rows are Shem rows. A predecessor number links the first row with that number; a row named
// by a second list, a list naming its own row, a number no section has and a repeated section
// number are faults: the link is not made and the fault is recorded, so each caller decides
// which faults it refuses. Rows that no root reaches (a loop) are left out of every order.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "workspace/scheme_tables.hpp"

namespace kvilon {

struct NetworkFaults {
    struct ListedAgain {
        std::size_t row;          // the row named again
        std::size_t firstLister;  // the row whose list made the link
        std::size_t lister;       // the row whose list named it again
    };
    struct Unknown {
        std::size_t lister;
        std::int32_t number;
    };
    std::vector<std::int32_t> repeatedNumbers;  // ascending
    std::vector<ListedAgain> listedAgain;       // in table and list order
    std::vector<std::size_t> selfListed;        // rows whose list names their own number
    std::vector<Unknown> unknown;               // in table and list order
    std::vector<std::size_t> inLoop;            // rows no root reaches, ascending

    // The links form a tree over every row with one number each.
    bool None() const {
        return repeatedNumbers.empty() && listedAgain.empty() && selfListed.empty() &&
               unknown.empty() && inLoop.empty();
    }
};

class NetworkModel {
  public:
    static constexpr long kNone = -1;

    explicit NetworkModel(const Table<ShemRecord>& shem);

    std::size_t Size() const { return parent_.size(); }
    const NetworkFaults& Faults() const { return faults_; }
    // Every row is in the tree and every number names one section (unknown numbers aside,
    // which the calculation ignores too).
    bool IsTree() const {
        return faults_.repeatedNumbers.empty() && faults_.listedAgain.empty() &&
               faults_.selfListed.empty() && faults_.inLoop.empty();
    }

    // The row downstream (towards the fan), or kNone for a root.
    long Parent(std::size_t row) const { return parent_[row]; }
    // The rows upstream, in list order (a number twice in one list links once).
    std::span<const std::size_t> Children(std::size_t row) const {
        return {children_.data() + childStart_[row], childStart_[row + 1] - childStart_[row]};
    }
    bool IsLeaf(std::size_t row) const { return childStart_[row] == childStart_[row + 1]; }
    // Rows named by no list, in table order.
    const std::vector<std::size_t>& Roots() const { return roots_; }
    // The first row with the number, or kNone.
    long RowOf(std::int32_t number) const;

    // Depth first from the roots in table order, children in list order: every row after
    // its parent, each subtree one run. Reversed, every row comes before its parent, which
    // is the order for one-pass sums from the ends to the fan.
    const std::vector<std::size_t>& PreOrder() const { return order_; }
    // Where the row stands in PreOrder, and one past its subtree's last row there.
    std::size_t Position(std::size_t row) const { return position_[row]; }
    std::size_t SubtreeEnd(std::size_t row) const { return subtreeEnd_[row]; }
    bool InTree(std::size_t row) const { return position_[row] != kOutside; }
    // Sections between the row and its root, the row itself not counted.
    std::size_t Depth(std::size_t row) const { return depth_[row]; }

    // Rows without children, in PreOrder; those of a row's subtree are one run of them,
    // [LeavesFrom(row), LeavesTo(row)).
    const std::vector<std::size_t>& Leaves() const { return leaves_; }
    std::size_t LeavesFrom(std::size_t row) const { return leafFrom_[row]; }
    std::size_t LeavesTo(std::size_t row) const { return leafTo_[row]; }

    // The row, its parent, ... its root.
    std::vector<std::size_t> PathToFan(std::size_t row) const;
    // From a root to the row whose path to the fan has the largest sum of `weight` (the first
    // in PreOrder among equals), root first: the main line for per-row losses.
    std::vector<std::size_t> HeaviestPath(std::span<const long double> weight) const;

  private:
    static constexpr std::size_t kOutside = static_cast<std::size_t>(-1);

    std::vector<long> parent_;
    std::vector<std::size_t> childStart_, children_;
    std::vector<std::size_t> roots_, order_, position_, subtreeEnd_, depth_;
    std::vector<std::size_t> leaves_, leafFrom_, leafTo_;
    std::vector<std::pair<std::int32_t, std::size_t>> byNumber_;  // sorted, first row per number
    NetworkFaults faults_;
};

}  // namespace kvilon
