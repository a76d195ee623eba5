#pragma once

// One row of a settings list: an icon and a white title at the leading side, and at the
// trailing side optionally a text, an icon and a spinner, on the design system's darkest grey
// with a separator line below (invisible on the last row). A tap anywhere on the row calls
// onTap; what the row stands for is its owner's.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Passkey.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace keystone {

class SettingsListRow : public ui::View {
public:
    struct Content {
        std::shared_ptr<const ui::Image> image;
        std::string title;
        std::shared_ptr<const ui::Image> rightImage;
        std::optional<std::string> rightText;
        bool showSpinner = false;
        bool isLast = false;
    };

    static constexpr double kHeight = 56;
    static constexpr double kIconSide = 32;
    static constexpr double kRightIconSide = 24;
    // The row sits in a padded section group; its contents start at its edges.
    static constexpr double kPadding = 0;
    static constexpr double kSpacing = 8;
    static constexpr double kSeparatorHeight = 1;

    static std::shared_ptr<SettingsListRow> make(Content content);
    SettingsListRow(core::Passkey<SettingsListRow>, Content content);

    std::function<void()> onTap;

    const Content& content() const { return content_; }
    const std::shared_ptr<ui::ImageView>& icon() const { return icon_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& rightLabel() const { return rightLabel_; }
    const std::shared_ptr<ui::ImageView>& rightIcon() const { return rightIcon_; }
    const std::shared_ptr<ui::ActivityIndicatorView>& spinner() const { return spinner_; }
    const std::shared_ptr<ui::View>& separator() const { return separator_; }

    ui::Size intrinsicContentSize() const override { return {kNoIntrinsicMetric, kHeight}; }
    void layoutSubviews() override;

private:
    Content content_;
    std::shared_ptr<ui::ImageView> icon_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> rightLabel_;
    std::shared_ptr<ui::ImageView> rightIcon_;
    std::shared_ptr<ui::ActivityIndicatorView> spinner_;
    std::shared_ptr<ui::View> separator_;
};

}  // namespace keystone
