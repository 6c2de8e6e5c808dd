#pragma once
// The scheme's sound data as the noise computation reads them.

#include "workspace/noise_part.hpp"
#include "workspace/sound_data.hpp"

namespace kvilon {

// The equivalent absorption area of the room in use: the area given, or Sabine's from the
// volume and the reverberation time.
double RoomAbsorption(const RoomInput& room);

}  // namespace kvilon
