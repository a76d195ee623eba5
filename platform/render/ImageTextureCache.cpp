#include "platform/render/ImageTextureCache.h"

#include <algorithm>

#include "platform/render/MipChain.h"
#include "platform/render/RenderLog.h"
#include "platform/ui/Image.h"

namespace render {

namespace {

bool sameOwner(const std::weak_ptr<const ui::Image>& a, const std::shared_ptr<const ui::Image>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

}  // namespace

GLuint ImageTextureCache::texture(const std::shared_ptr<const ui::Image>& image) {
    if (!image) return 0;
    auto found = entries_.find(image->pixelsId());
    if (found != entries_.end()) {
        Entry& entry = found->second;
        if (std::none_of(entry.owners.begin(), entry.owners.end(),
                         [&](const auto& owner) { return sameOwner(owner, image); })) {
            entry.owners.push_back(image);
        }
        return entry.texture.get();
    }
    if (maxSize_ == 0) glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize_);
    int width = image->pixelWidth(), height = image->pixelHeight();
    const auto& rgba = image->rgba();
    if (width <= 0 || height <= 0 || width > maxSize_ || height > maxSize_ ||
        rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        renderLog().error("Cannot upload image %{public}@ of %d x %d pixels", image->name(), width,
                          height);
        // Remembered without a texture, so the error is not repeated every frame.
        Entry& entry = entries_[image->pixelsId()];
        entry.owners.push_back(image);
        return 0;
    }
    std::vector<std::uint8_t> premultiplied(
        rgba.begin(), rgba.begin() + static_cast<std::ptrdiff_t>(width) * height * 4);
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
    uploadWithMipmaps(width, height, premultiplied, false);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    GLuint name = entry.texture.get();
    entries_.emplace(image->pixelsId(), std::move(entry));
    return name;
}

void ImageTextureCache::releaseUnused() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        auto& owners = it->second.owners;
        std::erase_if(owners, [](const auto& owner) { return owner.expired(); });
        it = owners.empty() ? entries_.erase(it) : std::next(it);
    }
}

}  // namespace render
