/*
 * Produces the finished intro video by chaining theme loading, frame drawing, sound synthesis and
 * encoding. Each stage that fails ends the run with its reason in the caller's string. The
 * characters' launch times feed the soundtrack, which keeps plucks and arrivals together.
 */
#include "tools/gen-video/IntroVideo.h"

#include <memory>

#include "app/display/Themes.h"
#include "platform/core/Bundle.h"
#include "platform/core/RunLoop.h"
#include "tools/gen-video/IntroFrames.h"
#include "tools/gen-video/IntroSoundtrack.h"
#include "tools/gen-video/VideoEncoder.h"

namespace assetgen::video {

bool writeIntroVideo(const std::filesystem::path& folder, const IntroSources& sources,
                     const IntroSettings& settings, std::string* error) {
    auto fail = [error](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    std::error_code missing;
    if (!std::filesystem::is_directory(sources.bundle, missing)) {
        return fail("no bundle folder " + sources.bundle.string());
    }
    // Declared before the theme and the frames, so the run loop and main bundle are destroyed
    // after them.
    core::ScopedRunLoop loop;
    core::ScopedMainBundle bundle(std::make_shared<const core::Bundle>(sources.bundle));
    calc::ThemeLoadResult loaded =
        calc::Themes().loadTheme(sources.themeId, calc::ThemeParts::all());
    if (!loaded.theme)
        return fail("cannot load the theme " + sources.themeId + ": " + loaded.theme.error());
    std::string why;
    auto frames = IntroFrames::make(*loaded.theme, settings, &why);
    if (!frames) return fail(why);

    std::error_code created;
    std::filesystem::create_directories(folder, created);
    EncodeJob job;
    job.ffmpeg = sources.ffmpeg;
    job.output = folder / kIntroFileName;
    job.width = settings.width;
    job.height = settings.height;
    job.framesPerSecond = settings.framesPerSecond;
    // Rounded to the nearest frame: 8 seconds at 30 frames a second give 240.
    job.frameCount = settings.frameCount();
    // Captures frames by reference, so it must stay alive until encodeVideo returns.
    job.frame = [&frames](int index) { return frames->draw(index); };
    job.sound = synthesizeSoundtrack(settings.seconds, frames->launchTimes());
    return encodeVideo(job, error);
}

}  // namespace assetgen::video
