#pragma once

// A decoded picture: RGBA8 pixels (straight alpha) with the scale they were made for, so its
// size in points is pixels ÷ scale. Pictures come from the bundle by name (the @3x, @2x or
// plain PNG that best suits the screen scale) or from bytes. A template picture is drawn as an
// alpha mask tinted by a colour; a resizable one stretches between cap insets. Variants made by
// withRenderingMode() and resizable() share the pixels (and the renderer's texture).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Geometry.h"

namespace ui {

enum class ImageRenderingMode { automatic, alwaysOriginal, alwaysTemplate };

class Image {
public:
    // The bundle picture `name` for a screen of `scale`; null (logged) when there is none.
    static std::shared_ptr<const Image> named(std::string_view name, double scale);
    // The bytes of one file of a picture folder, or nothing when it is not there.
    using FileReader =
        std::function<std::optional<std::vector<std::uint8_t>>(const std::string& file)>;
    // The picture `name` for a screen of `scale` from the folder that read reaches: the best of
    // candidateFiles() that decodes, kept under (folder, name, scale) while it or a variant of it
    // is in use; null (logged) when there is none. folder only tells folders apart.
    static std::shared_ptr<const Image> load(std::string_view folder, std::string_view name,
                                             double scale, const FileReader& read);
    // PNG or JPEG bytes; null when they cannot be decoded.
    static std::shared_ptr<const Image> decode(std::span<const std::uint8_t> bytes, double scale,
                                               std::string name = {});

    struct PixelSize {
        int width = 0;
        int height = 0;
    };
    struct Pixels {
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> rgba;
        std::uint64_t id = 0;
    };
    // PNG or JPEG bytes as RGBA8 pixels alone (no id); none when they cannot be decoded.
    static std::optional<Pixels> decodePixels(std::span<const std::uint8_t> bytes);
    // The size PNG or JPEG bytes declare in their header, read without decoding them; none when
    // they are not a picture decode() takes.
    static std::optional<PixelSize> pixelSizeOf(std::span<const std::uint8_t> bytes);

    // A picture's file kept encoded, for pixels wanted only once in a while (a texture uploaded
    // once): the bytes named() would decode for the same name and scale, with their size and the
    // scale of the file.
    struct EncodedFile {
        std::vector<std::uint8_t> bytes;
        PixelSize size;
        double scale = 1;
    };
    // Null (logged) when there is no such picture.
    static std::optional<EncodedFile> namedFile(std::string_view name, double scale);
    static std::shared_ptr<const Image> fromPixels(int width, int height,
                                                   std::vector<std::uint8_t> rgba, double scale,
                                                   std::string name = {});

    // File names tried for `name` at `scale`, best first.
    static std::vector<std::string> candidateFiles(std::string_view name, double scale);

    int pixelWidth() const { return pixels_->width; }
    int pixelHeight() const { return pixels_->height; }
    double scale() const { return scale_; }
    Size size() const { return {pixels_->width / scale_, pixels_->height / scale_}; }
    const std::vector<std::uint8_t>& rgba() const { return pixels_->rgba; }
    const std::string& name() const { return name_; }
    // Identifies the pixel buffer (shared by variants), for texture caches.
    std::uint64_t pixelsId() const { return pixels_->id; }

    ImageRenderingMode renderingMode() const { return renderingMode_; }
    bool isTemplate() const { return renderingMode_ == ImageRenderingMode::alwaysTemplate; }
    // In points.
    const EdgeInsets& capInsets() const { return capInsets_; }
    bool isResizable() const { return resizable_; }

    std::shared_ptr<const Image> withRenderingMode(ImageRenderingMode mode) const;
    std::shared_ptr<const Image> resizable(const EdgeInsets& capInsets) const;

private:
    std::shared_ptr<const Pixels> pixels_;
    double scale_ = 1;
    std::string name_;
    ImageRenderingMode renderingMode_ = ImageRenderingMode::automatic;
    EdgeInsets capInsets_;
    bool resizable_ = false;
};

}  // namespace ui
