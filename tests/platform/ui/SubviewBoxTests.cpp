// Long lists of subviews inside a clipping view: drawing and accessibility skip the ones wholly
// outside the clip by their kept boxes, and show exactly what a visit of every view shows, also
// after views move, hide, animate, come and go.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Accessibility.h"
#include "platform/ui/DisplayContext.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace ui {
namespace {

constexpr int kItems = 150;
constexpr double kItemWidth = 10;

// A clipping strip 100 x 20 points holding a row of items 10 points wide that starts far to the
// left, as a long readout line does; only the last ten lie inside. Each item is a plain view
// holding one coloured, labelled leaf.
class LongListTest : public test::WindowTest {
protected:
    void SetUp() override {
        strip = addView({50, 100, 100, 20});
        strip->setClipsToBounds(true);
        for (int i = 0; i < kItems; ++i)
            addItem(i, Rect(100 - (kItems - i) * kItemWidth, 0, kItemWidth, 20));
    }

    void addItem(int id, const Rect& frame) {
        auto item = addView(frame, strip.get());
        auto leaf = addView({0, 0, frame.width(), frame.height()}, item.get());
        leaf->setBackgroundColor(Color::rgb255(id + 1, 0, 0));
        leaf->accessibilityLabel = std::to_string(id);
        items.push_back(item);
        leaves.push_back(leaf);
    }

    // The leaves the display list fills, by id, in painter's order.
    std::vector<int> drawn() {
        window->prepareFrame();
        std::vector<int> ids;
        for (const auto& command : buildDisplayList(*window, window->scale()).commands) {
            if (const auto* fill = std::get_if<FillRectCommand>(&command)) {
                if (fill->color.r > 0) ids.push_back(std::lround(fill->color.r * 255) - 1);
            }
        }
        return ids;
    }

    // The leaves whose on-screen rectangle (presentation values) meets the strip, in order.
    std::vector<int> visible() {
        std::vector<int> ids;
        Rect shown = frameOnScreen(*strip);
        for (std::size_t i = 0; i < leaves.size(); ++i) {
            const View& leaf = *leaves[i];
            if (leaf.superview() == nullptr || leaf.superview()->superview() != strip.get()) {
                continue;
            }
            if (leaf.isHidden() || leaf.superview()->isHidden()) continue;
            if (!frameOnScreen(leaf).intersection(shown).isEmpty()) ids.push_back(idOf(leaf));
        }
        std::vector<int> ordered;
        for (const auto& item : strip->subviews()) {
            int id = idOf(*item->subviews().front());
            if (std::find(ids.begin(), ids.end(), id) != ids.end()) ordered.push_back(id);
        }
        return ordered;
    }

    // The leaves accessibility should list, front to back: shown, partly inside the strip, and
    // reached by a touch at the centre of that part.
    std::vector<std::string> reachableLabels() {
        std::vector<std::string> out;
        Rect shown = strip->convert(strip->bounds(), nullptr);
        const auto& all = strip->subviews();
        for (auto it = all.rbegin(); it != all.rend(); ++it) {
            const View& leaf = *(*it)->subviews().front();
            if (leaf.isHidden() || (*it)->isHidden()) continue;
            Rect part = leaf.convert(leaf.bounds(), nullptr).intersection(shown);
            if (part.isEmpty()) continue;
            View* hit = window->hitTest(part.center());
            if (hit && (hit == &leaf || hit->isDescendantOf(&leaf))) {
                out.push_back(leaf.accessibilityLabel);
            }
        }
        return out;
    }

    static int idOf(const View& leaf) { return std::stoi(leaf.accessibilityLabel); }

    static Rect frameOnScreen(const View& view) {
        Rect r = view.presentation().bounds;
        for (const View* v = &view; v->superview(); v = v->superview()) {
            ViewPresentation p = v->presentation();
            Point c = p.bounds.center();
            r = AffineTransform::translation(-c.x, -c.y)
                    .concatenating(p.transform)
                    .concatenating(AffineTransform::translation(p.center.x, p.center.y))
                    .apply(r);
        }
        return r;
    }

    std::shared_ptr<View> strip;
    std::vector<std::shared_ptr<View>> items;
    std::vector<std::shared_ptr<View>> leaves;
};

TEST_F(LongListTest, OnlyTheItemsInsideTheClipAreDrawnAndListed) {
    ASSERT_GE(strip->subviews().size(), View::kMinimumSubviewsForBoxes);
    ASSERT_GT(strip->subviews().size(), 2 * View::kSubviewsPerRun);
    std::vector<int> last{140, 141, 142, 143, 144, 145, 146, 147, 148, 149};
    EXPECT_EQ(drawn(), last);
    EXPECT_EQ(visible(), last);
    EXPECT_EQ(accessibilityLabels(), reachableLabels());
    // Item 139 ends exactly on the clip's left edge: touching is not showing.
    EXPECT_EQ(frameOnScreen(*items[139]).maxX(), frameOnScreen(*strip).minX());
}

TEST_F(LongListTest, ChangesReachTheKeptBoxes) {
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    std::vector<Step> steps{
        {"an item moved into the clip",
         [&] {
             items[10]->setFrame({30, 0, 10, 20});
         }},
        {"a leaf moved far outside its item, into the clip",
         [&] {
             leaves[20]->setFrame({1230, 0, 10, 20});
         }},
        {"an item hidden", [&] { items[145]->setHidden(true); }},
        {"another item moved while it is hidden",
         [&] {
             items[11]->setFrame({-700, 0, 10, 20});
         }},
        {"the item shown again", [&] { items[145]->setHidden(false); }},
        {"a leaf hidden and moved far outside its item, into the clip",
         [&] {
             leaves[30]->setHidden(true);
             leaves[30]->setFrame({1140, 0, 10, 20});
         }},
        {"the leaf shown again", [&] { leaves[30]->setHidden(false); }},
        {"an item brought to the front", [&] { strip->bringSubviewToFront(items[10].get()); }},
        {"an item sent to the back", [&] { strip->sendSubviewToBack(items[148].get()); }},
        {"an item removed", [&] { items[142]->removeFromSuperview(); }},
        {"an item added inside", [&] { addItem(kItems, Rect(95, 0, 10, 20)); }},
        {"an item moved out",
         [&] {
             items[149]->setFrame({-900, 0, 10, 20});
         }},
        {"an item inserted below the others",
         [&] {
             addItem(kItems + 1, Rect(5, 0, 10, 20));
             strip->sendSubviewToBack(items.back().get());
         }},
        {"the strip's content shifted (bounds origin)",
         [&] {
             strip->setBounds({-40, 0, 100, 20});
         }},
        {"an item scaled into the clip",
         [&] { items[135]->setTransform(AffineTransform::scale(20, 1)); }},
        {"the strip scaled", [&] { strip->setTransform(AffineTransform::scale(0.5, 1)); }},
        {"the strip turned (no boxes used)",
         [&] { strip->setTransform(AffineTransform::rotation(0.3)); }},
        {"the strip straight again", [&] { strip->setTransform({}); }},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(drawn(), visible()) << step.what;
        EXPECT_EQ(accessibilityLabels(), reachableLabels()) << step.what;
    }
}

TEST_F(LongListTest, AnimatedItemsAreDrawnWhereTheyAreShown) {
    // Animated from inside the clip to far outside: drawn while it passes through.
    items[0]->setFrame({40, 0, 10, 20});
    EXPECT_EQ(drawn(), visible());
    View::animate(1.0, [&] { items[0]->setCenter({-2000, 10}); });
    loop().advance(0.05);
    std::vector<int> midway = visible();
    ASSERT_NE(std::find(midway.begin(), midway.end(), 0), midway.end());
    EXPECT_EQ(drawn(), midway);
    loop().advance(1.0);
    std::vector<int> after = visible();
    EXPECT_EQ(std::find(after.begin(), after.end(), 0), after.end());
    EXPECT_EQ(drawn(), after);

    // And in the other direction, a leaf animated into view.
    View::animate(1.0, [&] { leaves[5]->setCenter({1405, 10}); });
    for (int i = 0; i < 4; ++i) {
        loop().advance(0.3);
        EXPECT_EQ(drawn(), visible()) << "frame " << i;
    }
    std::vector<int> end = visible();
    EXPECT_NE(std::find(end.begin(), end.end(), 5), end.end());
}

}  // namespace
}  // namespace ui
