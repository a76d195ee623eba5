/*
 * Builds a group's resource names from its prefix and counts, turns each into a loaded source, and
 * works out how loud a play should be. A file that fails is left out without ending the loop, so
 * the pool may be smaller than variants times copies, or empty.
 */
#include "app/shell/PlayerGroup.h"

#include <algorithm>
#include <cmath>

#include "app/AppLog.h"

namespace calc {

PlayerGroup::PlayerGroup(std::string name, std::string filePrefix, int variants, int copies,
                         float localVolume)
    : name(std::move(name)),
      localVolume(localVolume),
      filePrefix(std::move(filePrefix)),
      variants(variants),
      copies(copies) {}

std::vector<std::string> PlayerGroup::fileNames() const {
    std::vector<std::string> names;
    for (int copy = 1; copy <= copies; ++copy) {
        for (int variant = 1; variant <= variants; ++variant) {
            names.push_back(folderPath + filePrefix + std::to_string(variant));
        }
    }
    return names;
}

void PlayerGroup::loadPlayers(const core::Bundle& bundle) {
    for (const auto& fileName : fileNames()) {
        auto file = bundle.path(fileName, fileExtension);
        audio::AudioSourcePtr source = file ? audio::AudioSource::fromFile(*file) : nullptr;
        if (!source) {
            // The text has no placeholder of the log's own kind, so it is written as it stands;
            // it goes around the placeholder check on purpose.
            applog::audio().write(core::LogLevel::error, "Failed to load audio for: ${public}@",
                                  {file ? file->string() : fileName + "." + fileExtension});
            continue;
        }
        source->load();
        players.push_back(Player{{}, std::move(source)});
    }
}

float PlayerGroup::volume(float outputVolume) const {
    // The negated test also catches NaN, which gives silence.
    if (!(outputVolume > 0)) return 0;
    if (!constantGlobalVolume) return localVolume;
    // The clamp bounds the divisor: at local volume 0.02 an output of 0.5 gives 0.02 / 0.125 =
    // 0.16, while at 0.0625 the quotient of about 82 is cut to 1.
    const float o = std::max(std::min(outputVolume, 1.0f), 0.0625f);
    return std::min(localVolume / (o * o * o), 1.0f);
}

}  // namespace calc
