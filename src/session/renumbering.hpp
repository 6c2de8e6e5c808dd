#pragma once
// "Перенумеровать сеть": every section numbered anew in tree order, and every field that
// names a section (predecessor lists, the sections of the local resistances) following it.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "workspace/user_interface.hpp"
#include "workspace/workspace.hpp"

namespace kvilon {

// The width of N_pred in characters.
std::size_t PredecessorsWidth();
// A predecessor list as written back: "1,4".
std::string JoinNumbers(const std::vector<std::int32_t>& numbers);

// How the main line was chosen.
enum class MainLineRule {
    Calculation,  // the scheme calculates: the line to the section with the largest head
    LongestPath,  // it does not (or is natural ventilation): the longest path by length
};

struct RenumberPlan {
    // Why the network cannot be renumbered, one line per fault; empty when it can.
    std::vector<std::string> refusal;
    MainLineRule rule = MainLineRule::LongestPath;
    // Old number -> new number, in the new order (1, 2, ...).
    std::vector<std::pair<std::int32_t, std::int32_t>> numbers;

    bool Refused() const { return !refusal.empty(); }
    // Every section keeps its number.
    bool ChangesNothing() const;
};

// The order: the root (the section by the fan, named in no list) gets 1, then depth first
// upstream; at every joint the branch that holds the main line's end comes first, the
// others by the same rule applied to their own sections. The main line ends at the section
// with the largest weight, the first in table order among equals: its head from a start of
// 0 when `heads` (parallel to Shem) is given, as the calculation's main line is found, else
// its length from the root. Several roots are ordered the same way. Lists keep their order.
RenumberPlan PlanRenumbering(const Scheme& scheme,
                             const std::optional<std::vector<long double>>& heads);
// The same with the heads of a calculation of a copy of `ws` (its tables as stored, as
// kvilon-calc calculates them); the longest path when it does not calculate.
RenumberPlan PlanRenumbering(const Workspace& ws);

// Rewrites N_uch and N_pred of Shem and the section fields of Mest (N_uch, and ns, np, no
// where the kind keeps sections in them), then sorts both tables by section.
void ApplyRenumbering(Scheme& scheme, const RenumberPlan& plan);
// The same for the open scheme, its closed end sections too: marked modified and to be
// calculated again.
void ApplyRenumbering(Workspace& ws, const RenumberPlan& plan);
// The Shem row, once renumbered, of the section that had `oldNumber`.
std::optional<std::size_t> RowOfRenumbered(const Table<ShemRecord>& shem, const RenumberPlan& plan,
                                           std::int32_t oldNumber);

// "Перенумеровать сеть нельзя:" and the faults; the text of the preview otherwise.
std::vector<std::string> RenumberPreviewLines(const RenumberPlan& plan);

// The plan of the open scheme to preview, or nothing when there is none to apply: a network
// that cannot be renumbered, or one already in order, is said so through `ui`.
std::optional<RenumberPlan> RenumberToPreview(const Workspace& ws, UserInterface& ui);

// The undo step as the menu names it ("Отменить перенумерацию сети").
inline constexpr const char* kRenumberStep = "перенумерацию сети";
inline constexpr const char* kRenumberTitle = "Перенумеровать сеть";

}  // namespace kvilon
