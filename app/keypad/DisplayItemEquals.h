#pragma once

// The readout's equals item, shown while a result is: the "readout-equals" glyph tinted with the
// equals colour. It keeps the result text it was made for (and a label and stack that are never
// shown); showing the result itself is the 3D display's job.

#include <memory>
#include <string>

#include "app/display/Theme.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/StackView.h"

namespace calc {

class DisplayItemEquals : public ui::View {
public:
    // A missing glyph picture stops the program.
    DisplayItemEquals(std::string workingTotal, const ThemePtr& theme);

    const std::string& workingTotal() const { return workingTotal_; }
    const std::shared_ptr<ui::Label>& lbl() const { return lbl_; }
    const std::shared_ptr<ui::StackView>& stack() const { return stack_; }
    const std::shared_ptr<ui::ImageView>& imgEquals() const { return imgEquals_; }

    // As wide as its glyph, so that the line makes room for it.
    ui::Size intrinsicContentSize() const override;
    void layoutSubviews() override;

private:
    std::string workingTotal_;
    std::shared_ptr<ui::Label> lbl_;
    std::shared_ptr<ui::StackView> stack_;
    std::shared_ptr<ui::ImageView> imgEquals_;
};

}  // namespace calc
