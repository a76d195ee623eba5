/*
 * Builds the audio log channel on first use and shares it.
 */
#include "platform/audio/AudioLog.h"

namespace audio {

const core::Log& audioLog() {
    static const core::Log log("audio", "audio");
    return log;
}

}  // namespace audio
