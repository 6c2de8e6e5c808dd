#pragma once
// How the diagram window fits the picture: the whole of it when its labels stay readable,
// otherwise its width with the rest scrolled, and never below a readable scale.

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

}  // namespace kvilon
