#pragma once

// The launch splash: the main bundle's picture "Tuffet-Launch" filling the view (aspect fill),
// at the scale of the window it is shown in, decoded in the main queue's turn after the view
// reaches a window (none when it is taken away before). When it is shown and taken away is left
// to the launch sequence.

#include <memory>

#include "platform/core/RunLoop.h"
#include "platform/ui/ImageView.h"

namespace keystone {

class LaunchView : public ui::View {
public:
    static constexpr const char* kPictureName = "Tuffet-Launch";

    LaunchView();

    const std::shared_ptr<ui::ImageView>& splashImage() const { return splashImage_; }

    void layoutSubviews() override;
    void didMoveToWindow() override;

private:
    void showPictureForWindow();

    std::shared_ptr<ui::ImageView> splashImage_;
    core::WorkItemPtr pendingPicture_;
};

}  // namespace keystone
