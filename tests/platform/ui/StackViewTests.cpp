/*
 * Checks how a stack view measures and places its arranged views. Views with fixed intrinsic sizes
 * go into a stack, the stack gets a frame, and after layoutIfNeeded their frames are compared with
 * worked values. Further tests follow a size change upwards, from a label through the stack to the
 * owner that sizes it, and count measurements to show when a stack that keeps them asks a view
 * again. Frames are only worth reading after a layout pass, so the tests run one following a
 * change.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/ui/Label.h"
#include "platform/ui/StackView.h"

namespace ui {
namespace {

std::shared_ptr<View> sized(double w, double h) {
    auto v = std::make_shared<View>();
    v->setIntrinsicContentSize({w, h});
    return v;
}

// One case of the table below. The vectors intrinsic and expected run in parallel: entry i of one
// belongs to entry i of the other, so they must have the same length. Expected frames are in the
// coordinates of a 200 by 50 stack.
struct Arrangement {
    std::string name;
    Axis axis;
    StackAlignment alignment;
    StackDistribution distribution;
    double spacing;
    std::vector<Size> intrinsic;  // kNoIntrinsicMetric for none
    std::vector<Rect> expected;
};

TEST(StackView, LaysOutByAxisAlignmentAndDistribution) {
    constexpr double none = View::kNoIntrinsicMetric;
    // The numbers follow from the 200 by 50 stack. Fill gives the last view 200 - 20 - 10 = 170,
    // or shrinks it to 200 - 150 = 50 when both do not fit. Fill equally shares (200 - 2 * 10) / 3
    // = 60. Equal spacing divides the unused 140 into two gaps of 70, so the second view starts at
    // 90. Across the axis, a view 60 high is cut to 50, and one without a width takes the full 200
    // even under trailing alignment.
    const Arrangement cases[] = {
        {"fill: the last view takes the rest",
         Axis::horizontal,
         StackAlignment::fill,
         StackDistribution::fill,
         10,
         {{20, 10}, {30, 10}},
         {Rect(0, 0, 20, 50), Rect(30, 0, 170, 50)}},
        {"fill: a view without a width takes the rest",
         Axis::horizontal,
         StackAlignment::fill,
         StackDistribution::fill,
         0,
         {{20, 10}, {none, 10}, {30, 10}},
         {Rect(0, 0, 20, 50), Rect(20, 0, 150, 50), Rect(170, 0, 30, 50)}},
        {"fill: too little room shrinks from the end",
         Axis::horizontal,
         StackAlignment::fill,
         StackDistribution::fill,
         0,
         {{150, 10}, {100, 10}},
         {Rect(0, 0, 150, 50), Rect(150, 0, 50, 50)}},
        {"fill equally",
         Axis::horizontal,
         StackAlignment::fill,
         StackDistribution::fillEqually,
         10,
         {{20, 10}, {30, 10}, {5, 5}},
         {Rect(0, 0, 60, 50), Rect(70, 0, 60, 50), Rect(140, 0, 60, 50)}},
        {"equal spacing",
         Axis::horizontal,
         StackAlignment::fill,
         StackDistribution::equalSpacing,
         0,
         {{20, 10}, {20, 10}, {20, 10}},
         {Rect(0, 0, 20, 50), Rect(90, 0, 20, 50), Rect(180, 0, 20, 50)}},
        {"centre alignment",
         Axis::horizontal,
         StackAlignment::center,
         StackDistribution::fill,
         0,
         {{100, 10}, {100, 60}},
         {Rect(0, 20, 100, 10), Rect(100, 0, 100, 50)}},
        {"leading and trailing alignment",
         Axis::vertical,
         StackAlignment::trailing,
         StackDistribution::fillEqually,
         0,
         {{50, 10}, {none, 10}},
         {Rect(150, 0, 50, 25), Rect(0, 25, 200, 25)}},
        {"vertical leading",
         Axis::vertical,
         StackAlignment::leading,
         StackDistribution::fill,
         5,
         {{50, 10}, {80, 10}},
         {Rect(0, 0, 50, 10), Rect(0, 15, 80, 35)}},
    };
    for (const Arrangement& c : cases) {
        // A new stack for every case keeps settings and views from carrying over.
        auto stack = std::make_shared<StackView>();
        stack->setAxis(c.axis);
        stack->setAlignment(c.alignment);
        stack->setDistribution(c.distribution);
        stack->setSpacing(c.spacing);
        stack->setFrame(Rect(0, 0, 200, 50));
        std::vector<std::shared_ptr<View>> views;
        for (Size s : c.intrinsic) {
            views.push_back(sized(s.width, s.height));
            stack->addArrangedSubview(views.back());
        }
        stack->layoutIfNeeded();
        for (std::size_t i = 0; i < views.size(); ++i) {
            EXPECT_EQ(views[i]->frame(), c.expected[i]) << c.name << " #" << i;
        }
    }
}

TEST(StackView, HiddenViewsAndCustomSpacing) {
    auto a = sized(10, 10), b = sized(20, 10), c = sized(30, 10);
    auto stack = std::make_shared<StackView>(std::vector<std::shared_ptr<View>>{a, b, c});
    stack->setSpacing(5);
    // The custom gap replaces the general spacing after a only; b is still followed by 5.
    stack->setCustomSpacing(12, a.get());
    EXPECT_EQ(stack->intrinsicContentSize(), (Size{10 + 12 + 20 + 5 + 30, 10}));
    b->setHidden(true);
    // Hiding b removes its width and the gap of 5 after it, while the 12 belonging to a stays and
    // now leads to c.
    EXPECT_EQ(stack->intrinsicContentSize(), (Size{10 + 12 + 30, 10}));
    // 52 is exactly the measured width, so no view has to stretch or shrink and c starts at 10 +
    // 12 = 22.
    stack->setFrame(Rect(0, 0, 52, 10));
    stack->layoutIfNeeded();
    EXPECT_EQ(c->frame(), Rect(22, 0, 30, 10));

    // Removing a view from its superview takes it out of the arrangement.
    c->removeFromSuperview();
    // The hidden b still counts as arranged, so a and b remain.
    EXPECT_EQ(stack->arrangedSubviews().size(), 2u);
    // Inserting puts it in front of the given position.
    stack->insertArrangedSubview(c, 0);
    EXPECT_EQ(stack->arrangedSubviews().front(), c);
    EXPECT_EQ(c->superview(), stack.get());
}

TEST(StackView, GrowsWithItsLabelsAndTellsItsOwner) {
    auto owner = std::make_shared<View>(Rect(0, 0, 300, 50));
    auto label = std::make_shared<Label>("1");
    auto stack = std::make_shared<StackView>(std::vector<std::shared_ptr<View>>{label});
    owner->addSubview(stack);
    int ownerLayouts = 0;
    // The owner sizes the stack from its intrinsic width, so a longer label can only widen the
    // stack if the owner is laid out again.
    owner->onLayoutSubviews = [&](View& self) {
        ++ownerLayouts;
        Size s = stack->intrinsicContentSize();
        stack->setFrame(Rect::centeredAt(self.bounds().center(), {s.width, 50}));
    };
    owner->layoutIfNeeded();
    double narrow = stack->frame().width();
    label->setText("1,234,567");
    // The new text has to mark the owner, two levels up, without anyone calling setNeedsLayout on
    // it.
    EXPECT_TRUE(owner->needsLayout());
    owner->layoutIfNeeded();
    // One layout for each layoutIfNeeded call: setting the stack's frame inside the callback does
    // not cause another.
    EXPECT_EQ(ownerLayouts, 2);
    EXPECT_GT(stack->frame().width(), narrow);
    EXPECT_EQ(label->frame().width(), stack->frame().width());
}

// A view of a given width that counts how often it is measured.
class Measured : public View {
public:
    explicit Measured(double width) : width_(width) {}
    Size intrinsicContentSize() const override {
        ++measured;
        return {width_, 10};
    }
    // The report is essential: a stack that keeps measurements goes on using the old width until
    // it hears of a change.
    void setWidth(double width) {
        width_ = width;
        invalidateIntrinsicContentSize();
    }
    // Mutable because the const intrinsicContentSize has to count its calls.
    mutable int measured = 0;

private:
    double width_;
};

// A long line keeping its measurements: each view is asked once, and again only after it
// reported a change; hiding, inserting and removing keep each view with its own size.
TEST(StackView, KeptMeasurementsFollowReportedChanges) {
    auto stack = std::make_shared<StackView>();
    stack->setKeepsMeasurements(true);
    std::vector<std::shared_ptr<Measured>> views;
    for (int i = 0; i < 100; ++i) {
        views.push_back(std::make_shared<Measured>(10));
        stack->addArrangedSubview(views.back());
    }
    // Does an owner's part: measure, set the frame to that width, lay out. Measuring and laying
    // out both need the views' sizes, so a count of 1 also shows that they share one measurement.
    auto layout = [&] {
        Size s = stack->intrinsicContentSize();
        stack->setFrame(Rect(0, 0, s.width, 10));
        stack->layoutIfNeeded();
    };
    layout();
    // The second pass has to manage entirely with the kept sizes.
    layout();
    EXPECT_EQ(stack->frame().width(), 1000);
    for (const auto& v : views)
        ASSERT_EQ(v->measured, 1);

    // The newest view grows: only it is asked again.
    views.back()->setWidth(30);
    layout();
    // 99 views of 10 stand before it, so it starts at 990 and the line is now 1020 long.
    EXPECT_EQ(views.back()->frame(), Rect(990, 0, 30, 10));
    EXPECT_EQ(views.back()->measured, 2);
    EXPECT_EQ(views.front()->measured, 1);

    // One far back reports: the line is measured again, and right.
    views[3]->setWidth(20);
    layout();
    // Three views of 10 precede it. Its extra 10 moves everything behind it, so views[4] starts at
    // 50 and the total becomes 1030.
    EXPECT_EQ(views[3]->frame(), Rect(30, 0, 20, 10));
    EXPECT_EQ(views[4]->frame().minX(), 50);
    EXPECT_EQ(stack->frame().width(), 1030);

    views[5]->setHidden(true);
    layout();
    // With views[5] hidden, views[6] moves from 70 to 60; showing it again below restores the 70.
    EXPECT_EQ(views[6]->frame().minX(), 60);
    EXPECT_EQ(stack->frame().width(), 1020);
    views[5]->setHidden(false);
    layout();
    EXPECT_EQ(views[6]->frame().minX(), 70);

    auto wide = std::make_shared<Measured>(40);
    stack->insertArrangedSubview(wide, 2);
    views[1]->removeFromSuperview();
    // views[0] is already arranged, so this moves it. The position counts after it has been taken
    // out: from 0, wide, 2, 3 it leaves wide, 2, 3, and index 3 is then right behind views[3].
    stack->insertArrangedSubview(views[0], 3);  // wide, 2, 3, then 0
    layout();
    EXPECT_EQ(wide->frame(), Rect(0, 0, 40, 10));
    EXPECT_EQ(views[2]->frame(), Rect(40, 0, 10, 10));
    EXPECT_EQ(views[3]->frame(), Rect(50, 0, 20, 10));
    EXPECT_EQ(views[0]->frame(), Rect(70, 0, 10, 10));
    EXPECT_EQ(views.back()->frame().maxX(), stack->frame().width());
    // 1030 plus 40 for wide, less 10 for the removed views[1]; moving views[0] changes nothing.
    EXPECT_EQ(stack->frame().width(), 1060);

    // Without keeping (the default), a stack asks every view on every pass.
    stack->setKeepsMeasurements(false);
    int before = views[50]->measured;
    layout();
    layout();
    // At least one question per pass is required; the exact number is left open, since one pass
    // may ask for a size more than once.
    EXPECT_GE(views[50]->measured, before + 2);
}

}  // namespace
}  // namespace ui
