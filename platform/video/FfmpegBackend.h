#pragma once

// The FFmpeg side of video decoding, built as a module of its own and loaded on first use:
// FFmpeg and the hundred libraries it links take a tenth of a second to load, and only the
// first run's intro needs them. Plain data crosses the boundary (the module links nothing of
// this project), through one table of functions found by name.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/PcmAudio.h"

namespace video::backend {

struct RawFrame {
    // Seconds from the start of the video.
    double time = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

struct StreamInfo {
    int width = 0;
    int height = 0;
    double duration = 0;
    double frameRate = 30;
};

struct Api {
    // The decoder of the file's video stream; null (with the reason in error) when it cannot be
    // opened or has no decodable video.
    void* (*open)(const char* path, StreamInfo& info, std::string& error);
    // The next picture in presentation order; false at the end or on a damaged stream.
    bool (*next)(void* decoder, RawFrame& frame);
    void (*close)(void* decoder);
    // The file's sound track as 16-bit samples; false (with the reason) when there is none.
    bool (*decodeAudio)(const char* path, audio::PcmAudio& pcm, std::string& error);
};

// The module's one exported symbol: `const Api* calcVideoBackend()`.
constexpr const char* kEntryPoint = "calcVideoBackend";
// Its file, next to the program (or in the installed module folder, see core::modulePath).
constexpr const char* kModuleFile = "calc-video-ffmpeg.so";

}  // namespace video::backend
