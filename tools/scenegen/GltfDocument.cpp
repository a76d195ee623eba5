/*
 * Builds a glTF 2.0 document as a JSON tree with one binary buffer and packs both into a GLB file.
 * Entries refer to each other by index, and apart from addAnimation the methods that add one
 * return its index; whatever an entry uses must therefore be added before it. Mesh, texture and
 * animation data pass through addBufferView into bin_, while the JSON collects in doc_. glb()
 * completes copies of both, so more can be added after a call.
 */
#include "tools/scenegen/GltfDocument.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace scenegen {

namespace {

// glTF takes these numbers for buffer targets and component types from OpenGL.
constexpr int kArrayBuffer = 34962;
constexpr int kElementArrayBuffer = 34963;
constexpr int kFloat = 5126;
constexpr int kUnsignedShort = 5123;
constexpr int kUnsignedInt = 5125;

void appendLE32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Decides whether extras are written: null and empty objects are left out of the file.
bool isObject(const Json& j) {
    return j.is_object() && !j.empty();
}

}  // namespace

// Keeps the JSON short. Widened directly, 0.1f would print as 0.10000000149011612; going through
// the shortest text that reads back as the same float gives the double 0.1 instead.
double tidy(float value) {
    char text[32];
    // to_chars writes no terminator, so one byte is held back for it.
    auto result = std::to_chars(text, text + sizeof text - 1, value);
    *result.ptr = '\0';
    return std::strtod(text, nullptr);
}

Json tidy(const glm::vec2& v) {
    return Json::array({tidy(v.x), tidy(v.y)});
}
Json tidy(const glm::vec3& v) {
    return Json::array({tidy(v.x), tidy(v.y), tidy(v.z)});
}
Json tidy(const glm::vec4& v) {
    return Json::array({tidy(v.x), tidy(v.y), tidy(v.z), tidy(v.w)});
}

GltfDocument::GltfDocument() {
    doc_["asset"] = {{"version", "2.0"}, {"generator", "calc gen-themes"}};
}

// Starts each view on a multiple of 4, as glTF asks for vertex data and 4-byte components: if bin_
// holds 10 bytes, two zeros follow and the view begins at 12. The padding has to come before
// byteOffset is read, and it is not counted in byteLength. A target of 0 is left out, as for
// images and animation data.
int GltfDocument::addBufferView(const void* data, std::size_t bytes, int target) {
    while (bin_.size() % 4 != 0)
        bin_.push_back(0);
    Json view = {{"buffer", 0}, {"byteOffset", bin_.size()}, {"byteLength", bytes}};
    if (target != 0) view["target"] = target;
    const auto* p = static_cast<const std::uint8_t*>(data);
    bin_.insert(bin_.end(), p, p + bytes);
    doc_["bufferViews"].push_back(std::move(view));
    return static_cast<int>(doc_["bufferViews"].size() - 1);
}

// Bounds passed as null are left out of the accessor.
int GltfDocument::addAccessor(int bufferView, int componentType, std::size_t count,
                              const char* type, Json min, Json max) {
    Json accessor = {{"bufferView", bufferView},
                     {"componentType", componentType},
                     {"count", count},
                     {"type", type}};
    if (!min.is_null()) accessor["min"] = std::move(min);
    if (!max.is_null()) accessor["max"] = std::move(max);
    doc_["accessors"].push_back(std::move(accessor));
    return static_cast<int>(doc_["accessors"].size() - 1);
}

// values is a flat list: 12 floats with 3 components are 4 elements. With bounds there must be at
// least one element, because the first one supplies the starting lo and hi of each component.
int GltfDocument::addFloats(const std::vector<float>& values, const char* type, int components,
                            bool withBounds, int target) {
    std::size_t count = values.size() / static_cast<std::size_t>(components);
    Json min = nullptr, max = nullptr;
    if (withBounds) {
        min = Json::array();
        max = Json::array();
        for (int c = 0; c < components; ++c) {
            float lo = values[static_cast<std::size_t>(c)], hi = lo;
            for (std::size_t i = 0; i < count; ++i) {
                float v =
                    values[i * static_cast<std::size_t>(components) + static_cast<std::size_t>(c)];
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
            // Bounds are written exactly, so they hold every value as stored.
            min.push_back(static_cast<double>(lo));
            max.push_back(static_cast<double>(hi));
        }
    }
    int view = addBufferView(values.data(), values.size() * sizeof(float), target);
    return addAccessor(view, kFloat, count, type, std::move(min), std::move(max));
}

// The PNG bytes are embedded unchanged. Each call adds its own image, sampler and texture, so a
// picture used twice should be added once and its index shared.
int GltfDocument::addPngTexture(const std::vector<std::uint8_t>& png, const std::string& name,
                                bool repeats) {
    int view = addBufferView(png.data(), png.size(), 0);
    doc_["images"].push_back({{"name", name}, {"bufferView", view}, {"mimeType", "image/png"}});
    int wrap = repeats ? 10497 : 33071;
    doc_["samplers"].push_back(
        {{"magFilter", 9729}, {"minFilter", 9987}, {"wrapS", wrap}, {"wrapT", wrap}});
    doc_["textures"].push_back(
        {{"sampler", doc_["samplers"].size() - 1}, {"source", doc_["images"].size() - 1}});
    return static_cast<int>(doc_["textures"].size() - 1);
}

// A negative texture index means none, and optional properties are written only when set. glTF
// multiplies the emissive texture by the emissive factor, which counts as black when absent, so
// such a texture shows only with a non-zero emissive colour.
int GltfDocument::addMaterial(const MaterialDesc& m) {
    Json pbr = {{"baseColorFactor", tidy(m.baseColor)},
                {"metallicFactor", tidy(m.metallic)},
                {"roughnessFactor", tidy(m.roughness)}};
    if (m.baseColorTexture >= 0) pbr["baseColorTexture"] = {{"index", m.baseColorTexture}};
    Json material = {{"name", m.name}, {"pbrMetallicRoughness", std::move(pbr)}};
    if (m.emissive != glm::vec3(0.0f)) material["emissiveFactor"] = tidy(m.emissive);
    if (m.emissiveTexture >= 0) material["emissiveTexture"] = {{"index", m.emissiveTexture}};
    if (m.isBlended) material["alphaMode"] = "BLEND";
    if (m.isDoubleSided) material["doubleSided"] = true;
    if (isObject(m.extras)) material["extras"] = m.extras;
    doc_["materials"].push_back(std::move(material));
    return static_cast<int>(doc_["materials"].size() - 1);
}

// Writes a mesh with a single primitive. It needs at least one vertex, for the bounds that glTF
// requires of positions, and a normal and texture coordinate for each vertex. A negative material
// leaves the primitive without one.
int GltfDocument::addMesh(const std::string& name, const Mesh& mesh, int material) {
    std::vector<float> positions, normals, texCoords;
    for (std::size_t i = 0; i < mesh.vertexCount(); ++i) {
        positions.insert(positions.end(),
                         {mesh.positions[i].x, mesh.positions[i].y, mesh.positions[i].z});
        normals.insert(normals.end(), {mesh.normals[i].x, mesh.normals[i].y, mesh.normals[i].z});
        texCoords.insert(texCoords.end(), {mesh.texCoords[i].x, mesh.texCoords[i].y});
    }
    Json attributes = {{"POSITION", addFloats(positions, "VEC3", 3, true, kArrayBuffer)},
                       {"NORMAL", addFloats(normals, "VEC3", 3, false, kArrayBuffer)},
                       {"TEXCOORD_0", addFloats(texCoords, "VEC2", 2, false, kArrayBuffer)}};
    int indices;
    // Short indices take half the space. With 65535 vertices the highest index is 65534; glTF does
    // not allow the index 65535 in this format, so one vertex more already needs 32 bits.
    if (mesh.vertexCount() <= 0xFFFF) {
        std::vector<std::uint16_t> small(mesh.indices.begin(), mesh.indices.end());
        int view = addBufferView(small.data(), small.size() * 2, kElementArrayBuffer);
        indices = addAccessor(view, kUnsignedShort, small.size(), "SCALAR");
    } else {
        int view = addBufferView(mesh.indices.data(), mesh.indices.size() * 4, kElementArrayBuffer);
        indices = addAccessor(view, kUnsignedInt, mesh.indices.size(), "SCALAR");
    }
    Json primitive = {{"attributes", std::move(attributes)}, {"indices", indices}, {"mode", 4}};
    if (material >= 0) primitive["material"] = material;
    doc_["meshes"].push_back({{"name", name}, {"primitives", Json::array({primitive})}});
    triangles_ += mesh.triangleCount();
    return static_cast<int>(doc_["meshes"].size() - 1);
}

// Copies the primitive of an existing mesh and replaces its material. Both meshes then point to
// the same accessors, so no geometry is stored twice and triangles_ does not grow. Unlike in
// addMesh, the material is written whatever its value, so it must be a valid index.
int GltfDocument::addMeshVariant(const std::string& name, int mesh, int material) {
    Json primitive = doc_["meshes"][static_cast<std::size_t>(mesh)]["primitives"][0];
    primitive["material"] = material;
    doc_["meshes"].push_back({{"name", name}, {"primitives", Json::array({primitive})}});
    return static_cast<int>(doc_["meshes"].size() - 1);
}

// glTF reads yfov in radians, and the angle is passed on without conversion.
int GltfDocument::addPerspectiveCamera(const std::string& name, float yFov, float zNear,
                                       float zFar) {
    doc_["cameras"].push_back(
        {{"name", name},
         {"type", "perspective"},
         {"perspective", {{"yfov", tidy(yFov)}, {"znear", tidy(zNear)}, {"zfar", tidy(zFar)}}}});
    return static_cast<int>(doc_["cameras"].size() - 1);
}

int GltfDocument::addLight(const LightDesc& light) {
    usesLights_ = true;
    // Indexed by the light's kind, so the order must follow the LightKind enum. The glTF extension
    // has no ambient type: such a light is written as directional, and only extras tell it apart.
    static const char* kTypes[] = {"directional", "point", "spot", "directional"};
    // Extras carry the full intensity, while the standard field gets a thousandth of it: 1500 here
    // is 1.5 there.
    Json extras = {{"intensity", tidy(light.intensity)}};
    if (light.kind == LightKind::ambient) extras["type"] = "ambient";
    if (light.castsShadow) extras["castsShadow"] = true;
    Json l = {{"name", light.name},
              {"type", kTypes[static_cast<int>(light.kind)]},
              {"color", tidy(light.color)},
              {"intensity", tidy(light.intensity / 1000.0f)}};
    // Without a range glTF treats the light as reaching infinitely far.
    if (light.range > 0) l["range"] = tidy(light.range);
    if (light.kind == LightKind::spot) {
        l["spot"] = {{"innerConeAngle", 0.3}, {"outerConeAngle", 0.6}};
    }
    l["extras"] = std::move(extras);
    auto& lights = doc_["extensions"]["KHR_lights_punctual"]["lights"];
    lights.push_back(std::move(l));
    return static_cast<int>(lights.size() - 1);
}

// A parent must already have been added; a negative one makes the node a root of the scene. A
// translation, rotation or scale that equals glTF's default is left out.
int GltfDocument::addNode(const NodeDesc& n, int parent) {
    Json node = {{"name", n.name}};
    if (n.translation != glm::vec3(0.0f)) node["translation"] = tidy(n.translation);
    if (n.rotation != glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) {
        // glTF requires unit quaternions in the order x, y, z, w, whereas the glm constructor
        // above takes w first.
        glm::quat q = glm::normalize(n.rotation);
        node["rotation"] = tidy(glm::vec4(q.x, q.y, q.z, q.w));
    }
    if (n.scale != glm::vec3(1.0f)) node["scale"] = tidy(n.scale);
    if (n.mesh >= 0) node["mesh"] = n.mesh;
    if (n.camera >= 0) node["camera"] = n.camera;
    if (n.light >= 0) node["extensions"]["KHR_lights_punctual"]["light"] = n.light;
    if (isObject(n.extras)) node["extras"] = n.extras;
    doc_["nodes"].push_back(std::move(node));
    int index = static_cast<int>(doc_["nodes"].size() - 1);
    hasParent_.push_back(parent >= 0);
    if (parent >= 0) {
        doc_["nodes"][static_cast<std::size_t>(parent)]["children"].push_back(index);
    } else {
        rootNodes_.push_back(index);
    }
    return index;
}

// The channels share one accessor of times, so each non-empty list needs exactly one value per
// time, and there must be at least one time because its bounds are computed. An empty list gets no
// channel, which leaves that property of the node alone.
void GltfDocument::addAnimation(const std::string& name, int node, const Keyframes& keys) {
    int input = addFloats(keys.times, "SCALAR", 1, true, 0);
    Json samplers = Json::array(), channels = Json::array();
    auto channel = [&](const char* path, const std::vector<float>& values, const char* type,
                       int components) {
        int output = addFloats(values, type, components, false, 0);
        samplers.push_back({{"input", input}, {"output", output}, {"interpolation", "LINEAR"}});
        // Sampler indices count within this animation, so the sampler has to be pushed before its
        // channel refers to it.
        channels.push_back(
            {{"sampler", samplers.size() - 1}, {"target", {{"node", node}, {"path", path}}}});
    };
    auto flatten3 = [](const std::vector<glm::vec3>& v) {
        std::vector<float> out;
        for (const auto& p : v)
            out.insert(out.end(), {p.x, p.y, p.z});
        return out;
    };
    if (!keys.translations.empty()) {
        channel("translation", flatten3(keys.translations), "VEC3", 3);
    }
    if (!keys.rotations.empty()) {
        std::vector<float> out;
        for (const auto& q : keys.rotations)
            out.insert(out.end(), {q.x, q.y, q.z, q.w});
        channel("rotation", out, "VEC4", 4);
    }
    if (!keys.scales.empty()) channel("scale", flatten3(keys.scales), "VEC3", 3);
    doc_["animations"].push_back(
        {{"name", name}, {"samplers", std::move(samplers)}, {"channels", std::move(channels)}});
}

std::vector<std::uint8_t> GltfDocument::glb() const {
    Json doc = doc_;
    // A file that uses an extension must declare it, and one without lights does not mention it.
    if (usesLights_) doc["extensionsUsed"] = Json::array({"KHR_lights_punctual"});
    Json scene = {{"nodes", rootNodes_}};
    if (isObject(sceneExtras_)) scene["extras"] = sceneExtras_;
    doc["scene"] = 0;
    doc["scenes"] = Json::array({scene});
    std::vector<std::uint8_t> bin = bin_;
    // Each GLB chunk must end on a multiple of 4 bytes: the binary one is filled up with zeros,
    // the JSON one below with spaces, which a parser ignores. The chunk lengths include this
    // filling.
    while (bin.size() % 4 != 0)
        bin.push_back(0);
    // A buffer without a uri stands for the binary chunk of the same file. With no binary data
    // both are left out.
    if (!bin.empty()) doc["buffers"] = Json::array({{{"byteLength", bin.size()}}});

    std::string text = doc.dump();
    while (text.size() % 4 != 0)
        text.push_back(' ');
    std::vector<std::uint8_t> out;
    // The file header takes 12 bytes, and each chunk adds 8 for its length and type. 100 bytes of
    // JSON and 40 of binary data make 12 + 8 + 100 + 8 + 40 = 168.
    std::size_t total = 12 + 8 + text.size() + (bin.empty() ? 0 : 8 + bin.size());
    out.reserve(total);
    out.insert(out.end(), {'g', 'l', 'T', 'F'});
    appendLE32(out, 2);
    appendLE32(out, static_cast<std::uint32_t>(total));
    appendLE32(out, static_cast<std::uint32_t>(text.size()));
    appendLE32(out, 0x4E4F534A);  // JSON
    out.insert(out.end(), text.begin(), text.end());
    if (!bin.empty()) {
        appendLE32(out, static_cast<std::uint32_t>(bin.size()));
        appendLE32(out, 0x004E4942);  // BIN
        out.insert(out.end(), bin.begin(), bin.end());
    }
    return out;
}

// Rotation for a glTF camera or light, which looks along its own negative z axis; the z axis
// therefore points from the target back to the eye. The two points must differ, or there is no
// direction to normalise.
glm::quat lookRotation(const glm::vec3& eye, const glm::vec3& target, const glm::vec3& up) {
    glm::vec3 back = glm::normalize(eye - target);
    glm::vec3 right = glm::cross(up, back);
    // When up runs along the view, the cross product vanishes and the x axis takes its place.
    // Looking straight down with up (0, 1, 0) gives right (1, 0, 0) and newUp (0, 0, -1).
    if (glm::length(right) < 1e-6f) right = glm::vec3(1, 0, 0);
    right = glm::normalize(right);
    glm::vec3 newUp = glm::cross(back, right);
    return glm::normalize(glm::quat_cast(glm::mat3(right, newUp, back)));
}

}  // namespace scenegen
