#pragma once

// The skin browser's strip of thumbnails: one round thumbnail per skin in a horizontal line that
// comes to rest with one thumbnail centred in the highlight ring. A tap on a thumbnail centres
// it; a fling moves one to three thumbnails by its speed. Either way the centred skin is
// reported once through onSelected; showing it is the owner's business.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "keystone/CenterFlowLayout.h"
#include "keystone/CustomButton.h"
#include "keystone/LabelWithStretchBg.h"
#include "keystone/SkinInfo.h"
#include "platform/core/Passkey.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"

namespace keystone {

// A cell of the strip: the skin's 72-point picture as a button, with a "new" badge.
class SkinThumbView : public ui::CollectionViewCell {
public:
    static constexpr double kSide = 72;
    static constexpr const char* kReuseIdentifier = "Cell";

    void configure(const SkinInfo& info);

    std::function<void(const SkinInfo&)> onClick;
    const std::optional<SkinInfo>& info() const { return info_; }
    const std::shared_ptr<CustomButton>& button() const { return btn_; }
    // Null until configured; hidden unless the skin is new.
    const std::shared_ptr<LabelWithStretchBg>& badge() const { return badge_; }

    ui::Size intrinsicContentSize() const override { return {kSide, kSide}; }
    void layoutSubviews() override;
    void prepareForReuse() override;

private:
    std::optional<SkinInfo> info_;
    std::shared_ptr<LabelWithStretchBg> badge_;
    std::shared_ptr<CustomButton> btn_;
};

class SkinThumbsView : public ui::View {
public:
    static constexpr double kHeight = 72;

    static std::shared_ptr<SkinThumbsView> make(std::vector<SkinInfo> skinInfos,
                                                std::optional<std::string> initialThemeId);
    SkinThumbsView(core::Passkey<SkinThumbsView>, std::vector<SkinInfo> skinInfos,
                   std::optional<std::string> initialThemeId);

    std::function<void(const SkinInfo&)> onSelected;

    // Centres the skin's thumbnail (when position is given) and reports it, unless it is the
    // one reported last.
    void select(const SkinInfo& info, std::optional<int> position, bool animated);

    const std::optional<SkinInfo>& lastSelectedInfo() const { return lastSelectedInfo_; }
    const std::shared_ptr<ui::CollectionView>& collection() const { return collection_; }
    const std::shared_ptr<CenterFlowLayout>& layout() const { return layout_; }
    const std::vector<SkinInfo>& skinInfos() const { return skinInfos_; }

    void layoutSubviews() override;

private:
    void wire();
    // The first cell shown brings the initial skin to the middle.
    void willDisplay();
    void settle();

    std::vector<SkinInfo> skinInfos_;
    std::optional<std::string> initialThemeId_;
    std::optional<SkinInfo> lastSelectedInfo_;
    std::shared_ptr<ui::ImageView> highlight_;
    std::shared_ptr<CenterFlowLayout> layout_;
    std::shared_ptr<ui::CollectionView> collection_;
};

}  // namespace keystone
