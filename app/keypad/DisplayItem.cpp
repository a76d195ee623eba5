/*
 * Builds and refreshes one view of the readout from its node. build() creates the label, adds an
 * image view for operators, subscribes to the node and then calls update(), which fills in the
 * text or glyph. Later node changes run update() again before onValueChanged, so a listener sees
 * the new content. Window and layout callbacks choose between regular and compact typography, and
 * a tap highlights the item before onTap is called.
 */
#include "app/keypad/DisplayItem.h"

#include <functional>
#include <map>
#include <string>

#include "app/engine/LiteralNode.h"
#include "app/engine/UnaryNode.h"
#include "app/keypad/ReadoutTypography.h"
#include "keystone/Pictures.h"
#include "platform/core/Callbacks.h"
#include "platform/ui/Layout.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"

namespace calc {
namespace {

// Returns the template version of a named picture, reusing the one that other items still hold.
// The map keeps weak references, so a picture is freed with its last user and made again on the
// next request.
std::shared_ptr<const ui::Image> glyph(std::string_view name) {
    // Every item holds all four glyphs: they share one template picture per glyph while its
    // pixels stay the ones the bundle gives.
    static std::map<std::string, std::weak_ptr<const ui::Image>, std::less<>> shared;
    auto picture = keystone::requiredAppPicture(name);
    auto it = shared.find(name);
    if (it == shared.end())
        it = shared.emplace(std::string(name), std::weak_ptr<const ui::Image>()).first;
    // A kept variant is reused only while it shows the same pixels as the picture just loaded;
    // otherwise a new one takes its place in the map.
    if (auto kept = it->second.lock(); kept && kept->pixelsId() == picture->pixelsId()) return kept;
    auto variant = picture->withRenderingMode(ui::ImageRenderingMode::alwaysTemplate);
    it->second = variant;
    return variant;
}

// Names the theme colour of a binary operator. Other operators give an empty name, so callers
// check isBinary first.
std::string_view operatorElement(Operator op) {
    switch (op) {
        case Operator::add: return "add";
        case Operator::subtract: return "subtract";
        case Operator::divide: return "divide";
        case Operator::multiply: return "multiply";
        default: return {};
    }
}

}  // namespace

std::shared_ptr<DisplayItem> DisplayItem::make(NodePtr node,
                                               std::optional<std::string> workingTotal,
                                               ThemePtr theme, const NumberFormat& format) {
    auto item = std::make_shared<DisplayItem>(core::Passkey<DisplayItem>{}, std::move(node),
                                              std::move(workingTotal), std::move(theme), format);
    // build() hands out weak references to the item, so it has to wait until a shared_ptr owns it.
    item->build();
    return item;
}

DisplayItem::DisplayItem(core::Passkey<DisplayItem>, NodePtr node,
                         std::optional<std::string> workingTotal, ThemePtr theme,
                         const NumberFormat& format)
    : node_(std::move(node)),
      workingTotal_(std::move(workingTotal)),
      format_(format),
      theme_(std::move(theme)) {
    // A node that is not an operator gives no op here, so the flag stays false for numbers.
    auto op = asOpNode(node_);
    isBinaryOperator_ = op && calc::isBinary(op->op());
}

// Without a theme every element is black.
ui::Color DisplayItem::elementColor(std::string_view element) const {
    if (!theme_) return ui::Color::black();
    return theme_->colors().color(element).light;
}

bool DisplayItem::isBinaryOperator() const {
    return isBinaryOperator_;
}

void DisplayItem::build() {
    imgAdd_ = glyph(readout::kAddPicture);
    imgSubtract_ = glyph(readout::kSubtractPicture);
    imgMultiply_ = glyph(readout::kMultiplyPicture);
    imgDivide_ = glyph(readout::kDividePicture);

    lbl_ = std::make_shared<ui::Label>();
    lbl_->setHidden(true);
    lbl_->setTextColor(elementColor("readoutText"));
    lbl_->setFont(readout::font(false));
    addSubview(lbl_);

    // Every operator gets an image view at first. Binary ones show their glyph in it and leave the
    // label hidden; the others show the label, and update() takes the image view off again.
    if (auto op = asOpNode(node_)) {
        imgOp_ = std::make_shared<ui::ImageView>();
        if (calc::isBinary(op->op())) {
            imgOp_->setTintColor(elementColor(operatorElement(op->op())));
        } else {
            lbl_->setHidden(false);
        }
        imgOp_->setContentMode(ui::ContentMode::scaleAspectFill);
        addSubview(imgOp_);
        // Set before applyTypography(), which adjusts the offset only where one is present;
        // numbers never get one.
        operationCenterYOffset_ = readout::kRegularGlyphOffset;
    } else {
        lbl_->setHidden(false);
    }
    // Gives the label a font and the item a size before there is a window. The real width is
    // applied in didMoveToWindow() and layoutSubviews().
    applyTypography(readout::kCompactWidthLimit);

    if (node_) {
        // The item holds its node, so the handler refers back weakly to avoid a cycle. A call that
        // arrives after the item is gone does nothing.
        std::weak_ptr<DisplayItem> weak = weakAs<DisplayItem>();
        changedId_ = node_->addChangeHandler([weak] {
            auto self = weak.lock();
            if (!self) return;
            self->update();
            if (self->onValueChanged) self->onValueChanged();
        });
    }

    update();
    std::weak_ptr<DisplayItem> weak = weakAs<DisplayItem>();
    addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& r) {
            if (r.state() != ui::GestureState::ended) return;
            if (auto self = weak.lock()) self->tapped();
        }));
}

void DisplayItem::update() {
    if (auto op = asOpNode(node_)) {
        switch (op->op()) {
            case Operator::add: imgOp_->setImage(imgAdd_); break;
            case Operator::subtract: imgOp_->setImage(imgSubtract_); break;
            case Operator::divide: imgOp_->setImage(imgDivide_); break;
            case Operator::multiply: imgOp_->setImage(imgMultiply_); break;
            case Operator::group:
            case Operator::sqrt:
            case Operator::percentage:
                lbl_->setText(op->op() == Operator::group  ? "("
                              : op->op() == Operator::sqrt ? "\u221A("
                                                           : "%");
                // The pointer in imgOp_ stays set after this, which is why layoutSubviews() checks
                // the superview and not just the pointer.
                imgOp_->removeFromSuperview();
                break;
        }
    } else if (auto literal = asLiteral(node_)) {
        lbl_->setText(format_.format(literal->value(), /*keepSeparator=*/true));
    }
    // A working total replaces whatever text the node gave, so it has to come last.
    if (workingTotal_) lbl_->setText(format_.format(*workingTotal_, /*keepSeparator=*/false));
    invalidateIntrinsicContentSize();
}

// The colour is set on every call, but onHighlightChanged fires only when the state really flips.
void DisplayItem::setHighlighted(bool highlighted) {
    bool changed = highlighted != isHighlighted_;
    isHighlighted_ = highlighted;
    lbl_->setTextColor(elementColor(highlighted ? "readoutTextHighlighted" : "readoutText"));
    if (changed) core::fire(onHighlightChanged);
}

void DisplayItem::tapped() {
    // A second tap on a highlighted item is ignored, so onTap is not repeated until something
    // clears the highlight.
    if (isHighlighted_) return;
    // The callbacks below may drop the last outside reference to this item; this one keeps it
    // alive until the method returns.
    auto keepAlive = sharedAs<DisplayItem>();
    setHighlighted(true);
    if (onTap) onTap(node_);
}

void DisplayItem::applyTypography(double availableWidth) {
    bool compact = readout::isCompactWidth(availableWidth);
    // The optional starts out empty and so equals neither true nor false, which makes the first
    // call always apply a font. Later calls return early unless the choice changes, so layout can
    // call this every time.
    if (usesCompactTypography_ == compact) return;
    usesCompactTypography_ = compact;
    lbl_->setFont(readout::font(compact));
    if (operationCenterYOffset_) operationCenterYOffset_ = readout::glyphOffset(compact);
    setNeedsLayout();
}

ui::Size DisplayItem::intrinsicContentSize() const {
    // A binary operator's width is its glyph's; the line's height is the readout's.
    if (isBinaryOperator()) return {readout::kGlyphSide, kNoIntrinsicMetric};
    return lbl_->intrinsicContentSize();
}

void DisplayItem::subviewIntrinsicContentSizeDidChange(ui::View& /*subview*/) {
    invalidateIntrinsicContentSize();
}

void DisplayItem::didMoveToWindow() {
    if (ui::Window* w = window()) applyTypography(w->bounds().width());
}

void DisplayItem::layoutSubviews() {
    ui::Window* w = window();
    // The window's width decides, not the item's own, so a narrow item in a wide window keeps the
    // regular face. The item's bounds serve only while there is no window.
    applyTypography(w ? w->bounds().width() : bounds().width());
    ui::Rect b = bounds();
    lbl_->setFrame(b);
    if (imgOp_ && imgOp_->superview() == this) {
        ui::Size side{readout::kGlyphSide, readout::kGlyphSide};
        imgOp_->setFrame(ui::LayoutRect(side)
                             .left(b.minX())
                             .centerY(b.midY() + operationCenterYOffset_.value_or(0))
                             .rect());
    }
}

}  // namespace calc
