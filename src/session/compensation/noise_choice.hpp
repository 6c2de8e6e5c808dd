#pragma once
// The compensation choosing by noise: each device way of the wizard applied to a copy of the
// scheme and recalculated, with the level it leaves in the room of the end section, and the
// way that meets the room's limit with the least pressure left over.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "acoustics/scheme_noise.hpp"
#include "session/compensation/apply_change.hpp"
#include "session/compensation/compensation_input.hpp"
#include "workspace/user_interface.hpp"

namespace kvilon {

struct WayNoise {
    CompensationWay way = CompensationWay::Diaphragm;
    std::size_t index = 0;            // the entry of the way's list
    std::string added{};              // what the way adds, as "Применить" says it
    double leftOver = 0;              // Pa, the section's excess head after the way
    std::optional<RoomNoise> room{};  // none when the section serves no room
};

// The diaphragm, every valve entry, the gate and every conical variant for the end section
// at `row` of the calculated `ws`. The devices are sized at the design flows as the
// compensation sizes them; the room's level is the scheme's noise as the diagram and the
// reports compute it (at the actual flows when the scheme has a fan curve).
std::vector<WayNoise> NoiseOfWays(const Workspace& ws, std::size_t row, const NoiseInputs& inputs,
                                  UserInterface& ui);
// The way with the least pressure left over, noise aside.
std::optional<std::size_t> ChooseByPressure(const std::vector<WayNoise>& ways);
// Among the ways whose room meets its limit, the one with the least pressure left over; none
// when no way does (a silencer is needed).
std::optional<std::size_t> ChooseByNoise(const std::vector<WayNoise>& ways);

// A way's room level as the compensation window lists it.
struct WayNoiseText {
    std::string leftOver{};  // Pa, one decimal
    std::string level{};     // "38.4 дБА, NR33"; "нет помещения"
    std::string limit{};     // "NR35", "35 дБА"; empty without a room
    std::string verdict{};  // "в норме", "выше нормы" (a dBA limit: "… на 0.03 дБА"); empty
                            // without a room
    bool over = false;
};
WayNoiseText NoiseTextOf(const WayNoise& way);

// "нужен глушитель: 250 Гц - 3 дБ, 500 Гц - 5 дБ" for a room over its limit; empty within.
std::string SilencerNote(const RoomNoise& room);

// "Компенсировать все концевые участки…" by noise: every end section with excess head gets
// the way ChooseByNoise picks, or, where none meets the limit, the way ChooseByPressure picks
// with a note of the silencer the room needs. Every choice comes from the same calculation;
// the caller recalculates once afterwards. Nothing when the user stopped the wait.
std::optional<std::vector<EndCompensation>> CompensateAllEndsByNoise(Workspace& ws,
                                                                     const NoiseInputs& inputs,
                                                                     UserInterface& ui);

}  // namespace kvilon
