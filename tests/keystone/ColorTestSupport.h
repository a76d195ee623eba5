/*
 * Lets colour tests compare channels with a small tolerance and print readable values when they
 * fail.
 */
#pragma once

#include <gtest/gtest.h>

#include <ostream>

#include "platform/core/Color.h"

namespace core {

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Color.
inline void PrintTo(const Color& c, std::ostream* out) {
    *out << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

}  // namespace core

namespace keystone::test {

// Channels agree to well below what 8-bit output can show.
inline ::testing::AssertionResult sameColor(const core::Color& actual,
                                            const core::Color& expected) {
    // Both differences must be below the limit, so a NaN channel matches nothing, not even another
    // NaN.
    auto close = [](float x, float y) { return x - y < 1e-6f && y - x < 1e-6f; };
    if (close(actual.r, expected.r) && close(actual.g, expected.g) && close(actual.b, expected.b) &&
        close(actual.a, expected.a)) {
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << "got (" << actual.r << ", " << actual.g << ", " << actual.b << ", " << actual.a
            << "), expected (" << expected.r << ", " << expected.g << ", " << expected.b << ", "
            << expected.a << ")";
    return failure;
}

}  // namespace keystone::test
