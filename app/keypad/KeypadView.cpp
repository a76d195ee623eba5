/*
 * Builds the grid of keys, places it and passes key events on to the owner. layout() lists the
 * keys in reading order, build() makes one button for each in that order, and layoutSubviews()
 * works out each position from the index alone. Button callbacks come back to buttonTapped() and
 * buttonDown(), which forward them to the owner's handlers. frameIn() computes the pad's frame
 * within a container.
 */
#include "app/keypad/KeypadView.h"

#include "keystone/Pictures.h"
#include "platform/ui/Layout.h"

namespace calc {
namespace {

constexpr double kWidthFraction = 0.9;
constexpr double kHeightFraction = 0.45;
constexpr double kBottomPaddingFraction = 0.05;
// Caps the width at 1.25 times the height, so that keys do not stretch in a wide container.
constexpr double kMaxWidthOverHeight = 1.25;

}  // namespace

// Gives the spoken name of a key, for example "7" for the digit 7 or "times" for multiply.
// Grouping operators and closeGroup have no name and fall through to the empty text; layout()
// places none of them on the pad.
std::string KeypadView::accessibilityLabel(const Key& key) {
    if (key.digit) return std::to_string(*key.digit);
    if (key.op) {
        switch (*key.op) {
            case Operator::add: return "plus";
            case Operator::subtract: return "minus";
            case Operator::multiply: return "times";
            case Operator::divide: return "divide";
            case Operator::percentage: return "percent";
            case Operator::group:
            case Operator::sqrt: break;
        }
    }
    if (key.action) {
        switch (*key.action) {
            case Action::deleteBackward: return "delete";
            case Action::negate: return "sign";
            case Action::decimalSeparator: return "decimal";
            case Action::clear: return "clear";
            case Action::equals: return "equals";
            case Action::closeGroup: break;
        }
    }
    return {};
}

// The order of this list is the order on screen: four keys to a row, top row first. Moving an
// entry moves its key, and adding or removing one shifts all that follow.
std::vector<KeypadView::Key> KeypadView::layout(std::string_view decimalSeparator) {
    using A = Action;
    using O = Operator;
    constexpr std::string_view kNumber = "numberButton";
    auto digit = [&](int d, std::string_view image) { return Key{d, {}, {}, image, kNumber}; };
    auto op = [](O o, std::string_view image, std::string_view element) {
        return Key{{}, o, {}, image, element};
    };
    auto action = [](A a, std::string_view image, std::string_view element) {
        return Key{{}, {}, a, image, element};
    };
    // Any separator other than a period gets the comma picture.
    std::string_view separatorImage = decimalSeparator == "." ? "button-period" : "button-comma";
    return {
        action(A::clear, "button-clear", "clear"),
        op(O::percentage, "button-percentage", "percentage"),
        action(A::deleteBackward, "button-delete", "delete"),
        op(O::divide, "button-divide", "divide"),
        digit(7, "button-7"),
        digit(8, "button-8"),
        digit(9, "button-9"),
        op(O::multiply, "button-multiply", "multiply"),
        digit(4, "button-4"),
        digit(5, "button-5"),
        digit(6, "button-6"),
        op(O::subtract, "button-subtract", "subtract"),
        digit(1, "button-1"),
        digit(2, "button-2"),
        digit(3, "button-3"),
        op(O::add, "button-add", "add"),
        digit(0, "button-0"),
        action(A::decimalSeparator, separatorImage, "period"),
        action(A::negate, "button-negative", "negate"),
        action(A::equals, "button-equals", "equals"),
    };
}

std::shared_ptr<KeypadView> KeypadView::make(ThemePtr theme, const NumberFormat& format) {
    auto view = std::make_shared<KeypadView>(core::Passkey<KeypadView>{}, std::move(theme));
    // Run after construction because build() needs weak references to the view. The separator is
    // read once here, to choose the picture of the decimal key.
    view->build(format.display().decimalSeparator());
    return view;
}

KeypadView::KeypadView(core::Passkey<KeypadView>, ThemePtr theme) : theme_(std::move(theme)) {}

void KeypadView::build(std::string_view decimalSeparator) {
    std::weak_ptr<KeypadView> weak = weakAs<KeypadView>();
    for (const Key& key : layout(decimalSeparator)) {
        auto image = keystone::requiredAppPicture(key.imageName)
                         ->withRenderingMode(ui::ImageRenderingMode::alwaysTemplate);
        auto button = ButtonView::make(std::move(image), key.digit, key.op, key.action);
        button->accessibilityLabel = accessibilityLabel(key);
        if (theme_) {
            button->setTintColor(theme_->colors().color(key.element).light);
        }
        // The pad owns its buttons and they own these handlers, so a strong reference to the pad
        // would form a cycle.
        button->onTap = [weak](std::optional<int> d, std::optional<Operator> o,
                               std::optional<Action> a) {
            if (auto self = weak.lock()) self->buttonTapped(d, o, a);
        };
        button->onDown = [weak](std::optional<int> d, std::optional<Operator> o,
                                std::optional<Action> a) {
            if (auto self = weak.lock()) self->buttonDown(d, o, a);
        };
        // Has to come before the push_back below, which moves from button and leaves it empty.
        if (key.action == Action::equals) btnEquals_ = button;
        addSubview(button);
        buttons_.push_back(std::move(button));
    }
}

// In a container 400 wide and 800 high the pad is 360 high and 360 wide, under the cap of 450, and
// ends at 760. At a width of 1000 the fraction would give 900, so the cap holds it at 450, still
// centred.
ui::Rect KeypadView::frameIn(const ui::Rect& container) {
    double height = container.height() * kHeightFraction;
    return ui::LayoutRect(container.width() * kWidthFraction, height)
        .widthAtMost(kMaxWidthOverHeight * height)
        .centerX(container.midX())
        .bottom(container.maxY() - container.height() * kBottomPaddingFraction)
        .rect();
}

void KeypadView::buttonTapped(std::optional<int> digit, std::optional<Operator> op,
                              std::optional<Action> action) {
    // The owner's handler may release the pad, so this reference keeps it alive until the call is
    // over.
    auto keepAlive = sharedAs<KeypadView>();
    // Actions go to onAction alone; digits and operators share onTap.
    if (action) {
        if (onAction) onAction(*action);
        return;
    }
    if (onTap) onTap(digit, op);
}

void KeypadView::buttonDown(std::optional<int> digit, std::optional<Operator> op,
                            std::optional<Action> action) {
    auto keepAlive = sharedAs<KeypadView>();
    // Unlike a tap, a touch down is reported through a single handler for all kinds of key.
    if (onKeyDown) onKeyDown(digit, op, action);
}

void KeypadView::layoutSubviews() {
    // Each key is a quarter of the width and a fifth of the height; the first row hangs from
    // the top edge and every later key sits right below the one above it.
    ui::Rect b = bounds();
    double width = b.width() / kNumberOfColumns;
    double height = b.height() / kNumberOfRows;
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        // The division must stay in integers to drop the remainder. Index 6, the digit 9, gives
        // row 1 and column 2; on a pad of 400 by 500 its key starts 200 from the left and 100 from
        // the top.
        auto row = static_cast<double>(i / kNumberOfColumns);
        auto column = static_cast<double>(i % kNumberOfColumns);
        buttons_[i]->setFrame({b.minX() + column * width, b.minY() + row * height, width, height});
    }
}

}  // namespace calc
