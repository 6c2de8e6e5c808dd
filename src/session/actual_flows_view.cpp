/*
 * Gathers what the actual-flows window shows. RunActualFlows solves the actual flows, turns the
 * solved sections into table rows and recalculates the scheme on a copy to get the design point.
 * It then collects summary lines and, with a fan, samples the network characteristic for the
 * chart; natural ventilation gets per-intake draught lines and a chart placeholder instead. A
 * progress bar runs through fixed steps, and a cancel there skips the remaining costly stages.
 * NetworkLineOf builds the design point and network curve from the saved closed set without
 * solving.
 */
#include "session/actual_flows_view.hpp"

#include <cmath>
#include <set>

#include "calculation/quiet_run.hpp"
#include "solve/scheme_request.hpp"
#include "support/numbers.hpp"
#include "support/text.hpp"
#include "workspace/predecessors.hpp"

namespace kvilon {

namespace {

// Only swaps the argument order of FormatPlain so that calls read as value, decimals.
std::string Fixed(double x, int decimals) {
    return FormatPlain(decimals, x);
}

// A section whose N_pred is blank or only spaces names no predecessors and counts as an end; only
// ends can be closed in the table.
bool IsEnd(const ShemRecord& s) {
    return Trim(s.N_pred).empty();
}

// The scheme's own calculation on a copy: its table holds the design flows and losses.
std::optional<Table<ShemRecord>> CalculatedCopy(const Workspace& ws) {
    // The calculation runs on a copy, so the caller's workspace is left unchanged; a failed
    // calculation yields nullopt.
    Workspace work = ws;
    if (!CalculateQuietly(work).Calculated()) return std::nullopt;
    return std::move(work.scheme.Shem);
}

// Empty both when the copy fails to calculate and when DesignPoint finds no point.
std::optional<ChartPoint> DesignOf(const Workspace& ws) {
    const auto calculated = CalculatedCopy(ws);
    return calculated ? DesignPoint(*calculated) : std::nullopt;
}

// Natural ventilation has no fan to chart: each intake's draught (its floor's gravitational
// pressure with the deflector's suction) against the loss of its path at the design flows.
std::vector<std::string> DraughtLines(const Table<ShemRecord>& calculated,
                                      const ActualFlows& flows) {
    const auto& rows = calculated.rows;
    // Collects every section number that some row names as a predecessor; a section that nobody
    // names is the top of the shaft.
    std::set<std::int32_t> named;
    for (const ShemRecord& s : rows)
        for (std::int32_t n : ParsePredecessors(s.N_pred)) named.insert(n);
    double start = 0;  // the head at the top of the shaft: the deflector's suction
    // If several rows are unnamed, the last one in table order sets the start head.
    for (const ShemRecord& s : rows)
        if (!named.count(s.N_uch)) start = s.napor1;
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ShemRecord& s = rows[i];
        // Sections with no design flow (Rash 0) get no line.
        if (s.Rash == 0) continue;
        // Draught is grav_p plus the start head, and path loss is start minus napor; e.g. start 5,
        // grav_p 20, napor -10 give a draught of 25 Pa and a loss of 15 Pa.
        std::string line = "Участок " + std::to_string(s.N_uch) + " (этаж " + Trim(s.n_etaz) +
                           "): тяга " + Fixed(s.grav_p + start, 1) +
                           " Па, потери пути при проектном расходе " + Fixed(start - s.napor, 1) +
                           " Па";
        // Solved sections are matched to the calculated rows by index, so the actual flow is
        // appended only when the solver returned a section at that position.
        if (i < flows.sections.size())
            line += ", фактический расход " + Fixed(flows.sections[i].flow, 1) + " м3/ч";
        lines.push_back(line + ".");
    }
    return lines;
}

}  // namespace

// The margin is 5 % of the curve's flow range, e.g. 1000 to 5000 m3/h gives 200: a flow of 900 is
// outside, 1100 is near the edge and 3000 gets no warning. The outside test comes first, so at
// most one warning is returned.
std::optional<std::string> CurveEndWarning(const FanCurve& curve, double flow) {
    const double low = curve.MinFlow(), high = curve.MaxFlow();
    const double margin = 0.05 * (high - low);
    if (flow > high || flow < low)
        return "Внимание: рабочая точка лежит за пределами характеристики вентилятора (" +
               Fixed(low, 0) + " - " + Fixed(high, 0) + " м3/ч).";
    if (flow < low + margin || flow > high - margin)
        return std::string(
            "Внимание: рабочая точка лежит у края характеристики вентилятора (в "
            "пределах 5 % ее диапазона).");
    return std::nullopt;
}

std::vector<ActualFlowsRow> ActualFlowsRows(const Table<ShemRecord>& shem, const ActualFlows& flows,
                                            const std::set<std::int32_t>& closed) {
    std::vector<ActualFlowsRow> rows;
    // Before any solution, the rows carry only the number, the end flag and the closed flag taken
    // from the window's set.
    if (flows.sections.empty()) {
        for (const ShemRecord& s : shem.rows) {
            ActualFlowsRow row;
            row.N_uch = s.N_uch;
            row.end = IsEnd(s);
            row.closed = row.end && closed.count(s.N_uch) > 0;
            row.cells[0] = std::to_string(s.N_uch);
            rows.push_back(std::move(row));
        }
        return rows;
    }
    for (std::size_t i = 0; i < flows.sections.size(); ++i) {
        const SolvedSection& s = flows.sections[i];
        ActualFlowsRow row;
        row.N_uch = s.N_uch;
        // End status is read from the scheme row at the same position, guarded for a scheme with
        // fewer rows than solved sections.
        row.end = i < shem.rows.size() && IsEnd(shem.rows[i]);
        row.closed = s.closed;
        row.belowTransport = s.belowTransport;
        const auto deviation = DeviationPercent(s.designFlow, s.flow);
        std::string deviationText = "-";
        // A closed section shows its closed text instead of a number; a positive deviation gets an
        // explicit "+", and a missing deviation leaves "-".
        if (s.closed)
            deviationText = "закрыт";
        else if (deviation)
            deviationText = (*deviation > 0 ? "+" : "") + Fixed(*deviation, 1);
        // Only open ends are coloured by their deviation.
        if (row.end && !s.closed) row.deviation = DeviationColour(deviation);
        // No air, no loss (a fixed loss in Pa is a loss at the flow it was given for).
        const double loss = s.flow == 0 ? 0 : s.loss;
        row.cells = {std::to_string(s.N_uch), Fixed(s.designFlow, 1), Fixed(s.flow, 1),
                     deviationText,           Fixed(s.velocity, 2),   Fixed(loss, 1)};
        // The leak column is filled only when the solution modelled leakage.
        if (flows.leakage) row.leak = Fixed(s.leak, 1);
        rows.push_back(std::move(row));
    }
    return rows;
}

// Keeps only the closed numbers that are ends, so numbers of inner sections in the set are
// dropped.
std::set<std::int32_t> ShutEnds(const Table<ShemRecord>& shem,
                                const std::set<std::int32_t>& closed) {
    std::set<std::int32_t> ends;
    for (const ShemRecord& s : shem.rows)
        if (IsEnd(s) && closed.count(s.N_uch)) ends.insert(s.N_uch);
    return ends;
}

// Returns an empty line for natural ventilation or when no design point can be calculated. A curve
// that FanCurve::Make rejects is dropped without a message, and the closed ends come from the
// saved ws.extras.closed, not from a window's choice.
NetworkLine NetworkLineOf(const Workspace& ws) {
    NetworkLine line;
    if (IsNaturalKind(ws.state.calcKind)) return line;
    line.design = DesignOf(ws);
    if (!line.design) return line;
    std::optional<FanCurve> curve;
    if (!ws.extras.fanCurve.empty())
        if (auto made = FanCurve::Make(ws.extras.fanCurve)) curve = std::move(*made);
    line.network = NetworkCharacteristic(ws, ShutEnds(ws.scheme.Shem, ws.extras.closed),
                                         CharacteristicFlows(curve, nullptr, line.design));
    return line;
}

ActualFlowsRun RunActualFlows(const Workspace& ws, const std::set<std::int32_t>& closed,
                              UserInterface& ui, std::size_t progressFrom) {
    ActualFlowsRun run;
    SolveRequest request = SolveRequestOf(ws.extras);
    request.closed = closed;  // the window's choice, kept only when it is written
    run.withCurve = request.curve.has_value();

    // Progress is shown only for schemes with at least progressFrom sections. The steps are one
    // after solving, one after the design copy, and kNetworkSamples passed on through stepped into
    // NetworkCharacteristic.
    const bool progress = ws.scheme.Shem.Size() >= progressFrom;
    const int steps = 2 + kNetworkSamples;
    int step = 0;
    const char* text = "Расчет фактических расходов";
    if (progress) ui.ShowProgress(1, 0, steps, text, true);
    bool going = true;
    // Once ShowProgress returns false, going stays false, so every later step skips its call and
    // the remaining stages are left out.
    auto stepped = [&] {
        if (progress && going) going = ui.ShowProgress(0, ++step, steps, text, true);
        return going;
    };

    run.flows = SolveActualFlows(ws, request);
    run.rows = ActualFlowsRows(ws.scheme.Shem, run.flows, closed);
    stepped();
    const bool natural = IsNaturalKind(ws.state.calcKind);
    // After a cancel the design copy is not calculated, so neither the draught lines nor the
    // design point appear.
    const auto calculated = going ? CalculatedCopy(ws) : std::nullopt;
    const auto design =
        calculated && !natural ? DesignPoint(*calculated) : std::optional<ChartPoint>();
    stepped();

    if (run.withCurve)
        run.summary.push_back("Характеристика вентилятора" +
                              (ws.extras.fanName.empty() ? "" : " \"" + ws.extras.fanName + "\"") +
                              ": " + std::to_string(ws.extras.fanCurve.size()) + " точек, расход " +
                              FormatFloatGeneral(request.curve->MinFlow()) + " - " +
                              FormatFloatGeneral(request.curve->MaxFlow()) + " м3/ч.");
    else if (!ws.extras.fanCurve.empty())
        run.summary.push_back("Характеристика вентилятора не принята: " +
                              FanCurve::Make(ws.extras.fanCurve).error());
    // The point has no margin; the figures in brackets add 10 %, e.g. 1000 m3/h and 200 Pa are
    // shown as 1100 m3/h and 220 Pa.
    if (design)
        run.summary.push_back("Проектная потребность: расход " + Fixed(design->flow, 1) +
                              " м3/ч, потери по магистрали " + Fixed(design->pressure, 1) +
                              " Па (без запаса; в результатах расчета с запасом 10 %: " +
                              Fixed(1.1 * design->flow, 1) + " м3/ч, " +
                              Fixed(1.1 * design->pressure, 1) + " Па).");
    for (const auto& line : run.flows.message) run.summary.push_back(line);
    if (run.withCurve && run.flows.status == SolveStatus::Solved)
        if (auto warning = CurveEndWarning(*request.curve, run.flows.fanFlow))
            run.summary.push_back(std::move(*warning));
    if (run.flows.status == SolveStatus::Solved && run.flows.fanPower)
        run.summary.push_back("Мощность на валу: " + Fixed(*run.flows.fanPower, 2) + " кВт.");

    // Natural ventilation charts nothing: draught lines are added unless the solution is Invalid,
    // the progress bar is closed, and the chart keeps only its placeholder.
    if (natural) {
        if (calculated && run.flows.status != SolveStatus::Invalid)
            for (auto& line : DraughtLines(*calculated, run.flows))
                run.summary.push_back(std::move(line));
        if (progress) ui.ShowProgress(-1, 0, 0, "", false);
        run.chart.placeholder =
            "Вентилятора нет: тяга каждого этажа против потерь его пути - в строках над таблицей.";
        return run;
    }
    std::vector<ChartPoint> network;
    // The network is sampled only for a solution that is not Invalid and not cancelled; otherwise
    // the chart is still made, with an empty network.
    if (run.flows.status != SolveStatus::Invalid && going)
        network = NetworkCharacteristic(
            ws, closed, CharacteristicFlows(request.curve, &run.flows, design), stepped);
    // The progress bar is closed before the chart is built, on every path that reaches this point.
    if (progress) ui.ShowProgress(-1, 0, 0, "", false);
    run.chart = MakeFanChart(request.curve, &run.flows, std::move(network), design);
    return run;
}

}  // namespace kvilon
