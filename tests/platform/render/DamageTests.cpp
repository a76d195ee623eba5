// Telling frames apart: which pixels of a frame can differ from the last one, from the display
// lists (commands gone, new, changed or moved), from two descriptions of a scene's frame (items,
// shadows, what the whole picture depends on), and the few boxes the changes are drawn in.

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "platform/render/DamageRegion.h"
#include "platform/render/DisplayListDamage.h"
#include "platform/render/SceneDamage.h"
#include "platform/ui/Image.h"

namespace render::test {
namespace {

const ui::Color kRed = ui::Color::rgba(1, 0, 0, 1);
const ui::Color kBlue = ui::Color::rgba(0, 0, 1, 1);

// A frame of 200 x 100 points. At the default scale of 1 points and pixels coincide, so the cases
// can give pixels straight from the commands' coordinates.
ui::DisplayList list(std::vector<ui::DisplayCommand> commands, double scale = 1) {
    ui::DisplayList l;
    l.size = {200, 100};
    l.scale = scale;
    l.commands = std::move(commands);
    return l;
}

// A fixed 20 x 10 box: fill(100, 50) covers pixels 100 to 119 across and 50 to 59 down.
ui::FillRectCommand fill(double x, double y, ui::Color color = kRed) {
    return ui::FillRectCommand{{}, {x, y, 20, 10}, 0, color};
}

// The answer for a frame drawn whole.
std::vector<PixelBox> all(int width, int height) {
    return {PixelBox{0, 0, width, height}};
}

// The far edges are outside a box: {0, 0, 10, 10} holds pixel 9 but not pixel 10.
bool covers(const std::vector<PixelBox>& boxes, int x, int y) {
    for (const PixelBox& b : boxes) {
        if (x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1) return true;
    }
    return false;
}

// Two frames' lists and the pixels that tell a right answer from a wrong one. The cases name
// pixels, not exact boxes, so the merging may change without breaking them.
struct ListCase {
    const char* name;
    ui::DisplayList before;
    ui::DisplayList after;
    // Pixels that must be redrawn, and pixels that must not be (none: all of the frame).
    std::vector<std::pair<int, int>> redrawn;
    std::vector<std::pair<int, int>> kept;
    // When set, the answer must be the full frame and both pixel lists are ignored.
    bool whole = false;
};

// googletest finds this by argument lookup and prints the case's name in its messages; otherwise
// it would print the struct's raw bytes.
void PrintTo(const ListCase& c, std::ostream* out) {
    *out << c.name;
}

class ListDamageTest : public ::testing::TestWithParam<ListCase> {};

TEST_P(ListDamageTest, RedrawsWhatChangedAndNothingFarFromIt) {
    const ListCase& c = GetParam();
    // The object remembers the last list it was given, so both updates have to go through the same
    // one: the first sets what the second is compared with.
    DisplayListDamage damage;
    DamageRegion first;
    damage.update(c.before, 200, 100, first);
    EXPECT_EQ(first.merged({0, 0, 200, 100}, 4), all(200, 100)) << "a first frame is drawn whole";
    // A second region is needed because the first already holds the full frame and would hide what
    // the second update adds.
    DamageRegion region;
    damage.update(c.after, 200, 100, region);
    const auto boxes = region.merged({0, 0, 200, 100}, 4);
    if (c.whole) {
        EXPECT_EQ(boxes, all(200, 100));
        return;
    }
    for (auto [x, y] : c.redrawn)
        EXPECT_TRUE(covers(boxes, x, y)) << x << "," << y;
    for (auto [x, y] : c.kept)
        EXPECT_FALSE(covers(boxes, x, y)) << x << "," << y;
}

const auto kPicture = ui::Image::fromPixels(1, 1, {255, 255, 255, 255}, 1);
// The same single pixel in a separate image object. The "another picture" case expects a redraw,
// so equal size and content must not make two images count as the same.
const auto kOtherPicture = ui::Image::fromPixels(1, 1, {255, 255, 255, 255}, 1);

ui::ImageCommand picture(std::shared_ptr<const ui::Image> image) {
    return ui::ImageCommand{{}, std::move(image), {150, 60, 20, 20}, {0, 0, 1, 1}, std::nullopt, 1};
}

// Each case gives its name, the list before, the list after, the pixels to redraw and those to
// keep. The pixels are picked to catch half answers. With the clip gone, (28, 18) lies in the fill
// but outside the old 15 x 15 clip, so it shows for the first time. With the clip moved from 0 to
// 5, (2, 2) is only in the old place and (53, 40) only in the new one.
INSTANTIATE_TEST_SUITE_P(
    Lists, ListDamageTest,
    ::testing::Values(
        ListCase{"same",
                 list({fill(10, 10), fill(100, 50)}),
                 list({fill(10, 10), fill(100, 50)}),
                 {},
                 {{15, 15}, {105, 55}, {180, 90}}},
        ListCase{"recoloured",
                 list({fill(10, 10), fill(100, 50)}),
                 list({fill(10, 10), fill(100, 50, kBlue)}),
                 {{100, 50}, {119, 59}},
                 {{15, 15}, {180, 10}}},
        ListCase{"moved: where it was and where it is",
                 list({fill(10, 10), fill(100, 50)}),
                 list({fill(10, 10), fill(160, 80)}),
                 {{105, 55}, {175, 85}},
                 {{15, 15}}},
        ListCase{"gone",
                 list({fill(10, 10), fill(100, 50)}),
                 list({fill(10, 10)}),
                 {{105, 55}},
                 {{15, 15}, {180, 10}}},
        ListCase{"new",
                 list({fill(10, 10)}),
                 list({fill(10, 10), fill(100, 50)}),
                 {{105, 55}},
                 {{15, 15}}},
        ListCase{"brought to the front: its box",
                 list({fill(10, 10), fill(15, 12, kBlue), fill(150, 80)}),
                 list({fill(15, 12, kBlue), fill(10, 10), fill(150, 80)}),
                 {{16, 14}},
                 {{155, 85}}},
        ListCase{"another picture",
                 list({picture(kPicture)}),
                 list({picture(kOtherPicture)}),
                 {{160, 70}},
                 {{15, 15}}},
        ListCase{"a command moved into a clip: its box",
                 list({ui::PushClipCommand{{}, {0, 0, 50, 50}, 0},
                       ui::PopClipCommand{}, fill(10, 10), fill(150, 80)}),
                 list({ui::PushClipCommand{{}, {0, 0, 50, 50}, 0}, fill(10, 10),
                       ui::PopClipCommand{}, fill(150, 80)}),
                 {{15, 15}},
                 {{155, 85}}},
        ListCase{"a clip gone: what it held, wherever it reaches",
                 list({ui::PushClipCommand{{}, {0, 0, 15, 15}, 0}, fill(10, 10),
                       ui::PopClipCommand{}, fill(150, 80)}),
                 list({fill(10, 10), fill(150, 80)}),
                 {{12, 12}, {28, 18}},
                 {{155, 85}}},
        ListCase{
            "a clip that moved: both of its places",
            list({ui::PushClipCommand{{}, {0, 0, 50, 50}, 0}, fill(10, 10), ui::PopClipCommand{}}),
            list({ui::PushClipCommand{{}, {5, 0, 50, 50}, 0}, fill(10, 10), ui::PopClipCommand{}}),
            {{2, 2}, {53, 40}},
            {{150, 80}}},
        ListCase{"another scale", list({fill(10, 10)}), list({fill(10, 10)}, 2), {}, {}, true}),
    [](const auto& info) {
        // googletest allows only letters, digits and underscores in these names, so "another
        // scale" becomes "another_scale". Names must still differ after the replacement.
        std::string name;
        for (char ch : std::string(info.param.name))
            name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

TEST(ListDamage, ForgettingDrawsTheNextFrameWhole) {
    DisplayListDamage damage;
    DamageRegion ignored, region;
    damage.update(list({fill(10, 10)}), 200, 100, ignored);
    // Both lists are equal and would otherwise leave nothing to redraw, so the full frame can only
    // come from this call.
    damage.forget();
    damage.update(list({fill(10, 10)}), 200, 100, region);
    EXPECT_EQ(region.merged({0, 0, 200, 100}, 4), all(200, 100));
}

TEST(ListDamage, AnotherFrameSizeIsAllNew) {
    DisplayListDamage damage;
    DamageRegion ignored, region;
    damage.update(list({fill(10, 10)}), 200, 100, ignored);
    // Equal commands again; only the height grows from 100 to 120, and that alone makes the full
    // new frame count as changed.
    damage.update(list({fill(10, 10)}), 200, 120, region);
    EXPECT_EQ(region.merged({0, 0, 200, 120}, 4), all(200, 120));
}

TEST(DamageRegionTest, MergesWhatIsCloseKeepsWhatIsFarAndStaysInTheFrame) {
    const PixelBox frame{0, 0, 1000, 1000};
    DamageRegion region;
    region.add({0, 0, 10, 10});
    region.add({5, 5, 20, 20});        // overlaps the first
    region.add({500, 500, 510, 510});  // far from everything
    // Reaches 200 pixels past the frame on both axes and has to be cut back to it, which the loop
    // over the boxes checks.
    region.add({990, 990, 1200, 1200});
    auto boxes = region.merged(frame, 4);
    // Four boxes went in, and only the two overlapping ones may be joined.
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_TRUE(covers(boxes, 1, 1));
    EXPECT_TRUE(covers(boxes, 19, 19));
    EXPECT_TRUE(covers(boxes, 505, 505));
    EXPECT_TRUE(covers(boxes, 999, 999));
    // This pixel and the next lie in the gaps, so joining far boxes into one large one would fail
    // here.
    EXPECT_FALSE(covers(boxes, 300, 300));
    EXPECT_FALSE(covers(boxes, 800, 800));
    for (const PixelBox& b : boxes)
        EXPECT_TRUE(frame.contains(b));

    // At most as many as asked for, still covering everything.
    DamageRegion corners;
    for (auto [x, y] : {std::pair{0, 0}, {990, 0}, {0, 990}, {990, 990}, {495, 495}})
        corners.add({x, y, x + 10, y + 10});
    // Five boxes far apart into at most two: joining now has to take in unchanged pixels, and the
    // limit matters more than a tight fit. No added box may be lost on the way.
    auto few = corners.merged(frame, 2);
    EXPECT_LE(few.size(), 2u);
    for (auto [x, y] : {std::pair{5, 5}, {995, 5}, {5, 995}, {995, 995}, {500, 500}})
        EXPECT_TRUE(covers(few, x, y)) << x << "," << y;

    // Nothing added gives no boxes at all, not one empty box.
    EXPECT_TRUE(DamageRegion().merged(frame, 4).empty());
}

// A frame whose byte strings stand for what the picture depends on: whole for everything in view,
// shadow for the shadow map. The tests change one byte to make either differ. Shadows fall only in
// the top 30 rows here.
SceneFrame sceneFrame(std::vector<SceneFrame::Item> items) {
    SceneFrame f;
    f.viewport = {0, 0, 100, 100};
    f.whole = {std::byte{1}};
    f.items = std::move(items);
    f.shadow = {std::byte{7}};
    f.shadowArea = PixelRect{0, 0, 100, 30};
    return f;
}

// The fingerprint stands for everything that decides how the item looks, so a new number means a
// changed item. The box is x, y, width and height, unlike PixelBox with its two corners. The last
// flag, changesEveryFrame, starts out false.
SceneFrame::Item item(std::uint64_t fingerprint, PixelRect box, bool castsShadow = false) {
    return {fingerprint, box, castsShadow, false};
}

TEST(SceneDamage, OnlyWhatChangedAndWhereItsShadowFalls) {
    const auto floor = item(1, {0, 0, 100, 40});
    const auto still = item(2, {10, 50, 10, 10}, true);
    const SceneFrame before = sceneFrame({floor, still, item(3, {60, 50, 10, 10}, true)});

    EXPECT_FALSE(changedArea(before, before)) << "the same frame";

    // A box that moved: where it was, where it is, and where shadows fall.
    SceneFrame moved = sceneFrame({floor, still, item(4, {70, 60, 10, 10}, true)});
    auto area = changedArea(before, moved);
    ASSERT_TRUE(area);
    // The old box spans rows 50 to 60, the new one 60 to 70 and the shadows 0 to 30 at full width;
    // the rectangle around all three is 100 wide and 70 high.
    EXPECT_EQ(*area, (PixelRect{0, 0, 100, 70}));

    // Something that casts no shadow changes only its own box.
    SceneFrame recoloured = before;
    // The same box under a new fingerprint and without a shadow, so the shadow area must stay out
    // of the answer.
    recoloured.items[0] = item(5, floor.box);
    EXPECT_EQ(changedArea(before, recoloured), floor.box);

    // Items that read the time differ every frame.
    SceneFrame ticking = before;
    ticking.items[1].changesEveryFrame = true;
    // A frame compared with itself still changes here. The item ends at row 50 + 10 = 60, and
    // since it casts a shadow, the full-width area at the top is added.
    EXPECT_EQ(changedArea(ticking, ticking), (PixelRect{0, 0, 100, 60}));

    // The same items drawn in another order (blending, equal depths): all of it.
    SceneFrame swapped = sceneFrame({floor, item(3, {60, 50, 10, 10}, true), still});
    EXPECT_EQ(changedArea(before, swapped), before.viewport);

    // Another shadow map: wherever shadows fall.
    SceneFrame relit = before;
    relit.shadow = {std::byte{8}};
    EXPECT_EQ(changedArea(before, relit), (PixelRect{0, 0, 100, 30}));

    // Camera, lights, background: the whole picture; and another viewport.
    SceneFrame moveCamera = before;
    moveCamera.whole = {std::byte{2}};
    EXPECT_EQ(changedArea(before, moveCamera), before.viewport);
    SceneFrame wider = before;
    wider.viewport = {0, 0, 120, 100};
    // The answer is the new frame's viewport, not the old one, so the added 20 columns are drawn
    // too.
    EXPECT_EQ(changedArea(before, wider), wider.viewport);
}

}  // namespace
}  // namespace render::test
