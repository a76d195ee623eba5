/*
 * Turns a point in space into a smoothly varying value. The constructor shuffles the numbers 0 to
 * 255 into a table that stays fixed afterwards. at() hashes the eight corners of the point's unit
 * cell through that table and blends their slopes, and fractal() layers several calls of at().
 */
#include "tools/scenegen/Noise.h"

#include <cmath>
#include <numeric>

#include "tools/assetgen/Random.h"

namespace scenegen {

namespace {

// First and second derivatives are zero at t = 0 and t = 1, so neighbouring cells meet without a
// crease.
double fade(double t) {
    return t * t * t * (t * (t * 6 - 15) + 10);
}

// The twelve edge directions of a cube, picked by the low bits of a hash.
double gradient(std::uint8_t hash, double x, double y, double z) {
    switch (hash % 12) {
        case 0: return x + y;
        case 1: return -x + y;
        case 2: return x - y;
        case 3: return -x - y;
        case 4: return x + z;
        case 5: return -x + z;
        case 6: return x - z;
        case 7: return -x - z;
        case 8: return y + z;
        case 9: return -y + z;
        case 10: return y - z;
        default: return -y - z;
    }
}

}  // namespace

Noise3::Noise3(std::uint64_t seed) {
    std::array<std::uint8_t, 256> p;
    std::iota(p.begin(), p.end(), 0);
    assetgen::Random random(seed);
    // A Fisher-Yates shuffle: the order of the draws decides the table, so changing it changes the
    // field a seed gives.
    for (std::uint32_t i = 255; i > 0; --i) {
        std::swap(p[i], p[random.below(i + 1)]);
    }
    // The second copy lets at() add up to 256 to an entry (255 + 256 = 511) without wrapping.
    for (int i = 0; i < 512; ++i)
        permutation_[static_cast<std::size_t>(i)] = p[static_cast<std::size_t>(i & 255)];
}

double Noise3::at(const glm::dvec3& point) const {
    glm::dvec3 floor = glm::floor(point);
    glm::dvec3 f = point - floor;
    // Works below zero too: x = -0.25 floors to -1, which becomes cell 255, with f.x = 0.75.
    auto cell = [](double v) { return static_cast<int>(static_cast<long long>(v) & 255); };
    int x = cell(floor.x), y = cell(floor.y), z = cell(floor.z);
    const auto& P = permutation_;
    auto hash = [&](int i, int j, int k) {
        return P[static_cast<std::size_t>(
            P[static_cast<std::size_t>(P[static_cast<std::size_t>(i)] + j)] + k)];
    };
    double u = fade(f.x), v = fade(f.y), w = fade(f.z);
    auto lerp = [](double a, double b, double t) { return a + (b - a) * t; };
    // Each corner's slope is measured from that corner, hence f.x - 1 on the far side.
    double x0 = lerp(gradient(hash(x, y, z), f.x, f.y, f.z),
                     gradient(hash(x + 1, y, z), f.x - 1, f.y, f.z), u);
    double x1 = lerp(gradient(hash(x, y + 1, z), f.x, f.y - 1, f.z),
                     gradient(hash(x + 1, y + 1, z), f.x - 1, f.y - 1, f.z), u);
    double x2 = lerp(gradient(hash(x, y, z + 1), f.x, f.y, f.z - 1),
                     gradient(hash(x + 1, y, z + 1), f.x - 1, f.y, f.z - 1), u);
    double x3 = lerp(gradient(hash(x, y + 1, z + 1), f.x, f.y - 1, f.z - 1),
                     gradient(hash(x + 1, y + 1, z + 1), f.x - 1, f.y - 1, f.z - 1), u);
    return lerp(lerp(x0, x1, v), lerp(x2, x3, v), w);
}

double Noise3::fractal(const glm::dvec3& p, int octaves) const {
    double sum = 0, weight = 1, total = 0, frequency = 1;
    for (int i = 0; i < octaves; ++i) {
        sum += weight * at(p * frequency);
        total += weight;
        weight *= 0.5;
        frequency *= 2;
    }
    // Three octaves divide by 1 + 0.5 + 0.25 = 1.75; zero octaves give 0.
    return total > 0 ? sum / total : 0;
}

}  // namespace scenegen
