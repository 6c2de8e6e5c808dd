#include "session/compensation/noise_choice.hpp"

#include <cmath>

#include "calculation/pipeline.hpp"
#include "session/compensation/apply_change.hpp"
#include "session/compensation/device_sizing.hpp"

namespace kvilon {

namespace {

struct Recalculated {
    bool calculated = false;
    CalcValues values;
};

Recalculated Recalculate(Workspace& ws) {
    ReportStream report;
    report.DiscardRecords(true);
    Recalculated r;
    CalcReports reports;
    CalcContext ctx{ws, report, r.values, reports, true};
    r.calculated = RunCalculation(ctx).status == CalcOutcome::Calculated;
    return r;
}

}  // namespace

std::vector<WayNoise> NoiseOfWays(const Workspace& ws, std::size_t row, const NoiseInputs& inputs,
                                  UserInterface& ui) {
    const CompensationInput in = CompensationInputOf(ws, row);
    const std::size_t valves = Valve(in).entries.size(), conicals = Conical(in).variants.size();
    std::vector<std::pair<CompensationWay, std::size_t>> plans = {{CompensationWay::Diaphragm, 0}};
    for (std::size_t i = 0; i < valves; ++i) plans.push_back({CompensationWay::Valve, i});
    plans.push_back({CompensationWay::Gate, 0});
    for (std::size_t i = 0; i < conicals; ++i) plans.push_back({CompensationWay::Conical, i});

    const std::int32_t section = ws.scheme.Shem.rows[row].N_uch;
    std::vector<WayNoise> ways;
    for (const auto& [way, index] : plans) {
        Workspace copy = ws;
        auto added = ApplyWay(copy, row, way, index, ui);
        if (!added) continue;
        const Recalculated r = Recalculate(copy);
        if (!r.calculated) continue;
        WayNoise w{.way = way, .index = index, .added = std::move(*added)};
        for (const ShemRecord& s : copy.scheme.Shem.rows)
            if (s.N_uch == section) w.leftOver = std::abs(s.napor);
        const NoiseConditions duty{.airDensity = copy.state.airDensity,
                                   .fanFlow = static_cast<double>(r.values.q_obsh),
                                   .fanPressure = static_cast<double>(r.values.Poter)};
        for (RoomNoise& room : NoiseOfScheme(copy.scheme, inputs, duty).rooms)
            if (room.N_uch == section) w.room = std::move(room);
        ways.push_back(std::move(w));
    }
    return ways;
}

std::optional<std::size_t> ChooseByPressure(const std::vector<WayNoise>& ways) {
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < ways.size(); ++i)
        if (!best || ways[i].leftOver < ways[*best].leftOver) best = i;
    return best;
}

std::optional<std::size_t> ChooseByNoise(const std::vector<WayNoise>& ways) {
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < ways.size(); ++i) {
        if (ways[i].room && !ways[i].room->ok) continue;
        if (!best || ways[i].leftOver < ways[*best].leftOver) best = i;
    }
    return best;
}

}  // namespace kvilon
