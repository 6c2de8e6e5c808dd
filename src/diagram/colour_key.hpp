#pragma once
// One line under the diagram that says what its red means now: the same red stands for a
// negative head, a flow short or a room too loud, by the colouring switched on.

#include <string>

#include "diagram/network_diagram.hpp"

namespace kvilon {

// "Красным: заливка — …; м/с — …; участок или пунктир — …", and the closed ends' cross after
// it; empty when nothing is drawn red or crossed.
std::string ColourKey(const Diagram& diagram);

}  // namespace kvilon
