#pragma once

// Encodes generated pictures and sound into an MP4 file (H.264 and AAC) with the ffmpeg
// program: the pictures go to it through a pipe, the sound through a WAV file beside the
// output. Its settings are bit-exact and single-threaded, so equal inputs give equal bytes. The
// program runs without a shell, from the path given; the output appears only when complete.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/audio/PcmAudio.h"

namespace assetgen::video {

struct EncodeJob {
    std::filesystem::path ffmpeg;
    std::filesystem::path output;
    int width = 0;
    int height = 0;
    int framesPerSecond = 30;
    int frameCount = 0;
    // RGB bytes of frame i, rows top to bottom.
    std::function<std::vector<std::uint8_t>(int)> frame;
    audio::PcmAudio sound;
};

// False, with the reason in *error, when ffmpeg cannot be started or fails.
bool encodeVideo(const EncodeJob& job, std::string* error = nullptr);

// A 16-bit PCM WAV file of pcm.
std::vector<std::uint8_t> wavBytes(const audio::PcmAudio& pcm);

}  // namespace assetgen::video
