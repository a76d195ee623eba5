#pragma once

// A navigation bar title in the design system's bold 24-point face, white. The bar centres it on
// itself rather than between its items, and it gives way when the items leave too little room.

#include <memory>
#include <string>

#include "platform/ui/Label.h"

namespace calc {

class CenteredTitleView : public ui::View {
public:
    static constexpr int kFontSize = 24;

    explicit CenteredTitleView(const std::string& title);

    const std::shared_ptr<ui::Label>& label() const { return label_; }

    ui::Size intrinsicContentSize() const override { return label_->intrinsicContentSize(); }
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> label_;
};

}  // namespace calc
