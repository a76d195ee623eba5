#include "app/keypad/ReadoutView.h"

#include <algorithm>

#include "app/engine/LiteralNode.h"
#include "platform/core/Callbacks.h"
#include "platform/ui/Layout.h"

namespace calc {

std::shared_ptr<ReadoutView> ReadoutView::make(Calculator& calculator, bool showResult,
                                               ThemePtr theme, const NumberFormat& format) {
    return std::make_shared<ReadoutView>(core::Passkey<ReadoutView>{}, calculator, showResult,
                                         std::move(theme), format);
}

ReadoutView::ReadoutView(core::Passkey<ReadoutView>, Calculator& calculator, bool showResult,
                         ThemePtr theme, const NumberFormat& format)
    : calculator_(calculator),
      stack_(std::make_shared<ui::StackView>()),
      showResult_(showResult),
      theme_(std::move(theme)),
      format_(format) {
    setAlpha(0);
    stack_->setAxis(ui::Axis::horizontal);
    stack_->setAlignment(ui::StackAlignment::center);
    stack_->setSpacing(0);
    // Every item reports its size changes: a long line is not measured item by item per key.
    stack_->setKeepsMeasurements(true);
    addSubview(stack_);
}

void ReadoutView::fadeIn(const std::shared_ptr<ui::View>& item) {
    std::weak_ptr<ui::View> weak = item;
    // Expects the item's alpha to be 0 already. The weak reference lets an item that is removed
    // early be freed without waiting for the animation.
    ui::View::animate(kItemFadeDuration, [weak] {
        if (auto view = weak.lock()) view->setAlpha(1);
    });
}

void ReadoutView::connectItem(const std::shared_ptr<DisplayItem>& item) {
    std::weak_ptr<ReadoutView> weakSelf = weakAs<ReadoutView>();
    // The item owns both handlers, so holding it strongly in one of them would be a cycle and it
    // would never be freed.
    std::weak_ptr<DisplayItem> weakItem = item;
    item->onValueChanged = [weakSelf] {
        if (auto self = weakSelf.lock()) self->updateVisibility();
    };
    item->onTap = [weakSelf, weakItem](const NodePtr& node) {
        auto self = weakSelf.lock();
        if (!self) return;
        auto tapped = weakItem.lock();
        // The tapped item is spared because it highlights itself.
        self->unhighlightAll(tapped.get());
        if (self->onTap) self->onTap(node);
    };
}

std::shared_ptr<DisplayItem> ReadoutView::makeItem(const NodePtr& node) {
    auto item = DisplayItem::make(node, std::nullopt, theme_, format_);
    std::weak_ptr<DisplayItem> weakItem = item;
    item->onHighlightChanged = core::weakly(weakAs<ReadoutView>(), [weakItem](ReadoutView& self) {
        auto changed = weakItem.lock();
        if (!changed) return;
        std::erase_if(self.highlighted_, [&](const auto& weak) { return weak.lock() == changed; });
        if (changed->isHighlighted()) self.highlighted_.push_back(changed);
    });
    return item;
}

void ReadoutView::addNumberItem(const LiteralNodePtr& literal) {
    auto item = makeItem(literal);
    item->setAlpha(0);
    stack_->addArrangedSubview(item);
    nodeToItem_[literal] = item;
    connectItem(item);
    fadeIn(item);
    updateVisibility();
}

void ReadoutView::addOperatorItem(const OpNodePtr& op, const NodePtr& before) {
    unhighlightAll(nullptr);
    auto item = makeItem(op);
    item->setAlpha(0);
    // Only "(", "√(" and "%" can be tapped into editing; a binary operator item cannot.
    if (op && !isBinary(op->op())) connectItem(item);

    std::optional<std::size_t> index;
    if (before) {
        if (auto it = nodeToItem_.find(before); it != nodeToItem_.end()) {
            const auto& arranged = stack_->arrangedSubviews();
            auto at = std::find(arranged.begin(), arranged.end(), it->second);
            if (at != arranged.end()) index = static_cast<std::size_t>(at - arranged.begin());
        }
    }
    if (index) {
        stack_->insertArrangedSubview(item, *index);
    } else {
        stack_->addArrangedSubview(item);
    }
    nodeToItem_[op] = item;
    fadeIn(item);
    updateVisibility();
}

void ReadoutView::addClosingGroup(const UnaryNodePtr& node) {
    auto item = std::make_shared<DisplayClosingGroup>(node, theme_);
    item->setAlpha(0);
    stack_->addArrangedSubview(item);
    // Has its own map because the same node can already have its opening item in nodeToItem_.
    nodeToGroupClosed_[node] = item;
    fadeIn(item);
    updateVisibility();
}

void ReadoutView::addEqualsItem(const std::string& resultText) {
    if (equalsItem_) return;
    unhighlightAll(nullptr);
    auto item = std::make_shared<DisplayItemEquals>(resultText, theme_);
    item->setAlpha(0);
    stack_->addArrangedSubview(item);
    equalsItem_ = item;
    fadeIn(item);
    updateVisibility();
}

void ReadoutView::removeItem(const NodePtr& node) {
    auto it = nodeToItem_.find(node);
    if (it == nodeToItem_.end()) return;
    // This copy keeps the item alive once the map entry is erased, so that it can still be taken
    // out of the stack.
    auto item = it->second;
    nodeToItem_.erase(it);
    item->removeFromSuperview();
    updateVisibility();
}

void ReadoutView::removeClosingGroup(const UnaryNodePtr& node) {
    auto it = nodeToGroupClosed_.find(node);
    if (it == nodeToGroupClosed_.end()) return;
    auto item = it->second;
    nodeToGroupClosed_.erase(it);
    item->removeFromSuperview();
    updateVisibility();
}

void ReadoutView::removeEqualsItem() {
    if (equalsItem_) equalsItem_->removeFromSuperview();
    equalsItem_.reset();
    updateVisibility();
}

void ReadoutView::reset() {
    for (auto& [node, item] : nodeToItem_)
        item->removeFromSuperview();
    for (auto& [node, item] : nodeToGroupClosed_)
        item->removeFromSuperview();
    nodeToItem_.clear();
    nodeToGroupClosed_.clear();
    if (equalsItem_) equalsItem_->removeFromSuperview();
    equalsItem_.reset();
    updateVisibility();
    // If the current node is not a number, the tape stays empty.
    if (auto literal = asLiteral(calculator_.group().tree->current())) addNumberItem(literal);
    updateVisibility();
}

// Counts number and operator items only. A typed "0" alone is hidden; adding + makes two items and
// shows the line, and removing the + hides it again. The value is compared as text, so anything
// but exactly "0" or "-0" is visible, and an equals item shows even a lone zero.
void ReadoutView::updateVisibility() {
    bool loneZero = false;
    if (!equalsItem_ && nodeToItem_.size() == 1) {
        auto literal = asLiteral(nodeToItem_.begin()->first);
        loneZero = literal && (literal->value() == "0" || literal->value() == "-0");
    }
    double alpha = loneZero ? 0 : 1;
    if (this->alpha() != alpha) setAlpha(alpha);
}

void ReadoutView::unhighlightAll(const DisplayItem* except) {
    // Only highlighted items can change, and they tell the readout: a long line is not walked.
    auto candidates = highlighted_;
    for (const auto& weak : candidates) {
        auto item = weak.lock();
        if (!item || item.get() == except || !item->isHighlighted()) continue;
        auto it = nodeToItem_.find(item->node());
        if (it != nodeToItem_.end() && it->second == item) item->setHighlighted(false);
    }
}

void ReadoutView::setTapHint(bool shown) {
    if (!shown) {
        if (tapCircle_) tapCircle_->removeFromSuperview();
        tapCircle_.reset();
        tapTarget_.reset();
        setClipsToBounds(true);
        return;
    }
    const auto& arranged = stack_->arrangedSubviews();
    if (tapCircle_ || arranged.size() < 2) return;
    // With a number followed by an operator, this is the number.
    tapTarget_ = arranged[arranged.size() - 2];
    // The circle is larger than the line; let it show beyond the readout's edges.
    setClipsToBounds(false);
    tapCircle_ = std::make_shared<TapCircleView>();
    tapCircle_->setAlpha(1);
    addSubview(tapCircle_);
    // Gives the circle its size and place now, before the pulse starts.
    setNeedsLayout();
    layoutIfNeeded();

    std::weak_ptr<TapCircleView> weak = tapCircle_;
    ui::KeyframeAnimationOptions options;
    options.repeat = true;
    options.autoreverse = true;
    // The single keyframe spans the whole duration: the circle grows to 1.15 times its size in
    // 0.75 seconds, and autoreverse brings it back.
    ui::View::animateKeyframes(kTapCirclePulseDuration, 0, options, [weak] {
        ui::View::addKeyframe(0, 1, [weak] {
            if (auto circle = weak.lock()) {
                circle->setTransform(
                    ui::AffineTransform::scale(kTapCirclePulseScale, kTapCirclePulseScale));
            }
        });
    });
}

void ReadoutView::subviewIntrinsicContentSizeDidChange(ui::View& /*subview*/) {
    // A number that gains or loses digits changes the line's width, so the line has to be placed
    // again.
    setNeedsLayout();
}

void ReadoutView::layoutSubviews() {
    ui::Rect b = bounds();
    // Centred while the line fits; a longer one keeps its right end on the right edge, short of
    // what stands over the tape's end.
    double width = std::max(0.0, stack_->intrinsicContentSize().width);
    // The order matters: centre first, then push left if the right end is too far. In bounds 400
    // wide with no inset, a 200 wide line spans 100 to 300, while a 500 wide one moves from
    // -50..450 to -100..400.
    stack_->setFrame(ui::LayoutRect(width, b.height())
                         .centerX(b.midX())
                         .rightAtMost(b.maxX() - trailingInset())
                         .top(b.minY())
                         .rect());
    if (tapCircle_) {
        // The target's position is read below, so the stack must first arrange its items in the
        // frame it just got.
        stack_->layoutIfNeeded();
        // If the target has left the stack, the circle stays where it was.
        if (auto target = tapTarget_.lock(); target && target->superview()) {
            ui::Point c = target->convert(target->bounds().center(), this);
            tapCircle_->setBounds({0, 0, TapCircleView::kSide, TapCircleView::kSide});
            tapCircle_->setCenter({c.x, c.y + kTapCircleOffsetY});
        }
    }
}

}  // namespace calc
