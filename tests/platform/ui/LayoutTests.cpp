#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Window.h"

namespace ui {
namespace {

using test::WindowTest;

// The keypad rule: centred, bottom on a padding of 5 % of the height, width 90 % of the screen
// (preferred) but at most 1.25 × its height, height 45 % of the screen.
Rect keypadFrame(Size screen) {
    double height = 0.45 * screen.height;
    double paddingTop = screen.height - 0.05 * screen.height;
    return LayoutRect(0.9 * screen.width, height)
        .widthAtMost(1.25 * height)
        .centerX(screen.width / 2)
        .bottom(paddingTop)
        .rect();
}

TEST(Layout, KeypadRuleOnSeveralScreens) {
    struct Case {
        Size screen;
        Rect expected;
    };
    const Case cases[] = {
        // Tall phone: 90 % of the width wins.
        {{390, 844}, Rect(19.5, 422, 351, 379.8)},
        // Wide screen: the aspect limit wins.
        {{1024, 768}, Rect(296, 384, 432, 345.6)},
        // Square screen: the limit wins.
        {{500, 500}, Rect(109.375, 250, 281.25, 225)},
    };
    for (const Case& c : cases) {
        Rect r = keypadFrame(c.screen);
        EXPECT_NEAR(r.minX(), c.expected.minX(), 1e-9) << c.screen.width;
        EXPECT_NEAR(r.minY(), c.expected.minY(), 1e-9) << c.screen.width;
        EXPECT_NEAR(r.width(), c.expected.width(), 1e-9) << c.screen.width;
        EXPECT_NEAR(r.height(), c.expected.height(), 1e-9) << c.screen.width;
        EXPECT_LE(r.width(), 1.25 * r.height() + 1e-9);
    }
}

TEST(Layout, EdgeRulesAndLimits) {
    Rect container(0, 0, 300, 200);
    EXPECT_EQ(pinned(container, {10, 20, 30, 40}), Rect(20, 10, 240, 160));
    EXPECT_EQ(centered(container, {50, 20}, {0, 3}), Rect(125, 93, 50, 20));
    // A line centred while it fits, its right end held at the container's edge once wider.
    auto readoutStack = [&](double width) {
        return LayoutRect(width, 50).centerX(container.midX()).rightAtMost(container.maxX());
    };
    EXPECT_EQ(readoutStack(100).rect(), Rect(100, 0, 100, 50));
    EXPECT_EQ(readoutStack(500).rect(), Rect(-200, 0, 500, 50));
    EXPECT_EQ(LayoutRect(10, 10).heightAtLeast(44).aspect(2).rect(), Rect(0, 0, 88, 44));
    EXPECT_EQ(LayoutRect(10, 10).left(5).leftAtLeast(8).topAtLeast(-3).rect(), Rect(8, 0, 10, 10));
}

class LayoutPass : public WindowTest {};

TEST_F(LayoutPass, RunsTopDownOnlyWhereNeededAndOwnersCanPlaceChildren) {
    std::vector<std::string> order;
    auto parent = addView(Rect(0, 0, 200, 200));
    auto child = addView(Rect(0, 0, 10, 10), parent.get());
    parent->onLayoutSubviews = [&](View& self) {
        order.push_back("parent");
        child->setFrame(pinned(self.bounds(), EdgeInsets::all(10)));
    };
    child->onLayoutSubviews = [&](View&) { order.push_back("child"); };
    window->prepareFrame();
    EXPECT_EQ(order, (std::vector<std::string>{"parent", "child"}));
    EXPECT_EQ(child->frame(), Rect(10, 10, 180, 180));

    order.clear();
    window->prepareFrame();
    EXPECT_TRUE(order.empty());

    // Resizing the parent lays it out again, and its child follows because its size changed.
    parent->setFrame(Rect(0, 0, 100, 100));
    window->prepareFrame();
    EXPECT_EQ(order, (std::vector<std::string>{"parent", "child"}));
    EXPECT_EQ(child->frame(), Rect(10, 10, 80, 80));

    // Moving without resizing needs no layout.
    order.clear();
    parent->setCenter({300, 300});
    window->prepareFrame();
    EXPECT_TRUE(order.empty());
}

// Layout skips subtrees nothing asked for; a request made deep down, during a pass, or inside a
// subtree before it moves under a new parent must still reach the next pass.
TEST_F(LayoutPass, RequestsDeepDownReachTheNextPass) {
    std::vector<std::string> order;
    auto branch = addView(Rect(0, 0, 200, 200));
    auto middle = addView(Rect(0, 0, 100, 100), branch.get());
    auto leaf = addView(Rect(0, 0, 10, 10), middle.get());
    auto other = addView(Rect(0, 0, 50, 50));
    auto detached = std::make_shared<View>(Rect(0, 0, 10, 10));
    auto detachedChild = std::make_shared<View>(Rect(0, 0, 5, 5));
    detached->addSubview(detachedChild);
    for (auto* v : {branch.get(), middle.get(), leaf.get(), other.get(), detachedChild.get()}) {
        v->onLayoutSubviews = [&order, v, &branch, &middle, &leaf](View&) {
            if (v == branch.get()) order.push_back("branch");
            if (v == middle.get()) order.push_back("middle");
            if (v == leaf.get()) order.push_back("leaf");
            if (v != branch.get() && v != middle.get() && v != leaf.get()) order.push_back("x");
        };
    }
    window->prepareFrame();
    order.clear();

    leaf->setNeedsLayout();
    window->prepareFrame();
    EXPECT_EQ(order, (std::vector<std::string>{"leaf"}));

    // Asked again while its ancestor is being laid out: the next pass does it.
    order.clear();
    middle->setNeedsLayout();
    middle->onLayoutSubviews = [&](View&) {
        order.push_back("middle");
        leaf->setNeedsLayout();
        branch->setNeedsLayout();
    };
    window->prepareFrame();
    EXPECT_EQ(order, (std::vector<std::string>{"middle", "leaf"}));
    order.clear();
    middle->onLayoutSubviews = [&](View&) { order.push_back("middle"); };
    window->prepareFrame();
    EXPECT_EQ(order, (std::vector<std::string>{"branch"}));

    // Laid out on its own before it joins the window, then asked again while detached.
    order.clear();
    detached->layoutIfNeeded();
    detachedChild->setNeedsLayout();
    order.clear();
    leaf->addSubview(detached);
    window->prepareFrame();
    EXPECT_EQ(order, (std::vector<std::string>{"leaf", "x"}));
}

TEST_F(LayoutPass, SafeAreaFollowsTheWindowInsetsWhereAViewOverlapsThem) {
    window->setSafeAreaInsets({47, 0, 34, 0});
    auto full = addView(window->bounds());
    auto middle = addView(Rect(0, 100, 390, 100));
    auto bottom = addView(Rect(0, 800, 390, 44), full.get());
    EXPECT_EQ(full->safeAreaInsets(), (EdgeInsets{47, 0, 34, 0}));
    EXPECT_EQ(middle->safeAreaInsets(), (EdgeInsets{}));
    EXPECT_EQ(bottom->safeAreaInsets(), (EdgeInsets{0, 0, 34, 0}));
    full->setAdditionalSafeAreaInsets({44, 0, 0, 0});
    EXPECT_EQ(full->safeAreaInsets().top, 91);
    EXPECT_EQ(full->safeAreaRect(), Rect(0, 91, 390, 844 - 91 - 34));
}

class WindowWatcher : public View {
public:
    std::vector<std::string>* log = nullptr;
    void willMoveToWindow(Window* w) override { log->push_back(w ? "will:in" : "will:out"); }
    void didMoveToWindow() override { log->push_back(window() ? "did:in" : "did:out"); }
};

TEST_F(LayoutPass, MovingToAndFromTheWindowReachesTheWholeSubtree) {
    std::vector<std::string> log;
    auto holder = std::make_shared<View>();
    auto watcher = std::make_shared<WindowWatcher>();
    watcher->log = &log;
    holder->addSubview(watcher);
    EXPECT_TRUE(log.empty());  // not in a window yet
    window->addSubview(holder);
    EXPECT_EQ(log, (std::vector<std::string>{"will:in", "did:in"}));
    // Moving between parents of the same window is no window change.
    auto other = addView(Rect(0, 0, 10, 10));
    other->addSubview(watcher);
    EXPECT_EQ(log.size(), 2u);
    holder->addSubview(watcher);
    holder->removeFromSuperview();
    EXPECT_EQ(log, (std::vector<std::string>{"will:in", "did:in", "will:out", "did:out"}));
}

TEST_F(LayoutPass, SubviewOrderOperations) {
    auto a = addView(Rect(0, 0, 1, 1));
    auto b = addView(Rect(0, 0, 1, 1));
    auto c = std::make_shared<View>();
    window->insertSubviewBelow(c, a.get());
    ASSERT_EQ(window->subviews().size(), 3u);
    EXPECT_EQ(window->subviews()[0], c);
    window->bringSubviewToFront(c.get());
    EXPECT_EQ(window->subviews()[2], c);
    window->sendSubviewToBack(b.get());
    EXPECT_EQ(window->subviews()[0], b);
    c->tag = 7;
    EXPECT_EQ(window->viewWithTag(7), c.get());
    // A view cannot contain its ancestor.
    c->addSubview(window);
    EXPECT_EQ(window->superview(), nullptr);
}

}  // namespace
}  // namespace ui
