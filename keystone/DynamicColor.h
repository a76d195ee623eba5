#pragma once

// The three variants of one screen element's colour. The app draws with `light`; `dark` and
// `noBackground` are carried for the framework's other users.

#include "platform/core/Color.h"

namespace keystone {

struct DynamicColor {
    core::Color light = core::Color::black();
    core::Color dark = core::Color::black();
    core::Color noBackground = core::Color::black();

    friend bool operator==(const DynamicColor&, const DynamicColor&) = default;
};

}  // namespace keystone
