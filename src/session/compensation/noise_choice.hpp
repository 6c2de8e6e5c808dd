#pragma once
// The compensation choosing by noise: each device way of the wizard applied to a copy of the
// scheme and recalculated, with the level it leaves in the room of the end section, and the
// way that meets the room's limit with the least pressure left over.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "acoustics/scheme_noise.hpp"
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
// at `row` of the calculated `ws`, at the design flows.
std::vector<WayNoise> NoiseOfWays(const Workspace& ws, std::size_t row, const NoiseInputs& inputs,
                                  UserInterface& ui);
// The way with the least pressure left over, noise aside.
std::optional<std::size_t> ChooseByPressure(const std::vector<WayNoise>& ways);
// Among the ways whose room meets its limit, the one with the least pressure left over; none
// when no way does (a silencer is needed).
std::optional<std::size_t> ChooseByNoise(const std::vector<WayNoise>& ways);

}  // namespace kvilon
