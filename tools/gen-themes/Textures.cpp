#include "tools/gen-themes/Textures.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/scenegen/Noise.h"

namespace assetgen::themes {

namespace {

constexpr double kPi = std::numbers::pi;

std::uint8_t toByte(double v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
}

void put(Image& image, int x, int y, const glm::dvec3& c, double alpha = 1.0) {
    std::uint8_t* p = image.at(x, y);
    p[0] = toByte(c.r);
    p[1] = toByte(c.g);
    p[2] = toByte(c.b);
    if (image.channels == 4) p[3] = toByte(alpha);
}

glm::dvec3 mix(const glm::vec3& a, const glm::vec3& b, double t) {
    return glm::dvec3(a) + (glm::dvec3(b) - glm::dvec3(a)) * std::clamp(t, 0.0, 1.0);
}

glm::dvec3 hue(double h) {
    h = h - std::floor(h);
    glm::dvec3 c(std::abs(h * 6 - 3) - 1, 2 - std::abs(h * 6 - 2), 2 - std::abs(h * 6 - 4));
    return glm::clamp(c, 0.0, 1.0);
}

// Where a texel lies: its column and row, and u, v from its corner, in [0, 1).
struct Texel {
    int x;
    int y;
    double u;
    double v;
};

struct Shade {
    glm::dvec3 color;
    double alpha = 1.0;
};

// A square picture of size texels, each painted by shade(texel).
template <class Shader>
Image paint(int size, int channels, Shader shade) {
    Image image = makeImage(size, size, channels);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            Shade s =
                shade(Texel{x, y, static_cast<double>(x) / size, static_cast<double>(y) / size});
            put(image, x, y, s.color, s.alpha);
        }
    }
    return image;
}

// Growth rings bent by noise, with fine streaks along the grain (which runs along v).
Image wood(const TextureRecipe& r) {
    scenegen::Noise3 noise(r.seed);
    return paint(512, 3, [&](Texel t) {
        double warp = noise.fractal({t.u * 3.0, t.v * 0.8, 0.5}, 3) * 0.9;
        double distance = std::hypot((t.u - 0.5) * 9.0 + warp, 1.7);
        double ring = distance * 2.6 - std::floor(distance * 2.6);
        // Late wood: a narrow dark band at the end of each year. It fades back to light over
        // a few texels instead of in one, or a magnified stage shows the edge as stair steps.
        double band = std::pow(ring, 3.0) * (1.0 - glm::smoothstep(0.8, 1.0, ring));
        double streak = noise.fractal({t.u * 90.0, t.v * 4.0, 1.5}, 2) * 0.5 + 0.5;
        return Shade{mix(r.light, r.dark, 0.15 + 0.6 * band + 0.25 * (streak - 0.5))};
    });
}

// Long horizontal scratches of varying brightness.
Image brushed(const TextureRecipe& r) {
    scenegen::Noise3 noise(r.seed);
    return paint(256, 3, [&](Texel t) {
        double streaks = noise.fractal({t.u * 2.0, t.v * 160.0, 0.25}, 3);
        double cloud = noise.fractal({t.u * 3.0, t.v * 3.0, 4.5}, 2);
        return Shade{mix(r.dark, r.light, 0.6 + 0.45 * streaks + 0.15 * cloud)};
    });
}

// Looked up with texture coordinates taken from the surface normal (centre: facing the
// viewer): pearl in the middle, a play of pale colours that turns with the direction towards
// the rim, and a faint milky cloud.
Image opal(const TextureRecipe& r) {
    scenegen::Noise3 noise(r.seed);
    return paint(256, 3, [&](Texel t) {
        double nx = (t.u - 0.5) / 0.47;
        double ny = -(t.v - 0.5) / 0.47;
        double radius = std::min(std::hypot(nx, ny), 1.0);
        double angle = std::atan2(ny, nx) / (2 * kPi);
        double cloud = noise.fractal({nx * 2.5, ny * 2.5, 2.0}, 3);
        glm::dvec3 fire = hue(angle + 0.6 * radius + 0.25 * cloud);
        glm::dvec3 pale = 0.55 * fire + 0.45 * glm::dvec3(1.0);
        double weight = 0.18 + 0.7 * radius * radius;
        glm::dvec3 pearl = mix(r.light, r.dark, 0.5 + 0.5 * cloud);
        return Shade{pearl * (1 - weight) + pale * weight};
    });
}

// Soft blotches of the dark colour over the light one.
Image mottle(const TextureRecipe& r) {
    scenegen::Noise3 noise(r.seed);
    return paint(256, 3, [&](Texel t) {
        double blot = noise.fractal({t.u * 9.0, t.v * 9.0, 0.75}, 3);
        double fine = noise.at({t.u * 40.0, t.v * 40.0, 3.25});
        return Shade{
            mix(r.light, r.dark, std::clamp((blot - 0.05) * 3.5, 0.0, 1.0) * 0.8 + 0.1 * fine)};
    });
}

// A round spot that fades to transparent at its edge.
Image glow(const TextureRecipe& r) {
    const int size = 128;
    return paint(size, 4, [&](Texel t) {
        double dx = (t.x + 0.5) / size - 0.5, dy = (t.y + 0.5) / size - 0.5;
        double d = std::min(std::hypot(dx, dy) * 2.0, 1.0);
        return Shade{mix(r.dark, r.light, 1.0 - d), std::pow(1.0 - d, 2.2)};
    });
}

}  // namespace

Image drawTexture(const TextureRecipe& recipe) {
    if (recipe.kind == "wood") return wood(recipe);
    if (recipe.kind == "brushed") return brushed(recipe);
    if (recipe.kind == "opal") return opal(recipe);
    if (recipe.kind == "mottle") return mottle(recipe);
    return glow(recipe);
}

}  // namespace assetgen::themes
