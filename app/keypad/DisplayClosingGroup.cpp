/*
 * Builds a fixed closing parenthesis label in the regular readout font, coloured only when a theme
 * is given, beside the node it stands for.
 */
#include "app/keypad/DisplayClosingGroup.h"

#include "app/keypad/ReadoutTypography.h"

namespace calc {

DisplayClosingGroup::DisplayClosingGroup(NodePtr node, const ThemePtr& theme)
    : node_(std::move(node)), lbl_(std::make_shared<ui::Label>(")")) {
    if (theme) lbl_->setTextColor(theme->colors().color("readoutText").light);
    lbl_->setFont(readout::font(false));
    addSubview(lbl_);
}

}  // namespace calc
