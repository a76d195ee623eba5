// Only the class a key is for can make one; with the key, std::make_shared reaches the
// constructor, so the object and its count share one allocation.

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

#include "platform/core/Passkey.h"

namespace {

class Keyed {
public:
    static std::shared_ptr<Keyed> make(int value) {
        return std::make_shared<Keyed>(core::Passkey<Keyed>{}, value);
    }
    Keyed(core::Passkey<Keyed>, int value) : value(value) {}

    int value;
};

static_assert(!std::is_default_constructible_v<core::Passkey<Keyed>>,
              "anyone but Keyed could make a key and so a Keyed outside a shared_ptr");
static_assert(!std::is_constructible_v<Keyed, int>);

TEST(Passkey, TheOwnerMakesItselfThroughMakeShared) {
    auto keyed = Keyed::make(7);
    ASSERT_TRUE(keyed);
    EXPECT_EQ(keyed->value, 7);
}

}  // namespace
