/*
 * Tests for sizing the diagram. FitView picks the on-screen scale from the picture size, the room
 * and the label heights. FitPictureFile picks the scale for a written PNG or SVG, or refuses it
 * with a message. The last test feeds FitPictureFile the bounds of a diagram built from a chain of
 * sections, so the refusal is decided from the layout alone.
 */
#include "diagram/view_fit.hpp"

#include <gtest/gtest.h>

#include "diagram/network_diagram.hpp"
#include "workspace/scheme_tables.hpp"

namespace kvilon {
namespace {

// Labels of 11 pixels, 8 still read: no scale below 8/11.
TEST(ViewFit, WholePictureWhileReadableThenTheSmallestReadable) {
    // The room is 960 × 400, with labels drawn at 11 and still readable at 8. Worked through: a
    // picture 1200 wide gives 960 / 1200 = 0.8, above 8/11 ≈ 0.727, so the whole picture shows,
    // and 1320 gives exactly 8/11. A picture 3000 high would need 400 / 3000 ≈ 0.13, so the scale
    // stops at 8/11 and whole turns false.
    struct Case {
        const char* what;
        double pictureWidth, pictureHeight;
        ViewFit fit;
    } cases[] = {
        {"smaller than the room: not enlarged", 400, 300, {1, true}},
        {"a little larger: shrunk to fit", 1200, 400, {0.8, true}},
        {"exactly readable", 1320, 400, {8.0 / 11, true}},
        {"tall: shrunk as far as readable, scrolled down", 1000, 3000, {8.0 / 11, false}},
        {"tall and wide: the smallest readable scale", 3000, 3000, {8.0 / 11, false}},
        {"tall and narrow: shrunk as well", 300, 3000, {8.0 / 11, false}},
    };
    for (const Case& c : cases) {
        const ViewFit fit = FitView({c.pictureWidth, c.pictureHeight, 960, 400, 16, 11, 8});
        EXPECT_DOUBLE_EQ(fit.scale, c.fit.scale) << c.what;
        EXPECT_EQ(fit.whole, c.fit.whole) << c.what;
    }
    // An all-default input gives a scale of 1.
    EXPECT_DOUBLE_EQ(FitView({}).scale, 1);  // no picture or no room yet
}

}  // namespace
}  // namespace kvilon

namespace kvilon {
namespace {

TEST(PictureFile, FitsScalesDownOrIsRefused) {
    struct Case {
        const char* what;
        double width, height;
        std::size_t sections;
        bool svg;
        double scale;
        // This holds the refusal's expected beginning; an empty string means the file is written.
        const char* refusal;  // its beginning; empty: written
    } cases[] = {
        {"within the limits", 8000, 8000, 100, false, 1, ""},
        {"the longest side exactly", kMaxFileSide, 100, 100, false, 1, ""},
        {"too long a side: a PNG is scaled", 2 * kMaxFileSide, 100, 100, false, 0.5, ""},
        {"too long a side: an SVG stays whole", 2 * kMaxFileSide, 100, 100, true, 1, ""},
        {"too many pixels: scaled by the root", 16000, 16000, 100, false, 0.5, ""},
        {"a quarter still fits", 4 * kMaxFileSide, 10, 100, false, 0.25, ""},
        {"not even a quarter: PNG", 5 * kMaxFileSide, 10, 100, false, 0.2,
         "рисунок слишком велик: 163835 x 10 точек (не больше 131068 по стороне и 1024000000 "
         "всего)"},
        {"not even a quarter: SVG", 5 * kMaxFileSide, 10, 100, true, 1, "рисунок слишком велик: "},
        {"an SVG of too many sections", 8000, 8000, kMaxSvgSections + 1, true, 1,
         "рисунок слишком велик для SVG: 20001 участков (не больше 20000)"},
        {"a PNG of as many", 8000, 8000, kMaxSvgSections + 1, false, 1, ""},
        {"no picture", 0, 0, 0, true, 1, ""},
    };
    // The strings tie the limits together. 163835 is 5 × kMaxFileSide and 131068 is 4 ×, the side
    // allowed at the smallest scale of 0.25. 16000 × 16000 is 256 million pixels, four times
    // 1024000000 / 16, so the scale is the root of 1/4, which is 0.5. A PNG beyond that still
    // reports 1/5 but is refused, while an SVG is never scaled.
    for (const auto& c : cases) {
        const FileFit fit = FitPictureFile(c.width, c.height, c.sections, c.svg);
        EXPECT_NEAR(fit.scale, c.scale, 1e-3) << c.what;
        // rfind at position 0 tests that the refusal starts with the expected text. An empty
        // prefix always matches, hence the emptiness check after it.
        EXPECT_EQ(fit.refusal.rfind(c.refusal, 0), 0u) << c.what << ": " << fit.refusal;
        EXPECT_EQ(fit.refusal.empty(), *c.refusal == 0) << c.what;
    }
}

// A chain of sections as deep as a scheme may be: its picture is refused from the layout's
// size, before anything is painted, while a short chain is written as it is.
TEST(PictureFile, DeepChainIsRefusedFromItsLayout) {
    for (const int depth : {20, 100000}) {
        Scheme scheme;
        scheme.Param.rows.emplace_back();
        for (int i = 1; i <= depth; ++i) {
            ShemRecord s;
            s.N_uch = i;
            // Section i names i + 1 as its predecessor, so section 1 is the root and the last
            // section, the only one with flow, is the chain's end.
            s.N_pred = i < depth ? std::to_string(i + 1) : "";
            s.Rash = i == depth ? 100 : 0;
            s.Konfig = kRound;
            scheme.Shem.rows.push_back(s);
        }
        // The diagram is built for layout only, without results.
        const Diagram d = BuildDiagram(scheme, 0);
        for (const bool svg : {false, true}) {
            const FileFit fit =
                FitPictureFile(d.bounds.width, d.bounds.height, scheme.Shem.Size(), svg);
            // A chain of 20 sections is written, while 100000 sections are refused in both
            // formats. The SVG is also over the 20000-section limit.
            EXPECT_EQ(fit.refusal.empty(), depth == 20) << depth << ": " << fit.refusal;
            if (depth == 20) {
                EXPECT_EQ(fit.scale, 1) << depth;
            }
        }
    }
}

}  // namespace
}  // namespace kvilon
