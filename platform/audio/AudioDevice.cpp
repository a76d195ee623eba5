/*
 * Holds the process-wide sound output in one function-local record, which shared() fills on first
 * need and setShared() replaces. A flag beside the pointer separates "not tried yet" from "tried,
 * and there is none".
 */
#include "platform/audio/AudioDevice.h"

#include "platform/audio/AudioLog.h"
#include "platform/audio/OpenAlDevice.h"

namespace audio {
namespace {

struct SharedDevice {
    std::shared_ptr<AudioDevice> device;
    bool isResolved = false;
};

SharedDevice& sharedDevice() {
    static SharedDevice shared;
    return shared;
}

}  // namespace

std::shared_ptr<AudioDevice> AudioDevice::shared() {
    auto& shared = sharedDevice();
    if (!shared.isResolved) {
        // Set before opening, so a failed attempt is not repeated on later calls.
        shared.isResolved = true;
        std::string error;
        shared.device = OpenAlDevice::openDefault(&error);
        if (shared.device) {
            audioLog().debug("Sound output: %{public}s", shared.device->name());
        } else {
            // The one line a machine without sound gets; everything else stays quiet.
            audioLog().notice("No sound output (%{public}s); sounds are silent", error);
        }
    }
    return shared.device;
}

std::shared_ptr<AudioDevice> AudioDevice::setShared(std::shared_ptr<AudioDevice> device) {
    auto& shared = sharedDevice();
    auto previous = std::move(shared.device);
    shared.device = std::move(device);
    // Marks even a null device as decided; otherwise shared() would open the default output over
    // it.
    shared.isResolved = true;
    return previous;
}

}  // namespace audio
