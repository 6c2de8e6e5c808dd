#include "diagram/view_fit.hpp"

#include <algorithm>
#include <cmath>

namespace kvilon {

ViewFit FitView(const FitRoom& r) {
    if (r.pictureWidth <= 0 || r.pictureHeight <= 0 || r.width <= 0 || r.height <= 0) return {};
    const double whole = std::min(r.width / r.pictureWidth, r.height / r.pictureHeight);
    if (whole >= 1) return {1, true};
    const double readable =
        r.labelPixels > 0 ? std::min(1.0, r.smallestLabelPixels / r.labelPixels) : 0;
    if (whole >= readable) return {whole, true};
    // Too small to read: as much of it as the smallest readable scale shows, the rest
    // scrolled (a fit to the width alone left a tall picture as it was).
    return {readable, false};
}

FileFit FitPictureFile(double width, double height, std::size_t sections, bool svg) {
    if (!(width > 0) || !(height > 0)) return {};
    auto whole = [](double v) { return std::to_string(static_cast<long long>(std::ceil(v))); };
    FileFit fit;
    fit.scale = std::min({1.0, kMaxFileSide / width, kMaxFileSide / height,
                          std::sqrt(kMaxFilePixels / (width * height))});
    if (fit.scale < kSmallestFileScale)
        fit.refusal = "рисунок слишком велик: " + whole(width) + " x " + whole(height) +
                      " точек (не больше " + whole(kMaxFileSide / kSmallestFileScale) +
                      " по стороне и " +
                      whole(kMaxFilePixels / (kSmallestFileScale * kSmallestFileScale)) + " всего)";
    else if (svg && sections > kMaxSvgSections)
        fit.refusal = "рисунок слишком велик для SVG: " + std::to_string(sections) +
                      " участков (не больше " + std::to_string(kMaxSvgSections) + ")";
    if (svg) fit.scale = 1;
    return fit;
}

}  // namespace kvilon
