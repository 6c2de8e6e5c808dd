#pragma once
// The first tab ("Характеристики схемы"): how it looks for a calculation kind, what its
// four fields show, and how an edit reaches the current values and Param. The fields show
// the current values; they keep no values of their own.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "session/floors_form.hpp"
#include "workspace/workspace.hpp"

namespace kvilon {

// How the first tab and the tabs around it look for a calculation kind.
struct FirstTabLayout {
    std::array<const char*, 4> captions{};
    std::array<const char*, 4> units{};
    std::array<bool, 4> visible{};
    std::array<int, 4> decimals{};
    bool densityButton = false;
    bool floorsTab = false;
    bool compensation = false;
};
FirstTabLayout FirstTabFor(int kind);

using FirstTabFields = std::array<double, 4>;
// The four fields as the first tab shows them for the current kind.
FirstTabFields FirstTabValues(const WorkspaceState& st);

// Obnov: the current values from Param; for natural ventilation the floors grid follows.
void Obnov(Workspace& ws, FloorsForm& floors);
// Store first tab: the four fields, and for natural ventilation the deflector settings of
// the floors tab, into the current values and Param; the scheme is changed.
void StoreFirstTab(Workspace& ws, const FirstTabFields& fields, const FloorsForm& floors);
// The density button: the density of air at `temperature`, 3 decimals; none where the formula
// gives no positive density (at and just above absolute zero, and at temperatures so high
// that it rounds to 0).
std::optional<double> DensityAt(double temperature);

// What the first tab says of a typed field before it is stored: a value no air can have is
// refused (the field is named, nothing is stored); a temperature beyond the correction
// tables is stored with a warning that their end values are used.
struct FirstTabCheck {
    std::optional<std::string> refusal;
    std::vector<std::string> warnings;
};
// Only the fields that differ from `stored` are checked: a value kept is not said again.
FirstTabCheck CheckFirstTab(int kind, const FirstTabFields& typed, const FirstTabFields& stored);

}  // namespace kvilon
