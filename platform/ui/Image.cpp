/*
 * Finds pictures by name and scale, decodes PNG and JPEG bytes with stb_image into RGBA pixels,
 * and wraps them as immutable images. A lookup walks a list of candidate files until one can be
 * read and decoded, and remembers the result weakly, so pictures are freed once nobody uses them.
 * Variants are copies that share the pixels of their source. Callers that want the encoded bytes
 * get them with the size from the header, without decoding.
 */
#include "platform/ui/Image.h"

#include <cmath>
#include <map>
#include <tuple>

#include "platform/core/Log.h"
#include "platform/ui/ResourceLookup.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#include <stb/stb_image.h>

namespace ui {
namespace {

// Starts at 1 and never repeats an id within the process, so two pixel buffers cannot be mistaken
// for each other even if one is freed first.
std::uint64_t nextPixelsId() {
    static std::uint64_t next = 1;
    return next++;
}

}  // namespace

std::vector<std::string> Image::candidateFiles(std::string_view name, double scale) {
    std::string base(name);
    if (base.size() > 4 && base.compare(base.size() - 4, 4, ".png") == 0) {
        base.resize(base.size() - 4);
    }
    // The exact scale first, then sharper variants (scaled down), then blurrier ones.
    int wanted = std::clamp(static_cast<int>(std::lround(scale)), 1, 3);
    std::vector<int> order{wanted};
    for (int s = wanted + 1; s <= 3; ++s)
        order.push_back(s);
    for (int s = wanted - 1; s >= 1; --s)
        order.push_back(s);
    std::vector<std::string> files;
    for (int s : order) {
        files.push_back(s == 1 ? base + ".png" : base + "@" + std::to_string(s) + "x.png");
    }
    return files;
}

namespace {

// The scale a candidate file is made for, from its "@2x" suffix.
double scaleOfFile(const std::string& file) {
    // Turns the digit character into its value, '2' into 2. One digit is enough because no
    // candidate goes above 3.
    if (auto at = file.rfind('@'); at != std::string::npos && at + 1 < file.size())
        return file[at + 1] - '0';
    return 1;
}

}  // namespace

std::shared_ptr<const Image> Image::named(std::string_view name, double scale) {
    return load("", name, scale, [](const std::string& file) { return readResource(file); });
}

std::shared_ptr<const Image> Image::load(std::string_view folder, std::string_view name,
                                         double scale, const FileReader& read) {
    using Key = std::tuple<std::string, std::string, long>;
    // Variants (template, resizable) hold only the pixels: while any of them is in use, the
    // picture is not decoded again, and its texture stays the one already uploaded.
    struct Kept {
        // Both are weak, so the cache itself keeps no picture in memory; an entry may outlive what
        // it points to.
        std::weak_ptr<const Image> image;
        std::weak_ptr<const Pixels> pixels;
        double scale = 1;
    };
    static std::map<Key, Kept> cache;
    // The rounded scale is part of the key, so requests at 1.9 and 2 share an entry while 1 and 2
    // do not.
    Key key{std::string(folder), std::string(name), std::lround(scale)};
    if (auto it = cache.find(key); it != cache.end()) {
        if (auto image = it->second.image.lock()) return image;
        // The plain image is gone but a variant still holds the pixels: wrap them in a new plain
        // image and remember that one for the next call.
        if (auto pixels = it->second.pixels.lock()) {
            auto image = std::make_shared<Image>();
            image->pixels_ = std::move(pixels);
            image->scale_ = it->second.scale;
            image->name_ = std::string(name);
            it->second.image = image;
            return image;
        }
    }
    for (const std::string& file : candidateFiles(name, scale)) {
        auto bytes = read(file);
        if (!bytes) continue;
        auto image = decode(*bytes, scaleOfFile(file), std::string(name));
        if (!image) {
            core::defaultLog().error("Picture %{public}@ cannot be decoded", file);
            // A damaged file does not end the search; the next scale may still serve.
            continue;
        }
        // Assignment rather than insertion, because an expired entry may still sit under this key.
        // Failures are not stored, so a missing picture is looked for and logged again on each
        // request.
        cache[key] = Kept{image, image->pixels_, image->scale_};
        return image;
    }
    core::defaultLog().error("Picture %{public}@ is missing", name);
    return nullptr;
}

std::optional<Image::EncodedFile> Image::namedFile(std::string_view name, double scale) {
    for (const std::string& file : candidateFiles(name, scale)) {
        auto bytes = readResource(file);
        if (!bytes) continue;
        // Reads only the header, so a file accepted here may still fail when its pixels are
        // decoded.
        auto size = pixelSizeOf(*bytes);
        if (!size) {
            core::defaultLog().error("Picture %{public}@ cannot be decoded", file);
            continue;
        }
        return EncodedFile{std::move(*bytes), *size, scaleOfFile(file)};
    }
    core::defaultLog().error("Picture %{public}@ is missing", name);
    return std::nullopt;
}

std::optional<Image::PixelSize> Image::pixelSizeOf(std::span<const std::uint8_t> bytes) {
    // stb_image takes the length as an int; a larger buffer would be cut by the cast.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT32_MAX)) return std::nullopt;
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels) ||
        w <= 0 || h <= 0) {
        return std::nullopt;
    }
    return PixelSize{w, h};
}

std::optional<Image::Pixels> Image::decodePixels(std::span<const std::uint8_t> bytes) {
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT32_MAX)) return std::nullopt;
    int w = 0, h = 0, channels = 0;
    // The final 4 makes stb_image expand each picture to RGBA, whatever channels the file has, so
    // a 100 by 50 picture always takes 20000 bytes.
    stbi_uc* data =
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!data) return std::nullopt;
    Pixels pixels;
    pixels.width = w;
    pixels.height = h;
    // Widened before multiplying, so large pictures do not overflow int. The pixels are copied,
    // since stb_image's buffer must go back through its own free function.
    pixels.rgba.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(data);
    return pixels;
}

std::shared_ptr<const Image> Image::decode(std::span<const std::uint8_t> bytes, double scale,
                                           std::string name) {
    auto pixels = decodePixels(bytes);
    if (!pixels) return nullptr;
    return fromPixels(pixels->width, pixels->height, std::move(pixels->rgba), scale,
                      std::move(name));
}

std::shared_ptr<const Image> Image::fromPixels(int width, int height,
                                               std::vector<std::uint8_t> rgba, double scale,
                                               std::string name) {
    // The sign tests come first, so the size product is computed from positive numbers only. Rows
    // must be tightly packed, with no padding.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4) {
        return nullptr;
    }
    auto pixels = std::make_shared<Pixels>();
    pixels->width = width;
    pixels->height = height;
    pixels->rgba = std::move(rgba);
    pixels->id = nextPixelsId();
    auto image = std::make_shared<Image>();
    image->pixels_ = std::move(pixels);
    image->scale_ = scale > 0 ? scale : 1;
    image->name_ = std::move(name);
    return image;
}

// The source stays unchanged, as others may share it. The copy takes over the pixels with their
// id, and is not entered in the cache of named pictures.
std::shared_ptr<const Image> Image::withRenderingMode(ImageRenderingMode mode) const {
    auto copy = std::make_shared<Image>(*this);
    copy->renderingMode_ = mode;
    return copy;
}

std::shared_ptr<const Image> Image::resizable(const EdgeInsets& capInsets) const {
    auto copy = std::make_shared<Image>(*this);
    copy->capInsets_ = capInsets;
    copy->resizable_ = true;
    return copy;
}

}  // namespace ui
