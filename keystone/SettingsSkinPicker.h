#pragma once

// The settings sheet's row of skin cards: one card per theme, the worn one first and outlined,
// then new skins, then recent choices, in a horizontal scroll that runs to the screen's edges.
// A tap on a card records the choice in the selection history and reports the theme id; whether
// that changes anything is the owner's call.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "keystone/SkinInfo.h"
#include "platform/core/Passkey.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/StackView.h"

namespace keystone {

// One card: the skin's card picture with its name over the bottom-leading corner, clipped to a
// rounded rectangle, outlined in white when worn, with a "new" badge when the skin is new.
class SkinCardView : public ui::Control {
public:
    static constexpr ui::Size kSize{150, 184};
    static constexpr double kCornerRadius = 16;
    static constexpr double kSelectedBorder = 4;

    SkinCardView(SkinInfo skinInfo, bool isSelected);

    const SkinInfo& skinInfo() const { return skinInfo_; }
    bool isSelectedCard() const { return isSelected_; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
    // Null unless the skin is new.
    const std::shared_ptr<ui::View>& badge() const { return badge_; }

    std::function<void(const std::string& themeId)> onTap;

    ui::Size intrinsicContentSize() const override { return kSize; }
    void layoutSubviews() override;

protected:
    void stateDidChange() override;

private:
    SkinInfo skinInfo_;
    bool isSelected_;
    std::shared_ptr<ui::ImageView> picture_;
    std::shared_ptr<ui::Label> nameLabel_;
    std::shared_ptr<ui::View> badge_;
    std::shared_ptr<ui::Label> badgeLabel_;
};

class SettingsSkinPicker : public ui::View {
public:
    static constexpr double kSpacing = 12;
    static constexpr double kSidePadding = 12;

    static std::shared_ptr<SettingsSkinPicker> make(
        const std::vector<ThemeInfo>& themes, std::string currentThemeId,
        std::function<void(const std::string& themeId)> onSelected);
    SettingsSkinPicker(core::Passkey<SettingsSkinPicker>, const std::vector<ThemeInfo>& themes,
                       std::string currentThemeId);

    const std::vector<SkinInfo>& skinInfos() const { return skinInfos_; }
    const std::string& currentThemeId() const { return currentThemeId_; }
    // The history as stored now.
    std::string selectionHistoryData() const;
    // In the order shown.
    const std::vector<std::shared_ptr<SkinCardView>>& cards() const { return cards_; }
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scroll_; }

    std::function<void(const std::string& themeId)> onSelected;

    ui::Size intrinsicContentSize() const override {
        return {kNoIntrinsicMetric, SkinCardView::kSize.height};
    }
    void layoutSubviews() override;

private:
    void choose(const std::string& themeId);

    std::vector<SkinInfo> skinInfos_;
    std::string currentThemeId_;
    std::shared_ptr<ui::ScrollView> scroll_;
    std::vector<std::shared_ptr<SkinCardView>> cards_;
};

}  // namespace keystone
