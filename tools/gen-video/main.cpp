// gen-video --out FOLDER --bundle FOLDER --ffmpeg PROGRAM [--theme ID] [--width N --height N
// --fps N --seconds S]: renders the first-run intro from a theme of the built bundle (the
// default theme unless given) and encodes it into FOLDER/FirstLaunchIntro.mp4.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "keystone/ThemeInfo.h"
#include "tools/gen-video/IntroVideo.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: gen-video --out FOLDER --bundle FOLDER --ffmpeg PROGRAM [--theme ID] "
                 "[--width N] [--height N] [--fps N] [--seconds S]\n");
    return 2;
}

// The whole text must be a number: "30" passes, "30fps" does not. Empty text yields 0 and fails
// the range check, and so does NaN, for which both comparisons are false. value is overwritten
// even on failure, which is why main parses into a scratch variable and copies it only on success.
bool parsePositive(const char* text, double& value) {
    char* end = nullptr;
    value = std::strtod(text, &end);
    return end && *end == '\0' && value > 0 && value < 100000;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out;
    assetgen::video::IntroSources sources;
    sources.themeId = keystone::kDefaultThemeId;
    assetgen::video::IntroSettings settings;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // Each option takes a value, so a name in last place is an error.
        if (i + 1 >= argc) return usage();
        const char* value = argv[++i];
        double number = 0;
        if (arg == "--out") {
            out = value;
        } else if (arg == "--bundle") {
            sources.bundle = value;
        } else if (arg == "--theme") {
            sources.themeId = value;
        } else if (arg == "--ffmpeg") {
            sources.ffmpeg = value;
        } else if (arg == "--width" && parsePositive(value, number)) {
            // The conversion drops the fraction: 390.9 becomes 390.
            settings.width = static_cast<int>(number);
        } else if (arg == "--height" && parsePositive(value, number)) {
            settings.height = static_cast<int>(number);
        } else if (arg == "--fps" && parsePositive(value, number)) {
            settings.framesPerSecond = static_cast<int>(number);
        } else if (arg == "--seconds" && parsePositive(value, number)) {
            settings.seconds = number;
        } else {
            // Parsing is part of the conditions above, so a rejected number ends up here just like
            // an unknown option.
            return usage();
        }
    }
    // Checked after the loop so that options may come in any order; the rest have defaults.
    if (out.empty() || sources.bundle.empty() || sources.ffmpeg.empty()) return usage();
    std::string error;
    if (!assetgen::video::writeIntroVideo(out, sources, settings, &error)) {
        std::fprintf(stderr, "gen-video: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
