/*
 * Averages pictures down to 1 x 1 on the processor and uploads the levels to the currently bound
 * GL_TEXTURE_2D. Both upload functions first build the full RGBA chain with makeMipChain, then
 * pass each level to GL, reduced to one byte a texel when the picture is opaque grey or only its
 * alpha is wanted. sRGB colours go through two lookup tables, to linear light before summing and
 * back after dividing. The caller must have a context current and the target texture bound.
 */
#include "platform/render/MipChain.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "platform/render/ExtensionList.h"
#include "platform/render/GlHeaders.h"

namespace render {

namespace {

// sRGB code to linear light, in 1/65535 steps.
const std::array<std::uint16_t, 256>& srgbToLinear() {
    // Built on the first call and shared afterwards. Sixteen bits keep dark codes apart: code 1
    // becomes 20 and code 2 becomes 40, where eight bits would round both to 0.
    static const std::array<std::uint16_t, 256> table = [] {
        std::array<std::uint16_t, 256> t{};
        for (std::size_t i = 0; i < t.size(); ++i) {
            double c = static_cast<double>(i) / 255.0;
            double linear = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
            t[i] = static_cast<std::uint16_t>(std::lround(linear * 65535));
        }
        return t;
    }();
    return table;
}

// Linear light in 1/4095 steps to the nearest sRGB code.
const std::array<std::uint8_t, 4096>& linearToSrgb() {
    static const std::array<std::uint8_t, 4096> table = [] {
        std::array<std::uint8_t, 4096> t{};
        for (std::size_t i = 0; i < t.size(); ++i) {
            double linear = static_cast<double>(i) / 4095.0;
            double c =
                linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
            t[i] = static_cast<std::uint8_t>(std::lround(std::clamp(c, 0.0, 1.0) * 255));
        }
        return t;
    }();
    return table;
}

// The mean of `count` source pixels' sums, stored.
template <bool isSrgb>
void storeMean(std::uint8_t* out, const std::array<std::uint32_t, 4>& sum, std::uint32_t count) {
    // Adding half the count rounds to nearest. Two black and two white sRGB pixels sum to 131070,
    // giving a mean of 32768, table index 2048 and code 188; averaging the stored numbers would
    // give 128. The product with 4095 stays below 2^28, so 32 bits are enough. Alpha is not sRGB
    // encoded and is stored as its plain mean.
    for (std::size_t c = 0; c < 4; ++c) {
        std::uint32_t mean = (sum[c] + count / 2) / count;
        if constexpr (isSrgb) {
            out[c] = c < 3 ? linearToSrgb()[(mean * 4095 + 32767) / 65535]
                           : static_cast<std::uint8_t>(mean);
        } else {
            out[c] = static_cast<std::uint8_t>(mean);
        }
    }
}

// Halves `from` (of w x h) into a level of the next size; a side of 1 stays 1, and on an odd
// side the last source row or column is folded into the one before it.
template <bool isSrgb>
MipLevel halve(const std::uint8_t* from, int w, int h) {
    MipLevel to;
    to.width = std::max(w / 2, 1);
    to.height = std::max(h / 2, 1);
    to.rgba.resize(static_cast<std::size_t>(to.width) * static_cast<std::size_t>(to.height) * 4);
    const auto& toLinear = srgbToLinear();
    auto value = [&](std::uint8_t v, std::size_t c) -> std::uint32_t {
        if constexpr (isSrgb) return c < 3 ? toLinear[v] : v;
        return v;
    };
    const auto stride = static_cast<std::size_t>(w) * 4;
    std::uint8_t* out = to.rgba.data();
    for (int y = 0; y < to.height; ++y) {
        int y0 = std::min(2 * y, h - 1);
        // The last row or column reaches to the source's edge. With a width of 5 the result is 2
        // wide: x = 0 covers columns 0 to 1 and x = 1 covers 2 to 4. An output pixel can thus
        // cover up to 3 x 3 source pixels, which is why they are counted and not taken to be four.
        int y1 = y == to.height - 1 ? h - 1 : 2 * y + 1;
        for (int x = 0; x < to.width; ++x, out += 4) {
            int x0 = std::min(2 * x, w - 1);
            int x1 = x == to.width - 1 ? w - 1 : 2 * x + 1;
            std::array<std::uint32_t, 4> sum{};
            std::uint32_t count = 0;
            for (int sy = y0; sy <= y1; ++sy) {
                const std::uint8_t* p =
                    from + static_cast<std::size_t>(sy) * stride + static_cast<std::size_t>(x0) * 4;
                for (int sx = x0; sx <= x1; ++sx, p += 4) {
                    for (std::size_t c = 0; c < 4; ++c)
                        sum[c] += value(p[c], c);
                    ++count;
                }
            }
            storeMean<isSrgb>(out, sum, count);
        }
    }
    return to;
}

// One channel (0 red ... 3 alpha) of tightly packed RGBA8 pixels.
std::vector<std::uint8_t> channelOf(std::span<const std::uint8_t> rgba, std::size_t channel) {
    std::vector<std::uint8_t> values(rgba.size() / 4);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = rgba[i * 4 + channel];
    return values;
}

}  // namespace

std::vector<MipLevel> makeMipChain(int width, int height, std::span<const std::uint8_t> rgba,
                                   bool isSrgb) {
    std::vector<MipLevel> levels;
    // halve() reads without bounds checks, so a size that does not match the pixels has to be
    // turned away here.
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        return levels;
    }
    const std::uint8_t* from = rgba.data();
    int w = width, h = height;
    // Each level is made from the one before, not from the full picture: 5 x 3 gives 2 x 1, then 1
    // x 1.
    while (w > 1 || h > 1) {
        levels.push_back(isSrgb ? halve<true>(from, w, h) : halve<false>(from, w, h));
        // This points into the level's own heap buffer, which stays in place when a later
        // push_back moves the MipLevel objects.
        from = levels.back().rgba.data();
        w = levels.back().width;
        h = levels.back().height;
    }
    return levels;
}

bool isOpaqueGrey(std::span<const std::uint8_t> rgba) {
    // Empty input counts as not grey, so it takes the ordinary RGBA path.
    if (rgba.empty() || rgba.size() % 4 != 0) return false;
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        if (rgba[i] != rgba[i + 1] || rgba[i] != rgba[i + 2] || rgba[i + 3] != 255) return false;
    }
    return true;
}

#ifndef __EMSCRIPTEN__
namespace {

// GL_SR8_EXT of GL_EXT_texture_sRGB_R8.
constexpr GLint kSr8 = 0x8FBD;

// The one-channel format a grey picture is kept in: sRGB ones need an extension.
std::optional<GLint> greyFormat(bool isSrgb) {
    // Plain grey needs no extension. Without the sRGB one the result is empty and the caller falls
    // back to four channels, which keeps the GL's sRGB decoding.
    if (!isSrgb) return GL_R8;
    const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (hasExtension(extensions, "GL_EXT_texture_sRGB_R8")) return kSr8;
    return std::nullopt;
}

}  // namespace
#endif

void uploadWithMipmaps(int width, int height, std::span<const std::uint8_t> rgba, bool isSrgb) {
    std::vector<MipLevel> levels = makeMipChain(width, height, rgba, isSrgb);
#ifndef __EMSCRIPTEN__
    // WebGL has no swizzles; elsewhere a grey picture (a noise layer) takes one byte a texel.
    const std::optional<GLint> grey = isOpaqueGrey(rgba) ? greyFormat(isSrgb) : std::nullopt;
    if (grey) {
        // One-byte rows are packed without padding. With the usual alignment of 4, GL would take a
        // row of 5 bytes to be 8 long and skew the picture.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Red stands for the whole pixel, since equal channels also have equal means and an alpha
        // of 255 averages to 255. The temporary vector lives until the call returns, by which time
        // GL has copied it.
        glTexImage2D(GL_TEXTURE_2D, 0, *grey, width, height, 0, GL_RED, GL_UNSIGNED_BYTE,
                     channelOf(rgba, 0).data());
        for (std::size_t i = 0; i < levels.size(); ++i) {
            // levels[0] is the first halved picture, so it goes to GL level 1.
            glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i + 1), *grey, levels[i].width,
                         levels[i].height, 0, GL_RED, GL_UNSIGNED_BYTE,
                         channelOf(levels[i].rgba, 0).data());
        }
        // Back to GL's default, as the alignment is context state that later uploads would
        // inherit.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        // Lets shaders sample (v, v, v, 1) as from a four-channel texture, without knowing how it
        // is stored.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_RED);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_RED);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
        return;
    }
#endif
    const GLint format = isSrgb ? GL_SRGB8_ALPHA8 : GL_RGBA8;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, format, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 rgba.data());
    for (std::size_t i = 0; i < levels.size(); ++i) {
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i + 1), format, levels[i].width,
                     levels[i].height, 0, GL_RGBA, GL_UNSIGNED_BYTE, levels[i].rgba.data());
    }
}

void uploadAlphaWithMipmaps(int width, int height, std::span<const std::uint8_t> rgba) {
    // Each channel is averaged on its own: the alpha levels are the full picture's.
    std::vector<MipLevel> levels = makeMipChain(width, height, rgba, false);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE,
                 channelOf(rgba, 3).data());
    for (std::size_t i = 0; i < levels.size(); ++i) {
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i + 1), GL_R8, levels[i].width,
                     levels[i].height, 0, GL_RED, GL_UNSIGNED_BYTE,
                     channelOf(levels[i].rgba, 3).data());
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

}  // namespace render
