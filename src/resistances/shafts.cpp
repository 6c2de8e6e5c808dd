// Shafts and the deflector, codes 1 to 6 and 78: supply and exhaust shafts with a hood (eps
// by h/d), the supply shaft with louvre grilles (eps by the louvre angle and b/h) and the
// fixed coefficients.

#include <algorithm>

#include "resistances/framework.hpp"
#include "resistances/kind.hpp"
#include "resistances/table_text.hpp"

namespace kvilon {

namespace {

// ---- Tables -------------------------------------------------------------------------------

constexpr Curve<10> kSupplyHood = {
    .source = "[7] таб. 12.23 стр. 266",
    .x = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0},
    .y = {2.63, 1.83, 1.53, 1.39, 1.31, 1.19, 1.15, 1.08, 1.07, 1.05},
    .lastAtLeast = true,
};

// Same argument h/d as kSupplyHood, but with unevenly spaced keys and no lastAtLeast; CheckHood
// refuses h/d above 1 before either table is read.
constexpr Curve<10> kExhaustHood = {
    .source = "[7] таб. 12.27 стр. 267",
    .x = {0.1, 0.2, 0.25, 0.3, 0.35, 0.4, 0.5, 0.6, 0.8, 1.0},
    .y = {4.0, 2.3, 1.9, 1.6, 1.4, 1.3, 1.15, 1.1, 1.0, 1.0},
};

// Rows the louvre angle alf, columns b/h.
constexpr Grid<2, 3> kGrille = {
    .source = "[1] таб. 1-7 стр. 27",
    .rows = {30, 45},
    .cols = {0.5, 1.0, 1.5},
    .at = {{{6.0, 3.6, 2.5}, {21.5, 13.7, 3.8}}},
};

// ---- Inputs -------------------------------------------------------------------------------

const InputField kShaftDiameter = {
    .label = "Диаметр шахты d (мм):",
    .field = &MestRecord::D,
    .symbol = "d",
    .unit = "мм",
    .panel = "Диаметр шахты d=",
    .forgotten = "Вы забыли ввести диаметр шахты",
};
// Read over d as the hood ratio by both hood kinds, 1 and 6.
const InputField kHoodDistance = {
    .label = "Расстояние от шахты  до зонта h (мм):",
    .field = &MestRecord::h,
    .symbol = "h",
    .unit = "мм",
    .panel = "Расстояние от шахты до зонта h=",
    .forgotten = "Вы забыли ввести расстояние|от шахты до зонта",
};
// b in B; Grille divides it by h for the column key of kGrille.
const InputField kGrilleWidth = {
    .label = "Ширина решетки b (мм)",
    .field = &MestRecord::B,
    .symbol = "b",
    .unit = "мм",
    .panel = "Ширина решетки b=",
    .forgotten = "Вы забыли ввести ширину решетки !",
};
// Shares MestRecord::h with kHoodDistance; here h divides b, and h 0 gives a column key of 0,
// which clamps to the first column, 0.5.
const InputField kGrilleHeight = {
    .label = "Высота решетки h (мм):",
    .field = &MestRecord::h,
    .symbol = "h",
    .unit = "мм",
    .panel = "Высота решетки h=",
    .forgotten = "Вы забыли ввести высоту решетки !",
};
// alf is the row key of kGrille; angles below 30 or above 45 clamp to those rows, and CheckGrille
// refuses 90 and more.
const InputField kLouvreAngle = {
    .label = "Угол расположения жалюзи alf (град):",
    .field = &MestRecord::alf,
    .symbol = "alf",
    .unit = "град.",
    .panel = "Угол расположения жалюзи alf=",
    .forgotten = "Вы забыли ввести угол расположения жалюзи !",
};

// ---- Checks -------------------------------------------------------------------------------

std::optional<std::string> CheckHood(const KindDescriptor& kind, const ElementEntry& e) {
    // Common checks first, and any warning they give returns before the ratio test.
    if (auto warning = CheckInputs(kind, e)) return warning;
    // Also with a typed coefficient: such a shaft cannot exist.
    const MestRecord& r = e.record;
    // D of 0 skips the test, and h/d of exactly 1 passes; e.g. h 500 on d 400 gives 1.25 and is
    // refused.
    if (r.D != 0 && r.h / r.D > 1) return "Отношение h/d больше 1 |Этого не можнт быть !";
    return std::nullopt;
}

// Forgotten values, then the angle, then a typed coefficient; the first warning found is returned.
std::optional<std::string> CheckGrille(const KindDescriptor& kind, const ElementEntry& e) {
    if (auto warning = CheckForgotten(kind, e)) return warning;
    // Checked only while the element is not ready; e.g. 90 is refused, while 89.9 passes and
    // clamps to the 45 row.
    if (!e.ready && e.record.alf >= 90) return "Угол решетки не может быть 90 град. !";
    return CheckTypedEps(kind, e);
}

// ---- Coefficients, after the common frame ------------------------------------------------

// h/d, 0 without a diameter; the lookup takes it as 0.1.
double HoodRatio(const MestRecord& r) {
    // e.g. h 300 and d 600 give 0.5: eps 1.31 from kSupplyHood and 1.15 from kExhaustHood.
    return r.D != 0 ? r.h / r.D : 0;
}

// Prints eps itself to three decimals rather than through EpsResult.
long double SupplyHood(const KindDescriptor& kind, MestRecord& r, EpsilonContext& ctx) {
    ctx.Line("Найду eps для h=" + Num(r.h) + " и d=" + Num(r.D));
    // e.g. h/d 0.05 clamps up to the first key 0.1 and gives 2.63.
    const long double eps = Lookup(kind.tables[0], HoodRatio(r));
    ctx.Line("eps=" + Num(eps, 3));
    return eps;
}

// Same steps as SupplyHood, against kExhaustHood, for kind 6.
long double ExhaustHood(const KindDescriptor& kind, MestRecord& r, EpsilonContext& ctx) {
    ctx.Line("Найду eps для h=" + Num(r.h) + " d=" + Num(r.D));
    // e.g. h/d 0.9 lies between keys 0.8 and 1.0, both of which hold 1.0, so eps is 1.0.
    const long double eps = Lookup(kind.tables[0], HoodRatio(r));
    ctx.Line("eps=" + Num(eps, 3));
    return eps;
}

// alf goes in as the row and b/h as the column, matching the layout of kGrille.
long double Grille(const KindDescriptor& kind, MestRecord& r, EpsilonContext& ctx) {
    ctx.Line("Найду eps для b=" + Num(r.B) + " h=" + Num(r.h, 3) + " alf=" + Num(r.alf, 3));
    // e.g. b 600, h 400 and alf 45 give b/h 1.5 and eps 3.8.
    const long double eps = Lookup(kind.tables[0], r.alf, r.h != 0 ? r.B / r.h : 0);
    ctx.Line("eps=" + Num(eps, 3));
    return eps;
}

// ---- Fixed kinds --------------------------------------------------------------------------

std::string DescribeFixed(const KindDescriptor&, const MestRecord& r, bool) {
    // The fixed kinds have no inputs, so their description is eps alone, to three decimals.
    return "eps=" + Num(r.eps, 3);
}

PanelLines PanelOfFixed(const KindDescriptor&, const MestRecord& r) {
    // Only the third of the five panel lines carries text, the eps line.
    return {"", "", PanelEpsLine(r), "", ""};
}

// The text of a serial shaft opens with its catalogue name.
std::vector<std::string> SerialShaftText(const char* name, const char* eps) {
    // The name, a blank line, then the given eps text.
    return {name, "", eps};
}

// Each name is used both as the kind's look name and as the first line of its table text, for
// kinds 2, 3 and 4.
constexpr const char* kSerialRound = "Шахта приточная с зонтом круглая(сер.4.904-12)";
constexpr const char* kSerialSquare = "Шахта приточная с зонтом квадратная(сер.4.904-12)";
constexpr const char* kSerialRect = "Шахта приточная с зонтом прямоугольная(сер.4.904-12)";

// ---- The kinds ----------------------------------------------------------------------------

const KindDescriptor kShafts[] = {
    {
        .code = 1,
        .heading = "Приточная шахта с зонтом",
        .look = {.picture = "1", .name = "Шахта приточная с зонтом"},
        .inputs = {kShaftDiameter, kHoodDistance},
        .tables = {kSupplyHood},
        .tableText = Join({{kSupplyHood.source}, RuledCurveText(kSupplyHood, "h/d", "eps")}),
        .check = CheckHood,
        .epsilon = SupplyHood,
        .acoustic = AcousticRole::Terminal,
    },
    {
        .code = 2,
        .heading = "Приточная шахта с зонтом круглая(сер.4.904-12)",
        .look = {.picture = "1", .name = kSerialRound},
        .fixedEps = 1.4,
        .tableStyle = TableStyle::FixedText,
        .tableText = SerialShaftText(kSerialRound, "  eps=1.4"),
        .epsilon = FixedEpsilon,
        .describe = DescribeFixed,
        .panel = PanelOfFixed,
        .acoustic = AcousticRole::Terminal,
    },
    {
        .code = 3,
        .heading = "Приточная шахта с зонтом квадратная(сер.4.904-12)",
        .look = {.picture = "1", .name = kSerialSquare},
        .fixedEps = 1.4,
        .tableStyle = TableStyle::FixedText,
        .tableText = SerialShaftText(kSerialSquare, "  eps=1.4"),
        .epsilon = FixedEpsilon,
        .describe = DescribeFixed,
        .panel = PanelOfFixed,
        .acoustic = AcousticRole::Terminal,
    },
    {
        .code = 4,
        .heading = " Приточная шахта с зонтом прямоугольная(сер.4.904-12)",
        .look = {.picture = "1", .name = kSerialRect},
        .fixedEps = 1.25,
        .tableStyle = TableStyle::FixedText,
        .tableText = SerialShaftText(kSerialRect, "  eps=1.25"),
        .epsilon = FixedEpsilon,
        .describe = DescribeFixed,
        .panel = PanelOfFixed,
        .acoustic = AcousticRole::Terminal,
    },
    {
        .code = 5,
        .heading = "Приточная шахта прямоугольная с 4-мя жалюзийными решетками ",
        .look = {.picture = "5",
                 .name = "Шахта приточная прямоугольная с 4-мя жалюзийными решетками"},
        .inputs = {kGrilleWidth, kGrilleHeight, kLouvreAngle},
        .tables = {kGrille},
        .tableText =
            Join({{kGrille.source},
                  RuledGridText(kGrille, "alf", "b/h"),
                  {"alf - угол расположения жалюзи", "b - ширина решетки", "h - высота решетки"}}),
        .check = CheckGrille,
        .epsilon = Grille,
        .acoustic = AcousticRole::Terminal,
    },
    {
        .code = 6,
        .heading = "Вытяжная шахта с зонтом",
        .look = {.picture = "1", .name = "Шахта вытяжная с зонтом"},
        .inputs = {kShaftDiameter, kHoodDistance},
        .typedCoefficient = TypedCoefficient::Silent,
        .tables = {kExhaustHood},
        .tableText =
            Join({{kExhaustHood.source},
                  RuledCurveText(kExhaustHood, "h/d", "eps"),
                  {"     h - расстояние от шахты до зонта,м", "     d - диаметр шахты,м2"}}),
        .check = CheckHood,
        .epsilon = ExhaustHood,
        .acoustic = AcousticRole::Terminal,
    },
    {
        .code = 78,
        .heading = "Дефлектор ЦАГИ в безветренную погоду",
        .look = {.picture = "78"},
        .fixedEps = 0.6,
        .tableStyle = TableStyle::FixedText,
        .tableText = {"Дефлектор ЦАГИ в безветренную погоду", "  eps=0.6"},
        .epsilon = FixedEpsilon,
        .describe = DescribeFixed,
        .panel = PanelOfFixed,
        .acoustic = AcousticRole::Terminal,
    },
};

}  // namespace

void RegisterShafts(KindRegistry& registry) {
    // Adds the seven shaft kinds under one family; kFamily has static storage, so it exists beyond
    // this call.
    static constexpr KindFamily kFamily = {"Шахты", SymbolKind::Shaft};
    registry.Add(kFamily, kShafts);
}

}  // namespace kvilon
