#include "platform/video/VideoPlayer.h"

#include "platform/core/Log.h"

namespace video {

std::shared_ptr<VideoPlayer> VideoPlayer::open(const std::filesystem::path& file) {
    // No decoder yet: callers take the path they take for a missing file.
    core::defaultLog().error("Cannot play video %{public}@", file.string());
    return nullptr;
}

}  // namespace video
