// Pixel rules for the view-tree renderer on small display lists drawn offscreen: shapes,
// blending, clips, images, text, scene views and the pixel scale. Rules with tolerances
// instead of golden images.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/RunLoop.h"
#include "platform/render/GlHeaders.h"
#include "platform/render/ImageTextureCache.h"
#include "platform/render/ViewTreeRenderer.h"
#include "platform/ui/DisplayContext.h"
#include "platform/ui/Font.h"
#include "platform/ui/GlyphAtlas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/SceneView.h"
#include "platform/ui/Window.h"
#include "tests/platform/render/RenderTestSupport.h"

namespace render::test {
namespace {

// Fully saturated colours keep channels at 0 or 255, so a pixel check in the tests can tell a
// missing shape from one in the wrong colour. Black is the clear colour that makeList gives its
// lists.
const ui::Color kRed = ui::Color::rgba(1, 0, 0, 1);
const ui::Color kGreen = ui::Color::rgba(0, 1, 0, 1);
const ui::Color kBlue = ui::Color::rgba(0, 0, 1, 1);
const ui::Color kBlack = ui::Color::black();

::testing::AssertionResult near(const Rgba& actual, const ui::Color& expected, int tolerance = 3) {
    // A channel is off when it differs from the expected value by more than the tolerance, in
    // steps of 0 to 255. The expected float is rounded first: 0.5 becomes 127.5 and then 128, so
    // with the default tolerance 125 to 131 pass.
    auto off = [&](int channel, float wanted) {
        return std::abs(channel - static_cast<int>(std::lround(wanted * 255))) > tolerance;
    };
    // Alpha takes no part in the comparison; a pixel with the right colour and another alpha still
    // passes.
    if (off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b)) {
        return ::testing::AssertionFailure() << actual << " is not (" << expected.r * 255 << ", "
                                             << expected.g * 255 << ", " << expected.b * 255 << ")";
    }
    return ::testing::AssertionSuccess();
}

// Adds a view-tree renderer to the offscreen context and scene renderer of the base fixture. Tests
// build a display list, pass it to draw() and judge the pixels read back, and some then look at
// the statistics of the last frame.
class ViewTreeRendererTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // The base set-up may skip the test, and a skip does not leave this function by itself.
        // Returning here keeps the next line from dereferencing a renderer that may not have been
        // made.
        if (IsSkipped()) return;
        views = std::make_unique<ViewTreeRenderer>(*renderer);
    }
    void TearDown() override {
        // The view-tree renderer was built on the base fixture's renderer, so it goes first,
        // before the base tears that down. After a skipped set-up the pointer is null and the
        // reset does nothing.
        views.reset();
        RenderTest::TearDown();
    }

    // Width and height are in list units, not pixels; draw() multiplies them by the scale. With
    // the defaults one unit is one pixel, so the coordinates in most cases can be read as pixel
    // positions.
    static ui::DisplayList makeList(double width = 64, double height = 64, double scale = 1) {
        ui::DisplayList list;
        list.size = {width, height};
        list.scale = scale;
        list.clearColor = kBlack;
        return list;
    }

    // Draws one frame and returns its pixels. The target is resized to the list's size in pixels,
    // rounded to whole ones: 200 x 150 at scale 1.5 gives 300 x 225. Statistics read afterwards
    // belong to this frame until the next draw.
    scene::Image draw(const ui::DisplayList& list) {
        int w = static_cast<int>(std::lround(list.size.width * list.scale));
        int h = static_cast<int>(std::lround(list.size.height * list.scale));
        // The checks here are EXPECT and not ASSERT, because a fatal assertion returns without a
        // value and cannot stand in a function that returns an image. After a failure the rest of
        // the function still runs.
        EXPECT_TRUE(context()->resize(w, h));
        context()->bindFramebuffer();
        EXPECT_TRUE(views->draw(list, w, h, 0));
        scene::Image image = context()->readPixels();
        dump(image);
        return image;
    }

    // Pixels of `image` inside `box` (x0, y0, x1, y1) for which `rule` holds.
    static int count(const scene::Image& image, int x0, int y0, int x1, int y1,
                     const std::function<bool(const Rgba&)>& rule) {
        // The box is half open: x1 and y1 are left out, so a box from 0, 0 to 64, 64 visits 64 *
        // 64 pixels, and a box with x1 not above x0 gives 0.
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x)
                n += rule(pixel(image, x, y)) ? 1 : 0;
        }
        return n;
    }

    // As a member it exists before SetUp runs and lasts until after TearDown, so it is there for
    // as long as the renderer is. Members of derived fixtures, such as the window, are destroyed
    // before it.
    core::ScopedRunLoop runLoop;
    std::unique_ptr<ViewTreeRenderer> views;
};

TEST_F(ViewTreeRendererTest, ClearsWithTheListsColour) {
    auto list = makeList();
    list.clearColor = ui::Color::rgba(0.2f, 0.4f, 0.6f, 1);
    // Something drawn before must not survive.
    auto dirty = makeList();
    // This fills the whole target with red, and the second draw has the same size and no commands.
    // A clear that is skipped or covers just a part would leave red at one of the corners or in
    // the centre.
    dirty.commands.push_back(ui::FillRectCommand{{}, {0, 0, 64, 64}, 0, kRed});
    draw(dirty);
    auto image = draw(list);
    // The first element names its type so that the type of the list can be deduced; the bare
    // braces after it are converted to the same pair.
    for (auto [x, y] : {std::pair{0, 0}, {63, 0}, {0, 63}, {63, 63}, {32, 32}})
        EXPECT_TRUE(near(pixel(image, x, y), list.clearColor, 1)) << x << "," << y;
}

// One command drawn alone on black, with sample pixels that must be red and others that must stay
// black. The name becomes the suffix of the test's name, so it may hold just letters and digits,
// as googletest asks.
struct ShapeCase {
    const char* name;
    ui::DisplayCommand command;
    std::vector<std::pair<int, int>> coloured;
    std::vector<std::pair<int, int>> clear;
};

class ShapeTest : public ViewTreeRendererTest, public ::testing::WithParamInterface<ShapeCase> {};

// Each case gets a fresh list holding its one command, so a red pixel can come from nothing else.
// The clear samples next to the edges catch a shape that is a pixel too large, and the coloured
// ones a shape that is too small.
TEST_P(ShapeTest, ColoursItsPixelsOnly) {
    auto list = makeList();
    list.commands.push_back(GetParam().command);
    auto image = draw(list);
    for (auto [x, y] : GetParam().coloured)
        EXPECT_TRUE(near(pixel(image, x, y), kRed)) << "at " << x << "," << y;
    for (auto [x, y] : GetParam().clear)
        EXPECT_TRUE(near(pixel(image, x, y), kBlack)) << "at " << x << "," << y;
}

// The filled rectangle spans x 16 to 48 and y 4 to 24, so 47 and 23 are the last red column and
// row. Drawn upside down it would cover rows 40 to 59 and colour (32, 50). The square turned by 45
// degrees reaches 16 * 1.414, about 22.6 pixels, from the centre: (32, 12) lies inside, (32, 6)
// and the old corners outside.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeTest,
    ::testing::Values(
        // Pixel-aligned edges: the first and last covered pixels are fully coloured, and the
        // rows near the top of the list are the top rows of the picture.
        ShapeCase{"filledRect",
                  ui::FillRectCommand{{}, {16, 4, 32, 20}, 0, kRed},
                  {{32, 14}, {16, 4}, {47, 23}, {16, 23}},
                  {{15, 14}, {48, 14}, {32, 3}, {32, 24}, {32, 50}, {2, 60}}},
        ShapeCase{"roundedRectLeavesCornersClear",
                  ui::FillRectCommand{{}, {8, 8, 48, 48}, 16, kRed},
                  {{32, 32}, {32, 9}, {9, 32}, {54, 32}},
                  {{8, 8}, {9, 9}, {55, 8}, {8, 55}, {55, 55}, {11, 11}}},
        ShapeCase{"strokeDrawsInsideTheEdge",
                  ui::StrokeRectCommand{{}, {8, 8, 48, 48}, 0, 4, kRed},
                  {{8, 32}, {11, 32}, {55, 32}, {32, 8}, {32, 55}},
                  {{7, 32}, {13, 32}, {32, 32}, {50, 32}, {56, 32}}},
        ShapeCase{"rotatedRect",
                  ui::FillRectCommand{
                      ui::AffineTransform::translation(-32, -32)
                          .concatenating(ui::AffineTransform::rotation(std::numbers::pi / 4))
                          .concatenating(ui::AffineTransform::translation(32, 32)),
                      {16, 16, 32, 32},
                      0,
                      kRed},
                  {{32, 32}, {32, 12}, {12, 32}, {52, 32}},
                  {{17, 17}, {46, 17}, {17, 46}, {46, 46}, {32, 6}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A gradient runs along the height of the shape, so the samples are picked by row, and their
// column just has to lie on the painted part. For a stroke that means the middle sample sits on
// the left band and not in the hollow centre.
struct GradientCase {
    const char* name;
    ui::DisplayCommand command;
    // Pixels inside the shape at its top edge, at its bottom edge and half way down; and
    // pixels it leaves alone.
    std::pair<int, int> top, bottom, middle;
    std::vector<std::pair<int, int>> clear;
};

class GradientTest : public ViewTreeRendererTest,
                     public ::testing::WithParamInterface<GradientCase> {};

// Red at the top edge, blue at the bottom, and half of each in the middle, whichever way the
// shape is drawn (pixel-aligned, rounded with smoothed edges, stroked, transformed).
TEST_P(GradientTest, RunsFromTheTopColourToTheBottomColour) {
    auto list = makeList();
    list.commands.push_back(GetParam().command);
    auto image = draw(list);
    const auto& c = GetParam();
    // Pixels are sampled at their centres, so the ends are not quite pure. In a shape from y 8 to
    // 56, row 8 lies at 0.5 / 48, about 1 percent of the way, which is some 3 steps of 255. The
    // tolerance of 10 leaves room for that.
    EXPECT_TRUE(near(pixel(image, c.top.first, c.top.second), kRed, 10));
    EXPECT_TRUE(near(pixel(image, c.bottom.first, c.bottom.second), kBlue, 10));
    EXPECT_TRUE(
        near(pixel(image, c.middle.first, c.middle.second), ui::Color::rgba(0.5f, 0, 0.5f), 10));
    for (auto [x, y] : c.clear)
        EXPECT_TRUE(near(pixel(image, x, y), kBlack)) << "at " << x << "," << y;
}

// The four shapes all cover 8 to 56 in pixels, the last one through its transform: 4 to 28
// doubled. Hence they share rows 8, 55 and 31. Row 31 has its centre at 31.5, which is 23.5 / 48
// or 49 percent of the way down, close enough to half red and half blue.
INSTANTIATE_TEST_SUITE_P(
    Gradients, GradientTest,
    ::testing::Values(GradientCase{"alignedFill",
                                   ui::FillRectCommand{{}, {8, 8, 48, 48}, 0, kRed, kBlue},
                                   {32, 8},
                                   {32, 55},
                                   {32, 31},
                                   {{32, 6}, {32, 57}, {6, 32}}},
                      GradientCase{"roundedFill",
                                   ui::FillRectCommand{{}, {8, 8, 48, 48}, 12, kRed, kBlue},
                                   {32, 8},
                                   {32, 55},
                                   {8, 31},
                                   {{8, 8}, {55, 55}, {32, 6}}},
                      GradientCase{"stroke",
                                   ui::StrokeRectCommand{{}, {8, 8, 48, 48}, 6, 4, kRed, kBlue},
                                   {32, 8},
                                   {32, 55},
                                   {9, 31},
                                   {{32, 32}, {32, 14}, {32, 6}}},
                      GradientCase{
                          "scaledAndRounded",
                          ui::FillRectCommand{
                              ui::AffineTransform::scale(2, 2), {4, 4, 24, 24}, 6, kRed, kBlue},
                          {32, 8},
                          {32, 55},
                          {32, 31},
                          {{8, 8}, {32, 57}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Coverage of a pixel centre by a (rounded) rectangle or its stroke, as the shapes are meant to
// be drawn: a half-pixel ramp across the edge of the signed distance.
double shapeCoverage(double x, double y, const ui::Rect& rect, double radius, double lineWidth,
                     double pixelsPerUnit) {
    // Signed distance from a point to a rounded rectangle centred on the origin with half sides hx
    // and hy: negative inside, 0 on the edge, positive outside. The first term measures round the
    // corner, the second handles points deep inside, where both q values are negative.
    auto distance = [](double px, double py, double hx, double hy, double r) {
        // A radius above half the shorter side has no meaning for the shape, so it is cut there;
        // at that limit the short ends become half circles.
        r = std::clamp(r, 0.0, std::min(hx, hy));
        double qx = std::abs(px) - hx + r, qy = std::abs(py) - hy + r;
        return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) -
               r;
    };
    // The pixel position is taken back to list units and measured from the rectangle's centre, and
    // the distance is scaled to pixels again below. This way the ramp is one pixel wide at any
    // scale.
    double lx = x / pixelsPerUnit - rect.midX(), ly = y / pixelsPerUnit - rect.midY();
    double hx = rect.width() / 2, hy = rect.height() / 2;
    // Coverage falls from 1 at half a pixel inside the edge to 0 at half a pixel outside. With a
    // left edge at x 10, pixel 10 has its centre 0.5 inside and gets 1, and pixel 9 gets 0. With
    // the edge at 10.5 the centre of pixel 10 lies right on it and gets 0.5.
    double coverage = std::clamp(0.5 - distance(lx, ly, hx, hy, radius) * pixelsPerUnit, 0.0, 1.0);
    // A stroke is the outer shape with an inner one cut out. When the line is so wide that no
    // inner rectangle is left, nothing is cut and the shape counts as filled.
    if (lineWidth > 0 && hx > lineWidth && hy > lineWidth) {
        double inner =
            distance(lx, ly, hx - lineWidth, hy - lineWidth, std::max(radius - lineWidth, 0.0));
        // The sign is turned round here: being outside the inner rectangle is what keeps a pixel
        // painted. The inner radius shrinks by the line width and stops at 0, so radius 8 with a
        // line of 12 has a square hole.
        coverage *= std::clamp(0.5 + inner * pixelsPerUnit, 0.0, 1.0);
    }
    return coverage;
}

// Describes a shape by its geometry and not by a ready command, because the same numbers feed both
// the drawing and shapeCoverage(), which works out the expected pixels.
struct LargeShapeCase {
    const char* name;
    ui::Rect rect;
    double radius;
    // 0 fills.
    double lineWidth;
    // When set, the colour runs from red at the top to blue at the bottom; otherwise the shape is
    // plain red.
    bool gradient;
    // Pixels per list unit. Geometry stays in list units, so at 1.5 an edge at 10.3 falls at pixel
    // position 15.45.
    double scale;
};

// googletest finds this by argument-dependent lookup when it prints a parameter. Without it the
// struct would show up as a dump of its bytes.
void PrintTo(const LargeShapeCase& c, std::ostream* out) {
    *out << c.name;
}

class LargeShapeTest : public ViewTreeRendererTest,
                       public ::testing::WithParamInterface<LargeShapeCase> {};

// Shapes as large as a sheet's sections (drawn in pieces): every pixel, inside, on the edges and
// between, has the colour the shape's coverage gives it (no seams, no holes, nothing drawn twice).
TEST_P(LargeShapeTest, EveryPixelHasTheShapesCoverage) {
    const auto& c = GetParam();
    // The list is larger than the shape on all sides, so the comparison also covers background
    // pixels that must stay black.
    auto list = makeList(200, 150, c.scale);
    std::optional<ui::Color> bottom;
    // An empty bottom colour means a plain fill, so it is set just for the gradient cases.
    if (c.gradient) bottom = kBlue;
    if (c.lineWidth > 0) {
        list.commands.push_back(
            ui::StrokeRectCommand{{}, c.rect, c.radius, c.lineWidth, kRed, bottom});
    } else {
        list.commands.push_back(ui::FillRectCommand{{}, c.rect, c.radius, kRed, bottom});
    }
    auto image = draw(list);
    int wrong = 0;
    // Both loops stop after five wrong pixels. A broken shape can differ in thousands of them, and
    // a message for each would bury the useful ones.
    for (int y = 0; y < image.height && wrong < 5; ++y) {
        for (int x = 0; x < image.width && wrong < 5; ++x) {
            // Pixel centres lie at half positions, hence the 0.5. Without it the expected edges
            // would be shifted by half a pixel against the drawn ones.
            double cover = shapeCoverage(x + 0.5, y + 0.5, c.rect, c.radius, c.lineWidth, c.scale);
            double t =
                c.gradient
                    ? std::clamp((y + 0.5 - c.rect.minY() * c.scale) / (c.rect.height() * c.scale),
                                 0.0, 1.0)
                    : 0.0;
            // The background is black, so blending leaves just the shape's colour times its
            // coverage. A pixel half covered at the middle of a gradient is expected at 0.25 red
            // and 0.25 blue. A pixel painted twice on a smoothed edge would come out brighter than
            // this.
            auto expected = ui::Color::rgba(static_cast<float>((1 - t) * cover), 0,
                                            static_cast<float>(t * cover));
            if (!near(pixel(image, x, y), expected, 4)) {
                ADD_FAILURE() << "at " << x << "," << y << ": "
                              << near(pixel(image, x, y), expected, 4).message();
                ++wrong;
            }
        }
    }
}

// The cases vary where edges fall and how corners relate to size. The pill's radius of 35 is
// exactly half its height of 70, so its ends are half circles. The plain fill off the pixels
// starts at y 12.25: row 12 has its centre 0.25 inside and expects a coverage of 0.75.
INSTANTIATE_TEST_SUITE_P(
    LargeShapes, LargeShapeTest,
    ::testing::Values(
        LargeShapeCase{"roundedFill", {10, 12, 180, 126}, 24, 0, false, 1},
        LargeShapeCase{"roundedFillOffPixels", {10.3, 11.6, 179.1, 125.7}, 17.5, 0, false, 1.5},
        LargeShapeCase{"roundedGradientFill", {10, 12, 180, 126}, 20, 0, true, 1},
        LargeShapeCase{"pill", {10, 40, 180, 70}, 35, 0, false, 1.5},
        LargeShapeCase{"plainFillOffPixels", {10.5, 12.25, 180, 126}, 0, 0, false, 1},
        LargeShapeCase{"roundedStroke", {10, 12, 180, 126}, 16, 2, false, 2},
        LargeShapeCase{"roundedGradientStroke", {10.4, 12, 180, 126}, 16, 1.5, true, 1},
        LargeShapeCase{"thickStrokeLargerThanItsRadius", {10, 12, 180, 126}, 8, 12, false, 1},
        LargeShapeCase{"squareStroke", {10, 12, 180, 126}, 0, 3, false, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewTreeRendererTest, HalfAlphaBlendsOverWhatIsBelow) {
    auto list = makeList();
    list.clearColor = kBlue;
    // The left half gets red at half strength over blue, so both channels should end near 127.5.
    // The right half is not touched and must keep the pure clear colour, which shows that the
    // blend stays within the rectangle.
    list.commands.push_back(ui::FillRectCommand{{}, {0, 0, 32, 64}, 0, kRed.withAlpha(0.5f)});
    auto image = draw(list);
    Rgba c = pixel(image, 16, 32);
    EXPECT_NEAR(c.r, 128, 3) << c;
    EXPECT_NEAR(c.g, 0, 3) << c;
    EXPECT_NEAR(c.b, 128, 3) << c;
    EXPECT_TRUE(near(pixel(image, 48, 32), kBlue));
}

// A sheet over the calculator: what lies wholly under an opaque panel is not drawn at all, and
// the picture is what the panel alone gives.
TEST_F(ViewTreeRendererTest, WhatAnOpaquePanelCoversIsNotDrawn) {
    auto panelOnly = makeList();
    panelOnly.commands.push_back(ui::FillRectCommand{{}, {8, 8, 48, 48}, 0, kGreen});
    auto covered = makeList();
    // Both shapes lie inside the panel, which spans 8 to 56 each way: this one reaches 16 to 32,
    // the next 20 to 28 by 40 to 48. The panel comes last in the list, so it covers them.
    covered.commands.push_back(ui::FillRectCommand{{}, {16, 16, 16, 16}, 4, kRed});
    covered.commands.push_back(ui::FillRectCommand{{}, {20, 40, 8, 8}, 0, kBlue});
    covered.commands.push_back(panelOnly.commands.front());
    auto expected = draw(panelOnly);
    // The count is copied before the second draw, which replaces the statistics. Equal counts then
    // mean that the two covered shapes added no quads of their own; equal pixels alone would not
    // show that.
    const std::size_t panelQuads = views->lastFrameStats().quads;
    auto image = draw(covered);
    EXPECT_EQ(views->lastFrameStats().quads, panelQuads);
    EXPECT_TRUE(image.pixels == expected.pixels);
    EXPECT_TRUE(near(pixel(image, 24, 24), kGreen));
}

TEST_F(ViewTreeRendererTest, ScaleTwoDoublesPixelCoordinates) {
    // The list is 32 units wide and the target 64 pixels, so the rectangle from 8 to 24 lands on
    // pixels 16 to 47. Pixel (8, 8) would be red if the rectangle were drawn without the scale.
    auto list = makeList(32, 32, 2);
    list.commands.push_back(ui::FillRectCommand{{}, {8, 8, 16, 16}, 0, kRed});
    auto image = draw(list);
    // A fatal check, since the samples below reach up to pixel 48 and mean nothing in a smaller
    // image.
    ASSERT_EQ(image.width, 64);
    for (auto [x, y] : {std::pair{16, 16}, {30, 30}, {47, 47}, {16, 47}})
        EXPECT_TRUE(near(pixel(image, x, y), kRed)) << x << "," << y;
    for (auto [x, y] : {std::pair{15, 30}, {48, 30}, {30, 15}, {30, 48}, {8, 8}})
        EXPECT_TRUE(near(pixel(image, x, y), kBlack)) << x << "," << y;
}

TEST_F(ViewTreeRendererTest, DegenerateTransformsDrawNothingAndHarmNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A collapsed scale, a scale and an offset far beyond what a float can hold, and a NaN. NaN
    // makes ordinary comparisons false, so a plain range test can miss it.
    const ui::AffineTransform transforms[] = {
        ui::AffineTransform::scale(0, 0),
        ui::AffineTransform::scale(1e300, 1e300),
        ui::AffineTransform::translation(nan, 0),
        ui::AffineTransform::translation(-1e300, 1e300),
    };
    auto list = makeList();
    for (const auto& t : transforms) {
        // Each transform is used for a clip and for a fill inside it, and the push is matched by a
        // pop. A clip that is refused must still take its place on the stack, or its pop would
        // close some other clip.
        list.commands.push_back(ui::PushClipCommand{t, {0, 0, 10, 10}, 2});
        list.commands.push_back(ui::FillRectCommand{t, {0, 0, 10, 10}, 3, kRed});
        list.commands.push_back(ui::PopClipCommand{});
    }
    // An extra pop is ignored.
    list.commands.push_back(ui::PopClipCommand{});
    // Drawn after all the odd commands, with no clip open. If one of them left a clip or broken
    // state behind, this square would be missing; if one had painted, red would show at (48, 48).
    list.commands.push_back(ui::FillRectCommand{{}, {0, 0, 32, 32}, 0, kGreen});
    auto image = draw(list);
    EXPECT_TRUE(near(pixel(image, 16, 16), kGreen));
    EXPECT_TRUE(near(pixel(image, 48, 48), kBlack));
}

// Clips are opened in the order given and stay open together, so a pixel is visible when it lies
// inside all of them. Samples keep above row 60, which the test paints over at the end.
struct ClipCase {
    const char* name;
    std::vector<ui::PushClipCommand> clips;
    std::vector<std::pair<int, int>> visible;
    std::vector<std::pair<int, int>> hidden;
};

class ClipTest : public ViewTreeRendererTest, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(ClipTest, HidesWhatIsOutsideEveryOpenClip) {
    auto list = makeList();
    for (const auto& clip : GetParam().clips)
        list.commands.push_back(clip);
    // The fill covers the whole target, so the clips alone decide where red appears.
    list.commands.push_back(ui::FillRectCommand{{}, {0, 0, 64, 64}, 0, kRed});
    // One pop for each push. The green strip added afterwards runs the full width, and it is
    // checked at both ends and in the middle, so a clip that stayed open would cut it.
    for (std::size_t i = 0; i < GetParam().clips.size(); ++i)
        list.commands.push_back(ui::PopClipCommand{});
    // After the clips close, drawing reaches everywhere again.
    list.commands.push_back(ui::FillRectCommand{{}, {0, 60, 64, 4}, 0, kGreen});
    auto image = draw(list);
    for (auto [x, y] : GetParam().visible)
        EXPECT_TRUE(near(pixel(image, x, y), kRed)) << "at " << x << "," << y;
    for (auto [x, y] : GetParam().hidden)
        EXPECT_TRUE(near(pixel(image, x, y), kBlack)) << "at " << x << "," << y;
    for (int x : {0, 31, 63})
        EXPECT_TRUE(near(pixel(image, x, 62), kGreen)) << "at " << x;
}

// Turns by 45 degrees about (32, 32): the centre is moved to the origin, the rotation applied and
// the centre moved back. The steps apply from left to right. A square centred there becomes a
// diamond, which an upright bounding box could not imitate.
const ui::AffineTransform kQuarterTurnAboutCentre =
    ui::AffineTransform::translation(-32, -32)
        .concatenating(ui::AffineTransform::rotation(std::numbers::pi / 4))
        .concatenating(ui::AffineTransform::translation(32, 32));

// Two clips spanning 0 to 40 and 24 to 64 leave columns 24 to 39. Columns 5 and 58 each lie in
// just one of the two, so they show red if clips are joined instead of intersected, or if the
// newest replaces the older. The empty clip has no visible samples: it must hide everything, not
// count as no clip.
INSTANTIATE_TEST_SUITE_P(
    Clips, ClipTest,
    ::testing::Values(
        ClipCase{"rectangle", {{{}, {0, 0, 32, 40}, 0}}, {{0, 0}, {31, 39}}, {{32, 20}, {10, 40}}},
        ClipCase{"rounded", {{{}, {8, 8, 48, 48}, 16}}, {{32, 32}, {9, 32}}, {{9, 9}, {54, 54}}},
        ClipCase{"rotated",
                 {{kQuarterTurnAboutCentre, {16, 16, 32, 32}, 0}},
                 {{32, 32}, {32, 12}},
                 {{17, 17}, {46, 46}}},
        ClipCase{"nestedRectanglesIntersect",
                 {{{}, {0, 0, 40, 64}, 0}, {{}, {24, 0, 40, 64}, 0}},
                 {{24, 10}, {39, 10}},
                 {{23, 10}, {40, 10}, {5, 10}, {58, 10}}},
        ClipCase{"nestedRoundedIntersect",
                 {{{}, {0, 0, 40, 56}, 4}, {{}, {24, 0, 40, 56}, 4}},
                 {{26, 10}, {37, 30}},
                 {{22, 10}, {42, 10}, {5, 10}, {58, 10}}},
        ClipCase{"roundedInsideRectangle",
                 {{{}, {0, 0, 32, 64}, 0}, {{}, {8, 8, 48, 48}, 24}},
                 {{20, 32}, {31, 32}},
                 {{40, 32}, {9, 9}, {12, 12}}},
        ClipCase{"empty", {{{}, {10, 10, 0, 0}, 0}}, {}, {{10, 10}, {32, 32}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Inside a rounded clip exactly the pixels whose centres lie in its shape are drawn, wherever
// its edges fall within pixels and whether the corners take a few rows or most of the box.
TEST_F(ViewTreeRendererTest, RoundedClipKeepsThePixelsWhoseCentresAreInside) {
    // Sizes and offsets are fractional on purpose, and the last radius of 12 is half the width of
    // 24, so that clip is all corner at its top and bottom. Radii must not exceed half the shorter
    // side, since the formula below does not limit them.
    const std::vector<std::pair<ui::Rect, double>> clips = {
        {{8.3, 8.7, 47.4, 40.2}, 10}, {{0.5, 2.25, 63, 30}, 4}, {{20, 4, 24, 56}, 12}};
    for (const auto& [rect, radius] : clips) {
        auto list = makeList();
        list.commands.push_back(ui::PushClipCommand{{}, rect, radius});
        list.commands.push_back(ui::FillRectCommand{{}, {0, 0, 64, 64}, 0, kRed});
        list.commands.push_back(ui::PopClipCommand{});
        auto image = draw(list);
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                // Signed distance of the pixel's centre to the shape, in pixels.
                double qx = std::abs(x + 0.5 - rect.center().x) - rect.width() / 2 + radius;
                double qy = std::abs(y + 0.5 - rect.center().y) - rect.height() / 2 + radius;
                double d = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) +
                           std::min(std::max(qx, qy), 0.0) - radius;
                // A centre this close to the edge may go either way through rounding, so it is not
                // judged. In the second clip the left edge at 0.5 runs right through the centres
                // of column 0, where the distance is 0.
                if (std::abs(d) < 0.05) continue;
                // The result is one or the other, with no in-between shades: a clip keeps or drops
                // whole pixels, unlike the smoothed edges of filled shapes.
                EXPECT_TRUE(near(pixel(image, x, y), d < 0 ? kRed : kBlack))
                    << "at " << x << "," << y << " of " << rect.minX() << "," << rect.minY();
            }
        }
    }
}

// A 2 x 1 picture: the left pixel opaque `left`, the right one fully transparent.
std::shared_ptr<const ui::Image> halfOpaqueImage(ui::Color left) {
    // Rounds a channel from 0..1 to a byte. The second pixel is zero in its colour as well as its
    // alpha.
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(v * 255)); };
    return ui::Image::fromPixels(2, 1, {byte(left.r), byte(left.g), byte(left.b), 255, 0, 0, 0, 0},
                                 1, "half");
}

TEST_F(ViewTreeRendererTest, TemplateImageShowsTheTintWhereItIsOpaque) {
    // The picture itself is black, so red on screen can come just from the tint, and a tint that
    // is ignored would show as black against the blue background.
    auto image = halfOpaqueImage(kBlack)->withRenderingMode(ui::ImageRenderingMode::alwaysTemplate);
    auto list = makeList();
    list.clearColor = kBlue;
    // Each of the two source pixels is stretched to 32 pixels, with centres at x 16 and 48.
    // Filtering mixes them between those centres, so the samples below stay at 12 or less and at
    // 52 or more, where the colour is pure.
    list.commands.push_back(ui::ImageCommand{{}, image, {0, 0, 64, 32}, {0, 0, 2, 1}, kRed, 1});
    // Not tinted: the picture's own colour.
    list.commands.push_back(
        ui::ImageCommand{{}, halfOpaqueImage(kGreen), {0, 32, 64, 32}, {0, 0, 2, 1}, {}, 1});
    auto pixels = draw(list);
    for (auto [x, y] : {std::pair{2, 16}, {12, 5}})
        EXPECT_TRUE(near(pixel(pixels, x, y), kRed)) << x << "," << y;
    for (auto [x, y] : {std::pair{2, 48}, {12, 40}})
        EXPECT_TRUE(near(pixel(pixels, x, y), kGreen)) << x << "," << y;
    for (auto [x, y] : {std::pair{60, 16}, {52, 5}, {60, 48}})
        EXPECT_TRUE(near(pixel(pixels, x, y), kBlue)) << x << "," << y;
}

// Needs no drawing context, as it works on plain bytes. The bounds are half open: a single pixel
// at (4, 3) gives 4, 3 to 5, 4, and a margin of 1 widens that to 3, 2 to 6, 5. With nothing
// visible the result is all zeros and the margin is not added.
TEST(VisiblePixelBounds, GrowsTheOpaquePartByTheMarginInsideThePicture) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> opaque;  // pixels of an 8 x 6 picture with alpha
        int margin;
        int x0, y0, x1, y1;
    };
    const Case cases[] = {
        {"none", {}, 2, 0, 0, 0, 0},
        {"one pixel", {{4, 3}}, 0, 4, 3, 5, 4},
        {"one pixel with margin", {{4, 3}}, 1, 3, 2, 6, 5},
        {"margin stops at the edges", {{0, 0}, {7, 5}}, 3, 0, 0, 8, 6},
        {"spread", {{2, 1}, {5, 4}}, 0, 2, 1, 6, 5},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> rgba(8 * 6 * 4, 0);
        // The pixels get alpha 1 of 255, the faintest that is not zero, so these cases also fix
        // that a barely visible pixel counts as visible.
        for (auto [x, y] : c.opaque)
            rgba[static_cast<std::size_t>((y * 8 + x) * 4 + 3)] = 1;
        ImageTexture bounds = visiblePixelBounds(rgba.data(), 8, 6, c.margin);
        // Comparing all four bounds as one vector makes a failure print them together.
        EXPECT_EQ(std::vector<int>({bounds.x0, bounds.y0, bounds.x1, bounds.y1}),
                  std::vector<int>({c.x0, c.y0, c.x1, c.y1}))
            << c.name;
    }
}

// A 16 x 16 picture, transparent but for a 4 x 4 square of `color` at (6, 5).
std::shared_ptr<const ui::Image> squareInMargin(ui::Color color) {
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(v * 255)); };
    std::vector<std::uint8_t> rgba(16 * 16 * 4, 0);
    for (int y = 5; y < 9; ++y) {
        for (int x = 6; x < 10; ++x) {
            // Four bytes per pixel, row by row: the first pixel of the square, (6, 5), starts at
            // byte (5 * 16 + 6) * 4 = 344. Bytes outside the square stay zero, which makes them
            // transparent.
            auto* p = &rgba[static_cast<std::size_t>((y * 16 + x) * 4)];
            p[0] = byte(color.r);
            p[1] = byte(color.g);
            p[2] = byte(color.b);
            p[3] = 255;
        }
    }
    return ui::Image::fromPixels(16, 16, std::move(rgba), 1, "square");
}

// Drawing leaves out a picture's empty margin; what shows must not move or stretch, whether
// the whole picture is drawn or a part of it.
TEST_F(ViewTreeRendererTest, PicturesWithEmptyMarginsDrawTheirPixelsInPlace) {
    // The margins differ on each side, 6 on the left, 5 above, 6 on the right and 7 below, so
    // swapped or mirrored axes move the square away from where it is expected.
    auto image = squareInMargin(kRed);
    struct Case {
        const char* name;
        ui::Rect dest;
        ui::Rect source;
        ui::Rect expected;  // where the red square lands, in pixels
    };
    // The expected place follows from the ratio of dest to source on each axis. In the second case
    // x keeps its size and y triples: 20 + 6 = 26 and 8 + 5 * 3 = 23, with a size of 4 x 12.
    const Case cases[] = {
        // Twice the size: the square's pixels (6..10, 5..9) land at (12..20, 10..18).
        {"whole", {0, 0, 32, 32}, {0, 0, 16, 16}, {12, 10, 8, 8}},
        {"moved and stretched", {20, 8, 16, 48}, {0, 0, 16, 16}, {26, 23, 4, 12}},
        // From x 4 on, at three times the size: x 6..10 lands at 6..18.
        {"part", {0, 0, 36, 48}, {4, 0, 12, 16}, {6, 15, 12, 12}},
    };
    for (const Case& c : cases) {
        auto list = makeList();
        list.clearColor = kBlue;
        list.commands.push_back(ui::ImageCommand{{}, image, c.dest, c.source, {}, 1});
        auto pixels = draw(list);
        const ui::Rect& e = c.expected;
        int x0 = static_cast<int>(e.minX()), y0 = static_cast<int>(e.minY());
        int x1 = static_cast<int>(e.maxX()), y1 = static_cast<int>(e.maxY());
        // Inside, one pixel in from the edge (filtering blends the edge itself): all red.
        int inside = (x1 - x0 - 2) * (y1 - y0 - 2);
        // For the whole picture the square is 8 x 8, so 6 * 6 = 36 inner pixels have to be red. An
        // exact count finds a single hole or a square that is stretched too little.
        EXPECT_EQ(count(pixels, x0 + 1, y0 + 1, x1 - 1, y1 - 1,
                        [](const Rgba& p) { return near(p, kRed); }),
                  inside)
            << c.name;
        // Around it, beyond the blended edge: the clear colour everywhere else.
        int red = count(pixels, 0, 0, 64, 64, [](const Rgba& p) { return p.r > 8; });
        // This box is one pixel larger on each side to take in the blended edge. If it holds as
        // many reddish pixels as the whole image, none lie elsewhere. The low limit of 8 catches
        // faint traces too.
        int box =
            count(pixels, x0 - 1, y0 - 1, x1 + 1, y1 + 1, [](const Rgba& p) { return p.r > 8; });
        EXPECT_EQ(red, box) << c.name << ": red outside where the square belongs";
    }
}

// A part of a picture with nothing visible in it leaves what is below as it was.
TEST_F(ViewTreeRendererTest, EmptyPartOfAPictureLeavesWhatIsBelow) {
    auto list = makeList();
    list.clearColor = kBlue;
    // The source part covers columns 0 to 3 and rows 12 to 15, well clear of the square in rows 5
    // to 8. It is stretched over the whole target, so a wrongly chosen part would show at once.
    list.commands.push_back(
        ui::ImageCommand{{}, squareInMargin(kRed), {0, 0, 64, 64}, {0, 12, 4, 4}, {}, 1});
    auto pixels = draw(list);
    EXPECT_EQ(count(pixels, 0, 0, 64, 64, [](const Rgba& p) { return near(p, kBlue); }), 64 * 64);
}

TEST_F(ViewTreeRendererTest, ImageTexturesGoWithTheirImages) {
    auto image = halfOpaqueImage(kGreen);
    // Keeps its own hold on the shared pixels, which is why the textures must outlive the release
    // of the original further down.
    auto variant = image->withRenderingMode(ui::ImageRenderingMode::alwaysTemplate);
    {
        // The inner block ends the life of the list. The blue picture added last is held by its
        // command alone, so it is gone before the next frame is drawn.
        auto list = makeList();
        list.commands.push_back(ui::ImageCommand{{}, image, {0, 0, 32, 32}, {0, 0, 2, 1}, {}, 1});
        list.commands.push_back(
            ui::ImageCommand{{}, variant, {32, 0, 32, 32}, {0, 0, 2, 1}, {}, 1});
        list.commands.push_back(
            ui::ImageCommand{{}, variant, {32, 32, 32, 32}, {0, 0, 2, 1}, kRed, 1});
        list.commands.push_back(
            ui::ImageCommand{{}, halfOpaqueImage(kBlue), {0, 32, 32, 32}, {0, 0, 2, 1}, {}, 1});
        draw(list);
        // Three textures for four commands: one for the green pixels that the first two share, one
        // for the tinted variant and one for the blue picture.
        EXPECT_EQ(views->imageTextureCount(), 3u);
    }
    // The variant shares its original's pixels, so they share a texture; tinted, it is drawn
    // from a texture of the alpha alone. The third image went with the list and its texture
    // with the next frame.
    draw(makeList());
    EXPECT_EQ(views->imageTextureCount(), 2u);
    // Letting go of an image does not change the count by itself; an empty frame is drawn after
    // each release to let the cache drop what is no longer used.
    image.reset();
    draw(makeList());
    EXPECT_EQ(views->imageTextureCount(), 2u) << "the variant still uses both";
    variant.reset();
    draw(makeList());
    EXPECT_EQ(views->imageTextureCount(), 0u);
}

// Runs real views through the renderer. The pixels then depend on layout, on the display list
// built from the window and on the drawing, where the tests above feed in commands by hand.
class ViewTreeWindowTest : public ViewTreeRendererTest {
protected:
    void SetUp() override {
        ViewTreeRendererTest::SetUp();
        window->setBackgroundColor(kBlack);
    }
    scene::Image drawWindow() {
        // The window is prepared before its display list is built, so that the list reflects
        // changes the test has just made to the views.
        window->prepareFrame();
        return draw(ui::buildDisplayList(*window, window->scale()));
    }

    // One pixel per unit, so view frames can be read as pixel positions in the 96 x 64 image. It
    // is made with the fixture, before SetUp sets its background.
    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>(ui::Size{96, 64}, 1);
};

// Looser than near(), for text: the fully covered middle of a stroke passes, while the dim pixels
// along anti-aliased edges over black do not.
bool isReddish(const Rgba& c) {
    return c.r > 150 && c.g < 80 && c.b < 80;
}

TEST_F(ViewTreeWindowTest, LabelDrawsItsColourInsideItsFrame) {
    auto label = std::make_shared<ui::Label>("88");
    label->setFont(ui::Font::namedOrSystem("NeumaticGothic-Bold", 40));
    label->setTextColor(kRed);
    label->setFrame({10, 8, 76, 48});
    window->addSubview(label);
    auto image = drawWindow();
    // Guards the comparison that follows, which an image without any text would pass as 0 equal to
    // 0.
    EXPECT_GT(count(image, 10, 8, 86, 56, isReddish), 100);
    // With a pixel of slack for anti-aliased edges.
    EXPECT_EQ(count(image, 0, 0, 96, 64, isReddish), count(image, 9, 7, 87, 57, isReddish));
}

TEST_F(ViewTreeWindowTest, NewGlyphsReachEveryRenderer) {
    // Sizes no other test uses, so the glyphs are new to the shared atlas.
    auto label = std::make_shared<ui::Label>("4");
    label->setFont(ui::Font::namedOrSystem("NeumaticGothic-Bold", 37.25));
    label->setTextColor(kRed);
    label->setFrame({0, 0, 96, 64});
    window->addSubview(label);
    // A second renderer on the same scene renderer. Both draw glyphs from the one shared atlas, so
    // each has to notice for itself that the atlas has changed.
    ViewTreeRenderer other(*renderer);
    window->prepareFrame();
    ASSERT_TRUE(other.draw(ui::buildDisplayList(*window, 1), 96, 64, 0));
    EXPECT_GT(count(drawWindow(), 0, 0, 96, 64, isReddish), 20);
    // This renderer takes the next glyph's change first; the other must still get it.
    label->setText("7");
    label->setFont(ui::Font::namedOrSystem("NeumaticGothic-Bold", 41.75));
    int drawnHere = count(drawWindow(), 0, 0, 96, 64, isReddish);
    EXPECT_GT(drawnHere, 20);
    // The other renderer is called directly and not through draw(), so the target is bound here
    // before its pixels are read back.
    context()->bindFramebuffer();
    window->prepareFrame();
    ASSERT_TRUE(other.draw(ui::buildDisplayList(*window, 1), 96, 64, 0));
    scene::Image there = context()->readPixels();
    // The same window at the same size must give the same count in both. Since the first count was
    // checked to be above 20, a glyph that is missing here cannot pass.
    EXPECT_EQ(count(there, 0, 0, 96, 64, isReddish), drawnHere);
}

TEST_F(ViewTreeWindowTest, KeypadIsAFewDrawCalls) {
    for (int i = 0; i < 20; ++i) {
        auto key = std::make_shared<ui::Label>(std::to_string(i % 10));
        key->setFont(ui::Font::namedOrSystem("NeumaticGothic-Bold", 12));
        key->setTextColor(ui::Color::white());
        key->setBackgroundColor(ui::Color::gray(0.3f));
        key->setCornerRadius(4);
        // Five columns 19 apart and four rows 16 apart. The last key starts at (76, 48) and ends
        // at (94, 63), so all twenty lie within the window and none can be left out for being
        // outside it.
        key->setFrame({static_cast<double>(i % 5) * 19, static_cast<double>(i / 5) * 16, 18, 15});
        window->addSubview(key);
    }
    drawWindow();
    const ViewTreeFrameStats& stats = views->lastFrameStats();
    // Twenty backgrounds and twenty glyphs; the window's background is the clear.
    EXPECT_GE(stats.quads, 40u);
    // At least forty quads in at most three draw calls means that backgrounds and glyphs of
    // different keys are batched. One call per key, or a switch between shapes and text for each
    // key, would go far over the limit.
    EXPECT_LE(stats.drawCalls, 3u);
}

TEST_F(ViewTreeWindowTest, OpaqueWindowBackgroundIsTheClear) {
    window->setBackgroundColor(kRed);
    auto image = drawWindow();
    // The picture alone would not tell a clear from a quad that fills the window; the number of
    // draw calls does.
    EXPECT_EQ(views->lastFrameStats().drawCalls, 0u);
    for (auto [x, y] : {std::pair{0, 0}, {95, 63}, {48, 32}})
        EXPECT_TRUE(near(pixel(image, x, y), kRed)) << x << "," << y;
    // A translucent one blends over the list's clear colour instead.
    window->setBackgroundColor(kRed.withAlpha(0.5f));
    drawWindow();
    EXPECT_EQ(views->lastFrameStats().drawCalls, 1u);
}

struct SceneViewCase {
    const char* name;
    // Size of the scene's own rendering relative to the view on screen. At 0.5 it is drawn smaller
    // and stretched, at 1 it has the view's full resolution.
    double resolutionScale;
    // The scene view sits in a container clipping it with rounded corners.
    bool clipped;
};

class SceneViewTest : public ViewTreeWindowTest,
                      public ::testing::WithParamInterface<SceneViewCase> {};

// The container puts the scene at x 16 to 80 and y 8 to 56, and the badge at 56 to 72 by 32 to 48.
// Samples are taken in the scene, in the badge and on all four sides of the container, so a wrong
// offset or size shows up with either resolution.
TEST_P(SceneViewTest, ShowsItsSceneUnderLaterViews) {
    views->setSceneResolutionScale(GetParam().resolutionScale);
    auto content = scene::Scene::make();
    content->background()->color = {0, 1, 0, 1};
    content->rootNode()->addChildNode(orthographicCamera());
    auto container = std::make_shared<ui::View>(ui::Rect(16, 8, 64, 48));
    if (GetParam().clipped) {
        container->setClipsToBounds(true);
        container->setCornerRadius(16);
    }
    window->addSubview(container);
    auto sceneView = std::make_shared<ui::SceneView>(ui::Rect(0, 0, 64, 48));
    sceneView->setScene(content);
    container->addSubview(sceneView);
    auto badge = std::make_shared<ui::View>(ui::Rect(40, 24, 16, 16));
    badge->setBackgroundColor(kRed);
    // Added after the scene view, so it lies above it. A scene drawn out of turn, after the flat
    // shapes, would hide it.
    container->addSubview(badge);

    auto image = drawWindow();
    for (auto [x, y] : {std::pair{30, 20}, {48, 50}, {72, 14}, {20, 40}})
        EXPECT_TRUE(near(pixel(image, x, y), kGreen, 6)) << x << "," << y;
    EXPECT_TRUE(near(pixel(image, 64, 40), kRed));
    for (auto [x, y] : {std::pair{8, 30}, {88, 30}, {48, 4}, {48, 60}})
        EXPECT_TRUE(near(pixel(image, x, y), kBlack)) << x << "," << y;
    // The container's top left pixel. With a corner radius of 16 it lies outside the rounded shape
    // and must be black; without clipping the scene reaches right into the corner.
    Rgba corner = pixel(image, 16, 8);
    if (GetParam().clipped) {
        EXPECT_TRUE(near(corner, kBlack)) << corner;
    } else {
        EXPECT_TRUE(near(corner, kGreen, 6)) << corner;
    }
    EXPECT_EQ(views->lastFrameStats().scenes, 1u);
}

INSTANTIATE_TEST_SUITE_P(SceneViews, SceneViewTest,
                         ::testing::Values(SceneViewCase{"fullResolution", 1, false},
                                           SceneViewCase{"halfResolution", 0.5, false},
                                           SceneViewCase{"clipped", 1, true},
                                           SceneViewCase{"clippedHalfResolution", 0.5, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewTreeWindowTest, TranslucentSceneViewBlends) {
    auto content = scene::Scene::make();
    content->background()->color = {0, 1, 0, 1};
    content->rootNode()->addChildNode(orthographicCamera());
    window->setBackgroundColor(kRed);
    auto sceneView = std::make_shared<ui::SceneView>(ui::Rect(0, 0, 96, 64));
    sceneView->setScene(content);
    // The scene itself is opaque green; the view's alpha makes it half transparent, so red and
    // green should each end near 127.5.
    sceneView->setAlpha(0.5);
    window->addSubview(sceneView);
    // Both resolutions are tried, since a scene drawn at reduced size has to carry the view's
    // alpha through an extra step.
    for (double scale : {1.0, 0.5}) {
        views->setSceneResolutionScale(scale);
        Rgba c = pixel(drawWindow(), 48, 32);
        EXPECT_NEAR(c.r, 128, 4) << "scale " << scale << ": " << c;
        EXPECT_NEAR(c.g, 128, 4) << "scale " << scale << ": " << c;
    }
}

// Software rasterisers pay for every fragment: what an opaque 3D view covers is not drawn.
TEST_F(ViewTreeWindowTest, OnlyAnOpaqueSceneHidesWhatIsUnderIt) {
    // One scene is used for both frames and just its background colour changes in between. The
    // views stay as they are, so a difference in draw calls comes from the background's alpha.
    auto content = scene::Scene::make();
    content->rootNode()->addChildNode(orthographicCamera());
    auto backdrop = std::make_shared<ui::View>(ui::Rect(0, 0, 96, 64));
    backdrop->setBackgroundColor(kBlue);
    window->addSubview(backdrop);
    auto sceneView = std::make_shared<ui::SceneView>(ui::Rect(0, 0, 96, 64));
    sceneView->setScene(content);
    window->addSubview(sceneView);
    auto badge = std::make_shared<ui::View>(ui::Rect(8, 8, 16, 16));
    badge->setBackgroundColor(kRed);
    window->addSubview(badge);
    views->setSceneResolutionScale(0.5);

    content->background()->color = {0, 1, 0, 1};
    auto opaque = drawWindow();
    // Copied at once, because the next frame replaces the statistics.
    const std::size_t opaqueCalls = views->lastFrameStats().drawCalls;
    content->background()->color = {0, 1, 0, 0.5f};
    auto translucent = drawWindow();
    const std::size_t translucentCalls = views->lastFrameStats().drawCalls;

    EXPECT_TRUE(near(pixel(opaque, 60, 40), kGreen, 4)) << pixel(opaque, 60, 40);
    EXPECT_TRUE(near(pixel(opaque, 16, 16), kRed)) << pixel(opaque, 16, 16);
    Rgba mixed = pixel(translucent, 60, 40);
    EXPECT_GT(mixed.b, 100) << "the backdrop shows through: " << mixed;
    EXPECT_GT(mixed.g, 100) << mixed;
    // The badge lies above the scene and is drawn in both frames. The one extra call in the
    // translucent frame is the blue backdrop, which can be seen there and therefore may not be
    // left out.
    EXPECT_EQ(opaqueCalls + 1, translucentCalls) << "the covered backdrop is skipped";
}

// The scene has a green background but no camera node. Even the background must stay away, so the
// window's black shows and no scene is counted.
TEST_F(ViewTreeWindowTest, SceneViewWithoutCameraDrawsNothing) {
    auto content = scene::Scene::make();
    content->background()->color = {0, 1, 0, 1};
    auto sceneView = std::make_shared<ui::SceneView>(ui::Rect(0, 0, 96, 64));
    sceneView->setScene(content);
    window->addSubview(sceneView);
    auto image = drawWindow();
    EXPECT_TRUE(near(pixel(image, 48, 32), kBlack));
    EXPECT_EQ(views->lastFrameStats().scenes, 0u);
}

TEST_F(ViewTreeWindowTest, LeavesTheDocumentedGlState) {
    // A rounded clip around a scene view drawn at half resolution: stencil, scissor, an
    // offscreen target and the scene renderer all take part.
    views->setSceneResolutionScale(0.5);
    auto content = scene::Scene::make();
    content->background()->color = {0, 1, 0, 1};
    content->rootNode()->addChildNode(orthographicCamera());
    auto container = std::make_shared<ui::View>(ui::Rect(8, 8, 80, 48));
    container->setClipsToBounds(true);
    container->setCornerRadius(8);
    window->addSubview(container);
    auto sceneView = std::make_shared<ui::SceneView>(ui::Rect(0, 0, 80, 48));
    sceneView->setScene(content);
    container->addSubview(sceneView);
    drawWindow();

    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The viewport must be back at the window's full size, not at the smaller one of the scene's
    // half-size target.
    EXPECT_EQ(viewport[2], 96);
    EXPECT_EQ(viewport[3], 64);
    // The starting values differ from the results expected for the state below. A query that fails
    // leaves its variable alone, and the check then fails instead of passing by chance.
    GLint drawBinding = 0, readBinding = 0, program = 1, vertexArray = 1, arrayBuffer = 1;
    GLint texture = 1, blendSource = 0, blendDestination = 1, stencilMask = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawBinding);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readBinding);
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    glGetIntegerv(GL_BLEND_SRC_RGB, &blendSource);
    glGetIntegerv(GL_BLEND_DST_RGB, &blendDestination);
    glGetIntegerv(GL_STENCIL_WRITEMASK, &stencilMask);
    EXPECT_EQ(static_cast<unsigned>(drawBinding), context()->framebuffer());
    EXPECT_EQ(static_cast<unsigned>(readBinding), context()->framebuffer());
    EXPECT_EQ(program, 0);
    EXPECT_EQ(vertexArray, 0);
    EXPECT_EQ(arrayBuffer, 0);
    EXPECT_EQ(texture, 0);
    // GL_ONE and GL_ZERO are OpenGL's initial blend factors, under which a source simply replaces
    // what is there.
    EXPECT_EQ(blendSource, GL_ONE);
    EXPECT_EQ(blendDestination, GL_ZERO);
    // Just the low eight bits are compared, as the full mask may have all its bits set and reads
    // back as a negative number. A mask left at zero would make later stencil clears do nothing.
    EXPECT_EQ(stencilMask & 0xFF, 0xFF);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    // OpenGL keeps an error until it is asked for, so this also reports one raised during the
    // drawing above.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Confirms that the scene was really drawn; otherwise the state could be in order just because
    // nothing had touched it.
    EXPECT_EQ(views->lastFrameStats().scenes, 1u);
}

}  // namespace
}  // namespace render::test
