#pragma once

// A scene: a root node that owns the content, and the background drawn behind it. Scenes come
// from glTF files (see GltfLoader, and GltfExtras.h for what files add to glTF) or are built in
// code. Rendering, preparation for drawing and the point of view belong to the view that shows
// the scene.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string_view>

#include "platform/core/Passkey.h"
#include "platform/scene/Background.h"
#include "platform/scene/Node.h"

namespace scene {

struct SceneLoadOptions {
    // Start the file's animations at once; by default they are attached to their nodes as
    // stopped players ("imported but not playing"). glTF is Y-up already, so no conversion.
    bool playsAnimations = false;
};

class Scene;
using ScenePtr = std::shared_ptr<Scene>;

class Scene {
public:
    static ScenePtr make();
    explicit Scene(core::Passkey<Scene>)
        : rootNode_(Node::make()), background_(Background::make()) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Opens the scene file `name` (with its extension, .glb or .gltf) in `folder`; none when it
    // cannot be read or is no valid scene (logged).
    static ScenePtr open(const std::filesystem::path& folder, std::string_view name,
                         const SceneLoadOptions& options = {});
    // The same from a file's bytes; a text file's external references are refused.
    static ScenePtr fromBytes(std::span<const std::uint8_t> bytes,
                              const SceneLoadOptions& options = {});

    const NodePtr& rootNode() const { return rootNode_; }
    const BackgroundPtr& background() const { return background_; }

private:
    NodePtr rootNode_;
    BackgroundPtr background_;
};

}  // namespace scene
