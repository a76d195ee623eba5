/*
 * Draws the player's current picture, placed by the content mode, and leaves just the black
 * background while there is no player or picture.
 */
#include "platform/video/VideoView.h"

#include "platform/ui/DisplayContext.h"

namespace video {

VideoView::VideoView() {
    setBackgroundColor(ui::Color::black());
}

void VideoView::drawContent(ui::DisplayContext& context) const {
    if (!player_) return;
    auto frame = player_->currentFrame();
    if (!frame) return;
    context.drawImage(frame, ui::contentRect(gravity_, bounds(), frame->size()));
}

}  // namespace video
