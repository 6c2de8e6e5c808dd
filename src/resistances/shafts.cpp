// Shafts and the deflector: supply and exhaust shafts with a hood (eps by h/d), the supply
// shaft with louvre grilles (eps by the louvre angle and b/h) and the fixed coefficients.

#include <algorithm>
#include <array>

#include "support/interpolation.hpp"
#include "resistances/catalogue.hpp"
#include "resistances/framework.hpp"
#include "resistances/kind.hpp"

namespace kvilon {

namespace {

// Supply shaft with a hood, eps by h/d.
// [7] таб. 12.23 стр. 266
constexpr std::array<double, 10> kSupplyHoodRatio = {0.1, 0.2, 0.3, 0.4, 0.5,
                                                     0.6, 0.7, 0.8, 0.9, 1.0};
constexpr std::array<double, 10> kSupplyHoodEps = {2.63, 1.83, 1.53, 1.39, 1.31,
                                                   1.19, 1.15, 1.08, 1.07, 1.05};

// Exhaust shaft with a hood, eps by h/d.
// [7] таб. 12.27 стр. 267
constexpr std::array<double, 10> kExhaustHoodRatio = {0.1, 0.2, 0.25, 0.3, 0.35,
                                                      0.4, 0.5, 0.6,  0.8, 1.0};
constexpr std::array<double, 10> kExhaustHoodEps = {4.0, 2.3,  1.9, 1.6, 1.4,
                                                    1.3, 1.15, 1.1, 1.0, 1.0};

// Supply shaft with four louvre grilles: rows the louvre angle alf, columns b/h.
// [1] таб. 1-7 стр. 27
constexpr std::array<double, 3> kGrilleRatio = {0.5, 1.0, 1.5};
constexpr std::array<double, 2> kGrilleAngle = {30, 45};
constexpr std::array<std::array<double, 3>, 2> kGrilleEps = {{{6.0, 3.6, 2.5}, {21.5, 13.7, 3.8}}};

const std::vector<std::string> kSupplyHoodText = {
    "<Таблица 1> Приточная шахта с зонтом",
    "[7] таб. 12.23 стр. 266",
    "-----------------------------------------------------------------",
    " h/d |  0.1   0.2   0.3   0.4   0.5   0.6   0.7   0.8   0.9   >=1",
    "-----------------------------------------------------------------",
    " eps | 2.63  1.83  1.53  1.39  1.31  1.19  1.15  1.08  1.07  1.05",
    "-----------------------------------------------------------------",
};

const std::vector<std::string> kExhaustHoodText = {
    "<Таблица 6> Вытяжная шахта с зонтом",
    "[7] таб. 12.27 стр. 267",
    "-----------------------------------------------------------------",
    " h/d |  0.1   0.2  0.25   0.3  0.35   0.4   0.5   0.6   0.8   1.0",
    "-----------------------------------------------------------------",
    " eps |  4.0   2.3   1.9   1.6   1.4   1.3  1.15   1.1   1.0   1.0",
    "-----------------------------------------------------------------",
    "     h - расстояние от шахты до зонта,м",
    "     d - диаметр шахты,м2",
};

// The title keeps the trailing blank the system prints.
const std::vector<std::string> kGrilleText = {
    "<Таблица 5> Приточная шахта прямоугольная с 4-мя жалюзийными решетками ",
    "[1] таб. 1-7 стр. 27",
    "--------------------------",
    "  alf  |       b/h        ",
    "       |  0.5   1.0   1.5 ",
    "--------------------------",
    "   30  |  6.0   3.6   2.5 ",
    "   45  | 21.5  13.7   3.8 ",
    "--------------------------",
    "alf - угол расположения жалюзи",
    "b - ширина решетки",
    "h - высота решетки",
};

const InputField kShaftDiameter = {"Диаметр шахты d (мм):", &MestRecord::D, 0};
const InputField kHoodDistance = {"Расстояние от шахты  до зонта h (мм):", &MestRecord::h, 0};

std::string PlusEps(const MestRecord& r, bool withCoefficient) {
    return withCoefficient ? ", eps=" + Num(r.eps, 3) : "";
}

// epsilon needs only the table of its kind; a copy of it keeps the closure self-contained.
KindDescriptor TableOf(const KindDescriptor& kind) {
    KindDescriptor frame;
    frame.code = kind.code;
    frame.tableStyle = kind.tableStyle;
    frame.tableText = kind.tableText;
    return frame;
}

// h/d within the table: at least 0.1, at most 1; 0 (so 0.1) without a diameter.
double HoodRatio(const MestRecord& r) {
    const double x = r.D != 0 ? r.h / r.D : 0;
    return std::clamp(x, 0.1, 1.0);
}

std::optional<std::string> CheckHood(const ElementEntry& e) {
    const MestRecord& r = e.record;
    if (!e.ready && !(r.D > 0)) return "Вы забыли ввести диаметр шахты";
    if (!e.ready && !(r.h > 0)) return "Вы забыли ввести расстояние|от шахты до зонта";
    if (auto warning = CheckTypedEps(e)) return warning;
    // Also with a typed coefficient: such a shaft cannot exist.
    if (r.D != 0 && r.h / r.D > 1) return "Отношение h/d больше 1 |Этого не можнт быть !";
    return std::nullopt;
}

KindDescriptor Hood(int code, const char* heading, std::vector<std::string> text) {
    KindDescriptor k;
    k.code = code;
    k.heading = heading;
    k.inputs = {kShaftDiameter, kHoodDistance};
    k.tableText = std::move(text);
    k.check = CheckHood;
    k.describe = [](const MestRecord& r, bool withCoefficient) {
        return " d=" + Num(r.D) + " (мм) " + ", h=" + Num(r.h) + " (мм)" +
               PlusEps(r, withCoefficient);
    };
    k.panel = [](const MestRecord& r) -> std::array<std::string, 5> {
        return {"Диаметр шахты d=" + Num(r.D) + " (мм)",
                "Расстояние от шахты до зонта h=" + Num(r.h) + " (мм)", PanelEpsLine(r), "", ""};
    };
    return k;
}

KindDescriptor SupplyHood() {
    KindDescriptor k = Hood(1, "Приточная шахта с зонтом", kSupplyHoodText);
    k.epsilon = [frame = TableOf(k)](MestRecord& r, EpsilonContext& ctx) -> long double {
        if (auto typed = EpsilonFrame(frame, r, ctx)) return *typed;
        ctx.Line("Найду eps для h=" + Num(r.h) + " и d=" + Num(r.D));
        const long double eps = Interpolate1D(kSupplyHoodRatio, kSupplyHoodEps, HoodRatio(r), 0);
        ctx.Line("eps=" + Num(eps, 3));
        return eps;
    };
    return k;
}

KindDescriptor ExhaustHood() {
    KindDescriptor k = Hood(6, "Вытяжная шахта с зонтом", kExhaustHoodText);
    k.epsilon = [frame = TableOf(k)](MestRecord& r, EpsilonContext& ctx) -> long double {
        // Unlike the other kinds, a typed coefficient is taken without any report line.
        if (r.ne_raschet) return r.eps;
        tablica(frame, 1, ctx.report);
        ctx.Line("Найду eps для h=" + Num(r.h) + " d=" + Num(r.D));
        const long double eps = Interpolate1D(kExhaustHoodRatio, kExhaustHoodEps, HoodRatio(r), 0);
        ctx.Line("eps=" + Num(eps, 3));
        return eps;
    };
    return k;
}

std::optional<std::string> CheckGrille(const ElementEntry& e) {
    const MestRecord& r = e.record;
    if (!e.ready) {
        if (!(r.B > 0)) return "Вы забыли ввести ширину решетки !";
        if (!(r.h > 0)) return "Вы забыли ввести высоту решетки !";
        if (!(r.alf > 0)) return "Вы забыли ввести угол расположения жалюзи !";
        if (r.alf >= 90) return "Угол решетки не может быть 90 град. !";
    }
    return CheckTypedEps(e);
}

long double GrilleEps(const MestRecord& r) {
    const double alf = std::clamp(r.alf, kGrilleAngle.front(), kGrilleAngle.back());
    const double x =
        std::clamp(r.h != 0 ? r.B / r.h : 0, kGrilleRatio.front(), kGrilleRatio.back());
    return Interpolate2D(kGrilleRatio, kGrilleAngle, {kGrilleEps[0], kGrilleEps[1]}, x, alf, 0);
}

KindDescriptor Grille() {
    KindDescriptor k;
    k.code = 5;
    k.heading = "Приточная шахта прямоугольная с 4-мя жалюзийными решетками";
    k.inputs = {{"Ширина решетки b (мм)", &MestRecord::B, 0},
                {"Высота решетки h (мм):", &MestRecord::h, 0},
                {"Угол расположения жалюзи alf (град):", &MestRecord::alf, 0}};
    k.tableText = kGrilleText;
    k.check = CheckGrille;
    k.epsilon = [frame = TableOf(k)](MestRecord& r, EpsilonContext& ctx) -> long double {
        if (auto typed = EpsilonFrame(frame, r, ctx)) return *typed;
        ctx.Line("Найду eps для b=" + Num(r.B) + " h=" + Num(r.h, 3) + " alf=" + Num(r.alf, 3));
        const long double eps = GrilleEps(r);
        ctx.Line("eps=" + Num(eps, 3));
        return eps;
    };
    k.describe = [](const MestRecord& r, bool withCoefficient) {
        return " b=" + Num(r.B) + " (мм) " + ", h=" + Num(r.h) + " (мм)" + ", alf=" + Num(r.alf) +
               " (град.)" + PlusEps(r, withCoefficient);
    };
    k.panel = [](const MestRecord& r) -> std::array<std::string, 5> {
        return {"Ширина решетки b=" + Num(r.B) + " (мм)", "Высота решетки h=" + Num(r.h) + " (мм)",
                "Угол расположения жалюзи alf=" + Num(r.alf) + " (град.)", PanelEpsLine(r), ""};
    };
    return k;
}

// A kind with one fixed coefficient and no inputs.
KindDescriptor Fixed(int code, const char* heading, const char* label, double value,
                     std::vector<std::string> text) {
    KindDescriptor k;
    k.code = code;
    k.heading = heading;
    k.fixedLabel = label;
    k.tableStyle = TableStyle::FixedText;
    k.tableText = std::move(text);
    k.check = CheckTypedEps;
    k.epsilon = [frame = TableOf(k), value](MestRecord& r, EpsilonContext& ctx) -> long double {
        if (auto typed = EpsilonFrame(frame, r, ctx)) return *typed;
        ctx.Line("eps=" + Num(value, 3));
        return value;
    };
    k.describe = [](const MestRecord& r, bool) { return "eps=" + Num(r.eps, 3); };
    k.panel = [](const MestRecord& r) -> std::array<std::string, 5> {
        return {"", "", PanelEpsLine(r), "", ""};
    };
    return k;
}

// The text of a serial shaft: its catalogue name, an empty line and the coefficient.
std::vector<std::string> SerialShaftText(int code, const char* eps) {
    return {FindCatalogueRow(code)->name, "", eps};
}

}  // namespace

void RegisterShafts(KindRegistry& registry) {
    registry.Add(SupplyHood());
    registry.Add(Fixed(2, "Приточная шахта с зонтом круглая(сер.4.904-12)",
                       "Коэф.местного сопротивления eps=1.4", 1.4,
                       SerialShaftText(2, "  eps=1.4")));
    registry.Add(Fixed(3, "Приточная шахта с зонтом квадратная(сер.4.904-12)",
                       "Коэф.местного сопротивления eps=1.4", 1.4,
                       SerialShaftText(3, "  eps=1.4")));
    // The heading of 4 begins with a blank, as the system shows it.
    registry.Add(Fixed(4, " Приточная шахта с зонтом прямоугольная(сер.4.904-12)",
                       "Коэф.местного сопротивления eps=1.25", 1.25,
                       SerialShaftText(4, "  eps=1.25")));
    registry.Add(Grille());
    registry.Add(ExhaustHood());
    registry.Add(Fixed(78, "Дефлектор ЦАГИ в безветренную погоду",
                       "Коэф.местного сопротивления eps=0.6", 0.6,
                       {"Дефлектор ЦАГИ в безветренную погоду", "  eps=0.6"}));
}

}  // namespace kvilon
