#pragma once

// Everything the calculator looks up by name in its bundles, gathered from the parts that use
// the names (keypad, readout tape, primary view, calculator, intro, tutorial) and from the
// shared framework. Sounds and theme files have lists of their own (Sounds, ThemeBundleLayout,
// ThemeSceneNames, ModelCache).

#include "keystone/BundleNames.h"

namespace calc {

keystone::BundleNames appBundleNames();

}  // namespace calc
