#pragma once

// The full-screen skin browser: a large preview of one skin above a strip of thumbnails. Picking
// a thumbnail cross-fades to that skin's preview while its texts rise into place; the preview's
// wear button reports the skin through onWear. Wearing it, and closing the browser, are the
// host's business (onWear, onClose).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "keystone/CustomButton.h"
#include "keystone/SkinDetailedView.h"
#include "keystone/SkinInfo.h"
#include "keystone/SkinThumbsView.h"
#include "platform/core/Passkey.h"

namespace keystone {

class SkinPickerView : public ui::View {
public:
    static constexpr double kThumbsBottom = 64;
    static constexpr double kCloseSide = 48;
    static constexpr double kCloseMargin = 8;
    static constexpr double kFadeDuration = 0.3;

    static std::shared_ptr<SkinPickerView> make(const std::vector<ThemeInfo>& themes,
                                                std::optional<std::string> currentThemeId,
                                                std::optional<std::string> initialThemeId,
                                                bool showsCloseButton);
    SkinPickerView(core::Passkey<SkinPickerView>, const std::vector<ThemeInfo>& themes,
                   std::optional<std::string> currentThemeId, bool showsCloseButton);

    std::function<void(const SkinInfo&)> onWear;
    std::function<void()> onClose;

    // Replaces the preview with this skin's, animated.
    void showDetail(const SkinInfo& info);

    const std::shared_ptr<SkinDetailedView>& currentDetailed() const { return currentDetailed_; }
    const std::shared_ptr<SkinThumbsView>& selector() const { return selector_; }
    const std::vector<SkinInfo>& skinInfos() const { return skinInfos_; }
    const std::optional<std::string>& currentThemeId() const { return currentThemeId_; }
    bool showsCloseButton() const { return showsCloseButton_; }
    // Null unless showsCloseButton.
    const std::shared_ptr<CustomButton>& closeButton() const { return closeButton_; }

    void layoutSubviews() override;

private:
    void build(const std::optional<std::string>& initialThemeId);
    void addCloseButton();

    std::vector<SkinInfo> skinInfos_;
    std::optional<std::string> currentThemeId_;
    bool showsCloseButton_;
    std::shared_ptr<SkinDetailedView> currentDetailed_;
    std::shared_ptr<SkinThumbsView> selector_;
    std::shared_ptr<CustomButton> closeButton_;
};

}  // namespace keystone
