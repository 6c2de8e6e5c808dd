/*
 * Works out ways to take up the surplus pressure on an end section: a smaller duct found by
 * search, or a throttling device sized from the loss coefficient the surplus needs. The devices
 * are a sharp-edged diaphragm, a valve, a gate or a conical diaphragm. Each way builds a page from
 * a CompensationInput copied from the section's row. The Apply functions then write the new size
 * into the row or add a local resistance record for the section. ApplyWay and CompensateAllEnds do
 * this without dialogs, taking the entry at the given index. CompensationWizard keeps the pages
 * between the dialog's steps and moves among page numbers 1 to 7 with Calculate, Next and Back.
 */
#include "session/compensation.hpp"

#include <algorithm>
#include <cmath>

#include "calculation/friction.hpp"
#include "calculation/reference_tables.hpp"
#include "resistances/element_write.hpp"
#include "resistances/kind.hpp"
#include "support/interpolation.hpp"
#include "support/numbers.hpp"
#include "support/text.hpp"
#include "workspace/duct_sizes.hpp"
#include "workspace/sections.hpp"

namespace kvilon {

namespace {

constexpr long double kPi = 3.14L;  // as every formula of the calculation has it
constexpr long double kNu = 14.9e-6L;
// Caps the coefficient before the diaphragm and gate tables are read; Valve clamps to each of its
// table rows instead.
constexpr long double kEpsCeiling = 1000000;

// The loss of the section with a new duct whose equivalent diameter is `de` (mm) and area
// `f` (m2); the local losses stay as calculated for the old size.
struct Evaluation {
    long double v = 0;
    long double T = 0;  // total loss
};

class SectionModel {
  public:
    explicit SectionModel(const CompensationInput& in)
        : s_(in.section), ro_(in.ro), roughness_(in.section.Ke) {}

    // Only friction follows the new size: the roughness correction is read at the new velocity and
    // multiplied with the section's k1, kp, length and the friction per metre. The local losses
    // pmsi are added as they were calculated.
    Evaluation Evaluate(long double de, long double f) const {
        Evaluation e;
        // qi per hour through f square metres gives metres per second; a zero area gives velocity
        // 0 rather than a division by zero.
        e.v = f == 0 ? 0 : s_.qi / (f * 3600);
        const long double ntr = roughness_.At(e.v);
        const long double R = FrictionPerMetre(de, e.v, s_.Ke, ro_, kNu).ri;
        const long double ptr = s_.k1 * s_.kp * ntr * R * s_.L_uch;
        e.T = s_.pmsi + ptr;
        return e;
    }
    // Kept when the head left is under 10 % of the start head and not negative.
    bool Kept(const Evaluation& e) const {
        // E.g. napor1 200 Pa: T 185 leaves 15 Pa, 7.5 %, kept; T 170 leaves 15 %, not kept; T 205
        // leaves a negative head, not kept. With napor1 0 the share counts as 0, so only T ≤ 0 is
        // kept.
        const long double left = s_.napor1 - e.T;
        const long double share = s_.napor1 == 0 ? 0 : left / s_.napor1 * 100;
        return share < 10 && left >= 0;
    }
    // Smaller ducts only lose more: the search goes no further.
    bool Overrun(const Evaluation& e) const { return s_.napor1 - e.T < 0; }

  private:
    // A reference into the CompensationInput given to the constructor, which must outlive the
    // model.
    const ShemRecord& s_;
    long double ro_;
    // Built from the section's Ke and read at each candidate's velocity.
    RoughnessCurve roughness_;
};

const char* const kRoundFound =
    "Рассчитано несколько новых диаметров воздуховода, при которых нет избыточного давления на "
    "участке.\rВыберите подходящий в списке и нажмите кнопку \"Далее\".";
const char* const kRoundNone =
    "Не удалось подобрать стандартный диаметр воздуховода для компенсации избыточного "
    "давления.\rДаже наименьший стандартный диаметр не обеспечит компенсации избыточного "
    "давления.\rДля компенсации избыточного давления на участке используйте дросселирующие "
    "устройства.";
const char* const kRectFound =
    "Рассчитано несколько новых сечений воздуховода, при которых нет избыточного давления на "
    "участке.\rВыберите подходящий в списке и нажмите кнопку \"Далее\".";
const char* const kRectNone =
    "Не удалось подобрать приемлемое сечение воздуховода для компенсации избыточного "
    "давления.\rДаже наименьшее стандартное сечение не обеспечит компенсации избыточного "
    "давления.\rДля компенсации избыточного давления на участке используйте дросселирующие "
    "устройства.";

// Any candidate gives the "found" text and the Next caption; none gives the "none" text and the
// Cancel caption.
void Conclude(SectionSearch& s, const char* found, const char* none) {
    const bool any = !s.candidates.empty();
    s.message = any ? found : none;
    s.button = any ? kNextCaption : kCancelCaption;
}

// The leading " (мм)" closes the size that each candidate line starts with.
std::string VelocityText(long double v) {
    return " (мм) скорость= " + FormatGrouped(2, 5, v) + " (м/с)";
}

// The setting of a device for a coefficient: its table read backwards.
long double SettingFor(const NumberTable& table, std::size_t row, long double eps) {
    return Interpolate1D(table.values[row], table.columns, static_cast<double>(eps), 0);
}

// Callers pass only codes 60 to 64; the kind must exist, as FindKind's pointer is dereferenced.
const KindDescriptor& Kind(int code) {
    return *FindKind(code);
}

// Each device added is named by its kind's heading and marked ne_raschet false; eps is the
// coefficient its page computed.
MestRecord DeviceRecord(int code, long double eps) {
    MestRecord m;
    m.cod = code;
    m.name = Kind(code).heading;
    m.eps = static_cast<double>(eps);
    m.ne_raschet = false;
    return m;
}

long double ClampEps(long double eps) {
    return std::clamp(eps, 0.0L, kEpsCeiling);
}

}  // namespace

bool CompensationInput::Round() const {
    // Trim lets a padded Konfig still match kRound.
    return Trim(section.Konfig) == kRound;
}

CompensationInput CompensationInputOf(const Workspace& ws, std::size_t row) {
    CompensationInput in;
    // Copied by value: later edits of the row do not change an input already taken; at() throws
    // for a row past Shem's end.
    in.section = ws.scheme.Shem.rows.at(row);
    in.ro = ws.state.airDensity;
    in.calcKind = ws.state.calcKind;
    return in;
}

std::array<std::string, 2> OpeningLines(const ShemRecord& s) {
    return {"На концевом участке № " + std::to_string(s.N_uch) +
                " избыточное давление составляет " + FormatGrouped(3, 0, s.napor) + " Па.",
            "которое следует погасить, применяя для этого следующие способы:"};
}

// E.g. k2·kp·ntr·ddi = 25 Pa with a surplus napor of 100 Pa needs eps 4.
long double RequiredEps(const ShemRecord& s) {
    // A section without dynamic pressure needs no coefficient either: never a division by 0.
    const long double k = static_cast<long double>(s.k2) * s.kp * s.ntr * s.ddi;
    return k == 0 ? 0 : s.napor / k;
}

// Steps the diameter down 1 mm at a time from the section's dei and keeps each diameter whose head
// left is kept. It stops at the first diameter whose loss exceeds the start head, or at d = 1;
// e.g. dei 200 tries 199, 198 and so on.
SectionSearch SearchRound(const CompensationInput& in) {
    SectionSearch search;
    search.round = true;
    const SectionModel model(in);
    long double d = in.section.dei;
    while (d > 1) {
        d -= 1;
        // d/2000 turns a diameter in mm into a radius in m; e.g. d 200 gives 3.14 × 0.01 = 0.0314
        // m².
        const Evaluation e = model.Evaluate(d, kPi * (d / 2000) * (d / 2000));
        if (model.Kept(e))
            search.candidates.push_back({static_cast<double>(d), 0, 0, e.v,
                                         "Диаметр= " + FormatGrouped(0, 5, d) + VelocityText(e.v)});
        // Kept and Overrun exclude each other, so an overrun diameter is never listed, and it ends
        // the search.
        if (model.Overrun(e)) break;
    }
    Conclude(search, kRoundFound, kRoundNone);
    return search;
}

// Side a runs from 1995 down to 10 mm in steps of 5, and side b runs the same way for each a.
// Pairs whose longer side exceeds five times the shorter are skipped. An overrun ends only the b
// loop, so the next a starts again from b 1995.
SectionSearch SearchRect(const CompensationInput& in, UserInterface& ui) {
    SectionSearch search;
    search.round = false;
    const SectionModel model(in);
    constexpr int kTop = 2000;
    // The progress window steps once per a, as kTop − a of kTop.
    ui.ShowProgress(2, 0, kTop, "Идет процесс. Подождите пожалуйста...", true);
    for (int a = kTop; a > 10;) {
        a -= 5;
        // A cancel closes the window, says so, and returns a search marked cancelled with no
        // candidates.
        if (!ui.ShowProgress(0, kTop - a, kTop, "", true)) {
            ui.ShowProgress(-1, 0, 0, "", false);
            ui.ShowMessageBox({kSearchCancelled, button::kOkWide, "", Picture::Information});
            search.cancelled = true;
            search.candidates.clear();
            return search;
        }
        for (int b = kTop; b > 10;) {
            b -= 5;
            // E.g. a 1000 with b 150: 1000 > 750, skipped.
            if (std::max(a, b) > 5 * std::min(a, b)) continue;
            const long double la = a, lb = b;
            // Equivalent diameter 2ab/(a+b) mm and area ab/10⁶ m²; e.g. 400 × 200 gives about
            // 266.7 mm and 0.08 m².
            const Evaluation e = model.Evaluate(2 * la * lb / (la + lb), la * lb / 1000000);
            if (model.Kept(e))
                search.candidates.push_back({0, static_cast<double>(a), static_cast<double>(b), e.v,
                                             "Сечение= " + FormatGrouped(0, 5, a) + "x" +
                                                 FormatGrouped(0, 5, b) + VelocityText(e.v)});
            if (model.Overrun(e)) break;
        }
    }
    ui.ShowProgress(-1, 0, 0, "", false);
    Conclude(search, kRectFound, kRectNone);
    return search;
}

SectionSearch SearchSection(const CompensationInput& in, UserInterface& ui) {
    return in.Round() ? SearchRound(in) : SearchRect(in, ui);
}

// Builds the confirmation page: the size and velocity, then warnings, then how to accept or
// cancel. A warning appears when the size is not standard, or the velocity exceeds 18 m/s for
// aspiration or 8 m/s for any other medium. "Внимание !" heads the warnings once: it comes from
// the size check, or is added before the velocity line when that check added none.
std::string ConfirmText(const CompensationInput& in, bool round, const SectionCandidate& c) {
    const std::string velocity =
        "Скорость на участке при этом vi= " + FormatGrouped(2, 0, c.v) + " (м/с)." + "\r";
    std::string main, warnings;
    if (round) {
        main = "Выбран новый диаметр воздуховода на участке d= " + FormatGrouped(0, 0, c.d) +
               " (мм)." + "\r" + velocity;
        if (!IsStandardDiameter(c.d))
            warnings = std::string("Внимание !") + "\r" +
                       "Выбранный диаметр не является стандартным." + "\r";
    } else {
        main = "Выбрано новое сечение воздуховода на участке  " + FormatGrouped(0, 0, c.a) +
               " x " + FormatGrouped(0, 0, c.b) + " (мм)." + "\r" + velocity;
        if (!IsStandardRect(c.a, c.b))
            warnings = std::string("Внимание !") + "\r" +
                       "Выбранное сечение не является стандартным." + "\r";
    }
    const bool aspiration = CalcKindOf(in.calcKind).medium == CalcMedium::Aspiration;
    std::string fast;
    if (aspiration && c.v > 18)
        fast = "Скорость на участке превышает 18 м/с, что не рекомендуется для систем аспирации !";
    else if (!aspiration && c.v > 8)
        fast = "Скорость на участке превышает 8 м/с, что не рекомендуется для систем вентиляции !";
    if (!fast.empty()) {
        if (warnings.empty()) warnings = std::string("Внимание !") + "\r";
        warnings += fast + "\r";
    }
    const std::string closing =
        round ? std::string("Для того чтобы принять новый диаметр воздуховода и произвести "
                            "перерасчет схемы с новым диаметром, нажмите \"Применить\".") +
                    "\r" + "Если вы не хотите принимать новый диаметр нажмите \"Отмена\"."
              : std::string("Для того чтобы принять новое сечение воздуховода и произвести "
                            "перерасчет схемы с новым сечением, нажмите \"Применить\".") +
                    "\r" + "Если вы не хотите принимать новое сечение нажмите \"Отмена\".";
    return main + warnings + closing;
}

DiaphragmPage Diaphragm(const CompensationInput& in) {
    DiaphragmPage p;
    // The clamped coefficient is read back through the kind 63 table into m, and the hole's
    // diameter is the square root of 4·fi·m/π in metres, rounded to whole mm. E.g. fi 0.0314 m²
    // and m 0.5 give sqrt(0.02) ≈ 0.1414 m, so 141 mm. A non-positive area gives 0.
    p.eps = ClampEps(RequiredEps(in.section));
    const long double m = SettingFor(Kind(63).tables[0], 0, p.eps);
    const long double area = in.section.fi * m * 4 / kPi;
    p.d0 = static_cast<double>(RoundDecimals(0, (area > 0 ? std::sqrt(area) : 0) * 1000));
    p.text = "Выбрано дросселирующее учтройство - Диафрагма с острой кромкой. \rРасчитан диаметр "
             "отверстия d = " +
             FormatGrouped(0, 0, p.d0) + " (мм)." + "\r" +
             "Для того чтобы установить эту Диафрагму с острой кромкой на участке и произвести "
             "перерасчет схемы с новым диаметром, нажмите \"Применить\"." +
             "\r" + "Если вы не хотите ее устанавливать - нажмите \"Отмена\".";
    return p;
}

// One entry per row of the kind 60 table, the row's label being the number of leaves. The
// coefficient is held between the row's first and last value before it is read back, and the angle
// is truncated to whole degrees. p.eps itself is kept unclamped.
ValvePage Valve(const CompensationInput& in) {
    ValvePage p;
    p.eps = RequiredEps(in.section);
    const NumberTable& table = Kind(60).tables[0];
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        const auto& row = table.values[r];
        const long double lower = row.front(), upper = row.back();
        long double x = p.eps;
        if (x <= lower) x = lower;
        if (x > upper) x = upper;
        ValveEntry e;
        e.n = static_cast<int>(table.rows[r]);
        e.angle = std::trunc(static_cast<double>(SettingFor(table, r, x)));
        e.text = "Число створок n= " + std::to_string(e.n) +
                 ", угол alf= " + FormatGrouped(0, 0, e.angle) + " град.";
        p.entries.push_back(e);
    }
    p.text =
        "Выбрано дросселирующее устройство - Дроссель-клапан. \rРасчитаны варианты компенсации "
        "избыточного давления Дроссель-клапаном при числе створок 1,2,3,4,5.Для того чтобы "
        "установить Дроссель-клапан на участке, выберите число створок в списке и нажмите "
        "\"Применить\".\rЕсли вы не хотите устанавливать Дроссель-клапан - нажмите \"Отмена\".";
    return p;
}

GatePage Gate(const CompensationInput& in) {
    GatePage p;
    p.eps = ClampEps(RequiredEps(in.section));
    // Kind 61 serves round sections and 62 the others.
    const long double hd = SettingFor(Kind(in.Round() ? 61 : 62).tables[0], 0, p.eps);
    // The table gives a ratio that is scaled by dei, truncated and raised by 1 mm; e.g. 0.45 × 200
    // = 90 gives h 91.
    p.h = std::trunc(static_cast<double>(hd * in.section.dei)) + 1;
    p.text = "Выбрано дросселирующее учтройство - Шибер. \rРасчитана высота подъема шибера\r h = " +
             FormatGrouped(0, 0, p.h) + " (мм)." + "\r" +
             "Для того чтобы установить Шибер на участке и произвести перерасчет схемы, нажмите "
             "\"Применить\"." +
             "\r" + "Если вы не хотите устанавливать Шибер - нажмите \"Отмена\".";
    return p;
}

// For each angle 20, 25, 30 and 35, it tries d2 from 11 mm up in 1 mm steps until a step reaches
// dei. Each d2 goes through the kind's own epsilon function with no report. A variant is kept when
// the pressure damped, eps·k, does not exceed the surplus and leaves at most 5 % of it. E.g. napor
// 100 with dP 96 leaves 4 %, kept; dP 101, not kept. A zero surplus keeps none.
ConicalPage Conical(const CompensationInput& in) {
    ConicalPage p;
    const ShemRecord& s = in.section;
    const KindDescriptor& kind = Kind(64);
    EpsilonContext ctx;  // no report: the search writes no trace
    ctx.section = &s;
    ctx.airDensity = static_cast<double>(in.ro);
    const long double k = static_cast<long double>(s.k2) * s.kp * s.ntr * s.ddi;
    for (int alf : {20, 25, 30, 35}) {
        const std::string prefix =
            "угол alf= " + std::to_string(alf) + " град., диаметр диафрагмы d2= ";
        for (double d2 = 10; d2 < s.dei;) {
            d2 += 1;
            MestRecord m;
            m.cod = 64;
            m.alf = alf;
            m.D = d2;
            const long double eps = kind.epsilon(kind, m, ctx);
            const long double dP = eps * k;
            const long double left = s.napor - dP;
            if (s.napor != 0 && left >= 0 && std::fabs(left) / s.napor * 100 <= 5)
                p.variants.push_back({static_cast<double>(alf), d2, dP, eps,
                                      prefix + FormatGrouped(0, 0, d2) +
                                          " мм, Гасимый напор dP= " + FormatGrouped(3, 0, dP) +
                                          " Па"});
        }
    }
    p.message =
        p.variants.empty()
            ? "Не удалось подобрать ни одного диаметра конусной диафрагмы, при котором бы "
              "компенсировался бы избыточный напор на участке. \rПопробуйте использовать другие "
              "способы компенсации избыточного напора."
            : "Выбрано дросселирующее устройство - Диафрагма конусная. \rРасчитаны варианты "
              "компенсации избыточного давления Диафрагмой при углах 20,25,30,35 град.Для того "
              "чтобы установить Диафрагму на участке, выберите угол в списке и нажмите "
              "\"Применить\".\rЕсли вы не хотите устанавливать Диафрагму - нажмите \"Отмена\".";
    return p;
}

// Only D, or A and B, change; zad is set to "d" and the scheme is marked modified, and the results
// stay as they were until the next calculation.
void ApplySection(Workspace& ws, std::size_t row, bool round, const SectionCandidate& c) {
    ShemRecord& s = ws.scheme.Shem.rows.at(row);
    if (round) {
        s.D = c.d;
    } else {
        s.A = c.a;
        s.B = c.b;
    }
    s.zad = "d";
    ws.state.schemeModified = true;
}

// The device is tied to the row's section number and given to AddMestRecord, whose result is
// returned.
std::size_t ApplyDevice(Workspace& ws, std::size_t row, MestRecord device) {
    device.N_uch = ws.scheme.Shem.rows.at(row).N_uch;
    device.ne_raschet = false;
    return AddMestRecord(ws, std::move(device));
}

MestRecord DiaphragmRecord(const DiaphragmPage& page) {
    MestRecord m = DeviceRecord(63, page.eps);
    m.D = page.d0;
    return m;
}

MestRecord ValveRecord(const ValvePage& page, std::size_t entry) {
    MestRecord m = DeviceRecord(60, page.eps);
    const ValveEntry& e = page.entries.at(entry);
    m.A = e.n;
    m.alf = e.angle;
    return m;
}

MestRecord GateRecord(const GatePage& page, bool round) {
    MestRecord m = DeviceRecord(round ? 61 : 62, page.eps);
    m.h = page.h;
    return m;
}

MestRecord ConicalRecord(const ConicalPage& page, std::size_t variant) {
    const ConicalVariant& v = page.variants.at(variant);
    // The next calculation recomputes it; until then the variant chosen, not the last one
    // the search looked at.
    MestRecord m = DeviceRecord(64, v.eps);
    m.alf = v.alf;
    m.D = v.d2;
    return m;
}

// Rebuilds the chosen way's page from the row as it is now and applies entry `index`; Diaphragm
// and Gate ignore it. An index past the candidates, including after a cancelled search, returns
// nothing and changes nothing. The text returned names what was set, for AllEndsReport.
std::optional<std::string> ApplyWay(Workspace& ws, std::size_t row, CompensationWay way,
                                    std::size_t index, UserInterface& ui) {
    const CompensationInput in = CompensationInputOf(ws, row);
    switch (way) {
        case CompensationWay::Section: {
            const SectionSearch found = SearchSection(in, ui);
            if (index >= found.candidates.size()) return std::nullopt;
            const SectionCandidate& c = found.candidates[index];
            ApplySection(ws, row, found.round, c);
            return found.round ? "диаметр " + FormatPlain(0, c.d) + " мм"
                               : "сечение " + FormatPlain(0, c.a) + " x " + FormatPlain(0, c.b) +
                                     " мм";
        }
        case CompensationWay::Diaphragm: {
            const DiaphragmPage p = Diaphragm(in);
            ApplyDevice(ws, row, DiaphragmRecord(p));
            return "диафрагма с острой кромкой d = " + FormatPlain(0, p.d0) + " мм";
        }
        case CompensationWay::Valve: {
            const ValvePage p = Valve(in);
            if (index >= p.entries.size()) return std::nullopt;
            ApplyDevice(ws, row, ValveRecord(p, index));
            const ValveEntry& e = p.entries[index];
            return "дроссель-клапан n = " + std::to_string(e.n) +
                   ", alf = " + FormatPlain(0, e.angle) + " град.";
        }
        case CompensationWay::Gate: {
            const GatePage p = Gate(in);
            ApplyDevice(ws, row, GateRecord(p, in.Round()));
            return "шибер h = " + FormatPlain(0, p.h) + " мм";
        }
        case CompensationWay::Conical: {
            const ConicalPage p = Conical(in);
            if (index >= p.variants.size()) return std::nullopt;
            ApplyDevice(ws, row, ConicalRecord(p, index));
            const ConicalVariant& v = p.variants[index];
            return "диафрагма конусная alf = " + FormatPlain(0, v.alf) +
                   " град., d2 = " + FormatPlain(0, v.d2) + " мм";
        }
    }
    return std::nullopt;
}

bool NeedsCompensation(const ShemRecord& s) {
    // An end in need has a non-zero Rash, an empty trimmed N_pred and a surplus napor of at least
    // 0.1 Pa.
    return s.Rash != 0 && Trim(s.N_pred).empty() && s.napor >= 0.1;
}

std::vector<EndCompensation> CompensateAllEnds(Workspace& ws, CompensationWay way,
                                               UserInterface& ui) {
    // A change on one section leaves the results of the others as they are, so each
    // section's entry comes from the same calculation.
    std::vector<EndCompensation> done;
    for (std::size_t row = 0; row < ws.scheme.Shem.Size(); ++row) {
        const ShemRecord& s = ws.scheme.Shem.rows[row];
        if (!NeedsCompensation(s)) continue;
        EndCompensation e{s.N_uch, s.napor, ""};
        // Index 0 takes the first candidate, valve row or variant; when a way has none, the
        // entry's text stays empty and is reported as "не подобрано".
        e.added = ApplyWay(ws, row, way, 0, ui).value_or("");
        done.push_back(std::move(e));
    }
    return done;
}

std::optional<CompensationWay> AskWayForAllEnds(UserInterface& ui) {
    // The conical diaphragm is not offered for all ends; the four ways follow the buttons' order.
    constexpr CompensationWay ways[] = {CompensationWay::Diaphragm, CompensationWay::Valve,
                                        CompensationWay::Gate, CompensationWay::Section};
    const Buttons buttons{"  Диафрагмы  ", "  Дроссель-клапаны  ", "  Шиберы  ",
                          "  Меньшие сечения  ", "   Отмена   "};
    const int answer = ui.ShowMessageBox(
        {"|Погасить избыточное давление на всех концевых участках ?|Выберите способ:|", buttons,
         kAllEndsCaption, Picture::Information});
    // Answers 1 to 4 pick a way; any other answer, Cancel included, gives nothing.
    if (answer < 1 || answer > 4) return std::nullopt;
    return ways[answer - 1];
}

std::string AllEndsReport(const std::vector<EndCompensation>& done, const Table<ShemRecord>& shem,
                          std::size_t lines) {
    std::string text = "|";
    for (std::size_t i = 0; i < done.size() && i < lines; ++i) {
        const EndCompensation& e = done[i];
        text += "Участок № " + std::to_string(e.section) + ": " +
                (e.added.empty() ? std::string("не подобрано") : e.added) + ", было " +
                FormatGrouped(3, 0, e.before) + " Па";
        for (const auto& s : shem.rows)
            if (s.N_uch == e.section) {
                text += ", стало " + FormatGrouped(3, 0, s.napor) + " Па";
                break;
            }
        text += "|";
    }
    if (done.size() > lines)
        text += "и еще " + std::to_string(done.size() - lines) + " участков.|";
    return text;
}

// ---- The wizard ---------------------------------------------------------------------------

CompensationWizard::CompensationWizard(const Workspace& ws, std::size_t row)
    : in_(CompensationInputOf(ws, row)), row_(row), opening_(OpeningLines(in_.section)) {}

// Each way stores its page and sets its page number: 2 for the section list, 4 diaphragm, 5 valve,
// 6 gate and 7 conical. A cancelled search empties search_ and leaves the page as it was.
void CompensationWizard::Calculate(CompensationWay way, UserInterface& ui) {
    switch (way) {
        case CompensationWay::Section: {
            SectionSearch found = SearchSection(in_, ui);
            if (found.cancelled) {
                search_ = SectionSearch{};
                return;
            }
            search_ = std::move(found);
            page_ = 2;
            return;
        }
        case CompensationWay::Diaphragm:
            diaphragm_ = Diaphragm(in_);
            page_ = 4;
            return;
        case CompensationWay::Valve:
            valve_ = Valve(in_);
            page_ = 5;
            return;
        case CompensationWay::Gate:
            gate_ = Gate(in_);
            page_ = 6;
            return;
        case CompensationWay::Conical:
            conical_ = Conical(in_);
            page_ = 7;
            return;
    }
}

void CompensationWizard::Back() {
    // From the confirmation (3) back to the list (2); from any other page back to page 1.
    page_ = page_ == 3 ? 2 : 1;
}

bool CompensationWizard::Next(std::size_t selected) {
    // Only from the list, and only with candidates; a selection past the end picks the last one,
    // e.g. 9 of 4 picks index 3.
    if (page_ != 2 || search_.candidates.empty()) return false;
    chosen_ = std::min(selected, search_.candidates.size() - 1);
    confirm_ = ConfirmText(in_, search_.round, search_.candidates[chosen_]);
    page_ = 3;
    return true;
}

bool CompensationWizard::CanApply() const {
    // Pages 4 and 6 always have a device to apply; 5 and 7 need entries, and 3 needs the chosen
    // candidate to exist.
    switch (page_) {
        case 3:
            return chosen_ < search_.candidates.size();
        case 4:
        case 6:
            return true;
        case 5:
            return !valve_.entries.empty();
        case 7:
            return !conical_.variants.empty();
        default:
            return false;
    }
}

bool CompensationWizard::Apply(Workspace& ws, std::size_t selected) const {
    // The page applied is the one computed when the way was calculated; the row is checked against
    // ws as it is now, since Shem may have shrunk since then.
    if (!CanApply() || row_ >= ws.scheme.Shem.Size()) return false;
    switch (page_) {
        case 3:
            ApplySection(ws, row_, search_.round, search_.candidates[chosen_]);
            return true;
        case 4:
            ApplyDevice(ws, row_, DiaphragmRecord(diaphragm_));
            return true;
        case 5:
            if (selected >= valve_.entries.size()) return false;
            ApplyDevice(ws, row_, ValveRecord(valve_, selected));
            return true;
        case 6:
            ApplyDevice(ws, row_, GateRecord(gate_, in_.Round()));
            return true;
        case 7:
            if (selected >= conical_.variants.size()) return false;
            ApplyDevice(ws, row_, ConicalRecord(conical_, selected));
            return true;
        default:
            return false;
    }
}

}  // namespace kvilon
