#include "diagram/colour_key.hpp"

#include <utility>

namespace kvilon {

std::string ColourKey(const Diagram& diagram) {
    using S = LegendEntry::Swatch;
    std::string red, closed;
    // The fill first: the one meaning that changes with the colouring switched on (the
    // legend holds one fill colouring at a time).
    const std::pair<S, const char*> parts[] = {
        {S::Red, "заливка"}, {S::Alert, "м/с"}, {S::Fault, "участок или пунктир"}};
    for (const auto& [swatch, where] : parts)
        for (const LegendEntry& e : diagram.legend)
            if (e.swatch == swatch)
                red += std::string(red.empty() ? "Красным: " : "; ") + where + " — " + e.text;
    for (const LegendEntry& e : diagram.legend)
        if (e.swatch == S::Closed) closed = "Крест на конце: " + e.text;
    if (!red.empty() && !closed.empty()) return red + ". " + closed;
    return red + closed;
}

}  // namespace kvilon
