#pragma once

// A row of a theme's characters for the tools that picture a theme (calc-cli theme-picture, the
// intro video): copies of the number scene's models side by side by their advance boxes, each
// in a holder of its own that a tool may move, turn or scale about the character's middle.
// Unlike the app's rows it has no animations and no pair spacing; framing it is the caller's.

#include <string>
#include <string_view>
#include <vector>

#include "app/display/Theme.h"
#include "platform/core/Result.h"
#include "platform/scene/Node.h"

namespace assetgen::stage {

struct CharacterRow {
    // The row, from x = 0 to the sum of the characters' widths.
    scene::NodePtr node;
    // One holder per character, in order, placed at the middle of the character's box.
    std::vector<scene::NodePtr> characters;
};

// The highlight ("-state1") models of text's characters, one byte each, for the monster theme
// with its shader; or which character has no model.
core::Result<CharacterRow> makeCharacterRow(const calc::Theme& theme, std::string_view text);

}  // namespace assetgen::stage
