#include "platform/audio/AudioDevice.h"

#ifndef __EMSCRIPTEN__
#include <chrono>
#include <future>
#include <thread>
#endif

#include "platform/audio/AudioLog.h"
#include "platform/audio/OpenAlDevice.h"

namespace audio {
namespace {

struct Opened {
    std::shared_ptr<AudioDevice> device;
    std::string error;
};

struct SharedDevice {
    std::shared_ptr<AudioDevice> device;
    bool isResolved = false;
#ifndef __EMSCRIPTEN__
    // An opening on its way: the worker, and the result it hands over.
    std::thread worker;
    std::future<Opened> opening;

    ~SharedDevice() {
        if (worker.joinable()) worker.join();
    }
#endif
};

SharedDevice& sharedDevice() {
    static SharedDevice shared;
    return shared;
}

void resolve(SharedDevice& shared, Opened opened) {
    shared.isResolved = true;
    shared.device = std::move(opened.device);
    if (shared.device) {
        audioLog().debug("Sound output: %{public}s", shared.device->name());
    } else {
        // The one line a machine without sound gets; everything else stays quiet.
        audioLog().notice("No sound output (%{public}s); sounds are silent", opened.error);
    }
}

Opened openDefault() {
    Opened opened;
    opened.device = OpenAlDevice::openDefault(&opened.error);
    return opened;
}

}  // namespace

std::shared_ptr<AudioDevice> AudioDevice::shared() {
    auto& shared = sharedDevice();
    if (shared.isResolved) return shared.device;
#ifndef __EMSCRIPTEN__
    if (shared.opening.valid()) {
        // Never waited for: until the worker is done there is simply no output yet.
        if (shared.opening.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            return nullptr;
        }
        resolve(shared, shared.opening.get());
        shared.worker.join();
        return shared.device;
    }
#endif
    resolve(shared, openDefault());
    return shared.device;
}

void AudioDevice::openSharedInBackground(Opener open) {
#ifndef __EMSCRIPTEN__
    auto& shared = sharedDevice();
    if (shared.isResolved || shared.opening.valid()) return;
    // What the library reads from the environment is set here, before another thread runs it.
    OpenAlDevice::prepareLibrary();
    if (!open) {
        open = [](std::string* error) -> std::shared_ptr<AudioDevice> {
            return OpenAlDevice::openDefault(error);
        };
    }
    std::promise<Opened> promise;
    shared.opening = promise.get_future();
    shared.worker = std::thread([open = std::move(open), promise = std::move(promise)]() mutable {
        Opened opened;
        opened.device = open(&opened.error);
        promise.set_value(std::move(opened));
    });
#else
    (void)open;
#endif
}

std::shared_ptr<AudioDevice> AudioDevice::setShared(std::shared_ptr<AudioDevice> device) {
    auto& shared = sharedDevice();
#ifndef __EMSCRIPTEN__
    // An opening still on its way is given up: what is installed here wins.
    if (shared.worker.joinable()) shared.worker.join();
    shared.opening = {};
#endif
    auto previous = std::move(shared.device);
    shared.device = std::move(device);
    shared.isResolved = true;
    return previous;
}

}  // namespace audio
