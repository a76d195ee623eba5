/*
 * Checks transforms and rectangles by themselves, then how a view's frame, centre, bounds and
 * transform fit together and how points convert between views. The view tests need no window: a
 * parent chain is enough. The conversion test changes the same parent step by step, so each step
 * first undoes the setting that would disturb its numbers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/ui/Geometry.h"
#include "platform/ui/View.h"

namespace ui {
namespace {

// Rotations and inverses leave small rounding errors, so points are compared within 1e-9.
void expectNear(Point actual, Point expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
}

TEST(Geometry, TransformsComposeInOrderAndInvert) {
    auto scaleThenMove =
        AffineTransform::scale(2, 3).concatenating(AffineTransform::translation(10, 20));
    // (1, 1) is scaled to (2, 3) and then moved to (12, 23); the other order would give (22, 63).
    expectNear(scaleThenMove.apply(Point{1, 1}), {12, 23});
    // scaledBy applies the scale first, as the platform's helpers do.
    auto moveScaled = AffineTransform::translation(10, 20).scaledBy(2, 3);
    expectNear(moveScaled.apply(Point{1, 1}), {12, 23});
    auto rotation = AffineTransform::rotation(std::numbers::pi / 2);
    expectNear(rotation.apply(Point{1, 0}), {0, 1});
    auto inverse = scaleThenMove.inverted();
    ASSERT_TRUE(inverse);
    expectNear(inverse->apply(Point{12, 23}), {1, 1});
    // Scaling x by 0 cannot be undone, so the result is empty.
    EXPECT_FALSE(AffineTransform::scale(0, 1).inverted());
}

TEST(Geometry, RectangleOperations) {
    Rect r(10, 20, 100, 50);
    EXPECT_TRUE(r.contains({10, 20}));
    EXPECT_FALSE(r.contains({110, 30}));  // far edges are outside
    // The insets run top, left, bottom, right: x 10 + 2, y 20 + 1, width 100 - 2 - 4, height 50 -
    // 1 - 3.
    EXPECT_EQ(r.insetBy(EdgeInsets{1, 2, 3, 4}), Rect(12, 21, 94, 46));
    EXPECT_EQ(r.intersection(Rect(100, 0, 50, 30)), Rect(100, 20, 10, 10));
    EXPECT_TRUE(r.intersection(Rect(500, 500, 1, 1)).isEmpty());
    EXPECT_EQ(r.unionWith(Rect(0, 0, 5, 5)), Rect(0, 0, 110, 70));
    EXPECT_EQ(AffineTransform::scale(2, 2).apply(r), Rect(20, 40, 200, 100));
}

TEST(ViewGeometry, FrameCentreAndBoundsStayConsistent) {
    auto v = std::make_shared<View>(Rect(10, 20, 100, 40));
    EXPECT_EQ(v->center(), (Point{60, 40}));
    EXPECT_EQ(v->bounds(), Rect(0, 0, 100, 40));
    // The centre stays at (60, 40) and the size halves to 50 x 20, so the frame starts at 60 - 25
    // = 35 and 40 - 10 = 30.
    v->setTransform(AffineTransform::scale(0.5, 0.5));
    // The frame of a transformed view is the box around its transformed bounds.
    EXPECT_EQ(v->frame(), Rect(35, 30, 50, 20));
    EXPECT_EQ(v->bounds(), Rect(0, 0, 100, 40));
}

TEST(ViewGeometry, ConvertsPointsThroughTransformsAndBoundsOrigins) {
    auto root = std::make_shared<View>(Rect(0, 0, 400, 800));
    auto parent = std::make_shared<View>(Rect(100, 100, 200, 200));
    auto child = std::make_shared<View>(Rect(50, 50, 20, 20));
    root->addSubview(parent);
    parent->addSubview(child);
    expectNear(child->convert(Point{0, 0}, root.get()), {150, 150});
    expectNear(root->convertFrom(Point{0, 0}, child.get()), {150, 150});

    // Scale the parent by 2 about its centre (200, 200).
    parent->setTransform(AffineTransform::scale(2, 2));
    expectNear(parent->convert(Point{0, 0}, root.get()), {0, 0});
    // (10, 10) is (60, 60) in the parent, 40 short of its centre; doubled, that is 80 short of
    // (200, 200).
    expectNear(child->convert(Point{10, 10}, root.get()), {120, 120});
    expectNear(child->convertFrom(Point{120, 120}, root.get()), {10, 10});

    // A bounds origin scrolls the content.
    parent->setTransform(AffineTransform::identity());
    parent->setBounds(Rect(0, 30, 200, 200));
    // y is 50 - 30 + 100 = 120.
    expectNear(child->convert(Point{0, 0}, root.get()), {150, 120});

    // Rotation by a quarter turn about the parent's centre.
    parent->setBounds(Rect(0, 0, 200, 200));
    parent->setTransform(AffineTransform::rotation(std::numbers::pi / 2));
    // The point is 100 to the right of the centre; with y pointing down, a quarter turn puts it
    // 100 below.
    expectNear(parent->convert(Point{200, 100}, root.get()), {200, 300});
    // With nullptr the result is in the root's coordinates. The child's corner is (-50, -50) from
    // the parent's centre and turns to (50, -50).
    expectNear(child->convert(Point{0, 0}, nullptr), {250, 150});
}

}  // namespace
}  // namespace ui
