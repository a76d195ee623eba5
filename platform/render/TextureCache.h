#pragma once

// GPU copies of textures, keyed by the texture's identity and by how it is read: colour data
// (base colour, multiply layer) is stored as sRGB and read as linear values; the background is
// stored as it is and shown unchanged. An entry is re-uploaded when the texture gets another
// image, its sampling is refreshed when that changes, and sweep() drops entries whose texture
// is gone. A picture kept encoded is decoded for its upload only; one that cannot be decoded
// is logged once and drawn without.

#include <cstddef>
#include <map>
#include <memory>
#include <utility>

#include "platform/render/GlObjects.h"
#include "platform/scene/Texture.h"

namespace render {

class TextureCache {
public:
    // The GL texture for `texture`, uploaded now if needed; 0 when it has no usable image.
    GLuint get(const scene::TexturePtr& texture, bool isSrgb);
    void sweep();
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::weak_ptr<scene::Texture> source;
        std::weak_ptr<const scene::Image> image;
        GlTexture texture;
        scene::WrapMode wrapS = scene::WrapMode::repeat;
        scene::WrapMode wrapT = scene::WrapMode::repeat;
        scene::FilterMode magnification = scene::FilterMode::linear;
        scene::FilterMode minification = scene::FilterMode::linear;
        bool usesMipmaps = false;
    };
    void upload(Entry& entry, const scene::Texture& texture, bool isSrgb);
    void applySampling(Entry& entry, const scene::Texture& texture);

    std::map<std::pair<const scene::Texture*, bool>, Entry> entries_;
};

}  // namespace render
