/*
 * Checks a scheme before a run and carries out the steps of a run over its sections.
 * ValidateScheme runs the network, fan, element, negative-value, bounds and given-size checks in
 * turn, gathering red lines into one ResultsList, and any line at all gives it the failure look.
 * RunSteps builds the section index, the index of element rows by section number, the parsed
 * predecessor lists and the head walk once, then uses them across its steps. StoreFlows writes
 * each section's qi, which SizeSection sizes from; FrictionChain and StoreFriction put k2, kp, ntr
 * and ddi in the table; SumLocalResistances gathers each section's eps; LocalLossChain reads all
 * of these into pmsi and poter. Both store steps mark heads unknown, and Propagate fills them
 * again from the start head.
 */
#include "calculation/pipeline.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "calculation/friction.hpp"
#include "calculation/limits.hpp"
#include "calculation/pipeline_steps.hpp"
#include "calculation/reference_tables.hpp"
#include "resistances/framework.hpp"
#include "resistances/kind.hpp"
#include "support/numbers.hpp"
#include "support/text.hpp"
#include "workspace/duct_sizes.hpp"
#include "workspace/physics.hpp"
#include "workspace/predecessors.hpp"

namespace kvilon {

// Every figure in report and verdict lines passes through here with its number of decimals.
std::string Fmt(long double x, int decimals) {
    return FormatGrouped(decimals, 0, x);
}

// Zero or a negative argument gives 0 instead of a NaN, so a zero area from a zero velocity gives
// a zero diameter; AreaRoot(-1) is 0.
long double AreaRoot(long double x) {
    return x > 0 ? std::sqrt(x) : 0;
}

namespace {

// Error lines are the flagged ones; ValidateScheme treats any line, red or blank, as a failure.
void Red(ResultsList& errors, const std::string& text) {
    errors.AddResultLine(text, true);
}
void Blank(ResultsList& errors) {
    errors.AddResultLine("", false);
}

// What no duct network comes near: such a value is a slip or a damaged file, and in the
// formulas it would overflow into numbers that mean nothing (or into no number at all).
struct Bounds {
    double low, high;
    const char* unit;
};
// Outside compares strictly, so a value equal to a bound passes: a length of 100000 m is accepted,
// 100000.1 is not; duct sizes start at 1 mm.
constexpr Bounds kLengthBounds{0, 100000, "м"};
constexpr Bounds kFlowBounds{0, 10000000, "м3/ч"};
constexpr Bounds kVelocityBounds{0, kMostVelocity, "м/с"};
constexpr Bounds kDuctSizeBounds{1, 100000, "мм"};
constexpr Bounds kHeadBounds{0, kMostHead, "Па"};
constexpr Bounds kDensityBounds{0, 1000, "кг/м3"};
constexpr Bounds kTemperatureBounds{-273.15, 1000, "град.С"};

bool Outside(double value, const Bounds& b) {
    return value > b.high || value < b.low;
}

// A red line naming the field when the value lies outside the bounds; true if it does.
bool OutOfBounds(ResultsList& errors, const std::string& field, double value, const Bounds& b) {
    // Writes the field, the side word, the bound and the unit, and returns true so each early
    // return below reports and stops.
    const auto limit = [&](const char* side, double bound) {
        Red(errors, field + " " + side + " " + FormatFloatGeneral(bound) + " " + b.unit + " !");
        return true;
    };
    // The high side is tried first; as every bound here has low below high, at most one line is
    // written per value.
    if (value > b.high) return limit("больше", b.high);
    if (value < b.low) return limit("меньше", b.low);
    return false;
}

// The typed values of the first tab and of the sections against what is physically sensible
// (negative section values have red lines of their own).
void BeyondSense(const Workspace& ws, ResultsList& errors) {
    const auto& st = ws.state;
    const CalcKind& kind = CalcKindOf(st.calcKind);
    // Natural kinds are checked for both an inside and an outside temperature; the other kinds
    // have one medium temperature and a density.
    if (kind.Natural()) {
        OutOfBounds(errors, "Температура внутреннего воздуха", st.airTemp, kTemperatureBounds);
        OutOfBounds(errors, "Температура наружного воздуха", st.outsideTemp, kTemperatureBounds);
    } else {
        OutOfBounds(errors, "Температура среды", st.airTemp, kTemperatureBounds);
        if (st.airDensity > 0)  // none at all has its line of its own
            OutOfBounds(errors, "Плотность среды", st.airDensity, kDensityBounds);
    }
    // Zero fan values are within these bounds; FanChecks reports them as missing instead.
    if (kind.FanGiven()) {
        OutOfBounds(errors, "Паспортный напор вентилятора", st.fanHead, kHeadBounds);
        OutOfBounds(errors, "Паспортная производительность вентилятора", st.fanFlow, kFlowBounds);
    }
    // A section's texts are formed only for a value out of bounds: a large network has
    // hundreds of thousands of values to check at every run.
    for (const auto& s : ws.scheme.Shem.rows) {
        // The section number is appended to the field name, so each line names its section, e.g.
        // the length of section 12.
        const auto check = [&](const char* field, double value, const Bounds& b) {
            if (Outside(value, b)) OutOfBounds(errors, field + std::to_string(s.N_uch), value, b);
        };
        // Zero and negative values are not checked here: negatives have NegativeInputs, and zero
        // lies within every section bound used.
        if (s.L_uch > 0) check("Длина участка № ", s.L_uch, kLengthBounds);
        if (s.Rash > 0) check("Расход воздуха на участке № ", s.Rash, kFlowBounds);
        // Only design kinds take the section velocity as an input, so only they check it.
        if (kind.Design() && s.V_uch > 0)
            check("Скорость среды на участке № ", s.V_uch, kVelocityBounds);
    }
}

// The predecessor lists, repeated numbers and flows: the scheme as a network.
void NetworkChecks(const Table<ShemRecord>& shem, ResultsList& errors) {
    bool schemeError = false;
    // Each text from NalVsehUch gets its own red line and a blank after it.
    for (const auto& text : NalVsehUch(shem)) {
        Red(errors, text);
        Blank(errors);
        schemeError = true;
    }
    // A number used twice makes the heads unreachable; say which before they are tried.
    for (std::int32_t n : RepeatedSectionNumbers(shem)) {
        Red(errors, "Номер участка " + std::to_string(n) + " повторяется в схеме !");
        schemeError = true;
    }
    // This overload builds its own index and lists, as no RunSteps exists yet during validation.
    auto flows = AccumulateFlows(shem);
    // A zero flow means neither the section's own Rash nor anything upstream gave it air; a
    // section in a loop keeps only its Rash, so one with Rash 0 lands here.
    for (std::size_t i = 0; i < flows.size(); ++i)
        if (flows[i] == 0) {
            Red(errors, "Не удалось расчитать расход на участке № " +
                            std::to_string(shem.rows[i].N_uch) + " !");
            schemeError = true;
        }
    // One closing advice line for all network errors, however many were found.
    if (schemeError) {
        Red(errors, "Проверьте правильность ввода схемы !");
        Blank(errors);
    }
}

void FanChecks(const Workspace& ws, ResultsList& errors) {
    if (!CalcKindOf(ws.state.calcKind).FanGiven()) return;
    auto goBack = [&] {
        Red(errors, "Вернитесь на закладку \"Характеристики схемы\"");
        Red(errors, "и введите необходимые данные.");
        Blank(errors);
    };
    // Only exact zeros count as forgotten; the advice to go back follows each missing value, so
    // both missing print it twice.
    if (ws.state.fanHead == 0) {
        Red(errors, "Вы забыли ввести паспортный напор вентилятора !");
        goBack();
    }
    if (ws.state.fanFlow == 0) {
        Red(errors, "Вы забыли ввести паспортную производительность вентилятора !");
        goBack();
    }
}

// Only the kinds that join three sections keep sections in ns, np, no (77 keeps its fabric
// in ns). A computed one must find each of them in the scheme: looked up in the sections'
// index (built at the first such record), as a network may have thousands of junctions.
// Kinds this version cannot compute (or codes no kind has) are refused, never guessed.
void ElementChecks(const Workspace& ws, ResultsList& errors) {
    // Built on the first three-section record that needs a look-up, so schemes without such
    // elements never build it.
    std::optional<SectionIndex> numbers;
    for (const auto& m : ws.scheme.Mest.rows) {
        const KindDescriptor* k = FindKind(m.cod);
        // Unknown codes and kinds of other layouts are passed over here; the loop at the end
        // reports unknown codes.
        if (!k || (k->layout != KindLayout::Tee && k->layout != KindLayout::Node)) continue;
        const std::string where =
            "На участке № " + std::to_string(m.N_uch) + " установлен " + Trim(m.name);
        // With ns set, any two equal numbers are refused: ns 12, np 12, no 14 gives a line, and so
        // do np and no both 0.
        if (m.ns != 0 && (m.ns == m.np || m.ns == m.no || m.np == m.no))
            Red(errors, where + " у которого участки ствол-проход-ответвление не различны !");
        // Records marked ne_raschet still had the distinctness check above, but their sections are
        // not looked up.
        if (m.ne_raschet) continue;
        std::vector<std::int32_t> listed;
        // Zeros and repeats are skipped, so each missing number is reported once per element.
        for (std::int32_t n : {m.ns, m.np, m.no}) {
            if (n == 0 || std::find(listed.begin(), listed.end(), n) != listed.end()) continue;
            listed.push_back(n);
            if (!numbers) numbers.emplace(ws.scheme.Shem);
            if (numbers->First(n) < 0)
                Red(errors, where + " у которого участок № " + std::to_string(n) +
                                " не существует в схеме !");
        }
    }
    // A second pass so every unknown code is named, including those the first loop skipped.
    for (const auto& m : ws.scheme.Mest.rows)
        if (!FindKind(m.cod))
            Red(errors, "Местное сопротивление с кодом " + std::to_string(m.cod) +
                            " на участке № " + std::to_string(m.N_uch) +
                            " не поддерживается программой !");
}

// A negative input (from a file made elsewhere; the section dialog refuses them) would be
// calculated into negative losses that look like a result.
void NegativeInputs(const Workspace& ws, ResultsList& errors) {
    for (const auto& s : ws.scheme.Shem.rows) {
        const auto number = [&] { return std::to_string(s.N_uch); };
        if (s.L_uch < 0) Red(errors, "Длина участка № " + number() + " меньше нуля !");
        if (s.Rash < 0) Red(errors, "Расход воздуха на участке № " + number() + " меньше нуля !");
        // As in BeyondSense, the velocity is an input only for design kinds.
        if (IsDesignKind(ws.state.calcKind) && s.V_uch < 0)
            Red(errors, "Скорость среды на участке № " + number() + " меньше нуля !");
    }
}

// The check kinds divide by the given area.
void GivenSizes(const CalcContext& ctx, ResultsList& errors) {
    // Only the check kinds take the duct size as given and divide by its area.
    if (!IsCheckKind(ctx.ws.state.calcKind)) return;
    for (const auto& s : ctx.ws.scheme.Shem.rows) {
        // A section marked "v" has its size worked out from its velocity (see SizeAtFlow), so no
        // given size is needed.
        if (ctx.respectFixMarks && s.zad == "v") continue;
        const bool round = s.Konfig == kRound;
        // A round duct is judged by D alone, a rectangular one by A and B; negative is reported
        // before missing, and !(x > 0) also counts NaN as missing.
        const bool negative = round ? s.D < 0 : s.A < 0 || s.B < 0;
        const bool missing = round ? !(s.D > 0) : !(s.A > 0 && s.B > 0);
        const auto where = [&] { return "на участке № " + std::to_string(s.N_uch); };
        if (negative) {
            Red(errors, "Размер сечения воздуховода " + where() + " меньше нуля !");
        } else if (missing) {
            Red(errors, "Не задан размер сечения воздуховода " + where() + " !");
        } else {
            // The field's text is formed only when a side is out of bounds.
            const double first = round ? s.D : s.A;
            // For a round duct the diameter stands for both sides.
            const double second = round ? first : s.B;
            if (Outside(first, kDuctSizeBounds) || Outside(second, kDuctSizeBounds)) {
                const std::string field = "Размер сечения воздуховода " + where();
                // B is tried only when the first side passed and the duct is rectangular, so one
                // section gives at most one bounds line.
                if (!OutOfBounds(errors, field, first, kDuctSizeBounds) && !round)
                    OutOfBounds(errors, field, s.B, kDuctSizeBounds);
            }
        }
    }
}

}  // namespace

// The checks run in a fixed order, which is the order their lines appear in; only an unknown kind
// stops before the rest.
ResultsList ValidateScheme(const CalcContext& ctx) {
    const auto& ws = ctx.ws;
    const int kind = ws.state.calcKind;
    ResultsList errors;
    // A kind number from a damaged or foreign file: no entry is guessed for it.
    if (!FindCalcKind(kind)) {
        Red(errors, "Вид расчета " + std::to_string(kind) + " не поддерживается программой !");
        Red(errors, "Вернитесь на закладку \"Характеристики схемы\" и выберите вид расчета.");
        errors.SetFailureLook();
        return errors;
    }
    // The negated comparison also catches a negative or NaN density, not only zero.
    if (!(ws.state.airDensity > 0)) Red(errors, "Вы забыли ввести плотность среды !");
    NetworkChecks(ws.scheme.Shem, errors);
    FanChecks(ws, errors);
    if (ws.scheme.Shem.Empty()) {
        Red(errors, "Вы забыли ввести схему вентиляции !");
        Red(errors, "Вернитесь на закладку \"Участки\" и введите схему вентиляции.");
        Blank(errors);
    }
    ElementChecks(ws, errors);
    NegativeInputs(ws, errors);
    BeyondSense(ws, errors);
    GivenSizes(ctx, errors);
    // Blank lines come only with red ones, so any line at all means the scheme was refused.
    if (!errors.Lines().empty()) errors.SetFailureLook();
    return errors;
}

// ---------------------------------------------------------------------------------------

RunSteps::RunSteps(CalcContext& c)
    : ctx(c),
      index(c.ws.scheme.Shem),
      mestIndex(SectionNumbersOf(c.ws.scheme.Mest)),
      lists(c.ws.scheme.Shem),
      heads(c.ws.scheme.Shem, index, lists) {}

void RunSteps::Line(const std::string& text, const std::string& formula) {
    ctx.report.AddReportLine(text, formula);
}

// A report record of three cells: the label, the value at 3 decimals and the unit.
void RunSteps::Str4(const std::string& label, long double value, const std::string& unit) {
    ctx.report.AddReportRecord(
        "str4", {ReportCell::C(label), ReportCell::F(value, 3), ReportCell::C(unit)});
}

void RunSteps::Zag(const std::string& text) {
    ctx.report.AddReportRecord("zag", {ReportCell::C(text)});
}

// Flows come from the run's own index and lists, avoiding a rebuild at every call.
void RunSteps::StoreFlows() {
    auto flows = AccumulateFlows(ctx.ws.scheme.Shem, index, lists);
    ctx.values.q_obsh = 0;
    auto& rows = ctx.ws.scheme.Shem.rows;
    const auto& carried = ctx.leakageFlows;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // When the carried leakage has one entry per row it is added and rounded to 3 decimals;
        // otherwise qi is the bare accumulated flow.
        rows[i].qi = static_cast<double>(
            carried.size() == rows.size() ? RoundDecimals(3, flows[i] + carried[i]) : flows[i]);
        // q_obsh sums only each section's own Rash, not the accumulated qi: rows with Rash 100 and
        // 200 give 300 whatever their upstream links.
        if (rows[i].Rash != 0) ctx.values.q_obsh += rows[i].Rash;
    }
}

// 'd' and 'v' follow the section's fix mark and only when marks are respected; otherwise design
// kinds get 's' and the rest 'c'. A row marked "d" with marks ignored in a design run gets 's'.
char SizeVariantOf(const ShemRecord& s, bool respectFixMarks, bool design) {
    if (respectFixMarks && s.zad == "d") return 'd';
    if (respectFixMarks && s.zad == "v") return 'v';
    return design ? 's' : 'c';
}

// fpi is the area qi/(3600*vzi) and dri the diameter of a circle of that area: qi 3600 and vzi 4
// give fpi 0.25, and dri is sqrt(4*0.25/kHandbookPi). A zero velocity gives 0 for both.
PreliminarySize PreliminaryOf(long double qi, long double vzi) {
    PreliminarySize p;
    p.fpi = RoundDecimals(3, vzi == 0 ? 0 : qi / (3600 * vzi));
    p.dri = RoundDecimals(3, AreaRoot(4 * p.fpi / kHandbookPi));
    return p;
}

// Fills only the fields of the duct's shape; the others keep their defaults.
DuctAtFlow SizeAtFlow(const ShemRecord& s, char variant, long double qi) {
    const bool round = s.Konfig == kRound;
    DuctAtFlow z;
    const auto roundSection = [&](long double d) {
        z.d = d;
        z.dei = d;
        z.fi = RoundArea(z.dei);
    };
    const auto rectSection = [&](long double a, long double b) {
        z.a = a;
        z.b = b;
        // The equivalent diameter of a rectangle: 400 x 200 gives 2*400*200/600 = 266.667 mm; a
        // zero perimeter gives 0 instead of dividing.
        z.dei = a + b == 0 ? 0 : 2 * a * b / (a + b);
        z.fi = RectArea(a, b);
    };
    // qi is per hour, hence the 3600; a zero area gives a zero velocity.
    const auto velocity = [&] { z.vi = z.fi == 0 ? 0 : qi / (3600 * z.fi); };
    switch (variant) {
        case 'd':
        case 'c':
            if (round)
                roundSection(s.D);
            else
                rectSection(s.A, s.B);
            // The check kinds make sure of a size before the run; a zero area gives no
            // velocity.
            velocity();
            break;
        // The velocity is the section's stored vi and is not recomputed; the area follows from it
        // and the size from the area.
        case 'v': {
            z.vi = s.vi;
            const long double fpi = z.vi == 0 ? 0 : qi / (3600 * z.vi);
            if (round) {
                roundSection(1000 * AreaRoot(4 * fpi / kHandbookPi));
            } else {
                // A rectangle is made square: an area of 0.25 gives a side of 1000*0.5 = 500 mm.
                const long double side = 1000 * AreaRoot(fpi);
                rectSection(side, side);
            }
            break;
        }
        // The preliminary size from the given velocity is raised to a standard diameter or a
        // standard rectangle for the material; the velocity is then recomputed from the standard
        // area.
        default: {  // standard size
            const PreliminarySize p = PreliminaryOf(qi, s.V_uch);
            if (round) {
                roundSection(StandardDiameter(1000 * p.dri));
            } else {
                const RectSize size = StandardRectSize(s.Mater, p.fpi);
                rectSection(size.a, size.b);
            }
            velocity();
            break;
        }
    }
    return z;
}

char RunSteps::SizeVariant(const ShemRecord& s, bool design) const {
    return SizeVariantOf(s, ctx.respectFixMarks, design);
}

// The sizes go into the work record first; the report lines below only describe them and are
// skipped when not tracing.
void RunSteps::SizeSection(const ShemRecord& s, SectionWork& w, bool design) {
    const bool round = s.Konfig == kRound;
    const char variant = SizeVariant(s, design);
    const DuctAtFlow z = SizeAtFlow(s, variant, w.qi);
    w.d = z.d;
    w.a = z.a;
    w.b = z.b;
    w.dei = z.dei;
    w.fi = z.fi;
    w.vi = z.vi;
    if (!Tracing()) return;
    // The rectangular section a x b as `label` names it, and its equivalent diameter.
    const auto rectLines = [&](const char* label, const char* times) {
        Line(label, "a x b =" + Fmt(w.a, 0) + times + Fmt(w.b, 0) + "(мм)");
        Line("Эквивалентный диаметр", "dei=2*a*b/(a+b)=" + Fmt(w.dei, 0) + "(мм)");
    };
    const auto areaLine = [&](const char* label) { Line(label, "fi=" + Fmt(w.fi, 6) + "(м2)"); };
    const auto velocityLine = [&](const char* label) {
        Line(label, "vi=qi/(3600*fi)=" + Fmt(w.vi, 3) + "(м/c)");
    };
    // The wording follows the variant: a check run states the sizes, a given size is assumed, a
    // standard one is chosen.
    switch (variant) {
        case 'd':
        case 'c': {
            const bool check = variant == 'c';
            if (round && check) {
                Line("Диаметр воздуховода круглого сечения", "d= " + Fmt(w.d, 0) + "(мм)");
                Line("Эквивалентный диаметр", "dei=d=" + Fmt(w.dei, 0) + "(мм)");
            } else if (round) {
                Line("Задаемся диаметром воздуховода круглого сечения",
                     "d=" + Fmt(w.d, 0) + "(мм)");
            } else if (check) {
                rectLines("Размеры прямоуг. сечения воздуховода", " x ");
            } else {
                rectLines("Задаемся размерами воздуховода прямоуг. сечения", "x");
            }
            areaLine(check ? "Площадь сечения воздуховода"
                           : "Уточненная площадь сечения воздуховода");
            velocityLine(check ? "Скорость среды на участке"
                               : "Уточненная скорость среды на участке");
            break;
        }
        // No velocity line follows, as the velocity was given and stated first.
        case 'v':
            Line("Задаемся скоростью среды на участке", "vi=" + Fmt(w.vi, 3) + "(м/c)");
            if (round)
                Line("Диаметр воздуховода круглого сечения", "d=" + Fmt(w.d, 3) + "(мм)");
            else
                rectLines("Расчет размеров воздуховода праямоуг. сечения", "x");
            areaLine("Уточненная площадь сечения воздуховода");
            break;
        default:
            if (round) {
                Line("Выбор стандартного диаметра воздуховода круглого сечения",
                     "d=" + Fmt(w.d, 0) + "(мм)");
                Line("Эквивалентный диаметр", "dei=d=" + Fmt(w.dei, 0) + "(мм)");
            } else {
                rectLines("Выбор стандартных размеров прямоуг. сечения воздуховода", " x ");
            }
            areaLine("Уточненная площадь сечения воздуховода");
            velocityLine("Уточненная скорость среды на участке");
            break;
    }
}

// The factors come first because the friction loss multiplies by them; the friction per metre
// needs the equivalent diameter and velocity SizeSection set.
void RunSteps::FrictionChain(SectionWork& w, const FrictionStyle& style) {
    const long double ro = ctx.ws.state.airDensity;
    const long double nu = ctx.values.Nu;
    w.ntr = RoughnessFactor(w.vi, w.ke);
    const auto k = TemperatureFactors(ctx.ws.state.airTemp);
    w.k1 = k.k1;
    w.k2 = k.k2;
    w.kp = DensityFactor(ro);
    const DuctFriction f = FrictionPerMetre(w.dei, w.vi, w.ke, ro, nu);
    w.ddi = f.ddi;
    w.rei = f.rei;
    w.lamda = f.lamda;
    w.ri = f.ri;
    // A negative riDecimals keeps ri unrounded; rli is always rounded to the style's decimals
    // before ptr is formed from it.
    if (style.riDecimals >= 0) w.ri = RoundDecimals(style.riDecimals, w.ri);
    w.rli = RoundDecimals(style.rliDecimals, w.ri * w.li);
    w.ptr = RoundDecimals(3, SectionFrictionLoss(w.k1, w.kp, w.ntr, w.rli, 1));
    if (!Tracing()) return;
    Line("Поправочный коэф. на шероховатость", "ntr=" + Fmt(w.ntr, 3));
    Line("Поправочный коэф. на температуру для определения потерь на трение", "k1=" + Fmt(w.k1, 3));
    Line("Поправочный коэф. на температуру для определения потерь на м/сопротивления",
         "k2=" + Fmt(w.k2, 3));
    Line("Поправочный коэф. на плотность", "kp=" + Fmt(w.kp, 3));
    Line("Динамическое (скоростное) давление на участке",
         "ddi=vi^2*ro/2=" + Fmt(w.ddi, 3) + "(Па)");
    Line("Число Рейнольдса на участке", "rei=(vi*dei)/Nu=" + Fmt(w.rei, 3));
    Line("где Nu - коэф. кинематической вязкости, принимаем для воздуха " +
         FormatFloatFixed(static_cast<double>(nu)) + " (м2/с)");
    Line("Коэф. сопротивления трению",
         "lamda=0.1*( ( ke/dei) + (100/rei) )^0.25=" + Fmt(w.lamda, 3));
    Line("Потеря давления на трение на 1м воздуховода на участке",
         "ri=lamda*ddi/dei=" + Fmt(w.ri, 3) + "(Па)");
    Line("Потеря давления на трение на всем участке",
         std::string(style.rliLabel) + Fmt(w.rli, 3) + "(Па)");
    Line(
        "Потеря давления на трение на участке с учетом поправочных коэф. на шероховатость "
        "материала воздуховода, плотность и температуру среды",
        "ptr=k1*kp*ntr*rli=" + Fmt(w.ptr, 3) + "(Па)");
}

void RunSteps::StoreFriction(ShemRecord& s, const SectionWork& w) {
    // Nothing that is not a finite number reaches the table.
    auto r = [](int n, long double x) {
        return std::isfinite(x) ? static_cast<double>(RoundDecimals(n, x)) : 0.0;
    };
    s.fi = r(4, w.fi);
    s.D = r(3, w.d);
    s.A = r(3, w.a);
    s.B = r(3, w.b);
    s.dei = r(3, w.dei);
    s.vi = r(2, w.vi);
    s.ntr = r(3, w.ntr);
    s.k1 = r(3, w.k1);
    s.k2 = r(3, w.k2);
    s.kp = r(3, w.kp);
    s.ddi = r(3, w.ddi);
    s.rei = r(3, w.rei);
    s.lamda = r(3, w.lamda);
    s.ri = r(6, w.ri);
    s.rli = r(6, w.rli);
    s.ptr = r(3, w.ptr);
    // The section's sizes have changed, so its head is marked unknown until heads are propagated
    // again.
    s.napor = kUnknownHead;
}

void RunSteps::SumLocalResistances() {
    auto& shem = ctx.ws.scheme.Shem.rows;
    auto& mest = ctx.ws.scheme.Mest.rows;
    const bool tracing = Tracing();
    EpsilonContext ec;
    ec.report = tracing ? &ctx.report : nullptr;
    ec.airDensity = ctx.ws.state.airDensity;
    // Kinds that read other sections find them by number through the run's index; an unknown
    // number gives null.
    ec.findSection = [this](std::int32_t n) -> const ShemRecord* {
        long i = index.First(n);
        return i < 0 ? nullptr : &ctx.ws.scheme.Shem.rows[i];
    };
    for (auto& m : mest) {
        long si = index.First(m.N_uch);
        ec.section = si < 0 ? nullptr : &shem[si];
        if (tracing) {
            Line("");
            Line("Местное сопротивления на участке № " + std::to_string(m.N_uch) + " :");
        }
        const KindDescriptor* kind = FindKind(m.cod);
        const long double value = kind ? EpsilonOf(*kind, m, ec) : 0;
        // Three-section kinds have already put their coefficients in eps_s, eps_p and eps_o, so
        // their own eps stays 0.
        if (kind && kind->layout == KindLayout::Tee) {  // its three coefficients are in place
            m.eps = 0;
        } else if (kind && kind->lossInA) {
            m.eps = 0;
            if (value != 0) m.A = static_cast<double>(value);
        } else {
            m.eps = static_cast<double>(value);
        }
    }
    // Reset before summing, so a repeated run does not add to the previous sums.
    for (auto& s : shem) s.eps = 0;
    Line("");
    // Adds to the first section with the number and rounds to 3 decimals at each step: elements of
    // 0.35 and 0.2 on section 5 give 0.55. Zero values and unknown numbers are skipped.
    auto add = [&](std::int32_t number, double value) {
        if (value == 0) return;
        long i = index.First(number);
        if (i < 0) return;
        shem[i].eps =
            static_cast<double>(RoundDecimals(3, static_cast<long double>(shem[i].eps) + value));
    };
    for (const auto& m : mest) {
        add(m.N_uch, m.eps);
        add(m.ns, m.eps_s);
        add(m.np, m.eps_p);
        add(m.no, m.eps_o);
    }
}

// Sums the pressure losses of lossInA elements on the section, found through the element index: A
// of 12.5 and 7.5 give 20 Pa.
long double RunSteps::FixedLosses(std::int32_t number) {
    long double sum = 0;
    for (auto i : mestIndex.All(number)) {
        const auto& m = ctx.ws.scheme.Mest.rows[i];
        const KindDescriptor* kind = FindKind(m.cod);
        if (!kind || !kind->lossInA) continue;
        sum += m.A;
        if (Tracing()) Line(kind->lossText, "dP=" + Fmt(m.A, 3) + " (Па)");
    }
    return sum;
}

// Reads the values StoreFriction and SumLocalResistances stored in the row, so both must have run
// for this section.
void RunSteps::LocalLossChain(ShemRecord& s) {
    const long double eps = s.eps, k2 = s.k2, kp = s.kp, ntr = s.ntr, ddi = s.ddi;
    const bool tracing = Tracing();
    if (eps != 0 && tracing) {
        Line("");
        Line("Сумма коэффициентов местных сопротивлений на участке № " + std::to_string(s.N_uch),
             "eps=" + Fmt(eps, 3));
        Line("");
    }
    // With k2, kp and ntr of 1, eps 0.5 and ddi 10, pmsi is 5 Pa.
    long double pmsi = RoundDecimals(3, k2 * kp * ntr * eps * ddi);
    if (eps != 0 && tracing)
        Line("Потеря давления на м/сопр. с учетом поправочных коэф.на плотность и шероховатость",
             "pmsi=k2*kp*ntr*eps*ddi=" + Fmt(pmsi, 3) + " (Па)");
    long double dP = FixedLosses(s.N_uch);
    if (dP != 0) {
        // Fixed losses are added after the factors, not multiplied by them: pmsi 5 with dP 20
        // gives 25, and ptr 3 then makes poter 28.
        pmsi += dP;
        if (tracing) {
            Line("Потеря давления на участке принята пользователем и рассчитанная",
                 "dP=" + Fmt(dP, 3) + " (Па)");
            Line(
                "Потеря давления на м/сопр. с учетом поправочных коэф.на плотность и "
                "шероховатость всего",
                "pmsi=pmsi+dP=" + Fmt(pmsi, 3) + " (Па)");
        }
    }
    s.pmsi = static_cast<double>(RoundDecimals(3, pmsi));
    s.poter = static_cast<double>(RoundDecimals(3, static_cast<long double>(s.ptr) + s.pmsi));
    // Losses changed, so the head must be propagated again before it is read.
    s.napor = kUnknownHead;
}

void RunSteps::MarkHeadsUnknown() {
    for (auto& s : ctx.ws.scheme.Shem.rows) s.napor = kUnknownHead;
}

// Uses the walk built at construction, which needs the table's numbers and lists unchanged since
// then.
bool RunSteps::Propagate(long double startHead) {
    return heads.Propagate(ctx.ws.scheme.Shem, startHead);
}

// Takes the stored head of the section MainLineEnd picks, as a magnitude rounded to 3 decimals:
// -152.3456 gives 152.346; no such section gives 0.
long double RunSteps::MainLineLoss() const {
    const auto& shem = ctx.ws.scheme.Shem;
    const auto end = MainLineEnd(shem);
    return end ? RoundDecimals(3, std::fabs(static_cast<long double>(shem.rows[*end].napor))) : 0;
}

namespace {

// What the verdict and the report say when the flows could not be made to carry the leakage:
// its total outgrew them (`outgrew`), or still moved by `moved` after `runs` runs.
std::string UnsettledLeakage(bool supply, bool outgrew, int runs, long double moved) {
    // moved is a fraction and is shown in percent: 0.0025 prints as 0.25 %.
    const std::string what = supply ? "Утечки" : "Подсосы";
    if (outgrew)
        return what +
               " воздуха в расходах участков не установились: они растут быстрее расходов, "
               "расходы участков приняты без них.";
    return what + " воздуха в расходах участков не установились за " + std::to_string(runs) +
           " расчетов: общая величина изменилась на " + Fmt(moved * 100, 2) +
           " % (допускается 0.1 %).";
}

}  // namespace

void RunSteps::Leakage(long double reserve) {
    auto& v = ctx.values;
    const bool supply = CalcKindOf(ctx.ws.state.calcKind).supply;
    const LeakageInput& input = ctx.ws.extras.leakage;
    // q_with_leak adds the leakage total to the sections' own flows and applies the reserve
    // factor; without leakage it is q_vent.
    v.leakage = LeakageOf(ctx.ws.scheme.Shem, input, supply);
    v.q_with_leak =
        v.leakage.Active() ? RoundDecimals(3, reserve * (v.q_obsh + v.leakage.total)) : v.q_vent;
    v.leakageMoved = 0;
    v.leakageUnsettled.clear();
    // The first run has no carried leakage to compare with, so only later leakage runs judge
    // settling.
    if (ctx.leakageRun == 0 || !v.leakage.Active()) return;
    // A later run with no carried flows means the flows were taken without leakage, reported as
    // leakage outgrowing them.
    if (ctx.leakageFlows.empty()) {
        v.leakageUnsettled = UnsettledLeakage(supply, true, ctx.leakageRun, 0);
        return;
    }
    const long double total = ExactLeakage(ctx.ws.scheme.Shem, input, supply);
    // The relative change of the total since the carried value: total 1000 and carried 998 give
    // 0.002; a zero total counts as no change.
    v.leakageMoved = total > 0 ? std::fabs(total - ctx.leakageCarried) / total : 0;
    if (v.leakageMoved > kLeakageSettled)
        v.leakageUnsettled = UnsettledLeakage(supply, false, ctx.leakageRun, v.leakageMoved);
}

// The flow the fan or natural draught must supply, with leakage when any is active.
long double RunSteps::RequiredFlow() const {
    return ctx.values.leakage.Active() ? ctx.values.q_with_leak : ctx.values.q_vent;
}

void RunSteps::LeakageVerdict() {
    const auto& v = ctx.values;
    if (!v.leakage.Active()) return;
    const CalcKind& kind = CalcKindOf(ctx.ws.state.calcKind);
    Verdict(std::string(kind.supply ? "Утечки" : "Подсосы") +
            " воздуха через неплотности воздуховодов q_ut= " + Fmt(v.leakage.total, 3) +
            " (м3/час)");
    // Natural kinds speak of a total flow, the others of the fan's required capacity.
    if (kind.Natural())
        Verdict("Общий расход воздуха с учетом подсосов q= " + Fmt(v.q_with_leak, 3) + " (м3/час)");
    else
        Verdict(std::string("Потребная производительность вентилятора с учетом ") +
                (kind.supply ? "утечек" : "подсосов") + " q_vent= " + Fmt(v.q_with_leak, 3) +
                " (м3/час)");
}

void RunSteps::Verdict(const std::string& text) {
    verdict.AddResultLine(text, false);
}

// The list is comma separated, so no comma means one section and singular wording. Returns whether
// any head was negative.
bool RunSteps::NegativeHeadBlock(bool design) {
    const auto& shem = ctx.ws.scheme.Shem;
    auto list = SectionNumbers(shem, [](const ShemRecord& s) { return s.napor < 0; });
    if (list.empty()) return false;
    bool one = list.find(',') == std::string::npos;
    Verdict("");
    Verdict((one ? "Напор в конце участка № " : "Напор в конце участков № ") + list +
            " отрицательный, то есть мощности насоса не хватает");
    Verdict("чтобы обеспечить расход среды через участок !");
    if (design) Verdict("Убедитесь что схема введена правильно !");
    return true;
}

void RunSteps::ExcessHeadBlock() {
    const auto& shem = ctx.ws.scheme.Shem;
    // Only sections with a positive head and an imbalance above 10 are named.
    auto list = SectionNumbers(shem, [](const ShemRecord& s) { return s.napor > 0 && s.nev > 10; });
    if (list.empty()) return;
    bool one = list.find(',') == std::string::npos;
    Verdict("");
    Verdict(std::string("Имеется избыточный напор ") + (one ? "на участке № " : "на участках № ") +
            list + " который рекомендуется погасить");
    Verdict("для обеспечения планового расхода среды через участок путем подбора меньшего");
    Verdict("диаметра воздуховода либо применением дросселируюшщих устройств !");
    Verdict("Для автоматического расчета нового диаметра либо дросселирующих");
    Verdict("устройств на участке - поставьте курсор на соответствующий участок");
    Verdict("в расчетной таблице и нажмите кнопку \"Компенсация избыточного давления\".");
}

// tooFast chooses the comparison: above the limit, or below it; the advice lines follow the named
// sections.
void RunSteps::VelocityBlock(bool tooFast, double limit, const std::vector<std::string>& advice) {
    const auto& shem = ctx.ws.scheme.Shem;
    auto list = SectionNumbers(
        shem, [&](const ShemRecord& s) { return tooFast ? s.vi > limit : s.vi < limit; });
    if (list.empty()) return;
    bool one = list.find(',') == std::string::npos;
    Verdict("");
    Verdict(
        std::string(tooFast ? "Слишком большая скорость среды " : "Слишком малая скорость среды ") +
        (one ? "на участке № " : "на участках № ") + list + " !");
    for (const auto& a : advice) Verdict(a);
}

// The verdict lines are moved into the result, with the success look when the network works and
// the warning look otherwise.
CalcResult RunSteps::Calculated(bool works) {
    if (works)
        verdict.SetSuccessLook();
    else
        verdict.SetWarningLook();
    return {CalcOutcome::Calculated, std::move(verdict), {}, MainTab::CalculationTable};
}

}  // namespace kvilon
