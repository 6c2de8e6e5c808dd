/*
 * Holds the standard duct sizes as constant tables and answers from them: an ascending diameter
 * series, four rectangular families picked by a word in the material's upper-cased name, and a
 * panel series that only counts when a given size is checked. Sizing walks a table and takes the
 * first entry that covers the requirement, or the table's last entry when none does. The checks
 * look a size up in every family in either orientation.
 */
#include "workspace/duct_sizes.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "support/text.hpp"
#include "workspace/physics.hpp"

namespace kvilon {

namespace {

// Ascending order is what lets StandardDiameter return the smallest diameter that fits.
constexpr double kDiameters[] = {100, 125, 140,  160,  180,  200,  225,  250,  280,
                                 315, 325, 355,  400,  450,  500,  560,  630,  710,
                                 800, 900, 1000, 1120, 1250, 1400, 1600, 1800, 2000};

struct RectRow {
    double area;  // up to, m2
    double a;     // mm
    double b;     // mm
};

constexpr RectRow kAsbestosCement[] = {
    {0.03, 150, 200},
    {0.045, 150, 300},
    {0.04, 200, 200},
    {0.06, 200, 300},
};
constexpr RectRow kVinylPlastic[] = {
    {0.016, 100, 160}, {0.02, 100, 200}, {0.032, 160, 200}, {0.05, 200, 250},
    {0.08, 200, 400},  {0.1, 250, 400},  {0.125, 250, 500}, {0.2, 400, 500},
    {0.32, 400, 800},  {0.4, 500, 800},  {0.5, 500, 1000},
};
constexpr RectRow kBrick[] = {
    {0.02, 140, 140}, {0.038, 140, 270}, {0.073, 270, 270}, {0.111, 270, 400}, {0.143, 270, 530},
    {0.16, 400, 400}, {0.21, 400, 530},  {0.26, 400, 650},  {0.28, 530, 530},  {0.32, 400, 790},
    {0.35, 530, 650}, {0.42, 530, 790},  {0.43, 650, 650},  {0.52, 650, 790},  {0.56, 530, 1060},
};
constexpr RectRow kGeneral[] = {
    {0.015, 100, 150},   {0.02, 100, 200},   {0.0225, 150, 150}, {0.025, 100, 250},
    {0.03, 150, 200},    {0.0375, 150, 250}, {0.04, 200, 200},   {0.05, 200, 250},
    {0.06, 200, 300},    {0.0625, 250, 250}, {0.075, 250, 300},  {0.08, 200, 400},
    {0.09, 300, 300},    {0.1, 250, 400},    {0.12, 300, 400},   {0.125, 250, 500},
    {0.15, 300, 500},    {0.16, 400, 400},   {0.18, 300, 600},   {0.2, 400, 500},
    {0.24, 400, 600},  // covers its area (the stored 300 x 500 does not)
    {0.25, 500, 500},    {0.3, 500, 600},    {0.32, 400, 800},   {0.36, 600, 600},
    {0.4, 500, 800},     {0.48, 600, 800},   {0.5, 500, 1000},   {0.6, 600, 1000},
    {0.64, 800, 800},    {0.72, 600, 1200},  {0.8, 800, 1000},   {0.96, 800, 1200},
    {1, 1000, 1000},     {1.2, 1000, 1200},  {1.28, 800, 1600},  {1.44, 1200, 1200},
    {1.6, 1000, 1600},   {1.92, 1200, 1600}, {2, 1000, 2000},    {2.4, 1200, 2000},
    {2.56, 1600, 1600},  {2.88, 1200, 2400}, {3.2, 1600, 2000},  {3.84, 1600, 2400},
    {4, 2000, 2000},     {4.8, 2000, 2400},  {5.12, 1600, 3200}, {5.76, 2400, 2400},
    {6.4, 2000, 3200},   {7.68, 2400, 3200}, {8, 2000, 4000},    {9.6, 2400, 4000},
    {10.24, 3200, 3200}, {12.8, 3200, 4000},
};
// Every family IsStandardRect searches; their order only changes which match ends the search, not
// the answer.
constexpr std::span<const RectRow> kFamilies[] = {kGeneral, kAsbestosCement, kVinylPlastic, kBrick};

// Standard as well, though no family's sizing picks them: widths 150 to 850 and heights
// 220 to 920, both by 100 mm.
bool InPanelSeries(double a, double b) {
    // Worked: on(350, 150) holds (offset 200, within 700, a multiple of 100) and on(920, 220)
    // holds at the top end; on(1020, 220) and on(320, 150) do not.
    auto on = [](double x, double first) {
        return x >= first && x <= first + 700 && std::fmod(x - first, 100) == 0;
    };
    return on(a, 150) && on(b, 220);
}

bool Matches(const RectRow& row, double a, double b) {
    return (row.a == a && row.b == b) || (row.a == b && row.b == a);
}

}  // namespace

std::span<const double> StandardDiameters() {
    return kDiameters;
}

// Linear scan of the ascending series: required 290 gives 315, anything up to 100 gives 100, and
// anything above 2000 gives the last entry, 2000, which is then below the requirement.
double StandardDiameter(long double required) {
    for (double d : kDiameters)
        if (d >= required) return d;
    return std::span(kDiameters).back();
}

bool IsStandardDiameter(double d) {
    return std::find(std::begin(kDiameters), std::end(kDiameters), d) != std::end(kDiameters);
}

namespace {

// Substring tests in this order, so a name holding two of the words takes the first; any other
// name, the empty one included, gets the general family.
std::span<const RectRow> FamilyOf(const std::string& material) {
    const std::string name = UpperCase(material);
    if (name.find("АСБОЦЕМЕНТ") != std::string::npos) return kAsbestosCement;
    if (name.find("ВИНИПЛАСТ") != std::string::npos) return kVinylPlastic;
    if (name.find("КИРПИЧ") != std::string::npos) return kBrick;
    return kGeneral;
}

}  // namespace

// First row in table order whose area is not below the requirement: in the general family 0.07 m2
// passes 0.0625 and stops at 0.075, giving 250 x 300. When none covers it, the family's last row
// is returned.
RectSize StandardRectSize(const std::string& material, long double area) {
    const std::span<const RectRow> family = FamilyOf(material);
    for (const auto& row : family)
        if (row.area >= area) return {row.a, row.b};
    return {family.back().a, family.back().b};
}

std::vector<RectSize> StandardRectSizes(const std::string& material) {
    std::vector<RectSize> sizes;
    for (const auto& row : FamilyOf(material)) sizes.push_back({row.a, row.b});
    // Sorted by the product a x b in mm, not by the row's area column; stable, so rows with equal
    // products keep their table order.
    std::stable_sort(sizes.begin(), sizes.end(),
                     [](RectSize x, RectSize y) { return x.a * x.b < y.a * y.b; });
    return sizes;
}

long double DuctSurface(double d, double a, double b, long double length) {
    // A non-zero d selects the round shape. For d = 0, a = 200, b = 300 and a length of 10 m, the
    // result is 2 x 10 x (0.2 + 0.3) = 10 m2, with mm turned into m first.
    return d != 0 ? kHandbookPi * d / 1000 * length : 2 * length * (a / 1000.0L + b / 1000.0L);
}

bool IsStandardRect(double a, double b) {
    for (const auto& family : kFamilies)
        for (const auto& row : family)
            if (Matches(row, a, b)) return true;
    // Both orientations are tried because the panel widths and heights run over different ranges:
    // 920 x 250 is found only as InPanelSeries(250, 920).
    return InPanelSeries(a, b) || InPanelSeries(b, a);
}

}  // namespace kvilon
