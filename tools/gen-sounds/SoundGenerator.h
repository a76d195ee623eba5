#pragma once

// Synthesises every sound file of the catalogue and writes them as 16-bit little-endian mono
// CAF files at 44.1 kHz into one folder (the root of the app's resources). The same program
// always writes the same bytes: each file's noise is seeded from its own name.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio/PcmAudio.h"

namespace assetgen::sounds {

struct GeneratedSound {
    std::string fileName;
    audio::PcmAudio audio;
};

std::vector<GeneratedSound> synthesizeSounds();

// Writes every file into `folder`; false with *error naming the file that failed.
bool writeSounds(const std::filesystem::path& folder, std::string* error = nullptr);

}  // namespace assetgen::sounds
