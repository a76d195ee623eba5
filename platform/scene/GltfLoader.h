#pragma once

// Turns glTF 2.0 files (binary .glb or text .gltf) into scenes: the default scene's node
// hierarchy with names and transforms, meshes (positions, normals, texture coordinates,
// indices) with their metallic-roughness materials and textures, KHR_lights_punctual lights,
// cameras, animations (translation, rotation, scale; linear, step, cubic spline) and the
// extras of GltfExtras.h. Parsing only; nothing is uploaded anywhere. Input is untrusted: sizes
// are capped, external files are read only from inside the file's own folder, and a bad file
// gives an error instead of a partial scene. Pictures are decoded only when a texture uses them.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Result.h"
#include "platform/scene/Scene.h"

namespace scene {

// A file that loaded.
struct LoadedScene {
    ScenePtr scene;
    // Parts that were skipped (unsupported or malformed).
    std::vector<std::string> warnings;
};

class GltfLoader {
public:
    // Limits for untrusted input.
    static constexpr std::size_t kMaxFileBytes = 64u << 20;
    static constexpr std::size_t kMaxNodes = 1u << 16;
    static constexpr int kMaxNodeDepth = 128;
    static constexpr int kMaxJsonDepth = 64;
    static constexpr int kMaxImageSide = 8192;
    static constexpr std::size_t kMaxImagePixels = 4096u * 4096u;
    // What one scene may expand to, however often a file refers to the same data: a small file
    // can name one large accessor or picture many times. Each is far above what a theme scene
    // holds and keeps a scene's memory to a few hundred MB.
    static constexpr std::size_t kMaxSceneVertices = 8u << 20;        // 256 MB of attributes
    static constexpr std::size_t kMaxSceneIndices = 32u << 20;        // 128 MB
    static constexpr std::size_t kMaxSceneKeyframeValues = 8u << 20;  // 160 MB with key times
    // Decoded pixels of all pictures together (RGBA, 4 bytes each): four of the largest.
    static constexpr std::size_t kMaxScenePixels = 4 * kMaxImagePixels;

    // The scene, or why the file could not be loaded.
    static core::Result<LoadedScene> loadFile(const std::filesystem::path& path,
                                              const SceneLoadOptions& options = {});
    // `resourceFolder`: where a text file's external buffers and images are; empty refuses them.
    static core::Result<LoadedScene> loadBytes(std::span<const std::uint8_t> bytes,
                                               const SceneLoadOptions& options = {},
                                               const std::filesystem::path& resourceFolder = {});
};

}  // namespace scene
