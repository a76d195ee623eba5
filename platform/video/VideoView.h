#pragma once

// A view showing a video player's current picture over black, fitted to its bounds by its
// content mode (aspect fill on phones, aspect fit elsewhere). Redrawn every frame while the
// player plays; the player is shared with whoever controls playback.

#include <memory>

#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"
#include "platform/video/VideoPlayer.h"

namespace video {

class VideoView : public ui::View {
public:
    VideoView();

    const std::shared_ptr<VideoPlayer>& player() const { return player_; }
    void setPlayer(std::shared_ptr<VideoPlayer> player) { player_ = std::move(player); }

    ui::ContentMode videoGravity() const { return gravity_; }
    void setVideoGravity(ui::ContentMode gravity) { gravity_ = gravity; }

    void drawContent(ui::DisplayContext& context) const override;

private:
    std::shared_ptr<VideoPlayer> player_;
    ui::ContentMode gravity_ = ui::ContentMode::scaleAspectFill;
};

}  // namespace video
