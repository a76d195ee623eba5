#pragma once

// Builds a glTF 2.0 document and writes it as a binary .glb file: meshes (positions, normals,
// texture coordinates, 16-bit indices where they fit), metallic-roughness materials with PNG
// textures embedded in the binary chunk, nodes, a perspective camera, KHR_lights_punctual
// lights, keyframe animations and the "extras" the scene loader reads (see
// platform/scene/GltfExtras.h). Output depends only on what was added, in the order it was
// added: the same calls give the same bytes. What the scenes contain is the generators' job.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "tools/scenegen/Mesh.h"

namespace scenegen {

using Json = nlohmann::ordered_json;

// A float as the shortest decimal that reads back to it, so files say 0.3 rather than
// 0.30000001192092896.
double tidy(float value);
Json tidy(const glm::vec2& v);
Json tidy(const glm::vec3& v);
Json tidy(const glm::vec4& v);

struct MaterialDesc {
    std::string name;
    glm::vec4 baseColor{1.0f};
    float metallic = 0.0f;
    float roughness = 0.5f;
    glm::vec3 emissive{0.0f};
    int baseColorTexture = -1;
    int emissiveTexture = -1;
    bool isDoubleSided = false;
    bool isBlended = false;
    Json extras = nullptr;  // null, or an object
};

enum class LightKind { directional, point, spot, ambient };

struct LightDesc {
    std::string name;
    LightKind kind = LightKind::directional;
    glm::vec3 color{1.0f};
    // In the renderer's units (1000: a normal light); also written, divided by 1000, as the
    // extension's own intensity for other viewers.
    float intensity = 1000.0f;
    bool castsShadow = false;
    float range = 0.0f;  // 0: unlimited
};

struct NodeDesc {
    std::string name;
    glm::vec3 translation{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    int mesh = -1;
    int camera = -1;
    int light = -1;
    Json extras = nullptr;  // null, or an object
};

struct Keyframes {
    std::vector<float> times;
    std::vector<glm::vec3> translations;  // empty, or one per time
    std::vector<glm::quat> rotations;     // empty, or one per time
    std::vector<glm::vec3> scales;        // empty, or one per time
};

class GltfDocument {
public:
    GltfDocument();

    // An image stored in the binary chunk; returns the texture index.
    int addPngTexture(const std::vector<std::uint8_t>& png, const std::string& name,
                      bool repeats = true);
    int addMaterial(const MaterialDesc& material);
    // A mesh with one primitive. Indices are 16-bit when every index fits.
    int addMesh(const std::string& name, const Mesh& mesh, int material);
    // Another mesh drawing the same vertices and indices as `mesh` with another material.
    int addMeshVariant(const std::string& name, int mesh, int material);
    int addPerspectiveCamera(const std::string& name, float yFov, float zNear, float zFar);
    int addLight(const LightDesc& light);
    // Nodes without a parent are roots of the scene, in the order they were added.
    int addNode(const NodeDesc& node, int parent = -1);
    // One animation named `name` moving node `node` (only the channels given).
    void addAnimation(const std::string& name, int node, const Keyframes& keys);
    void setSceneExtras(Json extras) { sceneExtras_ = std::move(extras); }

    std::vector<std::uint8_t> glb() const;
    // Triangles over all meshes (variants not counted again).
    std::size_t triangleCount() const { return triangles_; }

private:
    int addBufferView(const void* data, std::size_t bytes, int target);
    int addAccessor(int bufferView, int componentType, std::size_t count, const char* type,
                    Json min = nullptr, Json max = nullptr);
    int addFloats(const std::vector<float>& values, const char* type, int components,
                  bool withBounds, int target);

    Json doc_;
    std::vector<std::uint8_t> bin_;
    std::vector<int> rootNodes_;
    std::vector<bool> hasParent_;
    Json sceneExtras_;
    bool usesLights_ = false;
    std::size_t triangles_ = 0;
};

// The rotation that turns a node's -Z axis towards `target` from `eye`, its +Y as near `up`
// as it can (cameras and lights look down their -Z axis).
glm::quat lookRotation(const glm::vec3& eye, const glm::vec3& target,
                       const glm::vec3& up = glm::vec3(0, 1, 0));

}  // namespace scenegen
