#include <gtest/gtest.h>

#include "platform/ui/Geometry.h"

namespace ui {
namespace {

TEST(Geometry, placeholder) {
    EXPECT_TRUE(AffineTransform::identity().isIdentity());
}

}  // namespace
}  // namespace ui
