// The main of every unit-test program: the tests read the bundle built beside them and expect
// the en_US locale, whether ctest or a developer starts them.

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    ::setenv("CALC_RESOURCES_DIR", CALC_TEST_BUNDLE_DIR, 0);
    ::setenv("CALC_LOCALE", "en_US", 1);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
