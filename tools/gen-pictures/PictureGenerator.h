#pragma once

// Draws every picture of the catalogue at each of its scales and writes them as PNG files under
// the bundle folder (see PictureCatalog.h for the layout). Needs the key font; everything else
// is drawn from shapes, and the output depends on nothing but the font file and this program.

#include <filesystem>
#include <string>
#include <vector>

#include "tools/assetgen/Image.h"
#include "tools/gen-pictures/Font.h"

namespace assetgen::pictures {

struct GeneratedPicture {
    std::filesystem::path path;  // relative to the bundle folder
    Image image;
};

std::vector<GeneratedPicture> renderPictures(const Font& keyFont);

// False with *error naming what failed (the font or a file).
bool writePictures(const std::filesystem::path& bundleFolder, const std::filesystem::path& keyFont,
                   std::string* error = nullptr);

}  // namespace assetgen::pictures
