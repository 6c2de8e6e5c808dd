// The five calculation entries: design of mechanical ventilation and of aspiration, check
// of mechanical ventilation and of aspiration, check of natural ventilation.

#include <cmath>
#include <optional>

#include "calculation/fan_check.hpp"
#include "calculation/leakage.hpp"
#include "calculation/pipeline.hpp"
#include "calculation/pipeline_steps.hpp"
#include "calculation/quiet_run.hpp"
#include "calculation/reference_tables.hpp"
#include "calculation/velocity_limits.hpp"
#include "support/interpolation.hpp"
#include "support/numbers.hpp"
#include "support/text.hpp"
#include "workspace/physics.hpp"

namespace kvilon {
namespace {

// Design of mechanical ventilation uses this friction style; aspiration design uses the next one,
// both check entries use kCheck, and the natural entry uses kNatural.
constexpr FrictionStyle kDesignVentilation{3, 3, "rl:=ri*li="};
constexpr FrictionStyle kDesignAspiration{-1, 3, "rli=ri*li="};
constexpr FrictionStyle kCheck{3, 3, "rli=ri*li="};
constexpr FrictionStyle kNatural{6, 6, "rli=ri*li="};

// The high-velocity warning for the two ventilation entries; aspiration and natural ventilation
// carry their own texts.
const char* const kNoise12 =
    "Не рекомендуется скорость больше 12 м/с во избежании шума и вибрации системы вентиляции !";

// An air density of 0 counts as unset and becomes the standard density. Each entry calls this
// before Refused, so the input checks and every later step see the default rather than 0.
void DensityDefault(CalcContext& ctx) {
    if (ctx.ws.state.airDensity == 0)
        ctx.ws.state.airDensity = static_cast<double>(kStandardAirDensity);
}

// Must run before anything writes records, since it opens the report stream under a new file name
// in the reports folder. The reserve is only a size hint: 50 sections and 30 resistances give
// 40*50 + 16*30 + 512 = 2992 records.
void StartReport(CalcContext& ctx) {
    ctx.values.reportFile = NewReportFileName(ReportsFolder(ctx.ws.state));
    ctx.report.StartReportStream(ctx.values.reportFile);
    // A section writes about forty records and each of its resistances about a dozen.
    ctx.report.Reserve(40 * ctx.ws.scheme.Shem.Size() + 16 * ctx.ws.scheme.Mest.Size() + 512);
    ctx.reports.Heading(ctx.ws, ctx.values, ctx.report);
}

// Runs after the heads and the leakage are computed, so the results it writes carry them. The
// verdict lines are written after it.
void FinishReport(CalcContext& ctx) {
    ctx.reports.Results(ctx.ws, ctx.values, ctx.report);
    ctx.reports.TablesUsed(ctx.ws, ctx.report);
    ctx.reports.Bibliography(ctx.ws, ctx.report);
}

// The input checks' errors, or nothing when the run may go on.
std::optional<CalcResult> Refused(const CalcContext& ctx) {
    // Any line from ValidateScheme refuses the run: outcome Invalid with those lines, pointing the
    // user to the Parameters tab. An empty list lets the entry go on.
    ResultsList errors = ValidateScheme(ctx);
    if (errors.Lines().empty()) return std::nullopt;
    return CalcResult{CalcOutcome::Invalid, std::move(errors), {}, MainTab::Parameters};
}

// Writes q_obsh, and q_vent only for entries with a fan, so the caller must already have stored
// both values. The natural entry passes false and shows only the total flow.
void FlowLines(RunSteps& run, bool withFan) {
    auto& v = run.ctx.values;
    run.Line("");
    run.Zag("Расчет:");
    run.Line("");
    run.Line("Определение общего расхода по воздуховоду", "q_obsh=" + Fmt(v.q_obsh, 3) + " (м3/ч)");
    if (withFan)
        run.Line("Потребная производительность вентилятора",
                 "q_vent=1.1*q_obsh=" + Fmt(v.q_vent, 3) + " (м3/ч)");
    run.Line("");
}

// Computes Nu from the workspace's air temperature and stores it in values.Nu. Forecast later
// passes this value on to the leakage forecast.
void Viscosity(RunSteps& run) {
    long double t = run.ctx.ws.state.airTemp;
    run.Line("Определяем кинематическую вязкость Nu для воздуха при температуре t=" + Fmt(t, 0) +
             " град.");
    run.ctx.values.Nu = AirViscosity(t);
    run.Line("Nu=" + FormatFloatFixed(static_cast<double>(run.ctx.values.Nu)) + " (м2/с)");
    run.Line("");
}

// Copies the section's flow, velocity, roughness and length into the working values. It returns
// before writing anything when tracing is off, so the report rows are optional but the copy always
// happens. Only Design shows the preliminary velocity, because only Design sizes sections from it.
SectionWork InputRows(RunSteps& run, const ShemRecord& s, bool withVelocity) {
    SectionWork w;
    w.qi = s.qi;
    w.vzi = s.V_uch;
    w.ke = s.Ke;
    w.li = s.L_uch;
    if (!run.Tracing()) return w;
    run.Zag("Исходные данные участка № " + std::to_string(s.N_uch));
    run.Str4("Расход qi:", w.qi, "м3/ч");
    if (withVelocity) run.Str4("Предварительная скорость на участке vzi:", w.vzi, "м/c");
    run.Str4("Коэф.шероховатости воздуховода ke:", w.ke, "мм");
    run.Str4("Длина участка li:", w.li, "м");
    run.Line("");
    return w;
}

// Sums the local resistances first, then runs each section's loss chain in table order.
void LocalResistances(RunSteps& run) {
    run.Line("");
    run.Zag("Определение потерь на местные сопротивления:");
    run.Line("");
    run.SumLocalResistances();
    for (auto& s : run.ctx.ws.scheme.Shem.rows) run.LocalLossChain(s);
}

// The main-line loss with start head 0, then the heads of the given start head.
bool MainLineThenHeads(RunSteps& run, bool fanHead) {
    // The first propagation, from 0, only yields the main-line loss Poter. Heads are marked
    // unknown again so the second propagation starts fresh. The start head is the fan's passport
    // head for check entries and Poter for design, so a design with Poter 420 Pa propagates again
    // from 420. finalStartHead is set only when both propagations succeed.
    auto& v = run.ctx.values;
    run.MarkHeadsUnknown();
    if (!run.Propagate(0)) return false;
    v.Poter = run.MainLineLoss();
    run.MarkHeadsUnknown();
    long double start = fanHead ? static_cast<long double>(run.ctx.ws.state.fanHead) : v.Poter;
    if (!run.Propagate(start)) return false;
    v.finalStartHead = start;
    return true;
}

// Aspiration needs air fast enough to carry the dust and not too fast; ventilation only
// not too fast.
void VelocityBlocks(RunSteps& run, bool aspiration) {
    // The limits come from the entry of the calculation kind. The high block takes `true` and the
    // low block takes `false`, with the warnings each one reports.
    const auto limits = VelocityLimitsOf(EntryOfKind(run.ctx.ws.state.calcKind));
    if (!aspiration) {
        run.VelocityBlock(true, limits.high, {kNoise12});
        return;
    }
    run.VelocityBlock(false, limits.low,
                      {"Существует вероятность того что эта скорость не обеспечит витание частиц "
                       "транспортируемой среды !",
                       "Рекомендуется уменьшить сечение воздуховода для увеличения скорости среды "
                       "на участке."});
    run.VelocityBlock(true, limits.high,
                      {"Не рекомендуется скорость больше 25 м/с во избежании шума и вибрации "
                       "системы аспирации !"});
}

// The report heading, the flows with the fan's 10 % reserve and the viscosity: the
// opening of the mechanical ventilation and aspiration entries.
void MechanicalOpening(RunSteps& run) {
    // The order matters. The report opens first. StoreFlows sets q_obsh, which q_vent needs:
    // q_obsh 1000 gives q_vent 1100.000, rounded to 3 decimals. FlowLines prints both values.
    auto& v = run.ctx.values;
    StartReport(run.ctx);
    run.StoreFlows();
    v.q_vent = RoundDecimals(3, 1.1L * v.q_obsh);
    FlowLines(run, true);
    Viscosity(run);
}

// Sizes every section from its flow and preliminary velocity, then finds friction, local losses,
// heads from Poter and leakage. It writes the report, then the verdicts. A negative head found by
// NegativeHeadBlock makes it pass false to Calculated.
CalcResult Design(CalcContext& ctx, bool aspiration) {
    DensityDefault(ctx);
    if (auto refused = Refused(ctx)) return std::move(*refused);
    RunSteps run(ctx);
    auto& v = ctx.values;
    MechanicalOpening(run);
    for (auto& s : ctx.ws.scheme.Shem.rows) {
        SectionWork w = InputRows(run, s, true);
        // By the formulas the report prints, qi 3600 m3/h at vzi 5 m/s gives fpi 0.2 m2 and dri =
        // sqrt(0.8/3.14), about 0.505 m.
        const PreliminarySize p = PreliminaryOf(w.qi, w.vzi);
        if (run.Tracing()) {
            run.Line("Предварительное сечение участка воздуховода",
                     "fpi=qi/(3600*vzi)=" + Fmt(p.fpi, 6) + " (м2)");
            run.Line("Предварительный диаметр участка круглого сечения",
                     "dri=SQR((4*fpi)/3.14)=" + Fmt(p.dri, 6) + " (м)");
        }
        // `true` lets SizeSection pick the size. The check and natural entries pass false and keep
        // the sizes the sections have.
        run.SizeSection(s, w, true);
        run.FrictionChain(w, aspiration ? kDesignAspiration : kDesignVentilation);
        run.StoreFriction(s, w);
    }
    LocalResistances(run);
    // A failed propagation stops the run with the heads failure. Nothing after it, the report's
    // end included, is written.
    if (!MainLineThenHeads(run, false)) return Stopped(CalcOutcome::Heads, kHeadsFailure);
    // Mechanical entries pass 1.1 here; the natural entry passes 1.
    run.Leakage(1.1L);
    run.Line("Общая потеря давления Poter=" + Fmt(v.Poter, 3) + " (Па)");
    // The available fan head is printed as 1.1 times the main-line loss: Poter 420 Pa gives rnv
    // 462 Pa.
    run.Line(
        "Общие потери по магистрали= " + Fmt(v.Poter, 3) + "(Па) Располагаемый напор вентилятора",
        "rnv=1.1*Poter=" + Fmt(1.1L * v.Poter, 3) + " (Па)");
    v.summary = "Общие потери по магистрали= " + Fmt(v.Poter, 3) +
                "(Па) Располагаемый напор вентилятора = " + Fmt(1.1L * v.Poter, 3) + " Па";
    FinishReport(ctx);

    run.Verdict("Расчет завершен.");
    run.Verdict("");
    run.Verdict("Потребная производительность вентилятора q_vent= " + Fmt(v.q_vent, 3) +
                " (м3/час)");
    run.LeakageVerdict();
    run.Verdict("Располагаемый напор вентилятора rnv= " + Fmt(1.1L * v.Poter, 3) + " (Па)");
    // Returns whether any negative head was found; that result decides the value passed to
    // Calculated.
    const bool negative = run.NegativeHeadBlock(true);
    run.ExcessHeadBlock();
    VelocityBlocks(run, aspiration);
    return run.Calculated(!negative);
}

// Keeps each section's size, propagates heads from the fan's passport head and judges the fan
// against the scheme. The run fails when the fan's flow or head falls short.
CalcResult Check(CalcContext& ctx, bool aspiration) {
    DensityDefault(ctx);
    if (auto refused = Refused(ctx)) return std::move(*refused);
    RunSteps run(ctx);
    auto& v = ctx.values;
    const auto& st = ctx.ws.state;
    MechanicalOpening(run);
    for (auto& s : ctx.ws.scheme.Shem.rows) {
        SectionWork w = InputRows(run, s, false);
        run.SizeSection(s, w, false);
        run.FrictionChain(w, kCheck);
        run.StoreFriction(s, w);
    }
    LocalResistances(run);
    if (!MainLineThenHeads(run, true)) return Stopped(CalcOutcome::Heads, kHeadsFailure);
    run.Leakage(1.1L);
    // Copied once so the verdicts and the reserve below use the same passport values.
    const long double fanHead = st.fanHead, fanFlow = st.fanFlow;
    run.Line("Общая потеря давления Poter=" + Fmt(v.Poter, 3) + " (Па)");
    run.Line("Общие потери по магистрали= " + Fmt(v.Poter, 3) + "(Па)");
    run.Line(aspiration ? "Напор вентилятора, необходимый для работы схемы аспирации= "
                        : "Напор вентилятора, необходимый для работы схемы вентиляции= ",
             "rnv=1.1*Poter=" + Fmt(1.1L * v.Poter, 3) + " (Па)");
    v.summary = "Общие потери по магистрали= " + Fmt(v.Poter, 3) +
                "(Па) Необходимый напор вентилятора = " + Fmt(1.1L * v.Poter, 3) + " Па";
    // The percentage printed after "с запасом" or "не хватает" in the ventilation verdict.
    v.headReserve = HeadReserve(fanHead, v.Poter);
    FinishReport(ctx);

    bool failing = false;
    run.Verdict("Расчет завершен.");
    run.Verdict("");
    run.Verdict("Потребная производительность вентилятора q_vent= " + Fmt(v.q_vent, 3) +
                " (м3/час)");
    run.LeakageVerdict();
    run.Verdict("Паспортная производительность вентилятора RashodV= " + Fmt(fanFlow, 3) +
                " (м3/час)");
    // The flow test uses RequiredFlow, not q_vent, so the run's leakage may count toward what the
    // fan must supply.
    if (!FanCovers(fanFlow, run.RequiredFlow())) {
        run.Verdict("Производительность вентилятора не обеспечивает потребный расход воздуха !");
        failing = true;
    } else {
        run.Verdict("Производительность вентилятора обеспечивает потребный расход воздуха.");
    }
    // The head is tested against Poter itself, while the report prints the 10 % reserve (rnv). A
    // fan between Poter and 1.1*Poter passes.
    const bool shortHead = !FanCovers(fanHead, v.Poter);
    if (!aspiration) {
        run.Verdict("");
        run.Verdict("Минимальный потребный напор вентилятора = " + Fmt(v.Poter, 3) + " (Па)");
        run.Verdict("Потребный напор вентилятора (с запасом 10%) rnv= " + Fmt(1.1L * v.Poter, 3) +
                    " (Па)");
        run.Verdict("Паспортный напор вентилятора NaporV= " + Fmt(fanHead, 3) + " (Па)");
        run.Verdict(shortHead
                        ? "Напор вентилятора не достаточен для преодоления всех потерь на трение"
                        : "Напор вентилятора достаточен для преодоления всех потерь на трение");
        run.Verdict(std::string("и местные сопротивления данной схемы вентиляции (") +
                    (shortHead ? "не хватает " : "с запасом ") + Fmt(v.headReserve, 3) + " %).");
    } else {
        run.Verdict("");
        run.Verdict("Потребный напор вентилятора rnv= " + Fmt(1.1L * v.Poter, 3) + " (Па)");
        run.Verdict("Паспортный напор вентилятора NaporV= " + Fmt(fanHead, 3) + " (Па)");
        run.Verdict(shortHead
                        ? "Напор вентилятора не достаточен для преодоления всех потерь на трение"
                        : "Напор вентилятора достаточен для преодоления всех потерь на трение");
        run.Verdict(shortHead ? "и местные сопротивления данной схемы аспирации !"
                              : "и местные сопротивления данной схемы аспирации.");
    }
    failing |= shortHead;
    run.Verdict("");
    if (aspiration)
        run.Verdict(failing ? "Данная схема аспирации не будет функционировать !"
                            : "Данная схема аспирации будет функционировать.");
    else
        run.Verdict(failing ? "Данная схема вентиляции не будет функционировать !"
                            : "Данная схема вентиляции будет функционировать.");
    // Its result is ignored here: in a check, only the flow and head tests decide failure.
    run.NegativeHeadBlock(false);
    run.ExcessHeadBlock();
    VelocityBlocks(run, aspiration);
    return run.Calculated(!failing);
}

// The floors a natural ventilation run needs: intake sections without a floor send the user
// to the sections, floors missing from the floors table to the floors.
std::optional<CalcResult> FloorChecks(const CalcContext& ctx) {
    // Only intake sections (Rash nonzero) are checked. Blank floors stop the run first and send
    // the user to the Sections tab. Otherwise every named floor is compared, trimmed, against the
    // floors table. A floor named by two sections is listed twice among the missing. Singular and
    // plural texts follow the list's size.
    std::vector<std::string> noFloor, named, missing;
    for (const auto& s : ctx.ws.scheme.Shem.rows) {
        if (s.Rash == 0) continue;
        if (Trim(s.n_etaz).empty())
            noFloor.push_back(std::to_string(s.N_uch));
        else
            named.push_back(s.n_etaz);
    }
    if (!noFloor.empty()) {
        const bool one = noFloor.size() == 1;
        return Stopped(CalcOutcome::Floors,
                       {std::string(one ? "На участке " : "На участках ") + Join(noFloor, ","),
                        one ? "происходит забор воздуха. Для него должен быть указан"
                            : "происходит забор воздуха. Для каждого из них должен быть указан",
                        "номер этажа, на уровне которого участок находится",
                        "для определения на нем Гравитационного давления.",
                        "Вернитесь на вкладку \"Участки\" и укажите ",
                        one ? "номер этажа для этого участка !"
                            : "номера этажей для перечисленных участков !"},
                       MainTab::Sections);
    }
    for (const auto& name : named) {
        bool found = false;
        for (const auto& e : ctx.ws.scheme.Etaz.rows) found |= Trim(e.n_etaz) == Trim(name);
        if (!found) missing.push_back(name);
    }
    if (missing.empty()) return std::nullopt;
    const bool one = missing.size() == 1;
    return Stopped(CalcOutcome::Floors,
                   {std::string(one ? "Этаж " : "Этажи ") + Join(missing, ","),
                    one ? "указанный в схеме вентиляции" : "указанные в схеме вентиляции",
                    one ? "не введен на вкладке \"Этажи\"" : "не введены на вкладке \"Этажи\"",
                    one ? "Вернитесь на вкладку \"Этажи\" и введите его"
                        : "Вернитесь на вкладку \"Этажи\" и введите их"},
                   MainTab::Floors);
}

// A floor's height starts at h_truba + h_perekr and adds h_etaz + h_perekr for each floor above
// it. A basement adds every floor except basements. Any other floor adds the attic and every floor
// with a higher number; a name that parses to no number counts as 0. Example: h_truba 2, h_perekr
// 0.3 and floors 1, 2, 3 of 3 m each give floor 1 2.3 + 3.3 + 3.3 = 8.9 m. The `continue` leaves
// the attic at its base height.
void FloorHeights(Workspace& ws) {
    // Without a parameters row, default parameter values are used.
    const ParamRecord p = ws.scheme.Param.Empty() ? ParamRecord{} : ws.scheme.Param.rows.front();
    const auto& floors = ws.scheme.Etaz.rows;
    auto number = [](const std::string& name) { return ParseInt32(name).value_or(0); };
    std::vector<std::pair<std::string, long double>> heights;
    for (const auto& e : floors) {
        const std::string en = Trim(e.n_etaz);
        long double h = static_cast<long double>(p.h_truba) + p.h_perekr;
        for (const auto& f : floors) {
            const std::string fn = Trim(f.n_etaz);
            const long double add = static_cast<long double>(f.h_etaz) + p.h_perekr;
            if (en == "чердак") continue;
            if (en == "подвал") {
                if (fn != "подвал") h += add;
            } else if (fn == "чердак") {
                h += add;
            } else if (fn != "подвал" && number(fn) > number(en)) {
                h += add;
            }
        }
        heights.emplace_back(en, h);
    }
    // Every section's height is reset. An intake section takes the height of the first floor whose
    // trimmed name matches, or keeps 0.
    for (auto& s : ws.scheme.Shem.rows) {
        s.H_etag = 0;
        if (s.Rash == 0) continue;
        for (const auto& [name, h] : heights)
            if (name == Trim(s.n_etaz)) {
                s.H_etag = static_cast<double>(h);
                break;
            }
    }
}

// Pdef/Pv of the deflector graph by Vd / V_vetra.
long double DeflectorRatio(int shape, long double x) {
    // The graph's points, read with Vd / V_vetra clamped to 0–0.5. Shape 1 selects the rectangular
    // curve; any other shape selects the round one.
    static constexpr double kKeys[] = {0, 0.05, 0.1, 0.15, 0.2, 0.25, 0.3, 0.35, 0.4, 0.45, 0.5};
    static constexpr double kRound[] = {0.55, 0.48, 0.43, 0.38, 0.35, 0.32,
                                        0.29, 0.25, 0.21, 0.15, 0.1};
    static constexpr double kRect[] = {0.39, 0.35, 0.32, 0.27, 0.23, 0.18,
                                       0.14, 0.07, 0.02, 0.01, 0.01};
    if (x <= 0) x = 0;
    if (x > 0.5L) x = 0.5L;
    return Interpolate1D(
        kKeys, shape == 1 ? std::span<const double>(kRect) : std::span<const double>(kRound),
        static_cast<double>(x), 0);
}

// Natural ventilation has no fan, so q_vent is the total flow itself. Heads propagate once, from
// the deflector's suction or from 0. The run fails when any intake section's head plus its gravity
// head is negative.
CalcResult Natural(CalcContext& ctx) {
    DensityDefault(ctx);
    if (auto refused = Refused(ctx)) return std::move(*refused);
    // The floor checks run before FloorHeights, which needs every intake floor to exist.
    if (auto floors = FloorChecks(ctx)) return std::move(*floors);
    FloorHeights(ctx.ws);
    RunSteps run(ctx);
    auto& v = ctx.values;
    const auto& st = ctx.ws.state;
    StartReport(ctx);
    run.StoreFlows();
    v.q_vent = RoundDecimals(3, v.q_obsh);
    FlowLines(run, false);
    ctx.report.AddReportRecord("str", {ReportCell::C("")});
    // The outside and inside densities drive the gravity head. Only their difference matters,
    // taken as an absolute value.
    const long double ron = AirDensity(st.outsideTemp), rov = AirDensity(st.airTemp);
    run.Str4("Плотность наружного воздуха Ron:", ron, "кг/м3");
    run.Str4("Плотность внутреннего воздуха Rov:", rov, "кг/м3");
    ctx.report.AddReportRecord("str", {ReportCell::C("")});
    Viscosity(run);
    for (auto& s : ctx.ws.scheme.Shem.rows) {
        SectionWork w = InputRows(run, s, false);
        run.SizeSection(s, w, false);
        run.FrictionChain(w, kNatural);
        long double pGrav = 0;
        if (s.Rash != 0) {
            // Example: Ron 1.29, Rov 1.20 and h 8.9 m give 0.09 * 9.8 * 8.9 = 7.850 Pa, rounded to
            // 3 decimals.
            pGrav = RoundDecimals(3, std::fabs(ron - rov) * (9.8L * s.H_etag));
            run.Line("На участке происходит забор воздуха:");
            run.Line("Высота от нижней точки участка до верхней точки вентиляции h= " +
                     Fmt(s.H_etag, 3) + "(м)");
            run.Line("Гравитационный напор", "P_grav=gh*(Ron-Rov)=" + Fmt(pGrav, 3) + "(Па)");
        }
        run.StoreFriction(s, w);
        // Stored for every section, 0 where no air is taken in, so the shortfall test below reads
        // a defined value.
        s.grav_p = static_cast<double>(pGrav);
    }
    LocalResistances(run);

    long double start = 0;
    const bool deflector =
        !ctx.ws.scheme.Param.Empty() && ctx.ws.scheme.Param.rows.front().Deflektor;
    if (deflector) {
        const long double wind = st.windSpeed;
        run.Line(st.deflectorShape == 1
                     ? "В системе вентиляции установлен дефлектор прямоугольного сечения."
                     : "В системе вентиляции установлен дефлектор круглого сечения.");
        run.Line("Скорость ветра, обдувающего дефлектор принята пользователем",
                 "V_vetra=" + Fmt(wind, 3) + " (м/с)");
        const long double vd = 0.3L * wind;
        run.Line("Принимаем скорость а патрубке дефлектора",
                 "Vd=0.3*V_vetra=" + Fmt(vd, 3) + " (м/с)");
        // Vd is always 0.3 of the wind, so x is 0.3, or 0 in still air, where the division is
        // avoided.
        const long double x = wind == 0 ? 0 : vd / wind;
        const long double ratio = DeflectorRatio(st.deflectorShape, x);
        run.Line("По графику для определения разряжения, создаваемого дефлектором и количества ");
        run.Line("удаляемого воздуха, определяем для Vd/V_vetra=" + Fmt(x, 3));
        run.Line("отношение Рdef/Рв = " + Fmt(ratio, 3));
        // Example: wind 4 m/s, ratio 0.29 and Ron 1.29 give 16 * 0.5 * 0.29 * 1.29, about 2.993
        // Pa. That becomes the start head.
        const long double pdef = wind * wind * 0.5L * ratio * ron;
        start = pdef;
        run.Line("Разряжение, создаваемое дефлектором",
                 "Pdef=(Рdef/Рв)*( (V_vetra^2)/2)*Ron=" + Fmt(pdef, 3) + " (Па)");
        run.Line(
            "С применением дефлектора, гравитационный напор для каждого участка увеличивается на "
            "величину,");
        run.Line("разряжения, создаваемого дефлектором, поэтому принимаем:");
        run.Line("Разряжение в верхней точке вентиляции = " + Fmt(start, 3) + " (Па)");
    }
    run.MarkHeadsUnknown();
    // Unlike the mechanical entries, there is no main-line pass: one propagation from the start
    // head.
    if (!run.Propagate(start)) return Stopped(CalcOutcome::Heads, kHeadsFailure);
    v.finalStartHead = start;
    run.Leakage(1);
    FinishReport(ctx);

    const auto& shem = ctx.ws.scheme.Shem;
    run.Verdict("Расчет завершен.");
    run.Verdict("");
    run.Verdict("Общий расход воздуха в системе вентиляции q= " + Fmt(v.q_vent, 3) + " (м3/час)");
    run.LeakageVerdict();
    // A section falls short when its propagated head plus its gravity head is below 0.
    auto shortList = SectionNumbers(shem, [](const ShemRecord& s) {
        return s.Rash != 0 && static_cast<long double>(s.napor) + s.grav_p < 0;
    });
    if (!shortList.empty()) {
        // A list without a comma has one section, which chooses the singular text.
        bool one = shortList.find(',') == std::string::npos;
        run.Verdict((one ? "На участке № " : "На участках № ") + shortList +
                    " не хватает гравитационного давления для преодоления всех потерь на трение");
        run.Verdict("и местные сопротивления данной схемы вентиляции.");
    }
    run.Verdict("");
    if (!shortList.empty()) {
        run.Verdict("Данная схема вентиляции не будет функционировать !");
        run.Verdict("Рекомендуется применять на участках каналы с большим поперечным");
        run.Verdict("сечением или установить дефлектор для интенсификации воздухообмена.");
    } else {
        run.Verdict("Данная схема вентиляции будет функционировать !");
    }
    run.VelocityBlock(true, VelocityLimitsOf(CalcEntry::Natural).high,
                      {"Не рекомендуется скорость больше 6 м/с во избежании шума !"});
    return run.Calculated(shortList.empty());
}

// Dispatches on the entry of the calculation kind. A kind matching no case returns a
// default-constructed result.
CalcResult RunEntry(CalcContext& ctx) {
    CalcResult outcome;
    switch (EntryOfKind(ctx.ws.state.calcKind)) {
        case CalcEntry::DesignVentilation:
            outcome = Design(ctx, false);
            break;
        case CalcEntry::DesignAspiration:
            outcome = Design(ctx, true);
            break;
        case CalcEntry::CheckVentilation:
            outcome = Check(ctx, false);
            break;
        case CalcEntry::CheckAspiration:
            outcome = Check(ctx, true);
            break;
        case CalcEntry::Natural:
            outcome = Natural(ctx);
            break;
    }
    return outcome;
}

// The most runs the leakage loop in RunCalculation makes.
constexpr int kMostLeakageRounds = 10;

// The leakage beyond each section as forecast from a calculated run.
std::vector<long double> Forecast(const CalcContext& ctx, const Workspace& ws,
                                  const CalcValues& values, const NetworkModel& model,
                                  std::span<const long double> design) {
    // Forecasts from the given run's sections, start head and viscosity, with the calculation
    // kind's supply and design flags.
    const CalcKind& kind = CalcKindOf(ws.state.calcKind);
    return ForecastLeakageBeyond({.model = model,
                                  .calculated = ws.scheme.Shem,
                                  .designFlows = design,
                                  .input = ws.extras.leakage,
                                  .supply = kind.supply,
                                  .design = kind.Design(),
                                  .startHead = values.finalStartHead,
                                  .respectFixMarks = ctx.respectFixMarks,
                                  .airDensity = ws.state.airDensity,
                                  .nu = values.Nu});
}

// The leakage beyond each section as forecast from a trial run at the design flows, on a
// copy with no report kept; none when the trial does not calculate.
std::vector<long double> ForecastCarried(const CalcContext& ctx, const NetworkModel& model,
                                         std::span<const long double> design) {
    // The trial runs on a copy of the workspace with records discarded, fresh values and no
    // reports, so the caller's workspace and report stay untouched. Forecast then reads the
    // trial's own values.
    Workspace trial = ctx.ws;
    ReportStream report;
    report.DiscardRecords(true);
    CalcValues values;
    CalcReports none;
    CalcContext t{trial, report, values, none, ctx.respectFixMarks};
    if (RunEntry(t).status != CalcOutcome::Calculated) return {};
    return Forecast(ctx, trial, values, model, design);
}

}  // namespace

// The entry is run once when leakage flows are given, when the flows do not carry the leakage, or
// when the leakage is inactive. Either way, needsRecalc is cleared after the run.
CalcResult RunCalculation(CalcContext& ctx) {
    const LeakageInput& leakage = ctx.ws.extras.leakage;
    const auto given = ctx.leakageFlows;
    if (!given.empty() || !leakage.inFlows || !leakage.Active()) {
        CalcResult outcome = RunEntry(ctx);
        ctx.ws.state.needsRecalc = false;
        return outcome;
    }
    // The flows carry the leakage: calculated with the forecast from a trial run, and again
    // with the forecast from that run until its total leakage is what the flows carried
    // within 0.1 % (the run tells).
    const NetworkModel model(ctx.ws.scheme.Shem);
    // The design flows each forecast starts from, accumulated once from the scheme before any run.
    const std::vector<long double> design = AccumulateFlows(ctx.ws.scheme.Shem);
    std::vector<long double> carried = ForecastCarried(ctx, model, design);
    CalcResult outcome;
    for (int run = 1; run <= kMostLeakageRounds; ++run) {
        ctx.leakageFlows = carried;
        ctx.leakageRun = run;
        ctx.leakageCarried = 0;
        // The leakage the flows carry is the forecast summed over the network's roots; with no
        // forecast it stays 0.
        if (!carried.empty())
            for (const std::size_t root : model.Roots()) ctx.leakageCarried += carried[root];
        outcome = RunEntry(ctx);
        // A forecast that did not settle is not tried again: the run leaks as it found.
        if (outcome.status != CalcOutcome::Calculated || carried.empty() ||
            ctx.values.leakageUnsettled.empty())
            break;
        std::vector<long double> next = Forecast(ctx, ctx.ws, ctx.values, model, design);
        if (next.empty()) break;
        carried = std::move(next);
    }
    // Restores the caller's leakage fields so later runs do not inherit this loop's forecast.
    ctx.leakageFlows = given;
    ctx.leakageRun = 0;
    ctx.leakageCarried = 0;
    // A calculated run whose leakage never settled gets its message added to the results.
    if (outcome.status == CalcOutcome::Calculated && !ctx.values.leakageUnsettled.empty())
        outcome.results.AddResultLine(ctx.values.leakageUnsettled, true);
    ctx.ws.state.needsRecalc = false;
    return outcome;
}

// Runs the full calculation with a report that discards its records and no report writer; the
// values are kept in the returned run.
QuietRun CalculateQuietly(Workspace& work, bool respectFixMarks,
                          std::span<const long double> leakageFlows) {
    ReportStream report;
    report.DiscardRecords(true);
    CalcReports none;
    QuietRun run;
    CalcContext ctx{work, report, run.values, none, respectFixMarks, leakageFlows};
    run.result = RunCalculation(ctx);
    return run;
}

}  // namespace kvilon
