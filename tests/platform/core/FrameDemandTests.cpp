#include <gtest/gtest.h>

#include <utility>

#include "platform/core/FrameDemand.h"

namespace core {
namespace {

// Other objects of the process may hold demands: the checks count from the start.
TEST(FrameDemand, CountsEachHolderOnceUntilItLetsGoMovesOrGoes) {
    const int before = FrameDemand::heldCount();
    auto held = [&] { return FrameDemand::heldCount() - before; };
    {
        FrameDemand a, b;
        EXPECT_FALSE(a.isHeld());
        EXPECT_EQ(held(), 0);
        a.hold();
        a.hold();
        EXPECT_EQ(held(), 1);
        b.set(true);
        EXPECT_EQ(held(), 2);
        EXPECT_TRUE(FrameDemand::isAnyHeld());

        FrameDemand c = std::move(a);
        EXPECT_TRUE(c.isHeld());
        EXPECT_FALSE(a.isHeld());
        EXPECT_EQ(held(), 2);
        // Taking over another's demand lets go of its own first.
        b = std::move(c);
        EXPECT_EQ(held(), 1);
        b.release();
        b.release();
        EXPECT_EQ(held(), 0);

        a.hold();
        c.hold();
    }
    EXPECT_EQ(held(), 0);
}

}  // namespace
}  // namespace core
