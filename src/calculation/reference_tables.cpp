/*
 * Looks up the correction factors and air properties a calculation needs: the roughness factor for
 * friction by velocity and roughness, the temperature factors k1 and k2, kinematic viscosity and
 * density. Each lookup clamps its argument to the table's key range and interpolates between the
 * table's rows. Roughness goes through a per-roughness curve, and recent curves are kept in a
 * small thread-local cache. The spans report the key ranges so callers can tell when a temperature
 * falls outside a table. PrintCorrectionTables writes the same constant tables into the report's
 * list of tables used.
 */
#include "calculation/reference_tables.hpp"

#include <algorithm>
#include <iterator>
#include <vector>

#include "support/interpolation.hpp"
#include "support/numbers.hpp"
#include "support/text.hpp"
#include "workspace/physics.hpp"

namespace kvilon {
namespace {

// Roughness factor: [7] table 12.14, p. 249. Rows: velocity m/s; columns: roughness mm.
constexpr double kNtrRoughness[] = {0.1, 1, 1.5, 4, 10};
// One velocity key per row of kNtr; the constructor's static_assert ties both to
// RoughnessCurve::kVelocities.
constexpr double kNtrVelocity[] = {0.2, 0.4, 0.6,  0.8, 1,    1.2, 1.4,  1.6, 1.8,  2,   2.2,  2.4,
                                   2.6, 2.8, 3,    3.2, 3.4,  3.6, 3.8,  4,   4.2,  4.3, 4.6,  4.8,
                                   5,   5.2, 5.4,  5.6, 5.8,  6,   6.2,  6.4, 6.6,  6.8, 7,    7.2,
                                   7.4, 7.6, 7.8,  8,   8.2,  8.4, 8.6,  8.8, 9,    9.2, 9.4,  9.6,
                                   9.8, 10,  10.5, 11,  11.5, 12,  12.5, 13,  13.5, 14,  14.5, 15};
// Each row holds the factors for the five roughness columns of kNtrRoughness. The 0.1 mm column is
// 1 throughout, so the smoothest material gets no correction.
constexpr double kNtr[][5] = {
    {1, 1.04, 1.06, 1.15, 1.31}, {1, 1.08, 1.11, 1.25, 1.48}, {1, 1.11, 1.16, 1.33, 1.6},
    {1, 1.13, 1.19, 1.4, 1.69},  {1, 1.16, 1.23, 1.46, 1.77}, {1, 1.18, 1.25, 1.5, 1.84},
    {1, 1.2, 1.28, 1.55, 1.9},   {1, 1.22, 1.31, 1.58, 1.95}, {1, 1.24, 1.33, 1.62, 2},
    {1, 1.25, 1.36, 1.65, 2.04}, {1, 1.27, 1.37, 1.68, 2.08}, {1, 1.28, 1.38, 1.7, 2.11},
    {1, 1.29, 1.4, 1.73, 2.14},  {1, 1.31, 1.42, 1.75, 2.17}, {1, 1.31, 1.43, 1.77, 2.2},
    {1, 1.33, 1.44, 1.79, 2.23}, {1, 1.34, 1.46, 1.81, 2.25}, {1, 1.35, 1.47, 1.83, 2.28},
    {1, 1.36, 1.48, 1.85, 2.3},  {1, 1.37, 1.49, 1.86, 2.32}, {1, 1.38, 1.5, 1.87, 2.34},
    {1, 1.39, 1.51, 1.89, 2.36}, {1, 1.4, 1.52, 1.9, 2.37},   {1, 1.4, 1.53, 1.92, 2.39},
    {1, 1.41, 1.54, 1.93, 2.41}, {1, 1.42, 1.55, 1.94, 2.42}, {1, 1.43, 1.56, 1.95, 2.44},
    {1, 1.43, 1.56, 1.96, 2.45}, {1, 1.44, 1.57, 1.97, 2.46}, {1, 1.44, 1.58, 1.98, 2.48},
    {1, 1.45, 1.58, 1.99, 2.49}, {1, 1.45, 1.59, 2, 2.5},     {1, 1.46, 1.6, 2.01, 2.51},
    {1, 1.47, 1.6, 2.02, 2.52},  {1, 1.47, 1.61, 2.03, 2.54}, {1, 1.48, 1.62, 2.04, 2.55},
    {1, 1.48, 1.62, 2.04, 2.56}, {1, 1.48, 1.63, 2.05, 2.57}, {1, 1.49, 1.63, 2.05, 2.57},
    {1, 1.49, 1.64, 2.06, 2.58}, {1, 1.5, 1.64, 2.07, 2.59},  {1, 1.5, 1.64, 2.07, 2.6},
    {1, 1.5, 1.65, 2.08, 2.61},  {1, 1.51, 1.65, 2.09, 2.62}, {1, 1.51, 1.66, 2.1, 2.62},
    {1, 1.52, 1.66, 2.1, 2.63},  {1, 1.52, 1.67, 2.11, 2.64}, {1, 1.52, 1.67, 2.11, 2.65},
    {1, 1.53, 1.68, 2.12, 2.65}, {1, 1.53, 1.68, 2.12, 2.66}, {1, 1.54, 1.69, 2.14, 2.67},
    {1, 1.54, 1.7, 2.15, 2.69},  {1, 1.55, 1.7, 2.16, 2.71},  {1, 1.56, 1.71, 2.17, 2.72},
    {1, 1.56, 1.72, 2.18, 2.73}, {1, 1.57, 1.73, 2.19, 2.74}, {1, 1.57, 1.73, 2.2, 2.75},
    {1, 1.58, 1.74, 2.2, 2.76},  {1, 1.58, 1.74, 2.21, 2.77}, {1, 1.59, 1.75, 2.22, 2.78},
};

// Temperature factors: [7] table 12.50, p. 273.
constexpr double kTempKeys[] = {-30, -20, -10, 0,  10,  20,  30,  40,  50,
                                60,  70,  80,  90, 100, 125, 150, 175, 200};
// Shares its keys with kK2, one value per entry of kTempKeys.
constexpr double kK1[] = {1.18, 1.12, 1.09, 1.05, 1.02, 1,   0.98, 0.95, 0.93,
                          0.91, 0.89, 0.87, 0.85, 0.83, 0.8, 0.77, 0.74, 0.7};
constexpr double kK2[] = {1.2,  1.16, 1.11, 1.07, 1.03, 1,    0.97, 0.94, 0.91,
                          0.88, 0.86, 0.83, 0.81, 0.79, 0.74, 0.7,  0.66, 0.62};

// Kinematic viscosity of air, Nu * 10^6 m2/s: [9] appendix 19, p. 237.
constexpr double kViscKeys[] = {-20, 0, 20, 40, 60, 80, 100, 150, 200, 300, 400, 600, 800};
// Values are in units of 10^-6 m2/s; AirViscosity scales them.
constexpr double kVisc[] = {11.66, 13.2, 15,   16.98, 18.85, 20.89, 23,
                            30,    34.9, 48.2, 63.2,  96.5,  134};

// Density of air, kg/m3, by temperature.
constexpr double kDensKeys[] = {-50, -40, -30, -25, -20, -15, -10, -5,  0,   2,   4,  5,
                                6,   8,   10,  12,  14,  15,  16,  18,  20,  22,  24, 25,
                                26,  28,  30,  35,  100, 200, 300, 500, 800, 1000};
constexpr double kDens[] = {1.582, 1.514, 1.452, 1.422, 1.394, 1.367, 1.341, 1.316, 1.293,
                            1.284, 1.275, 1.269, 1.266, 1.257, 1.247, 1.239, 1.23,  1.225,
                            1.221, 1.213, 1.205, 1.197, 1.189, 1.184, 1.181, 1.173, 1.165,
                            1.146, 0.946, 0.746, 0.615, 0.456, 0.329, 0.277};

// Takes the first and last keys as the span, which relies on the keys being in ascending order.
template <std::size_t N>
constexpr TemperatureSpan KeySpan(const double (&keys)[N]) {
    return {keys[0], keys[N - 1]};
}

// Temperatures outside a table take its end values, e.g. -40 °C is read as -30 °C in the factor
// table.
long double Clamp(long double t, TemperatureSpan span) {
    return std::clamp<long double>(t, span.low, span.high);
}

}  // namespace

// Columns (roughness) first, within every velocity row, as a two-dimensional lookup does.
RoughnessCurve::RoughnessCurve(long double ke) {
    static_assert(std::size(kNtrVelocity) == kVelocities && std::size(kNtr) == kVelocities);
    // Roughness outside 0.1–10 mm uses the end columns: 0.05 mm reads as 0.1 mm and gives 1 at
    // every velocity.
    const auto x = static_cast<double>(std::clamp(ke, 0.1L, 10.0L));
    // Interpolating across roughness once per row leaves a 60-value curve, so At only has to
    // interpolate along velocity.
    for (std::size_t r = 0; r < kVelocities; ++r)
        byVelocity_[r] = static_cast<double>(Interpolate1D(kNtrRoughness, kNtr[r], x, -999));
}

long double RoughnessCurve::At(long double v) const {
    // Velocities beyond the table take its end rows: 20 m/s reads the 15 m/s row and 0.1 m/s the
    // 0.2 m/s row.
    const auto x = static_cast<double>(std::clamp(v, 0.2L, 15.0L));
    return Interpolate1DAscending(kNtrVelocity, byVelocity_, x, -999);
}

// A network has a few materials but many sections, and the solve asks for every section at
// every step: the curves of the last roughnesses asked for are kept.
long double RoughnessFactor(long double v, long double ke) {
    // Caches a curve together with the exact roughness it was built for.
    struct Kept {
        long double ke;
        RoughnessCurve curve;
    };
    constexpr std::size_t kKept = 8;
    // Each thread has its own cache, so threads share no state here.
    thread_local std::vector<Kept> kept;
    thread_local std::size_t next = 0;
    // Matches on exact equality, so roughnesses that differ only by rounding build separate
    // curves.
    for (const Kept& k : kept)
        if (k.ke == ke) return k.curve.At(v);
    // Fills the cache first, up to kKept curves.
    if (kept.size() < kKept) {
        kept.push_back({ke, RoughnessCurve(ke)});
        return kept.back().curve.At(v);
    }
    // Once the cache is full, slots are overwritten in turn: the 9th distinct roughness replaces
    // slot 0, the 10th slot 1, and so on.
    Kept& slot = kept[next];
    next = (next + 1) % kKept;
    slot = {ke, RoughnessCurve(ke)};
    return slot.curve.At(v);
}

TemperatureFactor TemperatureFactors(long double t) {
    // At 20 °C both factors are exactly 1. At -40 °C the clamp reads the -30 °C row, giving 1.18
    // and 1.2.
    auto x = static_cast<double>(Clamp(t, TemperatureFactorSpan()));
    return {Interpolate1D(kTempKeys, kK1, x, -999), Interpolate1D(kTempKeys, kK2, x, -999)};
}

long double AirViscosity(long double t) {
    auto x = static_cast<double>(Clamp(t, ViscositySpan()));
    // At 20 °C the table value 15 becomes 0.000015 m2/s.
    long double nu = Interpolate1D(kViscKeys, kVisc, x, 0) * 0.000001L;
    // If the lookup returns 0, the 20 °C constant is used instead.
    return nu == 0 ? kAirViscosityAt20 : nu;
}

long double AirDensity(long double t) {
    auto x = static_cast<double>(Clamp(t, DensitySpan()));
    // Spans -50 to 1000 °C, e.g. 1.205 kg/m3 at 20 °C.
    return Interpolate1D(kDensKeys, kDens, x, 0);
}

// Gives the overlap of the two spans. If they do not overlap, low ends up above high and Covers is
// false for every temperature.
TemperatureSpan TemperatureSpan::Within(TemperatureSpan other) const {
    return {std::max(low, other.low), std::min(high, other.high)};
}
TemperatureSpan TemperatureFactorSpan() {
    return KeySpan(kTempKeys);
}
TemperatureSpan ViscositySpan() {
    return KeySpan(kViscKeys);
}
TemperatureSpan DensitySpan() {
    return KeySpan(kDensKeys);
}

// Every line goes through AddReportRefLine, so the whole block lands among the report's reference
// lines, in the order written.
void PrintCorrectionTables(ReportStream& report) {
    auto ref = [&report](const std::string& line) { report.AddReportRefLine(line); };
    ref("Таблицы для определения поправочных коэф.");
    ref("");
    for (const char* line :
         {"Поправочный коэффициент ntr на потери", "давления на трение,учитывающий шероховатость",
          "материала воздуховода(для вентиляции)", "[7] табл.12.14 стр.249",
          "-----------------------------------+", "скорость¦ Абс.шероховатость,мм     ¦",
          "  v,м/с +--------------------------¦", "        ¦ 0.1  1   1.5   4   10    ¦",
          "-----------------------------------+"})
        ref(line);
    // Each row shows the velocity and the first column with one decimal in 6-character fields, the
    // 1 mm column with two decimals in 6, and the remaining three with two decimals in 5. These
    // widths keep the values under the header's columns.
    for (std::size_t r = 0; r < std::size(kNtrVelocity); ++r) {
        std::string row =
            PadLeft(FormatPlain(1, kNtrVelocity[r]), 6) + PadLeft(FormatPlain(1, kNtr[r][0]), 6);
        row += PadLeft(FormatPlain(2, kNtr[r][1]), 6);
        for (std::size_t c = 2; c < std::size(kNtrRoughness); ++c)
            row += PadLeft(FormatPlain(2, kNtr[r][c]), 5);
        ref(row);
    }
    ref("");
    for (const char* line : {"Поправочные коэффициенты К1 и К2", "на потерю давления,учитывающие",
                             "температуру перемещаемого воздуха ", "[7] табл.12.50 стр.273",
                             "---------------", " t   K1    K2    где: К1 - коэфф. на трение",
                             "---------------       К2 - коэфф. на местное сопротивление "})
        ref(line);
    // The temperature is padded on the left to 3 characters, and K1 and K2 are padded on the
    // right, so each row starts at the same place.
    for (std::size_t r = 0; r < std::size(kTempKeys); ++r)
        ref(PadLeft(FormatFloatGeneral(kTempKeys[r]), 3) + "  " +
            PadRight(FormatFloatGeneral(kK1[r]), 4) + "  " +
            PadRight(FormatFloatGeneral(kK2[r]), 5));
    ref("");
    ref("Кинематическая вязкость воздуха (Nu* 10E-6) в зависимости от температуры");
    ref("[9] прил. 19 стр. 237");
    const std::string rule(80, '-');
    std::string keys, values;
    // Builds the keys row and the values row in matching column widths, so each viscosity sits
    // under its temperature.
    for (std::size_t i = 0; i < std::size(kViscKeys); ++i) {
        // The last value has six characters; its column is one wider to keep a blank.
        const int width = i + 1 < std::size(kViscKeys) ? 6 : 7;
        keys += PadLeft(FormatFloatGeneral(kViscKeys[i]), width);
        values += PadLeft(FormatPlain(2, kVisc[i]), width);
    }
    ref(rule);
    ref(keys);
    ref(rule);
    ref(values);
    ref("");
}

}  // namespace kvilon
