/*
 * Uses the absorption area given when it is positive, and otherwise Sabine's area.
 */
#include "acoustics/noise_inputs.hpp"

#include "acoustics/path_elements.hpp"

namespace kvilon {

double RoomAbsorption(const RoomInput& room) {
    if (room.absorptionArea > 0) return room.absorptionArea;
    return AbsorptionArea(room.volume, room.reverberationTime);
}

}  // namespace kvilon
