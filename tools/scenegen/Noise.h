#pragma once

// Smooth 3D gradient noise for shaping meshes and textures. Its gradient table is shuffled from
// a seed with the generators' own random sequence, so the same seed always gives the same
// field on every machine.

#include <array>
#include <cstdint>

#include <glm/glm.hpp>

namespace scenegen {

class Noise3 {
public:
    explicit Noise3(std::uint64_t seed);

    // Roughly -1 to 1, zero at the lattice points, period 256 along each axis.
    double at(const glm::dvec3& p) const;
    // Sum of `octaves` layers, each twice the frequency and half the weight of the one before,
    // scaled back to about -1 to 1.
    double fractal(const glm::dvec3& p, int octaves) const;

private:
    std::array<std::uint8_t, 512> permutation_{};
};

}  // namespace scenegen
