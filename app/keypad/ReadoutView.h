#pragma once

// The readout tape: one line of small items above the 3D display spelling out the expression
// being typed (numbers, operator glyphs, "(", "√(", "%", ")" and an equals glyph once a result
// is shown). It belongs to one expression; its owner forwards the calculator's change callbacks
// to the operations below, places it (a line 50 points high), clips it and dismisses it when
// the next expression starts. It hides itself while the expression is a lone zero, lets the
// user tap an earlier number (reported through onTap, the tapped item highlighted) and can show
// a pulsing circle inviting a tap. Items are centred while they fit; a longer line keeps its
// right end at the right edge and grows to the left. It is the primary view's Readout.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/display/Readout.h"
#include "app/display/Theme.h"
#include "app/engine/Calculator.h"
#include "app/engine/Format.h"
#include "app/keypad/DisplayClosingGroup.h"
#include "app/keypad/DisplayItem.h"
#include "app/keypad/DisplayItemEquals.h"
#include "app/keypad/TapCircleView.h"
#include "platform/core/Passkey.h"
#include "platform/ui/StackView.h"

namespace calc {

class ReadoutView : public Readout {
public:
    static constexpr double kItemFadeDuration = 0.2;
    static constexpr double kTapCirclePulseDuration = 0.75;
    static constexpr double kTapCirclePulseScale = 1.15;
    // The circle's centre below its item's centre.
    static constexpr double kTapCircleOffsetY = 3;

    using ItemMap = std::map<NodePtr, std::shared_ptr<DisplayItem>>;
    using ClosingMap = std::map<NodePtr, std::shared_ptr<DisplayClosingGroup>>;

    // Starts transparent. The calculator (read for its current expression) and format (the
    // items' number texts) must outlive the readout.
    static std::shared_ptr<ReadoutView> make(Calculator& calculator, bool showResult,
                                             ThemePtr theme,
                                             const NumberFormat& format = Format::shared());
    ReadoutView(core::Passkey<ReadoutView>, Calculator& calculator, bool showResult, ThemePtr theme,
                const NumberFormat& format);

    // onTap (from Readout): an item was tapped; the owner turns the node into an edit of the
    // calculator.

    Calculator& calculator() const { return calculator_; }
    const std::shared_ptr<ui::StackView>& stack() const { return stack_; }
    // Number and operator items, by node identity.
    const ItemMap& nodeToItem() const { return nodeToItem_; }
    // ")" items, by the group or square-root node they close.
    const ClosingMap& nodeToGroupClosed() const { return nodeToGroupClosed_; }
    const std::shared_ptr<DisplayItemEquals>& equalsItem() const { return equalsItem_; }
    double itemFadeDuration() const { return kItemFadeDuration; }
    bool showResult() const { return showResult_; }
    const ThemePtr& theme() const { return theme_; }
    // Never set: a lone zero hides the whole readout instead.
    const std::shared_ptr<DisplayItem>& zeroItem() const { return zeroItem_; }
    const std::shared_ptr<TapCircleView>& tapCircle() const { return tapCircle_; }

    // onNumberAdded, and the first number of a new expression.
    void addNumberItem(const LiteralNodePtr& literal) override;
    // onOperatorAdded: stands in front of before's item when that has one, else at the end.
    void addOperatorItem(const OpNodePtr& op, const NodePtr& before) override;
    // onGroupClosed.
    void addClosingGroup(const UnaryNodePtr& node) override;
    // onEquals; a second call while an equals item is shown does nothing.
    void addEqualsItem(const std::string& resultText) override;
    // onNumberRemoved, onOperatorRemoved: the item leaves at once. No item: nothing happens.
    void removeItem(const NodePtr& node) override;
    // onGroupCloseDeleted.
    void removeClosingGroup(const UnaryNodePtr& node) override;
    // onEqualsRemoved.
    void removeEqualsItem() override;
    // Everything goes, then the calculator's current number is shown again.
    void reset() override;
    // Shows or hides the pulsing circle around the second-to-last item.
    void setTapHint(bool shown) override;

    // Transparent exactly while the expression is a lone "0" or "-0" without a result.
    void updateVisibility();
    // Every highlighted item but except goes back to the plain text colour.
    void unhighlightAll(const DisplayItem* except);

    void layoutSubviews() override;
    void subviewIntrinsicContentSizeDidChange(ui::View& subview) override;

private:
    void fadeIn(const std::shared_ptr<ui::View>& item);
    // A number or operator item that reports its highlight changes to this readout.
    std::shared_ptr<DisplayItem> makeItem(const NodePtr& node);
    void connectItem(const std::shared_ptr<DisplayItem>& item);

    Calculator& calculator_;
    std::shared_ptr<ui::StackView> stack_;
    ItemMap nodeToItem_;
    ClosingMap nodeToGroupClosed_;
    std::shared_ptr<DisplayItemEquals> equalsItem_;
    bool showResult_;
    ThemePtr theme_;
    std::shared_ptr<DisplayItem> zeroItem_;
    std::shared_ptr<TapCircleView> tapCircle_;
    std::weak_ptr<ui::View> tapTarget_;
    // The items of this readout that are highlighted, in the order they became so.
    std::vector<std::weak_ptr<DisplayItem>> highlighted_;
    const NumberFormat& format_;
};

}  // namespace calc
