#pragma once

// The readout's ")" item for a closed group or square root: a label in the readout's text
// colour and its regular face. The group node it closes is kept to find the item again.

#include <memory>

#include "app/display/Theme.h"
#include "app/engine/Node.h"
#include "platform/ui/Label.h"

namespace calc {

class DisplayClosingGroup : public ui::View {
public:
    DisplayClosingGroup(NodePtr node, const ThemePtr& theme);

    const NodePtr& node() const { return node_; }
    const std::shared_ptr<ui::Label>& lbl() const { return lbl_; }

    ui::Size intrinsicContentSize() const override { return lbl_->intrinsicContentSize(); }
    void subviewIntrinsicContentSizeDidChange(ui::View& /*subview*/) override {
        invalidateIntrinsicContentSize();
    }
    void layoutSubviews() override { lbl_->setFrame(bounds()); }

private:
    NodePtr node_;
    std::shared_ptr<ui::Label> lbl_;
};

}  // namespace calc
