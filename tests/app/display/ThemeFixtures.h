#pragma once

// The packed test themes (fixtures/README.md) installed as the main bundle for a test's
// lifetime.

#include <memory>

#include "platform/core/Bundle.h"

namespace calc::test {

inline std::shared_ptr<const core::Bundle> themeFixtureBundle() {
    return std::make_shared<const core::Bundle>(CALC_THEME_FIXTURE_BUNDLE);
}

class ScopedThemeFixtures {
public:
    ScopedThemeFixtures() : bundle_(themeFixtureBundle()) {}

private:
    core::ScopedMainBundle bundle_;
};

}  // namespace calc::test
