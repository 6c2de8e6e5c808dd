// Inlets, outlets and openings, codes 34 to 49: pipe inlets, thick-edged openings, a conical
// collector, the side openings of a duct and louvre grilles. The side openings read the
// area, flow or velocity of the section they sit on.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "resistances/framework.hpp"
#include "resistances/kind.hpp"
#include "resistances/table_text.hpp"

namespace kvilon {

namespace {

// ---- Tables -------------------------------------------------------------------------------

constexpr Curve<12> kThickEdged = {
    .source = "[7] таб. 12.45 стр. 271",
    .x = {0, 0.2, 0.4, 0.6, 0.8, 1, 1.2, 1.4, 1.6, 1.8, 2, 4},
    .y = {2.82, 2.72, 2.6, 2.34, 1.95, 1.76, 1.68, 1.63, 1.61, 1.59, 1.56, 1.56},
};

// Rows si/d: the first for a wall thinner than 0.2 d, the second for 0.2 d and more; the
// rows are chosen, not interpolated.
constexpr Grid<2, 7> kWallPipe = {
    .source = "[7] таб. 12.18 стр. 266",
    .rows = {0, 0.2},
    .cols = {0, 0.002, 0.01, 0.05, 0.2, 0.5, 1},
    .at = {{{0.5, 0.57, 0.63, 0.8, 0.92, 1, 0.94}, {0.5, 0.51, 0.52, 0.65, 0.66, 0.72, 0.72}}},
    .lastAtLeast = true,
};

// Rows lv/d, columns the cone angle alf in degrees, as ConeCollector looks it up. Each row starts
// at 1 for alf 0 and ends at 0.5 for alf 180, so at either end the angle alone sets eps, whatever
// lv/d is.
constexpr Grid<6, 7> kConeCollector = {
    .source = "[7] таб. 12.18 стр. 266",
    .rows = {0.025, 0.03, 0.1, 0.25, 0.6, 1},
    .cols = {0, 10, 30, 60, 100, 140, 180},
    .at = {{
        {1, 0.96, 0.9, 0.8, 0.69, 0.59, 0.5},
        {1, 0.93, 0.8, 0.67, 0.58, 0.53, 0.5},
        {1, 0.8, 0.55, 0.41, 0.41, 0.44, 0.5},
        {1, 0.68, 0.3, 0.17, 0.22, 0.34, 0.5},
        {1, 0.46, 0.18, 0.13, 0.21, 0.33, 0.5},
        {1, 0.32, 0.14, 0.1, 0.18, 0.3, 0.5},
    }},
};

// 1.07 at 0.6 breaks the fall of the row; kept as given (a value to check in the source).
constexpr Curve<7> kScreenedDuct = {
    .source = "[7] таб. 12.20 стр. 266",
    .x = {0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1},
    .y = {4, 2.65, 1.07, 1.58, 1.32, 1.14, 1},
};

// One table for the lookup and the print: 4.54 at 0.7 and 2.28 at 1 keep the row falling
// smoothly, where another copy of it had 5.54 and 2.25.
constexpr Curve<9> kFirstSide = {
    .source = "[7] таб. 12.21 стр. 266",
    .x = {0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1},
    .y = {64.5, 30, 14.9, 9, 6.27, 4.54, 3.54, 2.7, 2.28},
};

// The argument is the total area of both openings over the duct's.
constexpr Curve<9> kFirstSidePair = {
    .source = "[7] таб. 12.21 стр. 266",
    .x = {0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1, 1.4, 1.8},
    .y = {17, 12, 8.75, 6.85, 5.5, 4.54, 3.84, 2.01, 1.1},
};

// Rows fo/f, columns qo/q.
constexpr Grid<4, 5> kMiddleInlet = {
    .source = "[7] таб. 12.22 стр. 266",
    .rows = {0.1, 0.2, 0.4, 0.6},
    .cols = {0.1, 0.2, 0.3, 0.4, 0.5},
    .at = {{
        {0.8, 1.3, 1.4, 1.4, 1.4},
        {-1.4, 0.9, 1.3, 1.4, 2.4},
        {-9.5, 0.2, 0.9, 1.2, 1.3},
        {-21.2, -2.5, 0.3, 1, 1.2},
    }},
};

// Same keys as kMiddleInlet, rows fo/f and columns qo/q, but mostly small or negative values; e.g.
// fo/f 0.1 with qo/q 0.8 clamps to the last column and gives -6.6.
constexpr Grid<4, 5> kMiddlePassage = {
    .source = "[7] таб. 12.22 стр. 266",
    .rows = {0.1, 0.2, 0.4, 0.6},
    .cols = {0.1, 0.2, 0.3, 0.4, 0.5},
    .at = {{
        {0.1, -0.1, -0.8, -2.6, -6.6},
        {0.1, 0.2, -0.01, -0.6, -2.1},
        {0.2, 0.3, 0.3, 0.2, -0.2},
        {0.2, 0.3, 0.4, 0.4, 0.3},
    }},
};

// The zeros from 1.4 on are the source's as given; to check there.
constexpr Curve<13> kLastSide = {
    .source = "[7] таб. 12.25 стр. 267",
    .x = {0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1, 1.2, 1.4, 1.5, 1.8},
    .y = {65.7, 30, 16.4, 10, 7.3, 5.5, 4.48, 3.67, 3.15, 2.44, 0, 0, 0},
};

// Same arguments as kLastSide but without its zero tail, falling to 2.25 at 1.8; kind 45 reads it
// through kOpeningArea, so its argument is one opening's fo over f.
constexpr Curve<13> kLastSidePair = {
    .source = "[7] таб. 12.25 стр. 267",
    .x = {0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1, 1.2, 1.4, 1.5, 1.8},
    .y = {67.7, 33, 17.2, 11.6, 8.45, 6.8, 5.86, 5, 4.38, 3.47, 2.9, 2.52, 2.25},
};

// By vo/v, the opening's velocity over the section's; eps bottoms at 1.7 between 0.6 and 0.8 and
// rises to 3 at 2, where the clamp holds it for larger ratios.
constexpr Curve<9> kMiddleOutlet = {
    .source = "[7] таб. 12.26 стр. 267",
    .x = {0.4, 0.6, 0.8, 1, 1.2, 1.4, 1.6, 1.8, 2},
    .y = {1.8, 1.7, 1.7, 1.8, 1.9, 2.1, 2.3, 2.6, 3},
};

// Used by kind 47; eps is below zero from vo/v 0.6 on, and ratios under 0.4 clamp to 0.06.
constexpr Curve<5> kMiddleOutletPassage = {
    .source = "[7] таб. 12.26 стр. 267",
    .x = {0.4, 0.5, 0.6, 0.8, 1},
    .y = {0.06, 0.01, -0.03, -0.06, -0.03},
};

// ---- Inputs -------------------------------------------------------------------------------

const InputField kSmallSection = {
    .label = "Малое сечение fo (мм2):",
    .field = &MestRecord::A,
    .symbol = "fo",
    .unit = "мм2",
    .panel = "Малое сечение fo = ",
    .forgotten = "Вы забыли ввести малое сечение",
};
// Stored in B; CheckInletSections compares it with fo in A, and SharpInlet divides by it.
const InputField kLargeSection = {
    .label = "Большое сечение f1 (мм2):",
    .field = &MestRecord::B,
    .symbol = "f1",
    .unit = "мм2",
    .panel = "Большое сечение f1 = ",
    .forgotten = "Вы забыли ввести большое сечение",
};
// The system's warning has a trailing blank here and none at the wall pipe.
const InputField kOpeningDiameter = {
    .label = "Диаметр d (мм):",
    .field = &MestRecord::D,
    .symbol = "d",
    .unit = "мм",
    .panel = "Диаметр  d= ",
    .forgotten = "Вы забыли ввести диаметр ",
};
// Shares MestRecord::l with kWallThickness and kConeLength; which length l holds depends on the
// kind.
const InputField kOpeningLength = {
    .label = "Длина отверстия L (мм):",
    .field = &MestRecord::l,
    .symbol = "l",
    .unit = "мм",
    .panel = "Длина отверстия l= ",
    .forgotten = "Вы забыли ввести длину отверстия",
};
// Used by the wall pipe, kind 37, where d is the divisor of both h and si.
const InputField kPipeDiameter = {
    .label = "Диаметр d (мм):",
    .field = &MestRecord::D,
    .symbol = "d",
    .unit = "мм",
    .panel = "Диаметр  d= ",
    .forgotten = "Вы забыли ввести диаметр",
};
// h/d is the column key of kWallPipe; e.g. h 150 on d 100 gives 1.5, which clamps to the last
// column.
const InputField kProtrusion = {
    .label = "Выступ h (мм):",
    .field = &MestRecord::h,
    .symbol = "h",
    .unit = "мм",
    .panel = "Выступ h= ",
    .forgotten = "Вы забыли ввести выступ",
};
// A pipe may be thin: 0 is a value.
const InputField kWallThickness = {
    .label = "Толщина стенки трубы si (мм):",
    .field = &MestRecord::l,
    .symbol = "si",
    .unit = "мм",
    .panel = "Толщина стенки трубы si= ",
    .decimals = 1,
};
// d divides lv into the row key of kConeCollector.
const InputField kCollectorDiameter = {
    .label = "Диаметр коллектора d (мм):",
    .field = &MestRecord::D,
    .symbol = "d",
    .unit = "мм",
    .panel = "Диаметр коллектора d= ",
    .forgotten = "Вы забыли ввести диаметр коллектора",
};
// Kept in l; lv/d below 0.025 or above 1 clamps to the first or last row of kConeCollector.
const InputField kConeLength = {
    .label = "Длина конусной части lv (мм):",
    .field = &MestRecord::l,
    .symbol = "lv",
    .unit = "мм",
    .panel = "Длина конусной части lv= ",
    .forgotten = "Вы забыли ввести длину конусной части",
};
// 0 is a value (a cylindrical inlet); only a negative angle is refused.
const InputField kConeAngle = {
    .label = "Угол раскрытия конуса alf (град):",
    .field = &MestRecord::alf,
    .symbol = "alf",
    .unit = "град.",
    .panel = "Угол раскрытия конуса alf= ",
    .panelDecimals = 1,
};
// kConeAngle carries no forgotten text, so CheckCollector returns this one itself, and only for a
// negative angle.
constexpr const char* kForgotConeAngle = "Вы забыли ввести угол раскрытия конуса";

// Used by the screened duct, kind 39; ByArea adds its plausible limit on a copy.
const InputField kOpeningsArea = {
    .label = "Площадь отверстий Fo (мм2):",
    .field = &MestRecord::A,
    .symbol = "fo",
    .unit = "мм2",
    .panel = "Площадь отверстий fo= ",
    .forgotten = "Вы забыли ввести площадь отверстий",
};
// One opening's area, shared by kinds 40, 44 and 45; only the label and the warning differ from
// kOpeningsArea.
const InputField kOpeningArea = {
    .label = "Площадь отверстия Fo (мм2):",
    .field = &MestRecord::A,
    .symbol = "fo",
    .unit = "мм2",
    .panel = "Площадь отверстий fo= ",
    .forgotten = "Вы забыли ввести площадь отверстия",
};
// Both openings together, as the table's argument 2fo/f wants.
const InputField kOpeningPairArea = {
    .label = "Суммарная площадь двух отверстий Fo (мм2):",
    .field = &MestRecord::A,
    .symbol = "fo",
    .unit = "мм2",
    .panel = "Площадь отверстий fo= ",
    .forgotten = "Вы забыли ввести площадь отверстия",
};
// Carries only LimitOf::DuctArea, without the second value ByArea adds, and MiddleOpening passes
// it on unchanged.
const InputField kMiddleOpeningArea = {
    .label = "Сечение отверстия Fo (мм2):",
    .field = &MestRecord::A,
    .symbol = "fo",
    .unit = "мм2",
    .panel = "Площадь отверстий fo= ",
    .forgotten = "Вы забыли ввести сечение отверстия",
    .plausible = {LimitOf::DuctArea},
};
// Stored in h although it is a flow in m3/h; MiddleInlet reads r.h as qo.
const InputField kOpeningFlow = {
    .label = "Расход через отверстие qo (м3/ч):",
    .field = &MestRecord::h,
    .symbol = "qo",
    .unit = "м3/ч",
    .panel = "Расход через отверстие qo= ",
    .forgotten = "Вы забыли ввести расход ч/з отверстие",
};
// Stored in A although it is a velocity; MiddleOutlet reads r.A as vo.
const InputField kOpeningVelocity = {
    .label = "Скорость среды в отверстии vo (м/с):",
    .field = &MestRecord::A,
    .symbol = "vo",
    .unit = "м/с",
    .panel = "Скорость среды в отверстии vo= ",
    .forgotten = "Вы забыли ввести скорость|среды в отверстии",
};

// ---- Checks -------------------------------------------------------------------------------

std::optional<std::string> CheckInletSections(const KindDescriptor& kind, const ElementEntry& e) {
    // The common checks run first, and any warning they give is returned before the sections are
    // compared.
    if (auto warning = CheckInputs(kind, e)) return warning;
    // Also with a typed coefficient: such an inlet cannot exist.
    const MestRecord& r = e.record;
    // A fo of 0 is left to the common checks, and fo equal to f1 passes, giving eps 0.
    if (r.A != 0 && r.A > r.B) return "Малое сечение должно быть меньше большого !";
    return std::nullopt;
}

// Runs only the forgotten-value checks, not CheckInputs, then checks the angle separately because
// its field has no forgotten text.
std::optional<std::string> CheckCollector(const KindDescriptor& kind, const ElementEntry& e) {
    if (auto warning = CheckForgotten(kind, e)) return warning;
    // Skipped once the element is ready, so a negative angle is refused only before then.
    if (!e.ready && e.record.alf < 0) return std::string(kForgotConeAngle);
    return std::nullopt;
}

// ---- Coefficients, after the common frame ------------------------------------------------

// The area (mm2), flow and velocity of the section the element sits on; all 0 without one
// or before it is calculated.
struct Duct {
    // f in mm2; q and v as the section holds them.
    double f = 0, q = 0, v = 0;
};

Duct DuctOf(const EpsilonContext& ctx) {
    // Without a section all three stay 0.
    if (!ctx.section) return {};
    return {ctx.section->fi * 1000000, ctx.section->qi, ctx.section->vi};
}

// No table: eps = 1 - fo/f1, e.g. fo 200 and f1 800 give 0.75.
long double SharpInlet(const KindDescriptor&, MestRecord& r, EpsilonContext& ctx) {
    const long double eps = 1 - static_cast<long double>(Ratio(r.A, r.B));
    return EpsResult(ctx, eps, "Найду eps=1-fo/f1= ");
}

long double ThickEdged(const KindDescriptor& kind, MestRecord& r, EpsilonContext& ctx) {
    ctx.Line("Найду eps для l= " + Num(r.l) + " и d= " + Num(r.D));
    // e.g. l/d 0 gives 2.82, and anything from 4 up clamps to 1.56.
    return EpsResult(ctx, Lookup(kind.tables[0], Ratio(r.l, r.D)));
}

long double WallPipe(const KindDescriptor& kind, MestRecord& r, EpsilonContext& ctx) {
    ctx.Line("Найду eps для h= " + Num(r.h) + ", d= " + Num(r.D) + ", si= " + Num(r.l, 1));
    // e.g. d 100 with si 20 gives 0.2 and row 1, and si 19 gives row 0.
    const std::size_t row = Ratio(r.l, r.D) < 0.2 ? 0 : 1;
    // Only h/d is interpolated, along the chosen row; from 1 up it clamps to the last column.
    return EpsResult(ctx, LookupRow(kind.tables[0], row, Ratio(r.h, r.D)));
}

long double ConeCollector(const KindDescriptor& kind, MestRecord& r, EpsilonContext& ctx) {
    ctx.Line("Найду eps для d= " + Num(r.D) + " lv= " + Num(r.l) + " alf= " + Num(r.alf, 3));
    // Row key lv/d, column key alf in degrees, matching the layout of kConeCollector.
    return EpsResult(ctx, Lookup(kind.tables[0], Ratio(r.l, r.D), r.alf));
}

// Side openings and screens by the area of the openings over the duct's.
long double ByOpeningArea(const KindDescriptor& kind, MestRecord& r, EpsilonContext& ctx) {
    // Shared by kinds 39, 40, 41, 44 and 45; only the curve held by the kind differs between them.
    const Duct duct = DuctOf(ctx);
    ctx.Line("Площадь сечения отверстий fo= " + Num(r.A) +
             " ,Площадь сечения канала f=" + Num(duct.f));
    // fo and f are both in mm2, so the ratio has no unit; e.g. fo 30000 over f 50000 gives 0.6.
    const double x = Ratio(r.A, duct.f);
    // Printed to six decimals, more than the other coefficient lines use.
    ctx.Line("Найду eps для fo/f= " + Num(x, 6));
    // Out-of-range ratios clamp; e.g. 0.1 on kFirstSide is taken as 0.2 and gives 64.5.
    return EpsResult(ctx, Lookup(kind.tables[0], x));
}

// Shared by kinds 42 and 43, so eps comes from whichever of the two grids the kind holds.
long double MiddleInlet(const KindDescriptor& kind, MestRecord& r, EpsilonContext& ctx) {
    const Duct duct = DuctOf(ctx);
    ctx.Line("Площадь сечения отверстий fo= " + Num(r.A) + " (мм2), площадь канала f=" +
             Num(duct.f) + " (мм2), расход через отверстие qo=" + Num(r.h) +
             " (м3/ч), расход через канал q=" + Num(duct.q) + " (м3/ч)");
    // fo/f becomes the row key and qo/q the column key of the grid.
    const double area = Ratio(r.A, duct.f);
    // qo and q are both in m3/h; e.g. qo 300 in a section carrying 1000 gives 0.3.
    const double flow = Ratio(r.h, duct.q);
    ctx.Line("Найду eps для fo/f= " + Num(area) + " и qo/q=" + Num(flow));
    return EpsResult(ctx, Lookup(kind.tables[0], area, flow));
}

// Shared by kinds 46 and 47; vo is read from A and v from the section.
long double MiddleOutlet(const KindDescriptor& kind, MestRecord& r, EpsilonContext& ctx) {
    const Duct duct = DuctOf(ctx);
    ctx.Line("Скорость среды в отверстии vo= " + Num(r.A) +
             " (м/c), скорость на участке v= " + Num(duct.v) + " (м/c)");
    // e.g. vo 6 m/s over v 5 m/s gives 1.2, and so eps 1.9 on kMiddleOutlet.
    const double x = Ratio(r.A, duct.v);
    ctx.Line("Найду eps для vo/v= " + Num(x));
    return EpsResult(ctx, Lookup(kind.tables[0], x), "eps= ");
}

// ---- Notes under the tables ----------------------------------------------------------------

const std::vector<std::string> kAreaNotes = {"     fo - площадь отверстия",
                                             "     f - площадь сечения канала"};
// The legend under each velocity table, which ByVelocity always appends.
const std::vector<std::string> kVelocityNotes = {"     vo - скорость среды в отверстии",
                                                 "     v - скорость среды в канале"};

// ---- The kinds ----------------------------------------------------------------------------

// The openings may be larger than the duct as far as their table goes.
template <std::size_t N>
KindDescriptor ByArea(int code, const char* heading, KindLook look, InputField area,
                      const Curve<N>& t, const char* argument, std::vector<std::string> notes) {
    // Works on a copy of the field and widens its plausible limit to the curve's last argument or
    // 1, whichever is larger: 1.8 for kFirstSidePair, 1 for kScreenedDuct.
    area.plausible = {LimitOf::DuctArea, std::max(1.0, t.x.back())};
    // One input and one curve; the printed text is the source, then the ruled curve under the
    // given argument name and eps, then the notes.
    return {
        .code = code,
        .heading = heading,
        .look = look,
        .inputs = {area},
        .tables = {t},
        .tableText = Join({{t.source}, RuledCurveText(t, argument, "eps"), notes}),
        .check = CheckForgotten,
        .epsilon = ByOpeningArea,
        .describeTails = {" "},
        .panelLines = {0, 2},
    };
}

// Kinds 42 and 43 share inputs, check and MiddleInlet; only the grid, the heading words of its
// axes and the notes differ.
KindDescriptor MiddleOpening(int code, const char* heading, KindLook look, const Grid<4, 5>& t,
                             const char* opening, const char* flow,
                             std::vector<std::string> notes) {
    return {
        .code = code,
        .heading = heading,
        .look = look,
        .inputs = {kMiddleOpeningArea, kOpeningFlow},
        .tables = {t},
        .tableText = Join({{t.source}, RuledGridText(t, opening, flow), notes}),
        .check = CheckForgotten,
        .epsilon = MiddleInlet,
        .describeTails = {", ", ""},
        .panelLines = {0, 2, 4},
    };
}

// Builds kinds 46 and 47 from the velocity input and a curve; the argument name is always vo/v and
// the notes always kVelocityNotes.
template <std::size_t N>
KindDescriptor ByVelocity(int code, const char* heading, KindLook look, const Curve<N>& t) {
    return {
        .code = code,
        .heading = heading,
        .look = look,
        .inputs = {kOpeningVelocity},
        .tables = {t},
        .tableText = Join({{t.source}, RuledCurveText(t, "vo/v", "eps"), kVelocityNotes}),
        .check = CheckForgotten,
        .epsilon = MiddleOutlet,
        .describeTails = {" "},
    };
}

// Codes 34 to 49 in order. The passage kinds 43 and 47 get AcousticRole::None, every other kind
// Terminal. 36 and 37 set no check, and the pairs 42/43 and 46/47 each share one picture.
const KindDescriptor kOpenings[] = {
    {
        .code = 34,
        .heading = "Вход в трубу с острой кромкой",
        .look = {.picture = "34"},
        .inputs = {kSmallSection, kLargeSection},
        .tableStyle = TableStyle::FixedText,
        .tableText = {"Вход в трубу с острой кромкой", "   eps=1-fo/f1", "   fo - малое сечение",
                      "   f1 - большое сечение"},
        .check = CheckInletSections,
        .epsilon = SharpInlet,
        .describeTails = {", ", " "},
        .acoustic = AcousticRole::Terminal,
    },
    Sounding(AcousticRole::Terminal, FixedKind(35, "Вход в трубу из атмосферы", {.picture = "35"},
                                               1, {"Вход в трубу из атмосферы", "   eps=1"})),
    {
        .code = 36,
        .heading = "Отверстие с утолщенными краями",
        .look = {.picture = "36"},
        .inputs = {kOpeningDiameter, kOpeningLength},
        .tables = {kThickEdged},
        .tableText = Join({{kThickEdged.source},
                           RuledCurveText(kThickEdged, "l/d", "eps"),
                           {"     l - длина отверстия", "     d - диаметр отверстия"}}),
        .epsilon = ThickEdged,
        .describeTails = {", ", ""},
        .acoustic = AcousticRole::Terminal,
    },
    {
        .code = 37,
        .heading = "Цилиндрическая труба,заделанная в стену",
        .look = {.picture = "37"},
        .inputs = {kPipeDiameter, kProtrusion, kWallThickness},
        .tables = {kWallPipe},
        .tableText = Join({{kWallPipe.source},
                           RuledGridText(kWallPipe, "si/d", "h/d"),
                           {"     h - выступ трубы", "     si - толщина стенки трубы",
                            "     d - диаметр трубы"}}),
        .epsilon = WallPipe,
        .describeTails = {", ", ",", ""},
        .acoustic = AcousticRole::Terminal,
    },
    {
        .code = 38,
        .heading = "Конический коллектор",
        .look = {.picture = "38"},
        .inputs = {kCollectorDiameter, kConeLength, kConeAngle},
        .tables = {kConeCollector},
        .tableText = Join({{kConeCollector.source},
                           RuledGridText(kConeCollector, "lv/d", "alf"),
                           {"     lv - длина конусной части", "     d - диаметр коллектора",
                            "     alf - угол раскрытия конуса"}}),
        .check = CheckCollector,
        .epsilon = ConeCollector,
        .describeTails = {", ", ",", ""},
        .acoustic = AcousticRole::Terminal,
    },
    // The heading's trailing blank is the system's own.
    Sounding(AcousticRole::Terminal,
             ByArea(39, "Прямой канал с сеткой или решеткой ",
                    {.picture = "39", .name = "Прямой канал с сеткой или решеткой"}, kOpeningsArea,
                    kScreenedDuct, "fo/f",
                    {"     fo - площадь отверстий сетки или решетки",
                     "     f - площадь сечения канала"})),
    Sounding(AcousticRole::Terminal,
             ByArea(40, "Первое боковое отверстие(одно отверстие)", {.picture = "40"}, kOpeningArea,
                    kFirstSide, "fo/f", kAreaNotes)),
    Sounding(AcousticRole::Terminal,
             ByArea(41, "Первое боковое отверстие(два отв.напротив друг друга)", {.picture = "41"},
                    kOpeningPairArea, kFirstSidePair, "2fo/f",
                    {"     2fo - суммарная площадь двух отверстий (Fo)",
                     "     f - площадь сечения канала"})),
    Sounding(AcousticRole::Terminal,
             MiddleOpening(42, "Вход в среднее отверстие(вход)", {.picture = "42"}, kMiddleInlet,
                           "fo/f", "qo/q",
                           {"     fo - площадь отверстия", "     f - площадь сечения канала",
                            "     qo - расход через отверстие", "     q - расход через канал"})),
    Sounding(AcousticRole::None,
             MiddleOpening(43, "Вход в среднее отверстие(проход)", {.picture = "42"},
                           kMiddlePassage, "fot/f", "qot/q",
                           {"     fot - площадь отверстия", "     f - площадь сечения канала",
                            "     qot - расход через отверстие", "     q - расход через канал"})),
    Sounding(AcousticRole::Terminal,
             ByArea(44, "Последнее боковое отверстие(одно)", {.picture = "44"}, kOpeningArea,
                    kLastSide, "fo/f", kAreaNotes)),
    Sounding(AcousticRole::Terminal,
             ByArea(45, "Последнее боковое отверстие(два отв.напротив друг друга)",
                    {.picture = "45"}, kOpeningArea, kLastSidePair, "fo/f", kAreaNotes)),
    Sounding(AcousticRole::Terminal, ByVelocity(46, "Выход из среднего отверстия(выход)",
                                                {.picture = "46"}, kMiddleOutlet)),
    Sounding(AcousticRole::None, ByVelocity(47, "Выход из среднего отверстия(проход)",
                                            {.picture = "46"}, kMiddleOutletPassage)),
    Sounding(AcousticRole::Terminal,
             FixedKind(48, "Жалюзийная решетка на входе", {.picture = "48"}, 1.2,
                       {"Жалюзийная решетка на входе", "[2] прил.22 стр. 290", "   eps=1.2"})),
    Sounding(AcousticRole::Terminal,
             FixedKind(49, "Жалюзийная решетка на выходе", {.picture = "49"}, 2.2,
                       {"Жалюзийная решетка на выходе", "[2] прил.22 стр. 290", "   eps=2.2"})),
};

}  // namespace

void RegisterOpenings(KindRegistry& registry) {
    // kFamily has static storage, so it exists beyond this call.
    static constexpr KindFamily kFamily = {"вход, выход", SymbolKind::Opening};
    registry.Add(kFamily, kOpenings);
}

}  // namespace kvilon
