#include "diagram/view_fit.hpp"

#include <algorithm>

namespace kvilon {

ViewFit FitView(const FitRoom& r) {
    if (r.pictureWidth <= 0 || r.pictureHeight <= 0 || r.width <= 0 || r.height <= 0) return {};
    const double whole = std::min(r.width / r.pictureWidth, r.height / r.pictureHeight);
    if (whole >= 1) return {1, true};
    const double readable =
        r.labelPixels > 0 ? std::min(1.0, r.smallestLabelPixels / r.labelPixels) : 0;
    if (whole >= readable) return {whole, true};
    // Too small to read: the width fitted beside a vertical scroll bar, or the smallest
    // readable scale with both bars.
    const double width = (r.width - r.scrollBar) / r.pictureWidth;
    return {std::clamp(width, readable, 1.0), false};
}

}  // namespace kvilon
