#include "diagram/view_fit.hpp"

#include <gtest/gtest.h>

namespace kvilon {
namespace {

// Labels of 11 pixels, 8 still read: no scale below 8/11.
TEST(ViewFit, WholePictureWhileReadableThenTheWidthThenTheSmallestReadable) {
    struct Case {
        const char* what;
        double pictureWidth, pictureHeight;
        ViewFit fit;
    } cases[] = {
        {"smaller than the room: not enlarged", 400, 300, {1, true}},
        {"a little larger: shrunk to fit", 1200, 400, {0.8, true}},
        {"exactly readable", 1320, 400, {8.0 / 11, true}},
        {"tall: the width fitted, scrolled down", 1000, 3000, {0.944, false}},
        {"tall and wide: the smallest readable scale", 3000, 3000, {8.0 / 11, false}},
        {"tall and narrow: never enlarged", 300, 3000, {1, false}},
    };
    for (const Case& c : cases) {
        const ViewFit fit = FitView({c.pictureWidth, c.pictureHeight, 960, 400, 16, 11, 8});
        EXPECT_DOUBLE_EQ(fit.scale, c.fit.scale) << c.what;
        EXPECT_EQ(fit.whole, c.fit.whole) << c.what;
    }
    EXPECT_DOUBLE_EQ(FitView({}).scale, 1);  // no picture or no room yet
}

}  // namespace
}  // namespace kvilon
