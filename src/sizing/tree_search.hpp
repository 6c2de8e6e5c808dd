#pragma once
// The exact choice of one option per section of a tree (its duct size), by dynamic
// programming over each subtree's achievable heads, as the T-method condenses a tree: a
// subtree is summed up by the largest loss from its start to its ends (`hi`) and the least
// head its ends accept (`lo`, an end's own loss times the tolerance over each path), and
// only the summaries no other beats in devices, metal, `hi` and `lo` are kept. An end whose
// path cannot be brought within the tolerance is counted as a device instead.
//
// The losses are a sum of effects: each section has a loss at the base sizes, and a section
// taking option k changes its own loss and those of its parent, children and siblings (the
// fittings of a junction read the sizes on both sides of it). Effects between sections
// farther apart are left out; the caller checks the result with the calculation itself.

#include <cstddef>
#include <vector>

namespace kvilon {

struct TreeChoiceSection {
    long parent = -1;                   // downstream section; -1 at the fan
    std::vector<std::size_t> children;  // upstream sections
    bool end = false;                   // an end section, its imbalance counted
    std::vector<double> cost;           // per option: the metal (or its price)
    double base = 0;                    // loss at the base sizes, Pa
    // Per option of this section: the change of its own loss, of its parent's loss.
    std::vector<double> own, toParent;
    // Per option of the parent: the change of this section's loss.
    std::vector<double> fromParent;
    // Per sibling (index into the parent's children) and its option: the change of this
    // section's loss; empty when no sibling's size reaches it.
    std::vector<std::vector<double>> fromSibling;
};

struct TreeChoiceGoal {
    double tolerance = 10;  // per cent of an end's start head
    double cap = 0;         // the largest path allowed, Pa
    double pricePerPascal = 0;
    // Summaries kept per section and option; more keeps the search exact on larger trees.
    std::size_t keep = 64;
};

struct TreeChoice {
    bool found = false;
    std::vector<std::size_t> option;  // per section
    int devices = 0;                  // ends the model leaves beyond the tolerance
    double cost = 0;
    double worst = 0;  // the largest path, Pa, by the model
};

TreeChoice ChooseOnTree(const std::vector<TreeChoiceSection>& sections, const TreeChoiceGoal& goal);

}  // namespace kvilon
