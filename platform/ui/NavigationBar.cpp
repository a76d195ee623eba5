/*
 * Shows a navigation item's title and buttons in a strip below the top safe area. reloadItem()
 * rebuilds the subviews from the item, viewFor() makes a button for an item without its own view,
 * and layoutSubviews() places the side items first, then fits the title between them. The view
 * lists filled by reloadItem() drive both layout and hit testing, so changes to the item's
 * contents show after another reload.
 */
#include "platform/ui/NavigationBar.h"

#include <algorithm>

#include "platform/ui/Button.h"

namespace ui {
namespace {

constexpr double kTitleSize = 17;
constexpr double kItemTitleSize = 17;
constexpr double kCloseSide = 30;
constexpr double kCloseGlyphSize = 14;
constexpr Size kDefaultItemSize{44, 44};

// Each axis falls back separately when the layout size is negative: first to the current bounds,
// then to 44. A view reporting -1 × 30 with empty bounds gets 44 × 30; a reported 0 is kept.
Size itemSize(const View& view) {
    Size s = view.layoutSize();
    Size frame = view.bounds().size;
    if (s.width < 0) s.width = frame.width > 0 ? frame.width : kDefaultItemSize.width;
    if (s.height < 0) s.height = frame.height > 0 ? frame.height : kDefaultItemSize.height;
    return s;
}

}  // namespace

NavigationBar::NavigationBar() {
    titleTextAttributes.font = Font::boldSystem(kTitleSize);
    titleTextAttributes.color = Color::black();
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->setFont(titleTextAttributes.font);
    titleLabel_->setTextColor(titleTextAttributes.color);
    titleLabel_->setTextAlignment(TextAlignment::center);
}

void NavigationBar::setTitleTextAttributes(const TextAttributes& attributes) {
    titleTextAttributes = attributes;
    titleLabel_->setFont(attributes.font);
    titleLabel_->setTextColor(attributes.color);
    setNeedsLayout();
}

void NavigationBar::setItem(NavigationItem* item) {
    // reloadItem() reads through this pointer, so the item must stay alive until another is set.
    // Null empties the bar.
    item_ = item;
    reloadItem();
}

std::shared_ptr<View> NavigationBar::viewFor(const std::shared_ptr<BarButtonItem>& item) {
    // A custom view is used as it is: title, styling and onAction below do not apply to it.
    if (item->customView) return item->customView;
    auto button = std::make_shared<Button>();
    std::string title = item->title;
    if (item->systemItem == BarButtonItem::SystemItem::close) title = "\u2715";
    if (item->systemItem == BarButtonItem::SystemItem::done) title = "Done";
    button->setTitle(title);
    button->accessibilityLabel = item->accessibilityLabel;
    // The cross glyph says nothing useful when read aloud, so the close item falls back to a word;
    // other items fall back to their visible title.
    if (button->accessibilityLabel.empty()) {
        button->accessibilityLabel =
            item->systemItem == BarButtonItem::SystemItem::close ? "Close" : title;
    }
    if (item->systemItem == BarButtonItem::SystemItem::close) {
        // The platform's close item: a small grey disc with a cross, not a tinted word.
        button->titleLabel()->setFont(Font::system(kCloseGlyphSize, FontWeight::bold));
        button->setTitleColor(Color::white().withAlpha(0.75f));
        button->setTitleColor(Color::white().withAlpha(0.35f), control_state::kHighlighted);
        button->setBackgroundColor(Color::white().withAlpha(0.14f));
        button->setCornerRadius(kCloseSide / 2);
        button->setIntrinsicContentSize({kCloseSide, kCloseSide});
    } else {
        button->titleLabel()->setFont(Font::system(kItemTitleSize));
        // The tint is read when the button is built, so a later tint change does not reach these
        // colours until the item is reloaded.
        button->setTitleColor(tintColor());
        button->setTitleColor(tintColor().withAlpha(0.4f), control_state::kHighlighted);
        button->contentEdgeInsets = {0, 8, 0, 8};
    }
    // The button may outlive its item; with a weak reference a tap after that does nothing.
    std::weak_ptr<BarButtonItem> weak = item;
    button->addAction(ControlEvent::touchUpInside, [weak](Control&, const Touch*) {
        auto locked = weak.lock();
        if (locked && locked->onAction) locked->onAction();
    });
    return button;
}

void NavigationBar::reloadItem() {
    // Old views must leave before the lists are cleared, as the lists are how the bar finds them.
    // Going first also lets a custom view or the shared title label be added again below.
    if (titleView_) titleView_->removeFromSuperview();
    for (auto& v : itemViews_)
        v->removeFromSuperview();
    titleView_.reset();
    leftViews_.clear();
    rightViews_.clear();
    itemViews_.clear();
    if (item_) {
        if (item_->titleView()) {
            titleView_ = item_->titleView();
        } else if (!item_->title().empty()) {
            titleLabel_->setText(item_->title());
            titleView_ = titleLabel_;
        }
        for (const auto& item : item_->leftBarButtonItems())
            leftViews_.push_back(viewFor(item));
        for (const auto& item : item_->rightBarButtonItems())
            rightViews_.push_back(viewFor(item));
    }
    if (titleView_) addSubview(titleView_);
    for (auto& v : leftViews_) {
        addSubview(v);
        itemViews_.push_back(v);
    }
    for (auto& v : rightViews_) {
        addSubview(v);
        itemViews_.push_back(v);
    }
    setNeedsLayout();
}

void NavigationBar::layoutSubviews() {
    Rect b = bounds();
    double top = safeAreaInsets().top;
    Rect content(b.minX(), b.minY() + top, b.width(), kContentHeight);

    double leftEdge = content.minX() + kSideMargin;
    for (auto& v : leftViews_) {
        Size s = itemSize(*v);
        v->setFrame({leftEdge, content.midY() - s.height / 2, s.width, s.height});
        // The edge moves past the item and its spacing, so after the loop it is also where the
        // title may start, with the gap already included.
        leftEdge += s.width + kItemSpacing;
    }
    double rightEdge = content.maxX() - kSideMargin;
    // The first right item is the outermost.
    for (auto& v : rightViews_) {
        Size s = itemSize(*v);
        v->setFrame({rightEdge - s.width, content.midY() - s.height / 2, s.width, s.height});
        rightEdge -= s.width + kItemSpacing;
    }
    if (titleView_) {
        // The label is measured with width 0, meaning unlimited, to get its natural width before
        // it is cut to the room left.
        Size s =
            titleView_ == titleLabel_ ? titleLabel_->sizeThatFits({0, 0}) : itemSize(*titleView_);
        double room = std::max(0.0, rightEdge - leftEdge);
        s.width = std::min(s.width, room);
        s.height = std::min(s.height, kContentHeight);
        // Centred on the bar; pushed aside when the items leave too little room.
        double x = content.midX() - s.width / 2;
        // With a 320-point bar, edges at 100 and 300 and a 180-point title, centring gives x = 70,
        // which is moved to 100. The inner max keeps the upper limit from falling below the lower
        // one, which std::clamp requires, when the side items overlap.
        x = std::clamp(x, leftEdge, std::max(leftEdge, rightEdge - s.width));
        titleView_->setFrame({x, content.midY() - s.height / 2, s.width, s.height});
    }
}

View* NavigationBar::hitTest(Point point) {
    View* hit = View::hitTest(point);
    if (!hit || !passesTouchesThrough) return hit;
    if (hit == this) return nullptr;
    // Walks up from the deepest view hit, so a touch on a label inside a button or custom item
    // still counts. A title view is not in itemViews_, so touches on it pass through unless they
    // land in a Control.
    for (View* v = hit; v && v != this; v = v->superview()) {
        if (dynamic_cast<Control*>(v)) return hit;
        if (std::any_of(itemViews_.begin(), itemViews_.end(),
                        [&](const auto& item) { return item.get() == v; })) {
            return hit;
        }
    }
    return nullptr;
}

}  // namespace ui
