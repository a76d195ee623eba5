/*
 * Produces a square, single-channel noise picture that repeats without a seam. Six octaves of
 * gradient noise are summed for each pixel, and each octave wraps at its own number of cells
 * across the picture, so the sum wraps as well. The raw sums and their extremes are collected
 * first, because the mapping to bytes needs the full range. Randomness enters only through the
 * seeded shuffle in the constructor.
 */
#include "tools/gen-pictures/PerlinNoise.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "tools/assetgen/Random.h"

namespace assetgen::pictures {
namespace {

class PeriodicPerlin {
public:
    explicit PeriodicPerlin(std::uint64_t seed) {
        Random random(seed);
        for (int i = 0; i < 256; ++i)
            permutation_[std::size_t(i)] = std::uint8_t(i);
        // Shuffles by swapping from the end down, so each value from 0 to 255 stays in the table
        // exactly once.
        for (int i = 255; i > 0; --i) {
            std::swap(permutation_[std::size_t(i)],
                      permutation_[random.below(std::uint32_t(i + 1))]);
        }
        for (int i = 0; i < 16; ++i) {
            double angle = 2 * std::numbers::pi * i / 16;
            gradients_[std::size_t(i)] = {std::cos(angle), std::sin(angle)};
        }
    }

    // Noise at (x, y) in lattice cells, repeating every `period` cells (period <= 256).
    double at(double x, double y, int period) const {
        const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
        const double fx = x - x0, fy = y - y0;
        auto corner = [&](int cx, int cy, double dx, double dy) {
            // Corners are wrapped before the lookup: with period 8, corner 8 takes the gradient of
            // corner 0, which makes the edges match.
            const auto& g = gradient(wrap(cx, period), wrap(cy, period));
            return g[0] * dx + g[1] * dy;
        };
        const double n00 = corner(x0, y0, fx, fy);
        const double n10 = corner(x0 + 1, y0, fx - 1, fy);
        const double n01 = corner(x0, y0 + 1, fx, fy - 1);
        const double n11 = corner(x0 + 1, y0 + 1, fx - 1, fy - 1);
        // The fade curve is flat at 0 and 1, so neighbouring cells join without creases.
        const double u = fade(fx), v = fade(fy);
        const double top = n00 + (n10 - n00) * u;
        const double bottom = n01 + (n11 - n01) * u;
        return top + (bottom - top) * v;
    }

private:
    // The remainder of a negative number is negative in C++; adding the period turns -1 into 7 for
    // period 8.
    static int wrap(int i, int period) { return ((i % period) + period) % period; }
    static double fade(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }
    const std::array<double, 2>& gradient(int x, int y) const {
        // The mask keeps the sum inside the table, but x is used directly, hence the limit of 256
        // on the period.
        int h = permutation_[std::size_t((permutation_[std::size_t(x)] + y) & 255)];
        return gradients_[std::size_t(h & 15)];
    }

    std::array<std::uint8_t, 256> permutation_{};
    std::array<std::array<double, 2>, 16> gradients_{};
};

}  // namespace

Image tileableNoise(int size, std::uint64_t seed) {
    PeriodicPerlin perlin(seed);
    // Octaves from 8 cells across the picture (coarse clouds) to 256 (4-pixel grain).
    constexpr int kOctaves = 6;
    constexpr double kPersistence = 0.55;
    std::vector<double> values(std::size_t(size) * size);
    double low = 1e9, high = -1e9;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double sum = 0, amplitude = 1;
            int cells = 8;
            // The sixth octave has 256 cells, the largest period the table allows, and an
            // amplitude of about 0.05. A seventh would need 512.
            for (int o = 0; o < kOctaves; ++o, cells *= 2, amplitude *= kPersistence) {
                const double step = double(cells) / size;
                // Sampling at pixel centres keeps the step across the seam equal to the step
                // between any two neighbours.
                sum += amplitude * perlin.at((x + 0.5) * step, (y + 0.5) * step, cells);
            }
            values[std::size_t(y) * size + x] = sum;
            low = std::min(low, sum);
            high = std::max(high, sum);
        }
    }
    Image image = makeImage(size, size, 1);
    // A flat picture would divide by zero; a range of 1 makes every pixel 64 instead.
    const double range = high > low ? high - low : 1;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double t = (values[i] - low) / range;
        image.pixels[i] = std::uint8_t(std::lround(64 + 191 * t));
    }
    return image;
}

}  // namespace assetgen::pictures
