#include "session/compensation/noise_choice.hpp"

#include <cmath>
#include <map>

#include "acoustics/silencer.hpp"
#include "support/numbers.hpp"

namespace kvilon {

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
        // The same duty as the scheme's noise everywhere else, so that the level promised
        // here is the one the diagram and the report show once the device is in: with a fan
        // curve the flows the network gets on it, which a throttled branch changes. The
        // excess head stays the design one, which is what the devices are sized to absorb.
        CalculatedNoise n = CalculateNoise(copy, inputs);
        if (!n.noise) continue;
        WayNoise w{.way = way, .index = index, .added = std::move(*added)};
        for (const ShemRecord& s : copy.scheme.Shem.rows)
            if (s.N_uch == section) w.leftOver = std::abs(s.napor);
        for (RoomNoise& room : n.noise->rooms)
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

WayNoiseText NoiseTextOf(const WayNoise& way) {
    WayNoiseText t{.leftOver = FormatPlain(1, way.leftOver), .level = "нет помещения"};
    if (!way.room) return t;
    const RoomNoise& r = *way.room;
    t.level = FormatPlain(1, r.dba) + " " + kDbaUnit + ", NR" + std::to_string(r.nr);
    t.limit = LimitShown(r.limit);
    t.verdict = r.ok ? "в норме" : "выше нормы";
    // The level and a dBA limit are shown to 0.1 dB: a smaller excess gets its own figure, lest
    // "42.4" be over "42.4".
    if (!r.ok && r.limit.kind == NoiseLimit::Kind::DbA) {
        const double excess = r.dba - r.limit.value;
        t.verdict += " на " + FormatPlain(excess < 0.1 ? 2 : 1, excess) + " дБА";
    }
    t.over = !r.ok;
    return t;
}

std::string SilencerNote(const RoomNoise& room) {
    if (room.ok) return "";
    const InsertionLoss loss = RequiredInsertionLoss(room.lp, room.limit);
    std::string bands;
    for (std::size_t b = 0; b < kBandCount; ++b)
        if (loss[b] > 0)
            bands += (bands.empty() ? "" : ", ") + std::to_string(static_cast<int>(kBands[b])) +
                     " Гц - " + std::to_string(loss[b]) + " дБ";
    return "нужен глушитель: " + bands;
}

std::optional<std::vector<EndCompensation>> CompensateAllEndsByNoise(Workspace& ws,
                                                                     const NoiseInputs& inputs,
                                                                     UserInterface& ui) {
    const std::vector<std::size_t> rows = EndsToCompensate(ws);
    // Chosen on the scheme as it is, before any device goes in.
    std::map<std::size_t, ChosenWay> chosen;
    ui.ShowWaitWindow(1, "Подбор устройств по шуму в помещениях...");
    for (std::size_t row : rows) {
        if (!ui.ShowWaitWindow(0, "")) {
            ui.ShowWaitWindow(-1, "");
            return std::nullopt;
        }
        const std::vector<WayNoise> ways = NoiseOfWays(ws, row, inputs, ui);
        if (const auto quiet = ChooseByNoise(ways)) {
            chosen[row] = {ways[*quiet].way, ways[*quiet].index};
        } else if (const auto any = ChooseByPressure(ways)) {
            const RoomNoise& room = *ways[*any].room;  // no way meets it, so there is a room
            chosen[row] = {ways[*any].way, ways[*any].index,
                           "  ни одно устройство не выдерживает " + LimitShown(room.limit) + ", " +
                               SilencerNote(room),
                           RequiredInsertionLoss(room.lp, room.limit)};
        }
    }
    ui.ShowWaitWindow(-1, "");
    return CompensateEnds(
        ws, rows,
        [&](std::size_t row) {
            const auto c = chosen.find(row);
            return c == chosen.end() ? std::nullopt : std::optional<ChosenWay>(c->second);
        },
        ui);
}

}  // namespace kvilon
