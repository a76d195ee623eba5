#pragma once

// One item of the readout tape: a number (its text in the user's locale), a binary operator
// (its glyph, tinted with the operator's colour) or "(", "√(" and "%" as text. It follows its
// node through a change handler, picks its typography from the width it has, and highlights
// itself when tapped. Where it stands in the line, and what a tap leads to, is the readout's.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/display/Theme.h"
#include "app/engine/Format.h"
#include "app/engine/Node.h"
#include "platform/core/Passkey.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace calc {

class DisplayItem : public ui::View {
public:
    // A missing glyph picture stops the program.
    static std::shared_ptr<DisplayItem> make(NodePtr node, std::optional<std::string> workingTotal,
                                             ThemePtr theme,
                                             const NumberFormat& format = Format::shared());
    DisplayItem(core::Passkey<DisplayItem>, NodePtr node, std::optional<std::string> workingTotal,
                ThemePtr theme, const NumberFormat& format);

    const NodePtr& node() const { return node_; }
    // After the item refreshed itself for a change of its node.
    std::function<void()> onValueChanged;
    // The item was tapped (and was not highlighted already); called with node.
    std::function<void(const NodePtr& node)> onTap;
    // After isHighlighted() changed.
    std::function<void()> onHighlightChanged;

    const std::optional<std::string>& workingTotal() const { return workingTotal_; }
    const std::shared_ptr<ui::Label>& lbl() const { return lbl_; }
    // Present for operator nodes; taken off the item again for "(", "√(" and "%".
    const std::shared_ptr<ui::ImageView>& imgOp() const { return imgOp_; }
    const std::shared_ptr<const ui::Image>& imgAdd() const { return imgAdd_; }
    const std::shared_ptr<const ui::Image>& imgSubtract() const { return imgSubtract_; }
    const std::shared_ptr<const ui::Image>& imgMultiply() const { return imgMultiply_; }
    const std::shared_ptr<const ui::Image>& imgDivide() const { return imgDivide_; }
    std::optional<std::int64_t> changedId() const { return changedId_; }
    bool isHighlighted() const { return isHighlighted_; }
    const ThemePtr& theme() const { return theme_; }
    // The operator glyph's offset below the item's vertical centre; present for operators.
    std::optional<double> operationCenterYOffset() const { return operationCenterYOffset_; }
    // Absent until the typography is first applied.
    std::optional<bool> usesCompactTypography() const { return usesCompactTypography_; }

    // Shows the node's (or working total's) current state.
    void update();
    // Highlighted items show their label in "readoutTextHighlighted", others in "readoutText".
    void setHighlighted(bool highlighted);
    // Compact typography for widths above 0 and below 375; changes fonts only when it differs.
    void applyTypography(double availableWidth);

    ui::Size intrinsicContentSize() const override;
    void subviewIntrinsicContentSizeDidChange(ui::View& subview) override;
    void didMoveToWindow() override;
    void layoutSubviews() override;

private:
    void build();
    void tapped();
    bool isBinaryOperator() const;
    ui::Color elementColor(std::string_view element) const;

    NodePtr node_;
    // The node never changes; line layout asks for every item's size.
    bool isBinaryOperator_ = false;
    std::optional<std::string> workingTotal_;
    const NumberFormat& format_;
    std::shared_ptr<ui::Label> lbl_;
    std::shared_ptr<ui::ImageView> imgOp_;
    std::shared_ptr<const ui::Image> imgAdd_;
    std::shared_ptr<const ui::Image> imgSubtract_;
    std::shared_ptr<const ui::Image> imgMultiply_;
    std::shared_ptr<const ui::Image> imgDivide_;
    std::optional<std::int64_t> changedId_;
    bool isHighlighted_ = false;
    ThemePtr theme_;
    std::optional<double> operationCenterYOffset_;
    std::optional<bool> usesCompactTypography_;
};

}  // namespace calc
