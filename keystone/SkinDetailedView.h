#pragma once

// The skin browser's large preview of one skin: its full-screen picture, and over its lower
// part a column of texts (code, name, edition, description, an optional "more" link) above the
// wear button. The column starts hidden and low; the browser animates it in and out. Wearing is
// reported through onWear; the button of the skin already worn does nothing.

#include <functional>
#include <memory>

#include "keystone/CustomButton.h"
#include "keystone/SkinInfo.h"
#include "platform/core/Passkey.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/StackView.h"

namespace keystone {

class SkinDetailedView : public ui::View {
public:
    enum class ActionType { wear };

    static constexpr double kStackAnimationYOffset = 150;
    static constexpr double kSideInset = 16;
    static constexpr double kStackBottom = 176;
    static constexpr double kButtonHeight = 54;
    static constexpr double kButtonMinWidth = 148;

    static std::shared_ptr<SkinDetailedView> make(SkinInfo info, bool isWearing);
    SkinDetailedView(core::Passkey<SkinDetailedView>, SkinInfo info, bool isWearing);

    std::function<void(const SkinInfo&)> onWear;

    const SkinInfo& info() const { return info_; }
    bool isWearing() const { return isWearing_; }
    ActionType actionType() const { return ActionType::wear; }
    const std::shared_ptr<CustomButton>& actionBtn() const { return actionBtn_; }
    const std::shared_ptr<ui::StackView>& stack() const { return stack_; }
    double stackAnimationYOffset() const { return kStackAnimationYOffset; }

    void layoutSubviews() override;

private:
    void build();

    SkinInfo info_;
    bool isWearing_;
    std::shared_ptr<ui::ImageView> background_;
    std::shared_ptr<ui::StackView> stack_;
    std::shared_ptr<CustomButton> actionBtn_;
};

}  // namespace keystone
