/*
 * Turns clip recipes into keyframes and packs them, with the sparkle and ring nodes, into binary
 * glTF scenes. Both scene builders send their clips through bakeClip, which first settles one list
 * of key times and then samples the translation, scale and rotation channels at those times.
 * Smooth clips are read from monotone cubic curves, the others by straight interpolation between
 * the given keys. Nodes are added before the animations or children that refer to them, because
 * those take the node's index.
 */
#include "tools/gen-themes/AnimationScenes.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Rotation.h"
#include "tools/assetgen/Random.h"
#include "tools/gen-themes/Materials.h"
#include "tools/scenegen/Shapes.h"

namespace assetgen::themes {

namespace {

constexpr float kFrameRate = 60.0f;
constexpr float kMaxRotationStep = 30.0f;  // degrees between keys

// Monotone cubic interpolation (Fritsch-Carlson) of one component, with flat ends.
class MonotoneCurve {
public:
    // Needs at least one key and strictly increasing times, since each secant divides by the gap
    // between two keys. With a single key there are no secants and the curve is a constant.
    MonotoneCurve(const std::vector<float>& times, std::vector<float> values)
        : times_(times), values_(std::move(values)), slopes_(times.size(), 0.0f) {
        std::size_t n = times_.size();
        std::vector<float> secant(n - 1);
        for (std::size_t k = 0; k + 1 < n; ++k)
            secant[k] = (values_[k + 1] - values_[k]) / (times_[k + 1] - times_[k]);
        // The first and last slopes keep their initial 0, which gives the flat ends. An inner key
        // where the direction turns, or where one side is level, also keeps 0, so the curve peaks
        // exactly at the key and does not overshoot it.
        for (std::size_t k = 1; k + 1 < n; ++k) {
            if (secant[k - 1] * secant[k] > 0) slopes_[k] = 0.5f * (secant[k - 1] + secant[k]);
        }
        for (std::size_t k = 0; k + 1 < n; ++k) {
            // Between two equal values both slopes must be 0, or the curve would bulge away from
            // the level stretch.
            if (secant[k] == 0) {
                slopes_[k] = slopes_[k + 1] = 0;
                continue;
            }
            // Keeping the two slopes, measured in secants, within a circle of radius 3 is enough
            // to keep the segment monotone. With secants 1 and 10 the middle slope starts at 5.5;
            // in the first segment a = 0 and b = 5.5, so it is cut to 3.
            float a = slopes_[k] / secant[k], b = slopes_[k + 1] / secant[k];
            float length = std::hypot(a, b);
            if (length > 3) {
                slopes_[k] = 3 * a / length * secant[k];
                slopes_[k + 1] = 3 * b / length * secant[k];
            }
        }
    }

    float at(float t) const {
        if (t <= times_.front()) return values_.front();
        if (t >= times_.back()) return values_.back();
        // The last key at or before t starts the segment, so a time exactly on a key gives s = 0.
        // The two returns above guarantee that both k and k + 1 exist.
        std::size_t k = static_cast<std::size_t>(std::upper_bound(times_.begin(), times_.end(), t) -
                                                 times_.begin() - 1);
        float h = times_[k + 1] - times_[k];
        float s = (t - times_[k]) / h;
        float s2 = s * s, s3 = s2 * s;
        // Cubic Hermite form: the slopes are per second while s runs from 0 to 1, hence the factor
        // h on both slope terms.
        return (2 * s3 - 3 * s2 + 1) * values_[k] + (s3 - 2 * s2 + s) * h * slopes_[k] +
               (-2 * s3 + 3 * s2) * values_[k + 1] + (s3 - s2) * h * slopes_[k + 1];
    }

private:
    // Held by reference, so the vector passed to the constructor must outlive the curve. In
    // bakeClip it is the recipe's own times, which last for the whole call.
    const std::vector<float>& times_;
    std::vector<float> values_;
    std::vector<float> slopes_;
};

glm::vec3 sampleChannel(const std::vector<MonotoneCurve>& curves, float t) {
    return {curves[0].at(t), curves[1].at(t), curves[2].at(t)};
}

std::vector<MonotoneCurve> curvesOf(const std::vector<float>& times,
                                    const std::vector<glm::vec3>& values) {
    std::vector<MonotoneCurve> curves;
    for (int c = 0; c < 3; ++c) {
        std::vector<float> component;
        for (const auto& v : values)
            component.push_back(v[c]);
        curves.emplace_back(times, std::move(component));
    }
    return curves;
}

glm::vec3 linearAt(const std::vector<float>& times, const std::vector<glm::vec3>& values, float t) {
    if (t <= times.front()) return values.front();
    if (t >= times.back()) return values.back();
    std::size_t k = static_cast<std::size_t>(std::upper_bound(times.begin(), times.end(), t) -
                                             times.begin() - 1);
    float s = (t - times[k]) / (times[k + 1] - times[k]);
    return values[k] + (values[k + 1] - values[k]) * s;
}

}  // namespace

scenegen::Keyframes bakeClip(const ClipRecipe& clip) {
    scenegen::Keyframes keys;
    if (clip.isSmooth) {
        float end = clip.times.back();
        // The small tolerance keeps a final frame whose product lands just under a whole number
        // because of float rounding.
        int frames = static_cast<int>(std::floor(end * kFrameRate + 1e-4f));
        for (int f = 0; f <= frames; ++f)
            keys.times.push_back(static_cast<float>(f) / kFrameRate);
        // A clip that ends between frames gets its exact end as an extra key: 0.51 s gives frames
        // 0 to 30, the last at 0.5 s, and then a key at 0.51 s.
        if (end - keys.times.back() > 1e-4f) keys.times.push_back(end);
    } else {
        // The given keys, with rotations split so no step turns too far.
        for (std::size_t k = 0; k < clip.times.size(); ++k) {
            int steps = 1;
            if (k + 1 < clip.times.size() && !clip.rotation.empty()) {
                glm::vec3 delta = glm::abs(clip.rotation[k + 1] - clip.rotation[k]);
                float largest = std::max({delta.x, delta.y, delta.z});
                // The axis that turns furthest decides the split: a change of 100 degrees gives
                // ceil(100 / 30) = 4 steps of 25 degrees. Unchanged angles still need one step, or
                // the segment's starting key would be lost.
                steps = std::max(1, static_cast<int>(std::ceil(largest / kMaxRotationStep)));
            }
            // Each segment below writes its start but not its end, so the last key is added here,
            // once.
            if (k + 1 == clip.times.size()) {
                keys.times.push_back(clip.times[k]);
                break;
            }
            for (int s = 0; s < steps; ++s) {
                keys.times.push_back(clip.times[k] + (clip.times[k + 1] - clip.times[k]) *
                                                         static_cast<float>(s) /
                                                         static_cast<float>(steps));
            }
        }
    }
    // Must run after keys.times is complete. A channel the recipe leaves empty stays empty in the
    // result; the others get one value per key time.
    auto channel = [&](const std::vector<glm::vec3>& values, auto&& emit) {
        if (values.empty()) return;
        if (clip.isSmooth) {
            auto curves = curvesOf(clip.times, values);
            for (float t : keys.times)
                emit(sampleChannel(curves, t));
        } else {
            for (float t : keys.times)
                emit(linearAt(clip.times, values, t));
        }
    };
    channel(clip.translation, [&](const glm::vec3& v) { keys.translations.push_back(v); });
    channel(clip.scale, [&](const glm::vec3& v) { keys.scales.push_back(v); });
    channel(clip.rotation, [&](const glm::vec3& degrees) {
        // Angles are interpolated in degrees and converted per key. A quaternion and its negative
        // are the same rotation, so the sign can be flipped below without changing the pose.
        glm::quat q = scene::quatFromEuler(glm::radians(degrees));
        // Neighbouring keys in the same hemisphere, so each step takes the short way.
        if (!keys.rotations.empty() && glm::dot(keys.rotations.back(), q) < 0) q = -q;
        keys.rotations.push_back(q);
    });
    return keys;
}

std::vector<std::uint8_t> textScene(const std::vector<ClipRecipe>& clips) {
    scenegen::GltfDocument doc;
    for (const auto& clip : clips) {
        int node = doc.addNode({.name = clip.name});
        doc.addAnimation(clip.name, node, bakeClip(clip));
    }
    return doc.glb();
}

std::vector<std::uint8_t> effectsScene(const EffectsRecipe& effects) {
    scenegen::GltfDocument doc;
    MaterialWriter materials(doc);

    // Sparkles: gems scattered around a sphere flattened towards the camera and stretched
    // along the row, each its own size and tilt.
    int burst = doc.addNode({.name = "SparkleBurst", .extras = {{"castsShadow", false}}});
    std::vector<int> gems;
    for (const auto& m : effects.sparkles) {
        gems.push_back(doc.addMesh(
            "sparkle-" + m.name,
            scenegen::makeGem(effects.sparkleSize, effects.sparkleSize * 0.45f), materials.add(m)));
    }
    // The seed is fixed and all sparkles draw from this one sequence, so adding or moving a draw
    // changes the sparkles that follow it.
    assetgen::Random random(0x5EED5);
    for (int i = 0; i < effects.sparkleCount; ++i) {
        // Each sparkle has its own slot on the circle and a draw from 0 to 1 shifts it by at most
        // half a slot. With 12 sparkles the slots are 30 degrees wide and neighbours stay at least
        // 15 degrees apart.
        double angle = 2.0 * 3.14159265358979 * (i + 0.5 * random.uniform()) / effects.sparkleCount;
        double lift = random.bipolar() * 0.35;
        double reach = 0.75 + 0.5 * random.uniform();
        glm::vec3 at(static_cast<float>(std::cos(angle) * reach * 1.5),
                     static_cast<float>(std::sin(angle) * reach), static_cast<float>(lift));
        float size = static_cast<float>(0.6 + 0.8 * random.uniform());
        glm::vec3 tilt(static_cast<float>(random.bipolar() * 0.6),
                       static_cast<float>(random.uniform() * 3.1),
                       static_cast<float>(random.bipolar() * 0.6));
        // The gem meshes are used in turn: with three of them, sparkles 1, 4 and 7 share the
        // first.
        doc.addNode({.name = "sparkle-" + std::to_string(i + 1),
                     .translation = at,
                     .rotation = scene::quatFromEuler(tilt),
                     .scale = glm::vec3(size),
                     .mesh = gems[static_cast<std::size_t>(i) % gems.size()],
                     .extras = {{"castsShadow", false}}},
                    burst);
    }

    int ring = doc.addMesh("CopyRing", scenegen::makeTorus(1.0f, 0.035f, 64, 8),
                           materials.add(effects.ring));
    doc.addNode({.name = "CopyRing", .mesh = ring, .extras = {{"castsShadow", false}}});

    for (const auto& clip : effects.clips) {
        int node = doc.addNode({.name = clip.name});
        doc.addAnimation(clip.name, node, bakeClip(clip));
    }
    return doc.glb();
}

}  // namespace assetgen::themes
