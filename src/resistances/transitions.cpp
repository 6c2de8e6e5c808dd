// Diffusers, confusers and collectors, codes 50 to 57: diffusers by their area ratio and
// opening angle, a conical confuser by its length over its diameter, a nozzle by its area
// ratio, and the fixed coefficients of the horizontal collectors of aspiration.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "resistances/framework.hpp"
#include "resistances/kind.hpp"
#include "resistances/table_text.hpp"

namespace kvilon {

namespace {

// ---- Tables (rows fo/f1, columns the opening angle alf) -----------------------------------

constexpr Grid<6, 10> kPyramid = {
    .source = "[7] таб. 12.40 стр. 270",
    .rows = {0.2, 0.25, 0.3, 0.4, 0.5, 0.6},
    .cols = {10, 12, 14, 16, 18, 20, 24, 28, 32, 40},
    .at = {{
        {0.14, 0.17, 0.2, 0.24, 0.28, 0.31, 0.4, 0.49, 0.59, 0.69},
        {0.13, 0.16, 0.18, 0.21, 0.24, 0.27, 0.35, 0.43, 0.52, 0.61},
        {0.11, 0.13, 0.16, 0.19, 0.22, 0.24, 0.31, 0.38, 0.46, 0.53},
        {0.09, 0.1, 0.12, 0.14, 0.16, 0.18, 0.23, 0.28, 0.34, 0.4},
        {0.07, 0.08, 0.09, 0.1, 0.12, 0.13, 0.17, 0.2, 0.24, 0.28},
        {0.05, 0.06, 0.07, 0.07, 0.08, 0.09, 0.11, 0.14, 0.16, 0.19},
    }},
};

// The column 21 (between 20 and 30) is kept as given; to check in the source (24?).
constexpr Grid<6, 8> kCone = {
    .source = "[7] таб. 12.41 стр. 270",
    .rows = {0.2, 0.25, 0.3, 0.4, 0.5, 0.6},
    .cols = {10, 12, 14, 16, 20, 21, 30, 40},
    .at = {{
        {0.12, 0.14, 0.17, 0.19, 0.25, 0.32, 0.43, 0.61},
        {0.1, 0.12, 0.15, 0.17, 0.22, 0.28, 0.37, 0.49},
        {0.09, 0.11, 0.13, 0.15, 0.2, 0.25, 0.33, 0.42},
        {0.08, 0.09, 0.1, 0.12, 0.15, 0.19, 0.25, 0.35},
        {0.06, 0.07, 0.09, 0.09, 0.11, 0.14, 0.18, 0.25},
        {0.05, 0.05, 0.06, 0.07, 0.08, 0.1, 0.12, 0.17},
    }},
};

// Rows start at 0.25 rather than 0.2 and the columns stop at 30 degrees, so this grid spans a
// narrower range than the other diffuser tables; its values are also much larger, e.g. 4 at fo/f1
// 0.25 and alf 10 against 0.14 for the pyramid.
constexpr Grid<5, 5> kAfterFan = {
    .source = "[7] таб. 12.42 стр. 271",
    .rows = {0.25, 0.3, 0.4, 0.5, 0.6},
    .cols = {10, 15, 20, 25, 30},
    .at = {{
        {4, 7, 9.3, 10.2, 10.9},
        {2.8, 4.7, 6.1, 6.9, 7.3},
        {1.3, 2.3, 3, 3.4, 3.6},
        {0.7, 1.3, 1.7, 1.9, 2.1},
        {0.4, 0.7, 1, 1.1, 1.2},
    }},
};

// Taken from the second source [6], but it keeps the same row series as the pyramid and cone
// tables, so DiffuserKind labels all of them with the same fo/f1 and alf axes.
constexpr Grid<6, 8> kRectToRound = {
    .source = "[6] таб. VI-9 стр. 202",
    .rows = {0.2, 0.25, 0.3, 0.4, 0.5, 0.6},
    .cols = {10, 12, 14, 16, 20, 24, 30, 40},
    .at = {{
        {0.12, 0.15, 0.18, 0.22, 0.29, 0.38, 0.57, 0.67},
        {0.11, 0.13, 0.16, 0.19, 0.25, 0.33, 0.5, 0.59},
        {0.09, 0.11, 0.14, 0.17, 0.22, 0.29, 0.44, 0.51},
        {0.07, 0.08, 0.1, 0.12, 0.16, 0.21, 0.32, 0.38},
        {0.05, 0.06, 0.07, 0.08, 0.11, 0.15, 0.22, 0.26},
        {0.03, 0.04, 0.05, 0.05, 0.07, 0.09, 0.14, 0.17},
    }},
};

// Rows l/d. One table for the lookup and the print: 0.21 under 40 in the row 0.1, which
// another copy printed as 0.24; the row is never looked up (l/d below 0.2 is taken as 0.2).
constexpr Grid<4, 4> kConfuser = {
    .source = "[7] таб. 12.43 стр. 271",
    .rows = {0.1, 0.15, 0.6, 0.7},
    .cols = {10, 20, 30, 40},
    .at = {{
        {0.41, 0.34, 0.27, 0.21},
        {0.39, 0.29, 0.22, 0.18},
        {0.29, 0.2, 0.15, 0.13},
        {0.1, 0.1, 0.1, 0.1},
    }},
    .lastAtLeast = true,
};
// Confuser raises the ratio of L to d to at least this value with std::max, so a 10 mm cone on a
// 100 mm diameter is looked up in the row 0.2, not 0.1.
constexpr double kShortestConfuser = 0.2;  // l/d below it is taken as it

// ---- Inputs -------------------------------------------------------------------------------

const InputField kSmallArea = {
    .label = "Площадь малого сечения Fo (мм2):",
    .field = &MestRecord::A,
    .symbol = "fo",
    .unit = "мм2",
    .panel = "Площадь малого сечения fo= ",
    .forgotten = "Вы забыли ввести площадь|малого сечения !",
};
// Fills MestRecord::B, the divisor in the fo/f1 ratio of Diffuser and Nozzle and the bound that
// CheckNozzle holds A to.
const InputField kLargeArea = {
    .label = "Площадь большого сечения F1 (мм2):",
    .field = &MestRecord::B,
    .symbol = "f1",
    .unit = "мм2",
    .panel = "Площадь большого сечения f1= ",
    .forgotten = "Вы забыли ввести площадь|большого сечения",
};
// Shared by the four diffusers and the confuser; alf is the column key of every grid here, and
// CheckDiffuser and CheckConfuser limit it to 40.
const InputField kOpeningAngle = {
    .label = "Угол раскрытия alf (град.):",
    .field = &MestRecord::alf,
    .symbol = "alf",
    .unit = "град.",
    .panel = "угол раскрытия пирамиды alf= ",
    .forgotten = "Вы забыли ввести угол раскрытия",
};
// Fills MestRecord::l, the numerator of the confuser's row key l/d.
const InputField kConeLength = {
    .label = "Длина конусной части L (мм):",
    .field = &MestRecord::l,
    .symbol = "l",
    .unit = "мм",
    .panel = "Длина конусной части L= ",
    .forgotten = "Вы забыли ввести длину|конусной части !",
};
// Fills MestRecord::D, the divisor of the confuser's row key.
const InputField kSmallDiameter = {
    .label = "Диаметр малого сечения d (мм):",
    .field = &MestRecord::D,
    .symbol = "d",
    .unit = "мм",
    .panel = "Диаметр малого сечения d= ",
    .forgotten = "Вы забыли ввести диаметр|малого сечения",
};

// ---- Checks (all of them only while the coefficient is not typed) -------------------------

constexpr const char* kSmallAboveLarge = "Малое сечение не может быть больше|большого сечения !";
// One message serves both CheckDiffuser and CheckConfuser.
constexpr const char* kAngleAbove40 = "Угол раскрытия не может быть| больше 40 град. !";
// The test is a strict ">", so exactly 40 passes, which is the last column of the pyramid, cone,
// rectangle-to-round and confuser grids.
constexpr double kWidestAngle = 40;

// Checks run in order and the first failure is returned, so a missing input is reported before the
// areas are compared.
std::optional<std::string> CheckNozzle(const KindDescriptor& kind, const ElementEntry& e) {
    if (auto warning = CheckForgotten(kind, e)) return warning;
    // The comparison runs only while no coefficient is typed; equal areas pass, and only fo above
    // f1 is refused.
    if (!e.ready && e.record.A > e.record.B) return std::string(kSmallAboveLarge);
    return std::nullopt;
}

// The after-fan diffuser too, although its table ends at 30 degrees.
std::optional<std::string> CheckDiffuser(const KindDescriptor& kind, const ElementEntry& e) {
    // Reusing CheckNozzle gives the order: forgotten input, then areas, then the angle.
    if (auto warning = CheckNozzle(kind, e)) return warning;
    if (!e.ready && e.record.alf > kWidestAngle) return std::string(kAngleAbove40);
    return std::nullopt;
}

// The confuser's inputs are a length and a diameter, so there is no area comparison, only the
// forgotten check and the angle bound.
std::optional<std::string> CheckConfuser(const KindDescriptor& kind, const ElementEntry& e) {
    if (auto warning = CheckForgotten(kind, e)) return warning;
    if (!e.ready && e.record.alf > kWidestAngle) return std::string(kAngleAbove40);
    return std::nullopt;
}

// ---- Coefficients, after the common frame ------------------------------------------------

long double Diffuser(const KindDescriptor& kind, MestRecord& r, EpsilonContext& ctx) {
    // The inputs are logged before the lookup, so the context shows what was looked up even if the
    // lookup itself reports a problem.
    ctx.Line("Найду eps для fo= " + Num(r.A) + " (мм2), f1=" + Num(r.B) +
             " (мм2), alf=" + Num(r.alf) + " (град.)");
    // The grid comes from kind.tables[0], which DiffuserKind fills, so this single function serves
    // codes 50 to 53 with their own tables.
    return EpsResult(ctx, Lookup(kind.tables[0], Ratio(r.A, r.B), r.alf));
}

long double Confuser(const KindDescriptor& kind, MestRecord& r, EpsilonContext& ctx) {
    ctx.Line("Найду eps для L= " + Num(r.l) + " (мм), d=" + Num(r.D) + " (мм), alf=" + Num(r.alf) +
             " (град.)");
    // Example: L = 15 mm, d = 100 mm gives 0.15, which is raised to 0.2 before the lookup.
    const double x = std::max(Ratio(r.l, r.D), kShortestConfuser);
    return EpsResult(ctx, Lookup(kind.tables[0], x, r.alf));
}

// The kind is unused: the coefficient comes from the formula alone, e.g. fo = 200 and f1 = 800
// give 1 - 0.25 = 0.75.
long double Nozzle(const KindDescriptor&, MestRecord& r, EpsilonContext& ctx) {
    ctx.Line("Найду eps для fo= " + Num(r.A) + " (мм2), f1=" + Num(r.B) + " (мм2)");
    // The ratio is cast to long double before the subtraction, so the difference is computed at
    // the return type's precision.
    return EpsResult(ctx, 1 - static_cast<long double>(Ratio(r.A, r.B)), "eps=1-(fo/f1)= ");
}

// The outlet collector's line has a blank after "eps=".
long double OutletCollector(const KindDescriptor& kind, MestRecord&, EpsilonContext& ctx) {
    // Takes the kind's fixedEps, which OutletCollectorKind sets to 0.5 through FixedKind, and
    // falls back to 0 when it holds no value.
    return EpsResult(ctx, kind.fixedEps.value_or(0), "eps= ");
}

// ---- The kinds ----------------------------------------------------------------------------

const std::vector<std::string> kDiffuserNotes = {"     alf - угол раскрытия",
                                                 "     fo - площадь малого сечения",
                                                 "     f1 - площадь большого сечения"};

// Builds one diffuser from one grid: the table text joins the source line, the ruled grid with
// fo/f1 rows and alf columns, and the shared notes. describeTails has three entries, one for each
// of the three inputs, just as the nozzle's two entries match its two inputs.
KindDescriptor DiffuserKind(int code, const char* heading, KindLook look, const NumberTable& t) {
    return {
        .code = code,
        .heading = heading,
        .look = look,
        .inputs = {kSmallArea, kLargeArea, kOpeningAngle},
        .tables = {t},
        .tableText = Join({{t.source}, RuledGridText(t, "fo/f1", "alf"), kDiffuserNotes}),
        .check = CheckDiffuser,
        .epsilon = Diffuser,
        .describeTails = {", ", ",", ""},
        .acoustic = AcousticRole::None,
    };
}

KindDescriptor OutletCollectorKind() {
    // The collector reuses picture "56", the same as the inlet collector of code 56.
    KindDescriptor kind = FixedKind(
        57, "Горизонтальный сборник(коллектор) на выходе(только для аспирации)", {.picture = "56"},
        0.5, {"Горизонтальный сборник(коллектор) на выходе(только для аспирации)", "   eps=0.5"});
    // The epsilon is replaced so that code 57 prints through OutletCollector's label, while code
    // 56 keeps whatever FixedKind gave it.
    kind.epsilon = OutletCollector;
    kind.acoustic = AcousticRole::None;
    return kind;
}

// Lists the codes 50 to 57, each exactly once: four table diffusers, the confuser, the nozzle and
// the two fixed-coefficient collectors.
const KindDescriptor kTransitions[] = {
    DiffuserKind(50, "Диффузор пирамидальный", {.picture = "50"}, kPyramid),
    DiffuserKind(51, "Диффузор конический", {.picture = "51"}, kCone),
    DiffuserKind(52, "Диффузор пирамидальный за вентилятором", {.picture = "52"}, kAfterFan),
    DiffuserKind(53, "Диффузор переходный с прямоугольника на круг", {.picture = "53"},
                 kRectToRound),
    {
        .code = 54,
        .heading = "Конфузор конический в сети",
        .look = {.picture = "54"},
        .inputs = {kConeLength, kSmallDiameter, kOpeningAngle},
        .tables = {kConfuser},
        .tableText = Join({{kConfuser.source},
                           RuledGridText(kConfuser, "l/d", "alf"),
                           {"     alf - угол раскрытия", "     l - длина конусной части",
                            "     d - диаметр малого сечения"}}),
        .check = CheckConfuser,
        .epsilon = Confuser,
        .describeTails = {", ", ",", ""},
        .acoustic = AcousticRole::None,
    },
    {
        .code = 55,
        .heading = "Насадок(сопло) плавно сужающийся",
        .look = {.picture = "55"},
        .inputs = {kSmallArea, kLargeArea},
        .tableStyle = TableStyle::FixedText,
        .tableText = {"Насадок(сопло) плавно сужающийся", "       eps=1-f0/f1",
                      "       f1 - большое сечение", "       fo - малое сечение"},
        .check = CheckNozzle,
        .epsilon = Nozzle,
        .describeTails = {", ", ""},
        .acoustic = AcousticRole::None,
    },
    Sounding(AcousticRole::None,
             FixedKind(56, "Горизонтальный сборник(коллектор) на входе(только для аспирации)",
                       {.picture = "56"}, 0.8,
                       {"Горизонтальный сборник(коллектор) на входе(только для аспирации)",
                        "   eps=0.8"})),
    OutletCollectorKind(),
};

}  // namespace

void RegisterTransitions(KindRegistry& registry) {
    // static constexpr gives the family static storage, so it exists beyond this call whatever
    // registry.Add keeps of it.
    static constexpr KindFamily kFamily = {"диффузоры,конфузоры", SymbolKind::Diffuser};
    registry.Add(kFamily, kTransitions);
}

}  // namespace kvilon
