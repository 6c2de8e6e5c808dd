#pragma once
// A tidy layout of a forest for a picture that grows to the right. Each node sits in the
// column of its depth; a parent shares the row of its first child, so a run of first
// children is one straight line, and later children hang below, each subtree packed as close
// to the ones before it as their columns allow.

#include <cstddef>
#include <vector>

namespace kvilon {

struct TreeShape {
    std::vector<std::vector<std::size_t>> children;  // by node, in drawing order
    std::vector<std::size_t> roots;                  // in drawing order
};

struct TreePlacement {
    std::vector<int> depth;  // column; -1 for a node no root reaches
    std::vector<int> row;
    int rows = 0;
    int depths = 0;
};

// Linear in the number of nodes. In each column the rows are distinct. The joints run in the
// gaps between columns: from a parent along its row, down to its last child; the contours
// keep a subtree's rows in each column apart from every other's, so the joints of two
// parents in one gap never share a row, and a joint crosses no other. Trees follow each
// other with an empty row between them. A node reached a second time stays where it was
// first placed.
TreePlacement PlaceTree(const TreeShape& tree);

}  // namespace kvilon
