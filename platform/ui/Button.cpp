/*
 * Keeps a button's titles, colours and images in maps keyed by control state and shows the ones
 * that fit the current state in three subviews. Each per-state setter changes its map and calls
 * refresh, as does a state change, so the subviews are derived from the maps and should not be set
 * directly for these values. Sizing and layout then read the subviews, not the maps, and so depend
 * on refresh having run.
 */
#include "platform/ui/Button.h"

#include <algorithm>

namespace ui {
namespace {

constexpr double kDefaultTitleSize = 15;

}  // namespace

Button::Button() {
    backgroundView_ = std::make_shared<ImageView>();
    imageView_ = std::make_shared<ImageView>();
    imageView_->setContentMode(ContentMode::center);
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->setFont(Font::system(kDefaultTitleSize));
    titleLabel_->setTextColor(Color::white());
    titleLabel_->setTextAlignment(TextAlignment::center);
    // The order of adding is the drawing order: background at the back, then image, then title.
    addSubview(backgroundView_);
    addSubview(imageView_);
    addSubview(titleLabel_);
    // The maps are still empty, so this hides all three subviews until a setter supplies
    // something.
    refresh();
}

template <typename T>
std::optional<T> Button::lookup(const std::map<unsigned, T>& values, unsigned state) {
    // An exact match for the combined state wins. Otherwise single bits are tried in turn, then
    // normal: for highlighted and selected together, with entries only for selected and normal,
    // the selected entry is used.
    if (auto it = values.find(state); it != values.end()) return it->second;
    // Disabled or highlighted takes precedence over selected when both are set.
    for (unsigned bit :
         {control_state::kDisabled, control_state::kHighlighted, control_state::kSelected}) {
        if (state & bit) {
            if (auto it = values.find(bit); it != values.end()) return it->second;
        }
    }
    if (auto it = values.find(control_state::kNormal); it != values.end()) return it->second;
    return std::nullopt;
}

// No title removes the entry, so the state falls back to another one. An empty string is stored
// instead and hides that fallback.
void Button::setTitle(std::optional<std::string> title, unsigned state) {
    if (title) {
        titles_[state] = std::move(*title);
    } else {
        titles_.erase(state);
    }
    refresh();
}

std::optional<std::string> Button::title(unsigned state) const {
    return lookup(titles_, state);
}

void Button::setTitleColor(std::optional<Color> color, unsigned state) {
    if (color) {
        // Unlike operator[], insert_or_assign does not need Color to have a default constructor.
        titleColors_.insert_or_assign(state, *color);
    } else {
        titleColors_.erase(state);
    }
    refresh();
}

std::optional<Color> Button::titleColor(unsigned state) const {
    return lookup(titleColors_, state);
}

void Button::setTitleShadowColor(std::optional<Color> color, unsigned state) {
    if (color) {
        titleShadowColors_.insert_or_assign(state, *color);
    } else {
        titleShadowColors_.erase(state);
    }
    refresh();
}

void Button::setImage(std::shared_ptr<const Image> image, unsigned state) {
    if (image) {
        images_[state] = std::move(image);
    } else {
        images_.erase(state);
    }
    refresh();
}

std::shared_ptr<const Image> Button::image(unsigned state) const {
    // setImage erases on null instead of storing it, so null here means that no entry applies.
    return lookup(images_, state).value_or(nullptr);
}

void Button::setBackgroundImage(std::shared_ptr<const Image> image, unsigned state) {
    if (image) {
        backgroundImages_[state] = std::move(image);
    } else {
        backgroundImages_.erase(state);
    }
    refresh();
}

std::shared_ptr<const Image> Button::backgroundImage(unsigned state) const {
    return lookup(backgroundImages_, state).value_or(nullptr);
}

void Button::setContentHorizontalAlignment(ContentHorizontalAlignment alignment) {
    contentHorizontalAlignment = alignment;
    setNeedsLayout();
}

// Overrides should call this, or the subviews keep showing the previous state's values.
void Button::stateDidChange() {
    refresh();
}

void Button::refresh() {
    unsigned s = state();
    auto title = lookup(titles_, s);
    if (titleLabel_->text() != title.value_or("")) titleLabel_->setText(title.value_or(""));
    titleLabel_->setHidden(!title);
    // With no colour for the state the label keeps the one it has, at first the constructor's
    // white; a missing shadow colour, in contrast, clears the shadow.
    if (auto color = lookup(titleColors_, s); color && *color != titleLabel_->textColor()) {
        titleLabel_->setTextColor(*color);
    }
    auto shadow = lookup(titleShadowColors_, s);
    if (shadow != titleLabel_->shadowColor()) titleLabel_->setShadowColor(shadow);
    auto image = lookup(images_, s).value_or(nullptr);
    imageView_->setImage(image);
    imageView_->setHidden(!image);
    auto background = lookup(backgroundImages_, s).value_or(nullptr);
    backgroundView_->setImage(background);
    backgroundView_->setHidden(!background);
    // A new title or image can change the widths that layoutSubviews works from, even when nothing
    // is shown or hidden.
    setNeedsLayout();
}

Size Button::intrinsicContentSize() const {
    Size image = imageView_->image() ? imageView_->image()->size() : Size{};
    Size title = titleLabel_->isHidden() ? Size{} : titleLabel_->sizeThatFits({0, 0});
    double w = image.width + title.width + contentEdgeInsets.left + contentEdgeInsets.right;
    double h =
        std::max(image.height, title.height) + contentEdgeInsets.top + contentEdgeInsets.bottom;
    // The background sets a minimum, not an addition. An image of 20 by 20, a title of 60 by 18
    // and insets of 8 give 96 by 36; a background of 100 by 30 raises that to 100 by 36.
    if (auto background = backgroundView_->image()) {
        w = std::max(w, background->size().width);
        h = std::max(h, background->size().height);
    }
    return {w, h};
}

// The offered size is ignored, so a caller with less room has to shorten the result itself.
Size Button::sizeThatFits(Size /*size*/) const {
    return intrinsicContentSize();
}

void Button::layoutSubviews() {
    Rect b = bounds();
    backgroundView_->setFrame(b);
    Rect content = b.insetBy(contentEdgeInsets);
    Size image = imageView_->image() ? imageView_->image()->size() : Size{};
    Size title = titleLabel_->isHidden() ? Size{} : titleLabel_->sizeThatFits({0, 0});
    // Only the title gives way when space is short; the image keeps its size. In a content width
    // of 100 with an image of 20, a title of 120 is cut to 80.
    title.width = std::min(title.width, std::max(0.0, content.width() - image.width));
    double total = image.width + title.width;
    // Taken after the cut, so the pair stays centred: image 20 and title 60 in 100 start 10 in,
    // with the title at 30.
    double x = content.midX() - total / 2;
    switch (contentHorizontalAlignment) {
        case ContentHorizontalAlignment::leading: x = content.minX(); break;
        case ContentHorizontalAlignment::trailing: x = content.maxX() - total; break;
        case ContentHorizontalAlignment::fill:
            x = content.minX();
            // The title takes all the room beside the image, so its own text alignment decides
            // where the text sits.
            title.width = std::max(0.0, content.width() - image.width);
            break;
        case ContentHorizontalAlignment::center: break;
    }
    imageView_->setFrame({x, content.midY() - image.height / 2, image.width, image.height});
    titleLabel_->setFrame(
        {x + image.width, content.midY() - title.height / 2, title.width, title.height});
}

}  // namespace ui
