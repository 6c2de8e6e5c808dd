#include "session/actual_flows_view.hpp"

#include <cmath>

#include "calculation/quiet_run.hpp"
#include "solve/scheme_request.hpp"
#include "support/numbers.hpp"
#include "support/text.hpp"

namespace kvilon {

namespace {

std::string Fixed(double x, int decimals) {
    return FormatPlain(decimals, x);
}

bool IsEnd(const ShemRecord& s) {
    return Trim(s.N_pred).empty();
}

// The scheme's own calculation on a copy: its table holds the design flows and losses.
std::optional<ChartPoint> DesignOf(const Workspace& ws) {
    Workspace work = ws;
    if (!CalculateQuietly(work).Calculated()) return std::nullopt;
    return DesignPoint(work.scheme.Shem);
}

}  // namespace

std::vector<ActualFlowsRow> ActualFlowsRows(const Table<ShemRecord>& shem, const ActualFlows& flows,
                                            const std::set<std::int32_t>& closed) {
    std::vector<ActualFlowsRow> rows;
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
        row.end = i < shem.rows.size() && IsEnd(shem.rows[i]);
        row.closed = s.closed;
        row.belowTransport = s.belowTransport;
        const auto deviation = DeviationPercent(s.designFlow, s.flow);
        std::string deviationText = "-";
        if (s.closed)
            deviationText = "закрыт";
        else if (deviation)
            deviationText = (*deviation > 0 ? "+" : "") + Fixed(*deviation, 1);
        if (row.end && !s.closed) row.deviation = DeviationColour(deviation);
        row.cells = {std::to_string(s.N_uch), Fixed(s.designFlow, 1), Fixed(s.flow, 1),
                     deviationText,           Fixed(s.velocity, 2),   Fixed(s.loss, 1)};
        rows.push_back(std::move(row));
    }
    return rows;
}

std::set<std::int32_t> ShutEnds(const Table<ShemRecord>& shem,
                                const std::set<std::int32_t>& closed) {
    std::set<std::int32_t> ends;
    for (const ShemRecord& s : shem.rows)
        if (IsEnd(s) && closed.count(s.N_uch)) ends.insert(s.N_uch);
    return ends;
}

ActualFlowsRun RunActualFlows(const Workspace& ws, const std::set<std::int32_t>& closed,
                              UserInterface& ui, std::size_t progressFrom) {
    ActualFlowsRun run;
    std::string why;
    SolveRequest request = SolveRequestOf(ws.extras, &why);
    request.closed = closed;  // the window's choice, kept only when it is written
    run.withCurve = request.curve.has_value();

    const bool progress = ws.scheme.Shem.Size() >= progressFrom;
    const int steps = 2 + kNetworkSamples;
    int step = 0;
    const char* text = "Расчет фактических расходов";
    if (progress) ui.ShowProgress(1, 0, steps, text, true);
    bool going = true;
    auto stepped = [&] {
        if (progress && going) going = ui.ShowProgress(0, ++step, steps, text, true);
        return going;
    };

    run.flows = SolveActualFlows(ws, request);
    run.rows = ActualFlowsRows(ws.scheme.Shem, run.flows, closed);
    stepped();
    const auto design = going ? DesignOf(ws) : std::nullopt;
    stepped();

    if (run.withCurve)
        run.summary.push_back("Характеристика вентилятора" +
                              (ws.extras.fanName.empty() ? "" : " \"" + ws.extras.fanName + "\"") +
                              ": " + std::to_string(ws.extras.fanCurve.size()) + " точек, расход " +
                              FormatFloatGeneral(request.curve->MinFlow()) + " - " +
                              FormatFloatGeneral(request.curve->MaxFlow()) + " м3/ч.");
    else if (!ws.extras.fanCurve.empty())
        run.summary.push_back("Характеристика вентилятора не принята: " + why);
    if (design)
        run.summary.push_back("Проектная потребность: расход " + Fixed(design->flow, 1) +
                              " м3/ч, потери по магистрали " + Fixed(design->pressure, 1) + " Па.");
    for (const auto& line : run.flows.message) run.summary.push_back(line);
    if (run.flows.status == SolveStatus::Solved && run.flows.fanPower)
        run.summary.push_back("Мощность на валу: " + Fixed(*run.flows.fanPower, 2) + " кВт.");

    std::vector<ChartPoint> network;
    if (run.flows.status != SolveStatus::Invalid && going)
        network = NetworkCharacteristic(
            ws, closed, CharacteristicFlows(request.curve, &run.flows, design), stepped);
    if (progress) ui.ShowProgress(-1, 0, 0, "", false);
    run.chart = MakeFanChart(request.curve, &run.flows, std::move(network), design);
    return run;
}

}  // namespace kvilon
