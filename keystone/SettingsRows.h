#pragma once

// The building blocks of a settings page, shared by the maker's apps: a section's title, a
// rounded section group holding rows, a row that acts on a tap and a row with an on/off switch.
// Rows measure their own height; their width and what a tap or a switch change means are the
// owner's.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Passkey.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/StackView.h"
#include "platform/ui/Switch.h"

namespace keystone {

// A section's localised title, upper-cased, small and grey at the leading edge.
class SectionGroupTitle : public ui::View {
public:
    static constexpr double kTop = 24;
    static constexpr double kBottom = 16;
    static constexpr double kLeading = 16;

    // The localised text for `title` (a key of the app's table) is the caller's.
    explicit SectionGroupTitle(const std::string& title);
    const std::shared_ptr<ui::Label>& label() const { return label_; }

    ui::Size intrinsicContentSize() const override;
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> label_;
};

// Rows stacked on the design system's darkest grey, in a rounded rectangle whose 1-point edge
// fades from grey at the top to black at the bottom.
class SectionGroup : public ui::View {
public:
    static constexpr double kPadding = 16;
    static constexpr double kCornerRadius = 16;

    SectionGroup(bool horizontalPadding, bool verticalPadding,
                 std::vector<std::shared_ptr<ui::View>> content);
    const std::shared_ptr<ui::StackView>& stack() const { return stack_; }

    ui::Size intrinsicContentSize() const override;
    void layoutSubviews() override;
    void subviewIntrinsicContentSizeDidChange(ui::View& subview) override;

private:
    ui::EdgeInsets padding_;
    std::shared_ptr<ui::StackView> stack_;
    std::shared_ptr<ui::View> border_;
};

// An icon, a white title, an optional grey text and chevron at the trailing side, and an
// optional divider below starting under the title. A tap anywhere on it calls onTap.
class SettingsRow : public ui::Control {
public:
    static constexpr double kIconSide = 32;
    static constexpr double kSpacing = 8;
    static constexpr double kVerticalPadding = 12;
    static constexpr double kDividerInset = 40;

    SettingsRow(std::shared_ptr<const ui::Image> icon, const std::string& title,
                std::optional<std::string> rightText, bool showChevron, bool hasBottomLine);

    std::function<void()> onTap;

    const std::shared_ptr<ui::ImageView>& icon() const { return icon_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& rightLabel() const { return rightLabel_; }
    const std::shared_ptr<ui::Label>& chevron() const { return chevron_; }
    const std::shared_ptr<ui::View>& divider() const { return divider_; }

    ui::Size intrinsicContentSize() const override;
    void layoutSubviews() override;

protected:
    void stateDidChange() override;

private:
    std::shared_ptr<ui::ImageView> icon_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> rightLabel_;
    std::shared_ptr<ui::Label> chevron_;
    std::shared_ptr<ui::View> divider_;
};

// An icon drawn in a colour, a white title and a switch tinted with the design system's
// yellow. The switch is the touchable part and carries the title as its label.
class SettingsToggleRow : public ui::View {
public:
    static constexpr double kIconFrame = 32;
    static constexpr double kSpacing = 8;
    static constexpr double kVerticalPadding = 10;

    static std::shared_ptr<SettingsToggleRow> make(std::shared_ptr<const ui::Image> icon,
                                                   const std::string& title, bool isOn,
                                                   const ui::Color& iconColor, double iconPadding,
                                                   bool hasBottomLine);
    SettingsToggleRow(core::Passkey<SettingsToggleRow>, std::shared_ptr<const ui::Image> icon,
                      const std::string& title, bool isOn, const ui::Color& iconColor,
                      double iconPadding, bool hasBottomLine);

    // The switch was turned by the user.
    std::function<void(bool isOn)> onChanged;

    const std::shared_ptr<ui::ImageView>& icon() const { return icon_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Switch>& toggle() const { return switch_; }
    const std::shared_ptr<ui::View>& divider() const { return divider_; }

    ui::Size intrinsicContentSize() const override;
    void layoutSubviews() override;

private:
    double iconPadding_;
    std::shared_ptr<ui::ImageView> icon_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Switch> switch_;
    std::shared_ptr<ui::View> divider_;
};

}  // namespace keystone
