#pragma once
// How the diagram window fits the picture: the whole of it when its labels stay readable,
// otherwise at the smallest readable scale with the rest scrolled.

#include <cstddef>
#include <string>

namespace kvilon {

struct FitRoom {
    double pictureWidth = 0, pictureHeight = 0;  // at scale 1
    double width = 0, height = 0;                // the view without scroll bars
    double scrollBar = 0;                        // the width of a scroll bar
    double labelPixels = 0;                      // the labels' font at scale 1
    double smallestLabelPixels = 0;              // the smallest that is still read
};

struct ViewFit {
    double scale = 1;
    bool whole = true;  // all of the picture in view; otherwise it is shown from its top left
};

// Never enlarged beyond scale 1.
ViewFit FitView(const FitRoom& room);

// A picture file of the diagram is held whole in memory while it is made: a PNG as its
// pixels, painted smaller when it is larger than the limits; an SVG as its text, which grows
// with the drawn shapes whatever the scale. Past kSmallestFileScale (labels a few pixels
// high), or with more sections than an SVG can hold in reasonable memory, the file is
// refused with the reason.
inline constexpr double kMaxFileSide = 32767;   // pixels, PNG's and Qt's limit
inline constexpr double kMaxFilePixels = 64e6;  // 256 MB of 32-bit pixels
inline constexpr double kSmallestFileScale = 0.25;
inline constexpr std::size_t kMaxSvgSections = 20000;  // some 16 KB of memory each

struct FileFit {
    double scale = 1;     // for a PNG; an SVG is written at scale 1
    std::string refusal;  // why no file is written; empty when it is
};
FileFit FitPictureFile(double width, double height, std::size_t sections, bool svg);

}  // namespace kvilon
