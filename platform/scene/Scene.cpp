/*
 * Wraps GltfLoader so that callers get a plain scene pointer: the loader's result is unpacked
 * here, and its error text goes to the log while the caller sees only null.
 */
#include "platform/scene/Scene.h"

#include "platform/scene/GltfLoader.h"
#include "platform/scene/SceneLog.h"

namespace scene {

ScenePtr Scene::make() {
    return std::make_shared<Scene>(core::Passkey<Scene>{});
}

ScenePtr Scene::open(const std::filesystem::path& folder, std::string_view name,
                     const SceneLoadOptions& options) {
    auto path = folder / std::filesystem::path(name);
    auto result = GltfLoader::loadFile(path, options);
    if (!result) {
        sceneLog().error("Cannot open scene %{public}s: %{public}s", path.string(), result.error());
        return nullptr;
    }
    // Warnings come with a usable result, so they are logged at info level and the scene is still
    // returned.
    for (const auto& warning : result->warnings) {
        sceneLog().info("Scene %{public}s: %{public}s", path.string(), warning);
    }
    return result->scene;
}

ScenePtr Scene::fromBytes(std::span<const std::uint8_t> bytes, const SceneLoadOptions& options) {
    auto result = GltfLoader::loadBytes(bytes, options);
    if (!result) {
        sceneLog().error("Cannot read scene: %{public}s", result.error());
        return nullptr;
    }
    return result->scene;
}

}  // namespace scene
