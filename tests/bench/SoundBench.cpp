// Figures for the sounds' start-up cost: reading and decoding every sound file of the bundle
// once, and caching all fifteen groups (every file once per copy, 84 sources) as start-up does,
// with the output left out (a recording one), so the figure is the file and decoding work.

#include <benchmark/benchmark.h>

#include "app/shell/Sounds.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/RecordingAudioDevice.h"
#include "platform/core/Bundle.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"

namespace {

void BM_DecodeEverySoundFile(benchmark::State& state) {
    const auto files = core::Bundle::main()->files({}, "caf");
    if (files.empty()) {
        state.SkipWithError("no sound files in the bundle");
        return;
    }
    std::size_t frames = 0;
    for (auto _ : state) {
        frames = 0;
        for (const auto& file : files) {
            auto source = audio::AudioSource::fromFile(file);
            if (source) frames += source->audio().frameCount();
        }
    }
    state.counters["files"] = double(files.size());
    state.counters["frames"] = double(frames);
}
BENCHMARK(BM_DecodeEverySoundFile)->Unit(benchmark::kMillisecond);

void BM_CacheSounds(benchmark::State& state) {
    core::ScopedRunLoop runLoop;
    audio::ScopedAudioDevice device(std::make_shared<audio::RecordingAudioDevice>());
    core::LogCapture quiet;
    std::size_t sources = 0;
    for (auto _ : state) {
        auto sounds = calc::Sounds::make(1);
        sounds->cacheSounds({});
        runLoop.loop().runDue();
        sources = 0;
        for (const auto& g : sounds->groups())
            sources += g->players.size();
    }
    state.counters["sources"] = double(sources);
}
BENCHMARK(BM_CacheSounds)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
