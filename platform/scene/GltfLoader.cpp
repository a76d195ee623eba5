/*
 * Turns glTF text or a GLB container held in memory into a scene graph. Input first passes size,
 * container and nesting checks, then tinygltf parses it with callbacks that limit file access to
 * one folder. A Builder walks the parsed model from the scene's root nodes, creating textures,
 * materials, meshes, lights and cameras when a node first needs them and caching them by index.
 * Animations are read last because they attach to nodes already placed. A bad item usually costs a
 * warning and is left out, while running over a scene-wide budget fails the whole load.
 */
#include "platform/scene/GltfLoader.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <set>
#include <string_view>

#include <tiny_gltf.h>
#include <nlohmann/json.hpp>

#include "platform/core/FileRead.h"

#include "platform/scene/AnimationGroup.h"
#include "platform/scene/GltfExtras.h"
#include "platform/scene/GltfImage.h"
#include "platform/scene/KeyframeAnimation.h"

namespace scene {

namespace {

namespace fs = std::filesystem;
namespace ex = gltf_extras;

// ---------------------------------------------------------------------------------------------
// Checks before tinygltf sees the input.

// Deepest nesting of arrays and objects in JSON text (strings skipped); tinygltf walks values
// recursively, so a deep document could exhaust the stack.
bool jsonDepthWithin(std::string_view text, int limit) {
    // Arrays and objects share one counter, so {"a":[1]} reaches depth 2. Matching of brackets is
    // not checked here; malformed text is left for the parser to reject.
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // A backslash consumes the following character as well, so an escaped quote does not
            // end the string. Without this, brackets inside the rest of the string would be
            // counted as nesting.
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // The count goes up before the test, so a depth equal to limit passes and limit + 1
            // stops the scan at once.
            if (++depth > limit) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

// Assembles the value byte by byte, so neither the alignment of p nor the byte order of the host
// matters: 78 56 34 12 gives 0x12345678. The caller must ensure that four bytes are readable.
std::uint32_t readLE32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The size test must come first, since memcmp reads four bytes. Anything without this magic is
// treated as JSON text by loadBytes.
bool isBinary(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 4 && std::memcmp(bytes.data(), "glTF", 4) == 0;
}

// The JSON chunk of a well-formed GLB container, or an error.
std::optional<std::string_view> glbJson(std::span<const std::uint8_t> bytes, std::string& error) {
    // 20 bytes are the 12-byte file header plus the 8-byte header of the first chunk. The reads
    // below and the later subtractions of 20 rely on this check.
    if (bytes.size() < 20) {
        error = "truncated binary glTF header";
        return std::nullopt;
    }
    std::uint32_t version = readLE32(bytes.data() + 4);
    std::uint32_t length = readLE32(bytes.data() + 8);
    std::uint32_t jsonLength = readLE32(bytes.data() + 12);
    std::uint32_t jsonType = readLE32(bytes.data() + 16);
    if (version != 2) {
        error = "unsupported binary glTF version";
        return std::nullopt;
    }
    // The declared length must equal the span exactly, so neither a cut-off file nor one with
    // extra bytes appended passes. jsonLength is compared with what remains after the 20 header
    // bytes, a subtraction that cannot wrap here.
    if (length != bytes.size() || jsonType != 0x4E4F534Au || jsonLength == 0 ||
        jsonLength > bytes.size() - 20) {
        error = "malformed binary glTF container";
        return std::nullopt;
    }
    // Bytes left after the JSON chunk. A 100-byte file with 60 bytes of JSON leaves 20, which is
    // room for an 8-byte chunk header and at most 12 bytes of data.
    std::size_t rest = bytes.size() - 20 - jsonLength;
    if (rest != 0) {
        // A BIN chunk must follow whole.
        const std::uint8_t* chunk = bytes.data() + 20 + jsonLength;
        // rest < 8 is tested first because it guards both the subtraction rest - 8 and the two
        // header reads that follow it.
        if (rest < 8 || readLE32(chunk) > rest - 8 || readLE32(chunk + 4) != 0x004E4942u) {
            error = "malformed binary glTF chunk";
            return std::nullopt;
        }
    }
    // The view points into the caller's bytes and copies nothing, so it is valid only as long as
    // they are.
    return std::string_view(reinterpret_cast<const char*>(bytes.data() + 20), jsonLength);
}

// The images some texture shows ("textures"[i]."source"); the others are never decoded.
std::set<int> usedImages(std::string_view json) {
    // A set, so sources 2, 0, 2 give {0, 2}. It has to be collected from the raw JSON because
    // tinygltf calls the image loader during its own parse, before loadBytes has a finished model
    // to look at.
    std::set<int> used;
    // With exceptions turned off, a syntax error gives a discarded value that is not an object, so
    // the result is an empty set. The error itself is then reported by tinygltf's parse.
    auto document = nlohmann::json::parse(json, nullptr, false);
    if (!document.is_object()) return used;
    auto textures = document.find("textures");
    if (textures == document.end() || !textures->is_array()) return used;
    for (const auto& texture : *textures) {
        if (!texture.is_object()) continue;
        auto source = texture.find("source");
        if (source != texture.end() && source->is_number_integer()) {
            used.insert(source->get<int>());
        }
    }
    return used;
}

// ---------------------------------------------------------------------------------------------
// File access for external buffers and images: only regular files inside the folder.

struct FolderAccess {
    fs::path root;  // canonical; empty refuses everything
};

// Maps a path to its canonical form if it names a regular file under the root, and gives nullopt
// otherwise. Both the existence check and the read go through here, so they apply the same rule.
// user must point to a FolderAccess.
std::optional<fs::path> allowedPath(const std::string& path, void* user) {
    auto* access = static_cast<FolderAccess*>(user);
    if (!access || access->root.empty()) return std::nullopt;
    std::error_code ec;
    // Resolves symbolic links and ".." before the comparison, so a link inside the folder that
    // leads elsewhere is judged by its target.
    fs::path canonical = fs::weakly_canonical(fs::path(path), ec);
    if (ec) return std::nullopt;
    // Purely textual, which is enough because both sides are canonical. With root /a/b,
    // /a/b/c/x.png gives c/x.png and is accepted, while /a/x.png gives ../x.png and is refused for
    // its leading "..".
    auto rel = canonical.lexically_relative(access->root);
    if (rel.empty() || rel.is_absolute() || *rel.begin() == "..") return std::nullopt;
    // Refuses folders and devices as well as missing files. The root itself gives "." above and is
    // stopped here because it is a folder.
    if (!fs::is_regular_file(canonical, ec)) return std::nullopt;
    return canonical;
}

// A file outside the folder is reported in the same way as one that does not exist.
bool fileExists(const std::string& path, void* user) {
    return allowedPath(path, user).has_value();
}

// Returns the path untouched, with no expansion of home folders or variables, so the path tested
// by allowedPath is the one tinygltf composed.
std::string expandFilePath(const std::string& path, void*) {
    return path;
}

// Errors are appended rather than assigned, so text already in the string is kept, and error may
// be null.
bool readWholeFile(std::vector<unsigned char>* out, std::string* error, const std::string& path,
                   void* user) {
    auto allowed = allowedPath(path, user);
    if (!allowed) {
        if (error) *error += "refused file outside the scene folder\n";
        return false;
    }
    // Opens the canonical path returned by the check, not the string tinygltf passed in. Each
    // external file has the same size limit as the main one.
    auto read = core::readDataFile(*allowed, {.maxBytes = GltfLoader::kMaxFileBytes});
    if (!read) {
        if (error) *error += read.message() + "\n";
        return false;
    }
    *out = std::move(*read.contents);
    return true;
}

// Fills the write slot of tinygltf's callback table and fails on each call, because this loader
// only reads.
bool writeWholeFile(std::string* error, const std::string&, const std::vector<unsigned char>&,
                    void*) {
    if (error) *error += "writing is not supported\n";
    return false;
}

// ---------------------------------------------------------------------------------------------
// Reading tinygltf values safely.

std::optional<int> asIndex(const tinygltf::Value& v, std::size_t count) {
    // Accepts any JSON number with a whole value, so 3.0 is index 3 while 2.5 is refused.
    if (!v.IsNumber()) return std::nullopt;
    double d = v.GetNumberAsDouble();
    // Writing the test as !(d >= 0) also catches NaN, for which each comparison is false. Infinity
    // fails the upper bound. The range is checked before the cast because converting an
    // out-of-range double to int is undefined.
    if (!(d >= 0) || d >= static_cast<double>(count) || d != std::floor(d)) return std::nullopt;
    return static_cast<int>(d);
}

// Refuses NaN and infinity, so a single bad number makes the whole colour, vector or transform
// that contains it invalid.
std::optional<float> asFloat(const tinygltf::Value& v) {
    if (!v.IsNumber()) return std::nullopt;
    double d = v.GetNumberAsDouble();
    if (!std::isfinite(d)) return std::nullopt;
    return static_cast<float>(d);
}

std::optional<Color> asColor(const tinygltf::Value& v) {
    if (!v.IsArray() || (v.ArrayLen() != 3 && v.ArrayLen() != 4)) return std::nullopt;
    // A three-number array overwrites only the first three components, so the fourth keeps the
    // value set here.
    Color c{1.0f};
    for (int i = 0; i < static_cast<int>(v.ArrayLen()); ++i) {
        auto f = asFloat(v.Get(i));
        if (!f) return std::nullopt;
        c[i] = *f;
    }
    return c;
}

std::optional<glm::vec3> asVec3(const tinygltf::Value& v) {
    if (!v.IsArray() || v.ArrayLen() != 3) return std::nullopt;
    glm::vec3 p;
    for (int i = 0; i < 3; ++i) {
        auto f = asFloat(v.Get(i));
        if (!f) return std::nullopt;
        p[i] = *f;
    }
    return p;
}

// Looks up a key without assuming that the value is an object, which allows lookups directly on
// extras that may be absent. The pointer refers into object and must not outlive it.
const tinygltf::Value* member(const tinygltf::Value& object, std::string_view key) {
    if (!object.IsObject()) return nullptr;
    std::string k(key);
    if (!object.Has(k)) return nullptr;
    return &object.Get(k);
}

// The sign is tested before the cast, because -1, tinygltf's usual mark for an absent reference,
// would otherwise turn into a huge unsigned number.
bool validIndex(int index, std::size_t count) {
    return index >= 0 && static_cast<std::size_t>(index) < count;
}

// Bytes per component, with 0 for types that are not supported. accessorView refuses a 0 before it
// uses the size as a divisor.
int componentSize(int componentType) {
    switch (componentType) {
        case TINYGLTF_COMPONENT_TYPE_BYTE:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return 1;
        case TINYGLTF_COMPONENT_TYPE_SHORT:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return 2;
        case TINYGLTF_COMPONENT_TYPE_INT:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
        case TINYGLTF_COMPONENT_TYPE_FLOAT: return 4;
        default: return 0;
    }
}

// Matrix types fall into the default and give 0, so accessorView refuses them too.
int componentCount(int type) {
    switch (type) {
        case TINYGLTF_TYPE_SCALAR: return 1;
        case TINYGLTF_TYPE_VEC2: return 2;
        case TINYGLTF_TYPE_VEC3: return 3;
        case TINYGLTF_TYPE_VEC4: return 4;
        default: return 0;
    }
}

// ---------------------------------------------------------------------------------------------

class Builder {
public:
    // The model, options and warnings are held by reference and must outlive the Builder.
    Builder(const tinygltf::Model& model, const SceneLoadOptions& options,
            std::vector<std::string>& warnings)
        : model_(model), options_(options), warnings_(warnings) {
        // The caches are sized once to match the model's arrays, so a glTF index that passed
        // validIndex for its array is also a valid slot in the cache.
        textures_.resize(model.textures.size());
        images_.resize(model.images.size());
        materials_.resize(model.materials.size());
        geometries_.resize(model.meshes.size());
        geometryDone_.resize(model.meshes.size(), false);
        lights_.resize(model.lights.size());
        cameras_.resize(model.cameras.size());
        nodes_.resize(model.nodes.size());
    }

    ScenePtr build(std::string& error);

private:
    void warn(std::string message) { warnings_.push_back(std::move(message)); }

    // Accessor data; false (with a warning) when it does not fit its buffer.
    struct View {
        // data points into the model's buffer and may be unaligned, so readers copy values out
        // with memcpy. Consecutive elements are stride bytes apart, which is more than their own
        // size when attributes are interleaved.
        const std::uint8_t* data = nullptr;
        std::size_t count = 0;
        std::size_t stride = 0;
        int componentType = 0;
        int components = 0;
        bool normalized = false;
    };
    bool accessorView(int index, View& view);
    // What a read counts against; reads over a scene's limit fail the whole file.
    enum class Budget { none, vertices, keyframes };
    bool readFloats(int accessor, int wantComponents, std::vector<float>& out,
                    Budget budget = Budget::none);
    bool readIndices(int accessor, std::vector<std::uint32_t>& out);
    // Counts amount against a limit; false (and the file's error set) when it goes over.
    bool charge(std::size_t& used, std::size_t limit, std::size_t amount, const char* what);

    TexturePtr texture(int index);
    MaterialPtr material(int index);
    GeometryPtr geometry(int index);
    LightPtr light(int index);
    CameraPtr camera(int index);
    void applyNodeValues(Node& node, const tinygltf::Node& source);
    void attachChildren(const NodePtr& parent, int index, int depth, std::vector<bool>& placed,
                        const std::vector<int>& parentOf);
    void readAnimations();
    void readSceneExtras(const tinygltf::Scene& source, Scene& scene);

    // Never modified here; views handed out by accessorView point into its buffers.
    const tinygltf::Model& model_;
    const SceneLoadOptions& options_;
    std::vector<std::string>& warnings_;
    std::vector<TexturePtr> textures_;
    std::vector<ImagePtr> images_;
    std::vector<MaterialPtr> materials_;
    // Created on the first use and shared by all primitives without a valid material index.
    MaterialPtr defaultMaterial_;
    std::vector<GeometryPtr> geometries_;
    // Separates "not tried yet" from "tried and unusable", which a null entry in geometries_ alone
    // could not. A broken mesh shared by many nodes is therefore read and charged once.
    std::vector<bool> geometryDone_;
    std::vector<LightPtr> lights_;
    std::vector<CameraPtr> cameras_;
    // Stays null for nodes that were not placed in the scene; readAnimations depends on that to
    // drop channels that target them.
    std::vector<NodePtr> nodes_;
    // Running totals over the whole scene, changed only through charge. Each stays at or below its
    // limit.
    std::size_t vertices_ = 0;
    std::size_t indices_ = 0;
    std::size_t keyframeValues_ = 0;
    // Empty while the scene is within its budgets. Once set, charge refuses everything and build
    // returns this text as the error.
    std::string overLimit_;
};

// The first overrun is sticky: its message is kept and later calls fail immediately. Callers
// charge before they allocate, so a refused amount costs no memory.
bool Builder::charge(std::size_t& used, std::size_t limit, std::size_t amount, const char* what) {
    if (!overLimit_.empty()) return false;
    // Comparing with the remainder avoids overflow in used + amount. The subtraction cannot wrap
    // because used never exceeds limit: 90 used of 100 accepts 10 and refuses 11.
    if (amount > limit - used) {
        overLimit_ = std::string("scene expands to too many ") + what;
        return false;
    }
    used += amount;
    return true;
}

// Follows accessor, buffer view and buffer, validating each index before it is used, then proves
// that all elements lie within the view. Readers do no bounds checks of their own and rely on a
// true result. view is written only on success.
bool Builder::accessorView(int index, View& view) {
    if (!validIndex(index, model_.accessors.size())) {
        warn("accessor index out of range");
        return false;
    }
    const auto& acc = model_.accessors[static_cast<std::size_t>(index)];
    if (acc.sparse.isSparse) {
        warn("sparse accessors are not supported");
        return false;
    }
    if (!validIndex(acc.bufferView, model_.bufferViews.size())) {
        warn("accessor without a valid buffer view");
        return false;
    }
    const auto& bv = model_.bufferViews[static_cast<std::size_t>(acc.bufferView)];
    if (!validIndex(bv.buffer, model_.buffers.size())) {
        warn("buffer view without a valid buffer");
        return false;
    }
    const auto& buffer = model_.buffers[static_cast<std::size_t>(bv.buffer)].data;
    int size = componentSize(acc.componentType);
    int components = componentCount(acc.type);
    if (size == 0 || components == 0) {
        warn("unsupported accessor type");
        return false;
    }
    std::size_t element = static_cast<std::size_t>(size * components);
    // A zero byteStride means tightly packed, so the element size is used: 12 bytes for three
    // floats.
    std::size_t stride = bv.byteStride ? bv.byteStride : element;
    // The offset is checked first so that the subtraction after it cannot wrap. A stride below the
    // element size would make elements overlap, and one that is not a multiple of the component
    // size would break up the component grid.
    if (bv.byteOffset > buffer.size() || bv.byteLength > buffer.size() - bv.byteOffset ||
        stride < element || stride % static_cast<std::size_t>(size) != 0) {
        warn("buffer view does not fit its buffer");
        return false;
    }
    // An empty accessor has no last element to test, and count - 1 would wrap.
    if (acc.count > 0) {
        // The last element needs only its own bytes, not a full stride. With element 12, stride 16
        // and 28 bytes available, (28 - 12) / 16 = 1, so a count of 2 fits and 3 does not.
        // Dividing avoids the overflow that (count - 1) * stride could have.
        if (acc.byteOffset > bv.byteLength || element > bv.byteLength - acc.byteOffset ||
            (acc.count - 1) > (bv.byteLength - acc.byteOffset - element) / stride) {
            warn("accessor does not fit its buffer view");
            return false;
        }
    }
    view.data = buffer.data() + bv.byteOffset + acc.byteOffset;
    view.count = acc.count;
    view.stride = stride;
    view.componentType = acc.componentType;
    view.components = components;
    view.normalized = acc.normalized;
    return true;
}

// Unpacks an accessor into a flat, tightly packed list of count * wantComponents floats, whatever
// its stride and storage type. The budget, if given, is charged per element and not per float.
bool Builder::readFloats(int accessor, int wantComponents, std::vector<float>& out, Budget budget) {
    View v;
    if (!accessorView(accessor, v)) return false;
    if (v.components != wantComponents) {
        warn("accessor has the wrong number of components");
        return false;
    }
    // Plain integers are refused because only the normalized flag says how to scale them to the
    // range of a float.
    if (v.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT && !v.normalized) {
        warn("accessor is neither float nor normalized");
        return false;
    }
    // Must precede the resize, so an oversized count is refused before memory is reserved for it.
    if (budget == Budget::vertices &&
        !charge(vertices_, GltfLoader::kMaxSceneVertices, v.count, "vertices")) {
        return false;
    }
    if (budget == Budget::keyframes && !charge(keyframeValues_, GltfLoader::kMaxSceneKeyframeValues,
                                               v.count, "animation keyframes")) {
        return false;
    }
    out.resize(v.count * static_cast<std::size_t>(wantComponents));
    int size = componentSize(v.componentType);
    for (std::size_t i = 0; i < v.count; ++i) {
        const std::uint8_t* p = v.data + i * v.stride;
        for (int c = 0; c < wantComponents; ++c, p += size) {
            float f = 0;
            switch (v.componentType) {
                case TINYGLTF_COMPONENT_TYPE_FLOAT: std::memcpy(&f, p, 4); break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: f = *p / 255.0f; break;
                case TINYGLTF_COMPONENT_TYPE_BYTE:
                    // Signed types have one more negative value than positive, so -128 / 127 would
                    // be about -1.008. Clamping makes both -127 and -128 give -1; the 16-bit case
                    // below works the same way.
                    f = std::max(static_cast<std::int8_t>(*p) / 127.0f, -1.0f);
                    break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                    std::uint16_t u;
                    std::memcpy(&u, p, 2);
                    f = u / 65535.0f;
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_SHORT: {
                    std::int16_t s;
                    std::memcpy(&s, p, 2);
                    f = std::max(s / 32767.0f, -1.0f);
                    break;
                }
                default: break;
            }
            out[i * static_cast<std::size_t>(wantComponents) + static_cast<std::size_t>(c)] = f;
        }
    }
    return true;
}

// Widens 8, 16 and 32-bit unsigned indices to 32 bits. The values are not compared with the vertex
// count here; geometry does that.
bool Builder::readIndices(int accessor, std::vector<std::uint32_t>& out) {
    View v;
    if (!accessorView(accessor, v)) return false;
    if (v.components != 1) {
        warn("index accessor is not scalar");
        return false;
    }
    // Indices have a budget of their own, since many primitives can share few vertices and still
    // list a large number of indices.
    if (!charge(indices_, GltfLoader::kMaxSceneIndices, v.count, "indices")) return false;
    out.resize(v.count);
    for (std::size_t i = 0; i < v.count; ++i) {
        const std::uint8_t* p = v.data + i * v.stride;
        switch (v.componentType) {
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: out[i] = *p; break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                std::uint16_t u;
                std::memcpy(&u, p, 2);
                out[i] = u;
                break;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: std::memcpy(&out[i], p, 4); break;
            default: warn("unsupported index type"); return false;
        }
    }
    return true;
}

// Returns null without a warning when the index is out of range, which includes -1 for a slot that
// is not used, so material can pass its indices on unchecked. Textures are cached by index and
// share an Image when they name the same source.
TexturePtr Builder::texture(int index) {
    if (!validIndex(index, model_.textures.size())) return nullptr;
    auto& cached = textures_[static_cast<std::size_t>(index)];
    if (cached) return cached;
    const auto& source = model_.textures[static_cast<std::size_t>(index)];
    if (!validIndex(source.source, model_.images.size())) {
        warn("texture without a valid image");
        return nullptr;
    }
    auto& image = images_[static_cast<std::size_t>(source.source)];
    if (!image) {
        const auto& decoded = model_.images[static_cast<std::size_t>(source.source)];
        // Only 8-bit RGBA is accepted, and the byte count must match: a 2 x 2 image needs exactly
        // 16 bytes. Anything else, such as an image left without pixels, is treated as not
        // decoded.
        if (decoded.component != 4 || decoded.bits != 8 || decoded.width <= 0 ||
            decoded.height <= 0 ||
            decoded.image.size() != static_cast<std::size_t>(decoded.width) *
                                        static_cast<std::size_t>(decoded.height) * 4) {
            warn("image could not be decoded");
            return nullptr;
        }
        auto pixels = std::make_shared<Image>();
        pixels->name = decoded.name;
        pixels->width = decoded.width;
        pixels->height = decoded.height;
        pixels->pixels = decoded.image;
        image = std::move(pixels);
    }
    // Starts from the defaults of Texture, which stay in force when the texture has no valid
    // sampler.
    auto result = Texture::make(image);
    if (validIndex(source.sampler, model_.samplers.size())) {
        const auto& s = model_.samplers[static_cast<std::size_t>(source.sampler)];
        auto wrap = [](int mode) {
            switch (mode) {
                case TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE: return WrapMode::clampToEdge;
                case TINYGLTF_TEXTURE_WRAP_MIRRORED_REPEAT: return WrapMode::mirroredRepeat;
                default: return WrapMode::repeat;
            }
        };
        result->wrapS = wrap(s.wrapS);
        result->wrapT = wrap(s.wrapT);
        if (s.magFilter == TINYGLTF_TEXTURE_FILTER_NEAREST) {
            result->magnification = FilterMode::nearest;
        }
        // Covers two settings at once: the two plain filters switch mipmaps off, and the
        // nearest-mipmap ones keep them. Unset or other values leave the texture's defaults alone.
        switch (s.minFilter) {
            case TINYGLTF_TEXTURE_FILTER_NEAREST:
                result->minification = FilterMode::nearest;
                result->usesMipmaps = false;
                break;
            case TINYGLTF_TEXTURE_FILTER_LINEAR: result->usesMipmaps = false; break;
            case TINYGLTF_TEXTURE_FILTER_NEAREST_MIPMAP_NEAREST:
            case TINYGLTF_TEXTURE_FILTER_NEAREST_MIPMAP_LINEAR:
                result->minification = FilterMode::nearest;
                break;
            default: break;
        }
    }
    cached = result;
    return cached;
}

// Never returns null. Materials are cached by index, so primitives that name the same one share a
// single object.
MaterialPtr Builder::material(int index) {
    if (!validIndex(index, model_.materials.size())) {
        if (!defaultMaterial_) defaultMaterial_ = Material::make();
        return defaultMaterial_;
    }
    auto& cached = materials_[static_cast<std::size_t>(index)];
    if (cached) return cached;
    const auto& source = model_.materials[static_cast<std::size_t>(index)];
    auto m = Material::make(source.name);
    const auto& pbr = source.pbrMetallicRoughness;
    // A factor of the wrong length is ignored, leaving the default of a new material in place.
    if (pbr.baseColorFactor.size() == 4) {
        m->setBaseColor(Color(pbr.baseColorFactor[0], pbr.baseColorFactor[1],
                              pbr.baseColorFactor[2], pbr.baseColorFactor[3]));
    }
    m->setBaseColorTexture(texture(pbr.baseColorTexture.index));
    m->setMetallic(static_cast<float>(pbr.metallicFactor));
    m->setRoughness(static_cast<float>(pbr.roughnessFactor));
    m->setMetallicRoughnessTexture(texture(pbr.metallicRoughnessTexture.index));
    m->setNormalTexture(texture(source.normalTexture.index));
    m->setOcclusionTexture(texture(source.occlusionTexture.index));
    if (source.emissiveFactor.size() == 3) {
        m->setEmissive(glm::vec3(source.emissiveFactor[0], source.emissiveFactor[1],
                                 source.emissiveFactor[2]));
    }
    m->setEmissiveTexture(texture(source.emissiveTexture.index));
    // Any other mode, including "OPAQUE", leaves the material's initial alpha mode unchanged.
    if (source.alphaMode == "BLEND") {
        m->setAlphaMode(AlphaMode::blend);
    } else if (source.alphaMode == "MASK") {
        m->setAlphaMode(AlphaMode::mask);
    }
    m->setAlphaCutoff(static_cast<float>(source.alphaCutoff));
    m->setDoubleSided(source.doubleSided);

    const auto& extras = source.extras;
    // The extras carry settings that core glTF has no field for. Each part below is judged
    // separately, so a bad colour gives a warning and the layer still gets its texture, intensity
    // and transform.
    if (const auto* multiply = member(extras, ex::kMultiply); multiply && multiply->IsObject()) {
        MultiplyProperty layer;
        if (const auto* t = member(*multiply, ex::kTexture)) {
            if (auto i = asIndex(*t, model_.textures.size()))
                layer.texture = texture(*i);
            else
                warn("material extras: bad multiply texture");
        }
        if (const auto* c = member(*multiply, ex::kColor)) {
            if (auto color = asColor(*c))
                layer.color = *color;
            else
                warn("material extras: bad multiply color");
        }
        if (const auto* i = member(*multiply, ex::kIntensity)) {
            if (auto f = asFloat(*i))
                layer.intensity = *f;
            else
                warn("material extras: bad multiply intensity");
        }
        if (const auto* t = member(*multiply, ex::kContentsTransform)) {
            // Written only as far as the numbers are valid, so it may be read only when ok is
            // still true after the loop.
            float v[6];
            bool ok = t->IsArray() && t->ArrayLen() == 6;
            for (int i = 0; ok && i < 6; ++i) {
                auto f = asFloat(t->Get(i));
                ok = f.has_value();
                if (ok) v[i] = *f;
            }
            if (ok) {
                // Six numbers are the 2D part of an affine transform, and glm takes them column by
                // column. v[4] and v[5] land in the third column as the translation: 1, 0, 0, 1,
                // 0.5, 0 shifts by half a unit along the first axis.
                layer.contentsTransform = glm::mat3(v[0], v[1], 0, v[2], v[3], 0, v[4], v[5], 1);
            } else {
                warn("material extras: bad contentsTransform");
            }
        }
        m->setMultiply(layer);
    }
    if (const auto* modifiers = member(extras, ex::kShaderModifiers)) {
        // If modifiers is not an object, member returns null, so that case and a missing surface
        // entry end in the same warning.
        const auto* surface = member(*modifiers, ex::kSurface);
        if (surface && surface->IsString()) {
            m->setSurfaceShaderModifier(surface->Get<std::string>());
        } else {
            warn("material extras: bad shaderModifiers");
        }
    }
    if (const auto* look = member(extras, ex::kLook)) {
        // A value that is not a string becomes an empty name, which matches no look and so reaches
        // the warning at the end of the chain.
        std::string name = look->IsString() ? look->Get<std::string>() : std::string();
        if (name == "standard")
            m->setLook(MaterialLook::standard);
        else if (name == "wireframe")
            m->setLook(MaterialLook::wireframe);
        else if (name == "normalColor")
            m->setLook(MaterialLook::normalColor);
        else if (name == "depthColor")
            m->setLook(MaterialLook::depthColor);
        else
            warn("material extras: unknown look");
    }
    cached = m;
    return cached;
}

// Indices of one primitive as a plain list of its mode's basic primitive.
bool expandPrimitive(int mode, std::vector<std::uint32_t>& indices, PrimitiveType& type) {
    // Filled only for strips, fans and loops. The list modes are trimmed in place and return
    // before it is needed.
    std::vector<std::uint32_t> out;
    switch (mode) {
        case TINYGLTF_MODE_TRIANGLES:
        // -1 is the value of a primitive whose mode was not set, and it is handled as triangles.
        case -1:
            type = PrimitiveType::triangles;
            // Drops an incomplete last triangle, so 7 indices become 6. Lines are cut to an even
            // count in the same way.
            indices.resize(indices.size() / 3 * 3);
            return true;
        case TINYGLTF_MODE_LINE:
            type = PrimitiveType::lines;
            indices.resize(indices.size() / 2 * 2);
            return true;
        case TINYGLTF_MODE_POINTS: type = PrimitiveType::points; return true;
        case TINYGLTF_MODE_TRIANGLE_STRIP:
            type = PrimitiveType::triangles;
            // Each index from the third on adds a triangle with its two predecessors. Every second
            // one has its last two corners swapped to keep the winding consistent: 0, 1, 2, 3
            // gives (0, 1, 2) and (1, 3, 2). Fewer than three indices give an empty list.
            for (std::size_t i = 2; i < indices.size(); ++i) {
                bool even = (i % 2) == 0;
                out.insert(out.end(), {indices[i - 2], even ? indices[i - 1] : indices[i],
                                       even ? indices[i] : indices[i - 1]});
            }
            break;
        case TINYGLTF_MODE_TRIANGLE_FAN:
            type = PrimitiveType::triangles;
            // All triangles share the first index: 0, 1, 2, 3 gives (0, 1, 2) and (0, 2, 3).
            for (std::size_t i = 2; i < indices.size(); ++i) {
                out.insert(out.end(), {indices[0], indices[i - 1], indices[i]});
            }
            break;
        case TINYGLTF_MODE_LINE_STRIP:
        case TINYGLTF_MODE_LINE_LOOP:
            type = PrimitiveType::lines;
            for (std::size_t i = 1; i < indices.size(); ++i) {
                out.insert(out.end(), {indices[i - 1], indices[i]});
            }
            // Closes the loop, so 0, 1, 2 gives the segments 0-1, 1-2 and 2-0. With only two
            // indices the closing segment would repeat the first one backwards, so it is left out.
            if (mode == TINYGLTF_MODE_LINE_LOOP && indices.size() > 2) {
                out.insert(out.end(), {indices.back(), indices.front()});
            }
            break;
        default: return false;
    }
    indices = std::move(out);
    return true;
}

// Merges the primitives of a mesh into one vertex list with one element per primitive. A primitive
// that fails is skipped before anything is appended, so it leaves no trace in the shared lists.
// Returns null if none is usable.
GeometryPtr Builder::geometry(int index) {
    if (!validIndex(index, model_.meshes.size())) return nullptr;
    auto slot = static_cast<std::size_t>(index);
    if (geometryDone_[slot]) return geometries_[slot];
    // Set before the work starts, so the early return below also counts as done and later calls
    // get the cached null.
    geometryDone_[slot] = true;
    const auto& mesh = model_.meshes[slot];

    VertexData vertices;
    std::vector<GeometryElement> elements;
    std::vector<MaterialPtr> materials;
    bool anyNormals = false, anyTexCoords = false;
    for (const auto& primitive : mesh.primitives) {
        // Once a budget is exceeded build will fail anyway, so the remaining primitives are not
        // read.
        if (!overLimit_.empty()) break;
        auto position = primitive.attributes.find("POSITION");
        if (position == primitive.attributes.end()) {
            warn("primitive without positions");
            continue;
        }
        std::vector<float> pos, nor, tex;
        if (!readFloats(position->second, 3, pos, Budget::vertices)) continue;
        std::size_t count = pos.size() / 3;
        // Other attributes are read only when they match the positions, which were counted.
        auto matches = [&](int accessor) {
            return validIndex(accessor, model_.accessors.size()) &&
                   model_.accessors[static_cast<std::size_t>(accessor)].count == count;
        };
        if (auto n = primitive.attributes.find("NORMAL"); n != primitive.attributes.end()) {
            // A failed read may leave values behind, so the list is cleared. From here on an empty
            // list means that the primitive has no such attribute; the primitive itself is kept.
            if (!matches(n->second) || !readFloats(n->second, 3, nor) || nor.size() != pos.size())
                nor.clear();
        }
        if (auto t = primitive.attributes.find("TEXCOORD_0"); t != primitive.attributes.end()) {
            if (!matches(t->second) || !readFloats(t->second, 2, tex) || tex.size() / 2 != count)
                tex.clear();
        }
        std::vector<std::uint32_t> indices;
        if (primitive.indices >= 0) {
            if (!readIndices(primitive.indices, indices)) continue;
        } else {
            // Without an index accessor the vertices are used in order, 0 to count - 1, and are
            // charged like listed indices.
            if (count > std::numeric_limits<std::uint32_t>::max()) continue;
            if (!charge(indices_, GltfLoader::kMaxSceneIndices, count, "indices")) continue;
            indices.resize(count);
            for (std::size_t i = 0; i < count; ++i)
                indices[i] = static_cast<std::uint32_t>(i);
        }
        bool inRange = true;
        // Checked against this primitive's own vertices, before base is added. Otherwise a bad
        // index could silently point into the vertices of another primitive of the mesh.
        for (auto i : indices)
            inRange = inRange && i < count;
        PrimitiveType type = PrimitiveType::triangles;
        // Strips, fans and loops grow to at most three indices per index they list.
        bool expands = primitive.mode != TINYGLTF_MODE_TRIANGLES && primitive.mode != -1 &&
                       primitive.mode != TINYGLTF_MODE_LINE &&
                       primitive.mode != TINYGLTF_MODE_POINTS;
        // The indices were charged once when they were read, so twice more covers the factor of
        // three. A strip of 100 is charged 300 in all and yields 98 * 3 = 294.
        if (expands &&
            !charge(indices_, GltfLoader::kMaxSceneIndices, 2 * indices.size(), "indices")) {
            continue;
        }
        if (!inRange || !expandPrimitive(primitive.mode, indices, type)) {
            warn("primitive with bad indices or mode");
            continue;
        }
        std::size_t base = vertices.positions.size();
        // Keeps the additions of base to the 32-bit indices below from wrapping around. Primitives
        // already merged are kept.
        if (base + count > std::numeric_limits<std::uint32_t>::max()) {
            warn("mesh too large");
            break;
        }
        // Attributes some primitives lack are padded with zeros so the lists stay parallel.
        if (!nor.empty() && !anyNormals) vertices.normals.resize(base, glm::vec3(0.0f));
        // Runs only for the first primitive that has texture coordinates. If 4 vertices came
        // before it without any, 4 zero entries are inserted first, so that entry i still belongs
        // to position i. The normals are treated alike.
        if (!tex.empty() && !anyTexCoords) vertices.texCoords.resize(base, glm::vec2(0.0f));
        anyNormals = anyNormals || !nor.empty();
        anyTexCoords = anyTexCoords || !tex.empty();
        for (std::size_t i = 0; i < count; ++i) {
            vertices.positions.emplace_back(pos[i * 3], pos[i * 3 + 1], pos[i * 3 + 2]);
            if (anyNormals) {
                vertices.normals.push_back(
                    nor.empty() ? glm::vec3(0.0f)
                                : glm::vec3(nor[i * 3], nor[i * 3 + 1], nor[i * 3 + 2]));
            }
            if (anyTexCoords) {
                vertices.texCoords.push_back(tex.empty() ? glm::vec2(0.0f)
                                                         : glm::vec2(tex[i * 2], tex[i * 2 + 1]));
            }
        }
        // Shifts the indices into the merged list: with 4 vertices already present, this
        // primitive's index 0 becomes 4.
        for (auto& i : indices)
            i += static_cast<std::uint32_t>(base);
        GeometryElement element;
        element.primitiveType = type;
        element.setIndices(indices);
        elements.push_back(std::move(element));
        // Added together with the element, so the material at position i belongs to the element at
        // position i.
        materials.push_back(material(primitive.material));
    }
    if (elements.empty()) {
        warn("mesh without usable primitives");
        return nullptr;
    }
    auto g = Geometry::make(mesh.name);
    g->setVertices(std::move(vertices));
    g->setElements(std::move(elements));
    g->setMaterials(std::move(materials));
    geometries_[slot] = g;
    return g;
}

// Lights are cached by index, so nodes that name the same one share the object. An unknown type
// gives a warning and is kept as a point light.
LightPtr Builder::light(int index) {
    if (!validIndex(index, model_.lights.size())) return nullptr;
    auto& cached = lights_[static_cast<std::size_t>(index)];
    if (cached) return cached;
    const auto& source = model_.lights[static_cast<std::size_t>(index)];
    LightType type = LightType::point;
    if (source.type == "directional")
        type = LightType::directional;
    else if (source.type == "spot")
        type = LightType::spot;
    else if (source.type != "point")
        warn("unknown light type");
    auto l = Light::make(type);
    l->name = source.name;
    if (source.color.size() == 3) {
        l->color = Color(source.color[0], source.color[1], source.color[2], 1.0);
    }
    l->intensity = static_cast<float>(source.intensity);
    l->range = static_cast<float>(source.range);
    // glTF cone angles are half-angles in radians; ours are full angles in degrees.
    l->spotInnerAngle = static_cast<float>(glm::degrees(2.0 * source.spot.innerConeAngle));
    // An outer half-angle of pi/4 becomes 2 * 45 = 90 degrees.
    l->spotOuterAngle = static_cast<float>(glm::degrees(2.0 * source.spot.outerConeAngle));
    // Applied after the core value, so an intensity in the extras replaces it.
    if (const auto* intensity = member(source.extras, ex::kIntensity)) {
        if (auto f = asFloat(*intensity))
            l->intensity = *f;
        else
            warn("light extras: bad intensity");
    }
    // Ambient lights have no type in the punctual lights extension, so they are marked here and
    // override the type read above. No other value is accepted.
    if (const auto* t = member(source.extras, ex::kType)) {
        if (t->IsString() && t->Get<std::string>() == ex::kAmbient)
            l->type = LightType::ambient;
        else
            warn("light extras: unknown type");
    }
    if (const auto* shadow = member(source.extras, ex::kCastsShadow)) {
        if (shadow->IsBool())
            l->castsShadow = shadow->Get<bool>();
        else
            warn("light extras: bad castsShadow");
    }
    cached = l;
    return cached;
}

// Cached by index like the lights. Any type other than "orthographic" is read as perspective.
CameraPtr Builder::camera(int index) {
    if (!validIndex(index, model_.cameras.size())) return nullptr;
    auto& cached = cameras_[static_cast<std::size_t>(index)];
    if (cached) return cached;
    const auto& source = model_.cameras[static_cast<std::size_t>(index)];
    auto c = Camera::make();
    c->name = source.name;
    // Replaces zero, negative, infinite and NaN values by the fallback, so projections always get
    // positive, finite parameters.
    auto positive = [](double v, double fallback) {
        return std::isfinite(v) && v > 0 ? static_cast<float>(v) : static_cast<float>(fallback);
    };
    if (source.type == "orthographic") {
        c->projection = Projection::orthographic;
        c->orthographicScale = positive(source.orthographic.ymag, 1.0);
        c->zNear = positive(source.orthographic.znear, 0.001);
        c->zFar = positive(source.orthographic.zfar, 100.0);
    } else {
        // yfov is in radians; a missing or bad one falls back to 1 radian, about 57.3 degrees.
        c->fieldOfView = static_cast<float>(glm::degrees(positive(source.perspective.yfov, 1.0)));
        c->zNear = positive(source.perspective.znear, 0.001);
        // glTF's infinite far plane becomes a far one.
        c->zFar = positive(source.perspective.zfar, 10000.0);
    }
    cached = c;
    return cached;
}

// Fills a new node from its glTF source, building the mesh, camera and light it refers to. A bad
// value is skipped and leaves the node's default; only for some fields is a warning given too.
void Builder::applyNodeValues(Node& node, const tinygltf::Node& source) {
    node.setName(source.name);
    auto finite = [](const std::vector<double>& v) {
        for (double d : v) {
            if (!std::isfinite(d)) return false;
        }
        return true;
    };
    // A usable matrix takes precedence over separate translation, rotation and scale. One with a
    // NaN or infinity is ignored, and the separate values are tried instead.
    if (source.matrix.size() == 16 && finite(source.matrix)) {
        glm::mat4 m;
        // glTF stores matrices column by column, and glm indexes the column first. Element 13 goes
        // to m[3][1], the y part of the translation.
        for (int i = 0; i < 16; ++i)
            m[i / 4][i % 4] = static_cast<float>(source.matrix[i]);
        node.setTransform(m);
    } else {
        if (source.translation.size() == 3 && finite(source.translation)) {
            node.setPosition(
                glm::vec3(source.translation[0], source.translation[1], source.translation[2]));
        }
        if (source.rotation.size() == 4 && finite(source.rotation)) {
            // glTF orders quaternions x, y, z, w, whereas this glm constructor takes w first,
            // hence index 3 in front.
            glm::quat q(
                static_cast<float>(source.rotation[3]), static_cast<float>(source.rotation[0]),
                static_cast<float>(source.rotation[1]), static_cast<float>(source.rotation[2]));
            // A zero quaternion cannot be normalized without dividing by zero, so the default
            // orientation stays.
            if (glm::length(q) > 0) node.setOrientation(glm::normalize(q));
        }
        if (source.scale.size() == 3 && finite(source.scale)) {
            node.setScale(glm::vec3(source.scale[0], source.scale[1], source.scale[2]));
        }
    }
    if (source.mesh >= 0) {
        node.geometry = geometry(source.mesh);
        if (!node.geometry) warn("node with an unusable mesh");
    }
    if (source.camera >= 0) node.camera = camera(source.camera);
    if (auto ext = source.extensions.find("KHR_lights_punctual"); ext != source.extensions.end()) {
        const auto* index = member(ext->second, "light");
        // The index comes from raw extension JSON, so it needs asIndex for both its type and its
        // range. A missing index ends in the same warning as a bad one.
        auto i = index ? asIndex(*index, model_.lights.size()) : std::nullopt;
        if (i)
            node.light = light(*i);
        else
            warn("node with a bad light reference");
    }
    const auto& extras = source.extras;
    if (const auto* v = member(extras, ex::kHidden)) {
        if (v->IsBool())
            node.setHidden(v->Get<bool>());
        else
            warn("node extras: bad hidden");
    }
    if (const auto* v = member(extras, ex::kOpacity)) {
        if (auto f = asFloat(*v))
            node.setOpacity(*f);
        else
            warn("node extras: bad opacity");
    }
    if (const auto* v = member(extras, ex::kCastsShadow)) {
        if (v->IsBool())
            node.setCastsShadow(v->Get<bool>());
        else
            warn("node extras: bad castsShadow");
    }
    if (const auto* v = member(extras, ex::kSoundNode)) {
        if (v->IsBool())
            node.setSoundNode(v->Get<bool>());
        else
            warn("node extras: bad soundNode");
    }
    if (const auto* v = member(extras, ex::kBoundingBox)) {
        auto corner = [&](std::string_view key) -> std::optional<glm::vec3> {
            const auto* c = member(*v, key);
            return c ? asVec3(*c) : std::nullopt;
        };
        auto min = corner(ex::kMin), max = corner(ex::kMax);
        // Both corners are required and min may not exceed max on any axis: (0, 0, 0) with (1, -1,
        // 1) is refused because of y. Equal values are allowed, so a flat box passes.
        if (min && max && glm::all(glm::lessThanEqual(*min, *max))) {
            BoundingBox box;
            box.extend(*min);
            box.extend(*max);
            node.setBoundingBox(box);
        } else {
            warn("node extras: bad boundingBox");
        }
    }
}

// Creates the node at index and everything below it, depth first. index must be valid, as build
// and the loop below ensure. The node enters nodes_ here, which makes it a possible target for
// animations.
void Builder::attachChildren(const NodePtr& parent, int index, int depth, std::vector<bool>& placed,
                             const std::vector<int>& parentOf) {
    auto slot = static_cast<std::size_t>(index);
    // Happens when a scene lists a root twice, or lists a node that is also reached through its
    // parent. It also ends cycles: with a and b naming each other and a as root, the second visit
    // to a stops here.
    if (placed[slot]) {
        warn("node used more than once");
        return;
    }
    // Limits the recursion as well as the scene's depth. Roots start at depth 1, so a chain of
    // exactly kMaxNodeDepth nodes still fits, and what lies below it is dropped.
    if (depth > GltfLoader::kMaxNodeDepth) {
        warn("node hierarchy too deep");
        return;
    }
    placed[slot] = true;
    auto node = Node::make();
    applyNodeValues(*node, model_.nodes[slot]);
    nodes_[slot] = node;
    parent->addChildNode(node);
    for (int child : model_.nodes[slot].children) {
        // Follows only the links that build accepted in parentOf. Links it refused were reported
        // there, so they are skipped silently.
        if (validIndex(child, model_.nodes.size()) &&
            parentOf[static_cast<std::size_t>(child)] == index) {
            attachChildren(node, child, depth + 1, placed, parentOf);
        }
    }
}

// Gives the name if it is not empty and no earlier animation has it, otherwise the prefix plus the
// index. Names walk, run, walk give walk, run and the prefix followed by 2, so a repeated name
// does not reuse the earlier key.
std::string animationKey(const tinygltf::Model& model, std::size_t index) {
    const std::string& name = model.animations[index].name;
    bool usedBefore = false;
    for (std::size_t i = 0; i < index && !usedBefore; ++i) {
        usedBefore = model.animations[i].name == name;
    }
    if (name.empty() || usedBefore) {
        return std::string(ex::kAnimationKeyPrefix) + std::to_string(index);
    }
    return name;
}

// Groups the channels of each glTF animation by target node and gives each of those nodes one
// player. Must run after the nodes are placed, since it looks up its targets in nodes_.
void Builder::readAnimations() {
    for (std::size_t a = 0; a < model_.animations.size(); ++a) {
        const auto& source = model_.animations[a];
        // Keyframe animations per target node, in channel order.
        std::vector<std::pair<std::size_t, std::vector<AnimationPtr>>> perNode;
        // The latest key time among the accepted channels of this animation. It becomes the
        // duration of all of them.
        float length = 0;
        for (const auto& channel : source.channels) {
            if (!validIndex(channel.target_node, nodes_.size()) ||
                !nodes_[static_cast<std::size_t>(channel.target_node)]) {
                warn("animation channel without a target node");
                continue;
            }
            std::string_view keyPath;
            // Positions and scales have three components; only rotations need four.
            int components = 3;
            if (channel.target_path == "translation") {
                keyPath = "position";
            } else if (channel.target_path == "rotation") {
                keyPath = "orientation";
                components = 4;
            } else if (channel.target_path == "scale") {
                keyPath = "scale";
            } else {
                warn("unsupported animation path " + channel.target_path);
                continue;
            }
            if (!validIndex(channel.sampler, source.samplers.size())) {
                warn("animation channel without a sampler");
                continue;
            }
            const auto& sampler = source.samplers[static_cast<std::size_t>(channel.sampler)];
            auto anim = KeyframeAnimation::make(keyPath);
            if (sampler.interpolation == "STEP") {
                anim->interpolation = KeyframeAnimation::Interpolation::step;
            } else if (sampler.interpolation == "CUBICSPLINE") {
                anim->interpolation = KeyframeAnimation::Interpolation::cubicSpline;
            }
            std::vector<float> times, values;
            // Times and values are both charged to the keyframe budget, and a sampler shared by
            // two channels is charged for each of them.
            if (!readFloats(sampler.input, 1, times, Budget::keyframes) ||
                !readFloats(sampler.output, components, values, Budget::keyframes)) {
                continue;
            }
            // An empty list counts as not ascending, which is what permits keyTimes.back() further
            // down. Equal neighbours are allowed; a NaN or infinite time is not.
            bool ascending = !times.empty();
            for (std::size_t i = 0; i < times.size() && ascending; ++i) {
                ascending = std::isfinite(times[i]) && (i == 0 || times[i] >= times[i - 1]);
            }
            anim->keyTimes = std::move(times);
            anim->values.reserve(values.size() / static_cast<std::size_t>(components));
            for (std::size_t i = 0; i + static_cast<std::size_t>(components) <= values.size();
                 i += static_cast<std::size_t>(components)) {
                // All values are stored as vec4. Three-component ones get w = 0, and quaternions
                // keep glTF's order x, y, z, w.
                glm::vec4 v(values[i], values[i + 1], values[i + 2],
                            components == 4 ? values[i + 3] : 0.0f);
                anim->values.push_back(v);
            }
            // isWellFormed is asked only now because it needs the key times, values and
            // interpolation to be set.
            if (!ascending || !anim->isWellFormed()) {
                warn("animation sampler with bad key times or values");
                continue;
            }
            length = std::max(length, anim->keyTimes.back());
            auto target = static_cast<std::size_t>(channel.target_node);
            // A linear search in a vector keeps the nodes in the order in which the channels first
            // name them.
            auto it = std::find_if(perNode.begin(), perNode.end(),
                                   [&](const auto& entry) { return entry.first == target; });
            if (it == perNode.end()) {
                perNode.push_back({target, {}});
                // push_back may have moved the storage, so the iterator must be taken anew.
                it = perNode.end() - 1;
            }
            it->second.push_back(anim);
        }
        std::string key = animationKey(model_, a);
        for (auto& [target, animations] : perNode) {
            // All channels get the common length, so they stay in step: if one ends at 1.0 and
            // another at 2.5, both get 2.5.
            for (auto& anim : animations)
                anim->duration = length;
            AnimationPtr animation = animations.front();
            // A single channel is played directly, and only several are wrapped in a group.
            // animation already holds its own pointer to the first one, so moving the list away
            // does not affect it.
            if (animations.size() > 1) {
                auto group = AnimationGroup::make(std::move(animations));
                group->duration = length;
                animation = group;
            }
            auto player = AnimationPlayer::make(animation);
            // All target nodes of one glTF animation get their player under the same key, which is
            // how the separate players can be found as one animation.
            nodes_[target]->addAnimationPlayer(player, key);
            if (options_.playsAnimations) player->play();
        }
    }
}

// Both settings are optional and independent, so a bad colour does not prevent the texture from
// being set. The texture goes through the same cache as those of the materials.
void Builder::readSceneExtras(const tinygltf::Scene& source, Scene& scene) {
    if (const auto* color = member(source.extras, ex::kBackgroundColor)) {
        if (auto c = asColor(*color))
            scene.background()->color = *c;
        else
            warn("scene extras: bad backgroundColor");
    }
    if (const auto* t = member(source.extras, ex::kBackgroundTexture)) {
        auto i = asIndex(*t, model_.textures.size());
        if (i)
            scene.background()->texture = texture(*i);
        else
            warn("scene extras: bad backgroundTexture");
    }
}

// Returns null with error set when there are too many nodes or a budget was exceeded; other
// problems are only added to the warnings.
ScenePtr Builder::build(std::string& error) {
    if (model_.nodes.size() > GltfLoader::kMaxNodes) {
        error = "too many nodes";
        return nullptr;
    }
    // Each node gets at most one parent: the first that lists it.
    std::vector<int> parentOf(model_.nodes.size(), -1);
    for (std::size_t i = 0; i < model_.nodes.size(); ++i) {
        for (int child : model_.nodes[i].children) {
            // Refuses indices out of range, a node listed as its own child, and a child that
            // already has a parent. If nodes 0 and 1 both list 5, node 0 keeps it.
            if (!validIndex(child, model_.nodes.size()) || static_cast<std::size_t>(child) == i ||
                parentOf[static_cast<std::size_t>(child)] != -1) {
                warn("bad child reference");
                continue;
            }
            parentOf[static_cast<std::size_t>(child)] = static_cast<int>(i);
        }
    }
    auto scene = Scene::make();
    std::vector<int> roots;
    const tinygltf::Scene* sourceScene = nullptr;
    if (!model_.scenes.empty()) {
        // Without a valid default scene the first one is used.
        int index = validIndex(model_.defaultScene, model_.scenes.size()) ? model_.defaultScene : 0;
        sourceScene = &model_.scenes[static_cast<std::size_t>(index)];
        roots = sourceScene->nodes;
    } else {
        // A file without scenes shows each node that has no parent. Nodes that only form a cycle
        // have parents throughout, so they are not reached.
        for (std::size_t i = 0; i < model_.nodes.size(); ++i) {
            if (parentOf[i] == -1) roots.push_back(static_cast<int>(i));
        }
    }
    // Shared by all roots, so that a node is placed at most once in the whole scene.
    std::vector<bool> placed(model_.nodes.size(), false);
    for (int root : roots) {
        if (!validIndex(root, model_.nodes.size())) {
            warn("bad scene node reference");
            continue;
        }
        attachChildren(scene->rootNode(), root, 1, placed, parentOf);
    }
    if (sourceScene) readSceneExtras(*sourceScene, *scene);
    readAnimations();
    // Checked after nodes, extras and animations, because each may have hit a budget while merely
    // skipping its own item. A partly filled scene is discarded, not returned.
    if (!overLimit_.empty()) {
        error = overLimit_;
        return nullptr;
    }
    return scene;
}

}  // namespace

core::Result<LoadedScene> GltfLoader::loadFile(const std::filesystem::path& path,
                                               const SceneLoadOptions& options) {
    // Covers running out of memory while reading the file and in those steps of loadBytes that lie
    // outside its own try blocks.
    try {
        auto read = core::readDataFile(path, {.maxBytes = kMaxFileBytes});
        if (!read) {
            return core::failure(read.error == core::FileReadError::missing    ? "no such file"
                                 : read.error == core::FileReadError::tooLarge ? "file too large"
                                                                               : read.message());
        }
        // A bare file name has an empty parent path, and loadBytes takes an empty folder to mean
        // no external files at all. Passing "." keeps buffers and images next to the file
        // reachable.
        return loadBytes(*read.contents, options,
                         path.parent_path().empty() ? fs::path(".") : path.parent_path());
    } catch (const std::bad_alloc&) {
        return core::failure("out of memory");
    }
}

// Also usable without a file. With an empty resourceFolder only data contained in bytes can be
// loaded, and references to other files are refused.
core::Result<LoadedScene> GltfLoader::loadBytes(std::span<const std::uint8_t> bytes,
                                                const SceneLoadOptions& options,
                                                const std::filesystem::path& resourceFolder) {
    if (bytes.size() > kMaxFileBytes) return core::failure("file too large");
    bool binary = isBinary(bytes);
    std::string_view json;
    if (binary) {
        std::string error;
        auto chunk = glbJson(bytes, error);
        if (!chunk) return core::failure(error);
        json = *chunk;
    } else {
        json = std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    // Must come before both parsers run, the one in usedImages as well as tinygltf's.
    if (!jsonDepthWithin(json, kMaxJsonDepth)) return core::failure("document nested too deeply");

    FolderAccess access;
    if (!resourceFolder.empty()) {
        std::error_code ec;
        // Made canonical because allowedPath compares it as text with canonical paths. If that
        // fails the root is cleared, which refuses all external files.
        access.root = fs::weakly_canonical(resourceFolder, ec);
        if (ec) access.root.clear();
    }
    // tinygltf resolves external references against this folder; our callbacks confine them.
    std::string baseDir = access.root.empty() ? std::string("/nonexistent") : access.root.string();

    // Both this and access are handed to the parser as raw pointers, so they have to live until
    // the load call returns.
    detail::ImageBudget images;
    images.usedImages = usedImages(json);
    tinygltf::Model model;
    tinygltf::TinyGLTF parser;
    parser.SetImageLoader(&detail::decodeGltfImage, &images);
    parser.SetFsCallbacks(tinygltf::FsCallbacks{&fileExists, &expandFilePath, &readWholeFile,
                                                &writeWholeFile, &access});
    std::string error, warning;
    bool ok = false;
    // Exceptions thrown during the parse, including failed allocations, are turned into an
    // ordinary error and handled together with a false result.
    try {
        auto length = static_cast<unsigned int>(bytes.size());
        ok = binary ? parser.LoadBinaryFromMemory(&model, &error, &warning, bytes.data(), length,
                                                  baseDir)
                    : parser.LoadASCIIFromString(&model, &error, &warning,
                                                 reinterpret_cast<const char*>(bytes.data()),
                                                 length, baseDir);
    } catch (const std::exception& e) {
        error = e.what();
        ok = false;
    }
    if (!ok) {
        if (error.empty()) error = "not a glTF 2.0 file";
        // Messages may end in line breaks, as the ones from the file callbacks above do, so they
        // are trimmed for the caller.
        while (!error.empty() && error.back() == '\n')
            error.pop_back();
        return core::failure(error);
    }
    LoadedScene loaded;
    if (!warning.empty()) loaded.warnings.push_back(warning);

    std::string buildError;
    try {
        // Adds its warnings behind the parser's, in the list that is returned with the scene.
        Builder builder(model, options, loaded.warnings);
        loaded.scene = builder.build(buildError);
    } catch (const std::exception& e) {
        return core::failure(e.what());
    }
    // buildError is set on both paths on which build returns null.
    if (!loaded.scene) return core::failure(buildError);
    return loaded;
}

}  // namespace scene
