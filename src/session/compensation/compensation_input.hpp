#pragma once
// What every way of absorbing the excess head of an end section starts from: the section's
// results as the calculation left them, the density and the kind.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "support/enum_rows.hpp"
#include "workspace/physics.hpp"
#include "workspace/workspace.hpp"

namespace kvilon {

// What the computations read: the current section's results, the density and the kind.
struct CompensationInput {
    ShemRecord section;
    long double ro = kStandardAirDensity;
    int calcKind = 0;

    bool Round() const;
};
CompensationInput CompensationInputOf(const Workspace& ws, std::size_t row);

// The two lines at the top of the first page.
std::array<std::string, 2> OpeningLines(const ShemRecord& section);

// The coefficient a device needs so that its loss equals the excess head.
long double RequiredEps(const ShemRecord& section);

// The ways of the wizard's first page, in the order of its choices.
enum class CompensationWay { Section = 0, Diaphragm, Valve, Gate, Conical };

struct CompensationWayRow {
    CompensationWay value;
    const char* token;    // kvilon-calc's name of the way
    const char* title;    // the wizard's choice and its page's heading
    bool listed;          // its page lists variants, one picked by its place in the list
    const char* allEnds;  // the button that puts it on all end sections; none: not offered
};
inline constexpr std::array<CompensationWayRow, 5> kCompensationWays = {{
    {CompensationWay::Section, "search", "Автоматический подбор меньшего сечения воздуховода", true,
     "  Меньшие сечения  "},
    {CompensationWay::Diaphragm, "diaphragm", "Диафрагма с острой кромкой", false, "  Диафрагмы  "},
    {CompensationWay::Valve, "valve", "Дроссель - клапан", true, "  Дроссель-клапаны  "},
    {CompensationWay::Gate, "gate", "Шибер", false, "  Шиберы  "},
    {CompensationWay::Conical, "conical", "Диафрагма конусная", true, nullptr},
}};
static_assert(InEnumOrder(kCompensationWays));
// The ways offered for all end sections at once, in the order they are offered.
inline constexpr std::array<CompensationWay, 4> kAllEndsWays = {
    CompensationWay::Diaphragm, CompensationWay::Valve, CompensationWay::Gate,
    CompensationWay::Section};

// A way as kvilon-calc names it: "valve:2" is the valve's third entry; the diaphragm and the
// gate take no index.
struct WayChoice {
    CompensationWay way;
    std::size_t index = 0;
};
std::optional<CompensationWay> WayOfToken(std::string_view token);
std::optional<WayChoice> ParseWayChoice(std::string_view text);
std::string WayChoiceText(CompensationWay way, std::size_t index);
// The choices as a usage names them, "search:K|diaphragm|...", and the ways for all end
// sections, "diaphragm|...|noise" (noise: the device that keeps each room's noise in its norm).
const char* WayChoicesUsage();
const char* AllEndsWaysUsage();

}  // namespace kvilon
