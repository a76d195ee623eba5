#include "tools/gen-video/IntroVideo.h"

#include "tools/gen-video/IntroSoundtrack.h"
#include "tools/gen-video/VideoEncoder.h"

namespace assetgen::video {

bool writeIntroVideo(const std::filesystem::path& folder, const std::filesystem::path& fontFile,
                     const std::filesystem::path& ffmpeg, const IntroSettings& settings,
                     std::string* error) {
    auto font = pictures::Font::load(fontFile);
    if (!font) {
        if (error) *error = "cannot read the font " + fontFile.string();
        return false;
    }
    std::error_code created;
    std::filesystem::create_directories(folder, created);
    const IntroFrames frames(*font, settings);

    EncodeJob job;
    job.ffmpeg = ffmpeg;
    job.output = folder / kIntroFileName;
    job.width = settings.width;
    job.height = settings.height;
    job.framesPerSecond = settings.framesPerSecond;
    job.frameCount = settings.frameCount();
    job.frame = [&frames](int index) { return frames.draw(index); };
    job.sound = synthesizeSoundtrack(settings.seconds, frames.launchTimes());
    return encodeVideo(job, error);
}

}  // namespace assetgen::video
