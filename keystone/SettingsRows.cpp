/*
 * Implements the building blocks of a settings list: an upper-case heading, a rounded group, a
 * tappable row and a row with a switch. The group leaves the placing of its content to a vertical
 * stack and lays a border view over it. Both rows place their trailing parts first and fit the
 * title into what remains, and both report to a callback that is looked up when the event happens.
 * The tappable row is itself the control, while in the other row the switch is.
 */
#include "keystone/SettingsRows.h"

#include <algorithm>

#include "keystone/DSColor.h"
#include "keystone/DSType.h"
#include "keystone/TextCase.h"
#include "platform/ui/DisplayContext.h"
#include "platform/ui/Layout.h"

namespace keystone {
namespace {

constexpr double kDividerHeight = 0.5;
// The group's edge: this grey at the top, fading to black at the bottom.
const ui::Color kBorderTop = ui::Color::rgba(47 / 255.0, 47 / 255.0, 47 / 255.0, 1);
// A pressed row lightens a little, as list rows do.
const ui::Color kPressedRow = ui::Color::rgba(1, 1, 1, 0.08);

std::shared_ptr<ui::Label> styledLabel(const std::string& text, DSType::Style style,
                                       const ui::Color& color) {
    auto label = std::make_shared<ui::Label>(text);
    label->setTextColor(color);
    DSType::apply(style, *label);
    return label;
}

// An unwanted divider is hidden, not left out, so the rows can set its frame without a null check.
std::shared_ptr<ui::View> makeDivider(bool shown) {
    auto divider = std::make_shared<ui::View>();
    divider->setBackgroundColor(DSColor::color(DSColor::Palette::gray70));
    divider->setHidden(!shown);
    divider->setUserInteractionEnabled(false);
    return divider;
}

// The group's gradient edge, drawn over the rows.
class GroupBorder : public ui::View {
public:
    // The border covers the whole group and lies on top, so it must let touches through or the
    // rows below would not get them.
    GroupBorder() { setUserInteractionEnabled(false); }
    void drawContent(ui::DisplayContext& context) const override {
        // Uses the radius the group is clipped to, so that the line follows the rounded corners.
        context.strokeRect(bounds(), kBorderTop, ui::Color::black(), 1,
                           SectionGroup::kCornerRadius);
    }
};

}  // namespace

// --- SectionGroupTitle ------------------------------------------------------------------------

SectionGroupTitle::SectionGroupTitle(const std::string& title)
    : label_(styledLabel(uppercase(title), DSType::Style::labelLargeVM,
                         DSColor::color(DSColor::Palette::gray50))) {
    addSubview(label_);
}

ui::Size SectionGroupTitle::intrinsicContentSize() const {
    // Has to agree with layoutSubviews, which puts the label kTop down and so leaves kBottom below
    // it.
    return {kNoIntrinsicMetric, kTop + label_->intrinsicContentSize().height + kBottom};
}

void SectionGroupTitle::layoutSubviews() {
    ui::Size text = label_->intrinsicContentSize();
    // A title wider than the space right of the leading inset is limited to that space.
    label_->setFrame(
        {kLeading, kTop, std::min(text.width, bounds().width() - kLeading), text.height});
}

// --- SectionGroup -------------------------------------------------------------------------------

SectionGroup::SectionGroup(bool horizontalPadding, bool verticalPadding,
                           std::vector<std::shared_ptr<ui::View>> content)
    : padding_{verticalPadding ? kPadding : 0, horizontalPadding ? kPadding : 0,
               verticalPadding ? kPadding : 0, horizontalPadding ? kPadding : 0},
      stack_(std::make_shared<ui::StackView>(std::move(content))),
      border_(std::make_shared<GroupBorder>()) {
    setBackgroundColor(DSColor::color(DSColor::Palette::gray90));
    setCornerRadius(kCornerRadius);
    // Keeps the rows' own backgrounds, such as the pressed colour, inside the rounded corners.
    setClipsToBounds(true);
    stack_->setAxis(ui::Axis::vertical);
    // Stretches each row to the stack's width; the rows report no width of their own.
    stack_->setAlignment(ui::StackAlignment::fill);
    addSubview(stack_);
    // Must come after the stack, since later subviews lie above earlier ones.
    addSubview(border_);
}

ui::Size SectionGroup::intrinsicContentSize() const {
    return {kNoIntrinsicMetric,
            padding_.top + stack_->intrinsicContentSize().height + padding_.bottom};
}

void SectionGroup::layoutSubviews() {
    // The padding applies to the stack alone; the border keeps to the group's outer edge.
    stack_->setFrame(bounds().insetBy(padding_));
    border_->setFrame(bounds());
}

// The group's height is derived from the stack's, so a change in the stack's size is passed on as
// a change of the group's own size. Otherwise whoever lays out the group could go on using the old
// height.
void SectionGroup::subviewIntrinsicContentSizeDidChange(ui::View& subview) {
    ui::View::subviewIntrinsicContentSizeDidChange(subview);
    invalidateIntrinsicContentSize();
}

// --- SettingsRow --------------------------------------------------------------------------------

SettingsRow::SettingsRow(std::shared_ptr<const ui::Image> icon, const std::string& title,
                         std::optional<std::string> rightText, bool showChevron, bool hasBottomLine)
    : icon_(std::make_shared<ui::ImageView>(std::move(icon))),
      titleLabel_(styledLabel(title, DSType::Style::bodyLargeFGVM, ui::Color::white())),
      divider_(makeDivider(hasBottomLine)) {
    accessibilityLabel = title;
    icon_->setContentMode(ui::ContentMode::scaleToFill);
    // Touches on the icon and the title have to reach the row, because the row is the control that
    // tracks them.
    for (auto& v : std::initializer_list<std::shared_ptr<ui::View>>{icon_, titleLabel_}) {
        v->setUserInteractionEnabled(false);
        addSubview(v);
    }
    ui::Color grey = DSColor::color(DSColor::Palette::gray50);
    if (rightText) {
        rightLabel_ = styledLabel(*rightText, DSType::Style::bodyLargeFGVM, grey);
        addSubview(rightLabel_);
    }
    if (showChevron) {
        chevron_ = styledLabel("\u203A", DSType::Style::bodyLargeFGVM, grey);
        addSubview(chevron_);
    }
    addSubview(divider_);
    // The row holds this action itself, so a shared pointer to the row in it would be an ownership
    // cycle. onTap may be empty, and may be set or replaced after construction.
    addAction(ui::ControlEvent::touchUpInside, [this](ui::Control&, const ui::Touch*) {
        if (onTap) onTap();
    });
}

ui::Size SettingsRow::intrinsicContentSize() const {
    // The icon sets the least height and a taller title raises it; the right text and the chevron
    // are not counted.
    double line = std::max(kIconSide, titleLabel_->intrinsicContentSize().height);
    return {kNoIntrinsicMetric, kVerticalPadding * 2 + line};
}

void SettingsRow::layoutSubviews() {
    ui::Rect b = bounds();
    // Comes to half the height whatever the padding is: a height of 56 gives 28.
    double midY = kVerticalPadding + (b.height() - 2 * kVerticalPadding) / 2;
    icon_->setFrame(ui::LayoutRect(kIconSide, kIconSide).left(0).centerY(midY));
    double right = b.width();
    // The chevron comes first and so stands outermost, with the text to its left. In a row 320
    // wide a chevron 6 wide takes 314 to 320, and the text ends kSpacing before 314. An absent
    // part takes no space.
    for (auto* trailing : {chevron_.get(), rightLabel_.get()}) {
        if (!trailing) continue;
        ui::Size size = trailing->intrinsicContentSize();
        trailing->setFrame(ui::LayoutRect(size).right(right).centerY(midY));
        right -= size.width + kSpacing;
    }
    double left = kIconSide + kSpacing;
    ui::Size title = titleLabel_->intrinsicContentSize();
    // The inner max is needed because std::clamp requires an upper bound not below the lower one.
    // If right were 30 and left 48, the room would be -18; it is raised to 0 and the title gets no
    // width.
    titleLabel_->setFrame(
        ui::LayoutRect(std::clamp(title.width, 0.0, std::max(0.0, right - left)), title.height)
            .left(left)
            .centerY(midY));
    // Lies within the row's bottom edge, so it adds nothing to the height: in a row 56 high it
    // starts at 55.5. It is inset on the left and runs to the right edge.
    divider_->setFrame({kDividerInset, b.height() - kDividerHeight,
                        std::max(0.0, b.width() - kDividerInset), kDividerHeight});
}

void SettingsRow::stateDidChange() {
    // Going back to clear, not to a grey, lets the group's background show through again after a
    // press.
    setBackgroundColor(isHighlighted() ? kPressedRow : ui::Color::clear());
}

// --- SettingsToggleRow -------------------------------------------------------------------------

SettingsToggleRow::SettingsToggleRow(core::Passkey<SettingsToggleRow>,
                                     std::shared_ptr<const ui::Image> icon,
                                     const std::string& title, bool isOn,
                                     const ui::Color& iconColor, double iconPadding,
                                     bool hasBottomLine)
    : iconPadding_(iconPadding),
      icon_(std::make_shared<ui::ImageView>(
          icon ? icon->withRenderingMode(ui::ImageRenderingMode::alwaysTemplate) : nullptr)),
      titleLabel_(styledLabel(title, DSType::Style::bodyLargeFGVM, ui::Color::white())),
      switch_(std::make_shared<ui::Switch>()),
      divider_(makeDivider(hasBottomLine)) {
    icon_->setContentMode(ui::ContentMode::scaleAspectFit);
    // The icon is turned into a template image above, so this colour replaces the picture's own
    // colours.
    icon_->setTintColor(iconColor);
    addSubview(icon_);
    addSubview(titleLabel_);
    switch_->onTintColor = DSColor::color(DSColor::Palette::yellow50);
    // The initial state is set before make attaches the action, so it is not reported through
    // onChanged.
    switch_->setOn(isOn, false);
    switch_->accessibilityLabel = title;
    addSubview(switch_);
    addSubview(divider_);
}

std::shared_ptr<SettingsToggleRow> SettingsToggleRow::make(std::shared_ptr<const ui::Image> icon,
                                                           const std::string& title, bool isOn,
                                                           const ui::Color& iconColor,
                                                           double iconPadding, bool hasBottomLine) {
    auto row =
        std::make_shared<SettingsToggleRow>(core::Passkey<SettingsToggleRow>{}, std::move(icon),
                                            title, isOn, iconColor, iconPadding, hasBottomLine);
    // The row owns the switch and the switch owns the action, so a strong pointer here would close
    // a cycle. This is done in make because the constructor has no owning pointer to take a weak
    // one from.
    std::weak_ptr<SettingsToggleRow> weak = row;
    row->switch_->addAction(ui::ControlEvent::valueChanged, [weak](ui::Control&, const ui::Touch*) {
        auto self = weak.lock();
        if (self && self->onChanged) self->onChanged(self->switch_->isOn());
    });
    return row;
}

ui::Size SettingsToggleRow::intrinsicContentSize() const {
    // Counts the icon's full box, not the padded icon, so iconPadding does not change the row's
    // height.
    double line = std::max({kIconFrame, titleLabel_->intrinsicContentSize().height,
                            switch_->intrinsicContentSize().height});
    return {kNoIntrinsicMetric, kVerticalPadding * 2 + line};
}

void SettingsToggleRow::layoutSubviews() {
    ui::Rect b = bounds();
    double midY = kVerticalPadding + (b.height() - 2 * kVerticalPadding) / 2;
    // The padding shrinks the icon on both sides within a box of fixed size, so a padding of 4
    // takes 8 off the side. The icon stays centred in the box and titles start at the same place
    // whatever the padding; too large a padding gives 0.
    double side = std::max(0.0, kIconFrame - 2 * iconPadding_);
    icon_->setFrame(ui::LayoutRect(side, side).centerX(kIconFrame / 2).centerY(midY));
    ui::Size toggle = switch_->intrinsicContentSize();
    switch_->setFrame(ui::LayoutRect(toggle).right(b.width()).centerY(midY));
    double left = kIconFrame + kSpacing;
    // Read from the switch's frame, which therefore has to be set first.
    double right = switch_->frame().minX() - kSpacing;
    ui::Size title = titleLabel_->intrinsicContentSize();
    titleLabel_->setFrame(
        ui::LayoutRect(std::clamp(title.width, 0.0, std::max(0.0, right - left)), title.height)
            .left(left)
            .centerY(midY));
    // Takes the inset from SettingsRow so that the dividers of both kinds of row line up within a
    // group.
    divider_->setFrame({SettingsRow::kDividerInset, b.height() - kDividerHeight,
                        std::max(0.0, b.width() - SettingsRow::kDividerInset), kDividerHeight});
}

}  // namespace keystone
