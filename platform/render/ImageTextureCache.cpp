/*
 * Uploads images as premultiplied, mipmapped textures and hands out their names with the box of
 * pixels that are not fully transparent. Entries are keyed by pixel content rather than by image
 * object, so several images can share one texture, and each is noted as a weak owner.
 * releaseUnused() drops an entry once all its owners are gone. Uploading and releasing both make
 * GL calls and need the context to be current.
 */
#include "platform/render/ImageTextureCache.h"

#include <algorithm>

#include "platform/render/MipChain.h"
#include "platform/render/RenderLog.h"
#include "platform/ui/Image.h"

namespace render {

namespace {

bool sameOwner(const std::weak_ptr<const ui::Image>& a, const std::shared_ptr<const ui::Image>& b) {
    // Compares ownership without locking, so it also works for owners that have expired.
    return !a.owner_before(b) && !b.owner_before(a);
}

}  // namespace

ImageTexture visiblePixelBounds(const std::uint8_t* rgba, int width, int height, int margin) {
    ImageTexture bounds;
    // The box starts inverted, so an image without visible pixels leaves x0 >= x1 and gets the
    // default bounds. The upper ends are exclusive: a single visible pixel at (5, 3) with margin 1
    // gives x 4 to 7 and y 2 to 5.
    int x0 = width, y0 = height, x1 = 0, y1 = 0;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row =
            rgba + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4;
        for (int x = 0; x < width; ++x) {
            if (row[static_cast<std::size_t>(x) * 4 + 3] == 0) continue;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x + 1);
            y0 = std::min(y0, y);
            y1 = y + 1;
        }
    }
    if (x0 >= x1) return bounds;
    bounds.x0 = std::max(x0 - margin, 0);
    bounds.y0 = std::max(y0 - margin, 0);
    bounds.x1 = std::min(x1 + margin, width);
    bounds.y1 = std::min(y1 + margin, height);
    return bounds;
}

ImageTexture ImageTextureCache::texture(const std::shared_ptr<const ui::Image>& image,
                                        bool alphaOnly) {
    if (!image) return {};
    // The low bit separates the two kinds of texture: pixels id 7 gives key 14 in colour and 15
    // for alpha only.
    const std::uint64_t key = image->pixelsId() * 2 + (alphaOnly ? 1 : 0);
    auto found = entries_.find(key);
    if (found != entries_.end()) {
        Entry& entry = found->second;
        // Adds each image once, however many frames ask for it; the entry then outlives the image
        // that was uploaded first.
        if (std::none_of(entry.owners.begin(), entry.owners.end(),
                         [&](const auto& owner) { return sameOwner(owner, image); })) {
            entry.owners.push_back(image);
        }
        return entry.bounds;
    }
    // Asked once, on the first upload, and kept.
    if (maxSize_ == 0) glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize_);
    int width = image->pixelWidth(), height = image->pixelHeight();
    const auto& rgba = image->rgba();
    if (width <= 0 || height <= 0 || width > maxSize_ || height > maxSize_ ||
        rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        renderLog().error("Cannot upload image %{public}@ of %d x %d pixels", image->name(), width,
                          height);
        // Remembered without a texture, so the error is not repeated every frame.
        Entry& entry = entries_[key];
        entry.owners.push_back(image);
        return {};
    }
    std::vector<std::uint8_t> premultiplied(
        rgba.begin(), rgba.begin() + static_cast<std::ptrdiff_t>(width) * height * 4);
    // Adding 127 rounds to the nearest value: colour 200 at alpha 128 becomes 25727 / 255, so 100.
    // Alpha itself is unchanged.
    for (std::size_t i = 0; i < premultiplied.size(); i += 4) {
        unsigned alpha = premultiplied[i + 3];
        for (std::size_t c = 0; c < 3; ++c)
            premultiplied[i + c] =
                static_cast<std::uint8_t>((premultiplied[i + c] * alpha + 127) / 255);
    }
    Entry entry;
    entry.texture = GlTexture::create();
    entry.owners.push_back(image);
    glBindTexture(GL_TEXTURE_2D, entry.texture.get());
    // Mipmaps keep pictures made for a larger scale from shimmering when drawn smaller.
    if (alphaOnly) {
        uploadAlphaWithMipmaps(width, height, premultiplied);
    } else {
        uploadWithMipmaps(width, height, premultiplied, false);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    entry.bounds = visiblePixelBounds(premultiplied.data(), width, height, kVisibleMargin);
    entry.bounds.name = entry.texture.get();
    // Copied before the move below, which empties entry.
    ImageTexture bounds = entry.bounds;
    entries_.emplace(key, std::move(entry));
    return bounds;
}

void ImageTextureCache::releaseUnused() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        auto& owners = it->second.owners;
        // Once the last owner goes, erasing the entry also deletes its GL texture. Entries
        // remembered for a failed upload go the same way.
        std::erase_if(owners, [](const auto& owner) { return owner.expired(); });
        it = owners.empty() ? entries_.erase(it) : std::next(it);
    }
}

}  // namespace render
