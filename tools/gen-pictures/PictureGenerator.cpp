/*
 * Renders the whole catalogue in memory, one image per picture and scale, then encodes and writes
 * the images in catalogue order, stopping at the first failure.
 */
#include "tools/gen-pictures/PictureGenerator.h"

#include "tools/assetgen/FileOutput.h"
#include "tools/gen-pictures/PictureCatalog.h"

namespace assetgen::pictures {

std::vector<GeneratedPicture> renderPictures(const Font& keyFont) {
    std::vector<GeneratedPicture> pictures;
    for (const auto& spec : pictureCatalog()) {
        for (int scale : spec.scales) {
            pictures.push_back({picturePath(spec, scale), spec.render(keyFont, scale)});
        }
    }
    return pictures;
}

bool writePictures(const std::filesystem::path& bundleFolder, const std::filesystem::path& keyFont,
                   std::string* error) {
    auto font = Font::load(keyFont);
    if (!font) {
        if (error) *error = "cannot load font " + keyFont.string();
        return false;
    }
    for (const auto& picture : renderPictures(*font)) {
        const auto file = bundleFolder / picture.path;
        auto png = encodePng(picture.image);
        // An empty encoding counts as a failure, like a failed write. Files written before it stay
        // on disk, so a false result can leave a partly filled bundle.
        if (png.empty() || !writeFile(file, png)) {
            if (error) *error = "cannot write " + file.string();
            return false;
        }
    }
    return true;
}

}  // namespace assetgen::pictures
