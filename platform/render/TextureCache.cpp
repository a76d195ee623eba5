/*
 * Looks up or creates the GL texture for a scene texture and brings it up to date on the way.
 * get() goes through upload() when the image is new or replaced, and through applySampling() alone
 * when just filters or wrapping differ. Entries hold weak pointers, so the cache keeps no texture
 * or image alive, and sweep() removes what has expired. Both helpers work on the texture bound to
 * the active unit, so that binding changes.
 */
#include "platform/render/TextureCache.h"

#include "platform/render/MipChain.h"
#include "platform/render/RenderLog.h"

namespace render {

namespace {

template <typename T, typename U>
bool sameObject(const std::weak_ptr<T>& a, const std::shared_ptr<U>& b) {
    // Ownership is compared instead of addresses, since a new object can take a freed one's
    // address. Two empty pointers would also compare equal, which expired() rules out.
    return !a.owner_before(b) && !b.owner_before(a) && !a.expired();
}

bool isUsable(const scene::Image* image) {
    // Either the pixels are there, or there are none and decode can make them. upload() relies on
    // this when it calls decode unchecked.
    return image && image->width > 0 && image->height > 0 &&
           (image->hasPixels() || (image->pixels.empty() && image->decode));
}

GLint glWrap(scene::WrapMode mode) {
    switch (mode) {
        case scene::WrapMode::repeat: return GL_REPEAT;
        case scene::WrapMode::clampToEdge: return GL_CLAMP_TO_EDGE;
        case scene::WrapMode::mirroredRepeat: return GL_MIRRORED_REPEAT;
    }
    return GL_REPEAT;
}

}  // namespace

GLuint TextureCache::get(const scene::TexturePtr& texture, bool isSrgb) {
    if (!texture || !isUsable(texture->image.get())) return 0;
    // A texture read both as sRGB and as plain data has two entries and two uploads.
    auto [it, isNew] = entries_.try_emplace({texture.get(), isSrgb});
    Entry& entry = it->second;
    // The key is a bare address, so an entry left from a destroyed texture may be found for a new
    // one. It is reset before use.
    if (isNew || !sameObject(entry.source, texture)) {
        entry = Entry();
        entry.source = texture;
    }
    // A reset entry has an empty image pointer, so it takes this branch too.
    if (!sameObject(entry.image, texture->image)) {
        upload(entry, *texture, isSrgb);
    } else if (!entry.texture) {
        // Its pixels could not be made; tried once per image.
        return 0;
    } else if (entry.wrapS != texture->wrapS || entry.wrapT != texture->wrapT ||
               entry.magnification != texture->magnification ||
               entry.minification != texture->minification ||
               entry.usesMipmaps != texture->usesMipmaps) {
        glBindTexture(GL_TEXTURE_2D, entry.texture.get());
        applySampling(entry, *texture);
    }
    return entry.texture.get();
}

void TextureCache::upload(Entry& entry, const scene::Texture& texture, bool isSrgb) {
    const scene::Image& image = *texture.image;
    // Noted before decoding, so that a failure is remembered and get() does not decode the same
    // image every frame.
    entry.image = texture.image;
    // Dropped first, so a failed decode cannot leave the previous image's picture showing.
    entry.texture = {};
    std::vector<std::uint8_t> decoded;
    std::span<const std::uint8_t> pixels = image.pixels;
    if (!image.hasPixels()) {
        decoded = image.decode();
        // The span points into decoded, which has to live until the upload is done.
        pixels = decoded;
        // Four bytes per pixel: 64 x 32 needs 8192. The casts widen before multiplying, so large
        // sizes do not overflow int.
        if (decoded.size() !=
            static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
            renderLog().error("Texture picture %{public}@ cannot be decoded", image.name);
            return;
        }
    }
    entry.texture = GlTexture::create();
    glBindTexture(GL_TEXTURE_2D, entry.texture.get());
    // Mipmaps are made whatever the sampling, so a later switch to mipmapping finds them.
    uploadWithMipmaps(image.width, image.height, pixels, isSrgb);
    applySampling(entry, texture);
}

void TextureCache::applySampling(Entry& entry, const scene::Texture& texture) {
    entry.wrapS = texture.wrapS;
    entry.wrapT = texture.wrapT;
    entry.magnification = texture.magnification;
    entry.minification = texture.minification;
    entry.usesMipmaps = texture.usesMipmaps;
    bool linear = texture.minification == scene::FilterMode::linear;
    // Without mipmaps the filter reads the base level alone, though the smaller levels exist.
    GLint minFilter = texture.usesMipmaps
                          ? (linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST)
                          : (linear ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                    texture.magnification == scene::FilterMode::linear ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, glWrap(texture.wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, glWrap(texture.wrapT));
}

void TextureCache::sweep() {
    // Until this runs, entries of destroyed textures still hold their GL textures and count in
    // size().
    std::erase_if(entries_, [](const auto& entry) { return entry.second.source.expired(); });
}

}  // namespace render
