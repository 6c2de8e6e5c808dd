#pragma once
// The diagram's end sections coloured by the noise of the rooms they serve.

#include "acoustics/scheme_noise.hpp"
#include "diagram/network_diagram.hpp"

namespace kvilon {

// End sections whose room is over its limit filled red, the others plain, and the legend
// saying so; it stands in for the calculation table's marks and the flows' deviation.
void ColourByRoomNoise(Diagram& diagram, const SchemeNoise& noise);

}  // namespace kvilon
